// Block-size independence: for every process the outputs must be the same bits whether a stretch
// runs as one block or split into blocks of random sizes (memories carried from block to block),
// for one engine on a pair, one engine in mono, and the audio path's two engines, with a new
// question arriving between two blocks. The two engines of the audio path must also match the
// per-sample loop of the audio path, which runs them one after the other without interleaving.

#include "engine/dsp/MirovaneFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct Question
{
    int type = FilterType::none;
    int difficulty = 1;
    bool fromTable = true;
    float v[4] {};
    int code2 = 0;
    float retarget = -1.0f; // >= 0: option 1 changed afterwards without a new set-up

    std::string name() const
    {
        std::string s = "type " + std::to_string (type) + " d" + std::to_string (difficulty) + (fromTable ? " table" : " options");
        for (float x : v)
            s += " " + std::to_string (x);
        if (retarget >= 0.0f)
            s += " retarget " + std::to_string (retarget);
        return s;
    }
};

void ask (MirovaneFilter& f, const Question& q)
{
    f.setOption1 (q.v[0], q.fromTable ? OptionCode::useDifficultyTable : 0);
    f.setOption2 (q.v[1], q.code2);
    f.setOption3 (q.v[2], 0);
    f.setOption4 (q.v[3], 0);
    f.setFilterTypeAndDifficulty (q.type, q.difficulty);
    if (q.retarget >= 0.0f)
        f.setOption1 (q.retarget, OptionCode::useDifficultyTable);
}

std::vector<Question> allQuestions()
{
    std::vector<Question> qs;
    const auto add = [&qs] (int type, int d, bool table, float v1 = 0, float v2 = 0, float v3 = 0, float v4 = 0, int code2 = 0)
    {
        Question q;
        q.type = type;
        q.difficulty = d;
        q.fromTable = table;
        q.v[0] = v1;
        q.v[1] = v2;
        q.v[2] = v3;
        q.v[3] = v4;
        q.code2 = code2;
        qs.push_back (q);
    };

    for (int d = 1; d <= 3; ++d)
    {
        for (int type = 0; type <= 14; ++type)
            if (type != FilterType::coreOperation)
                add (type, d, true);

        for (int op = 0; op <= 15; ++op)
            add (FilterType::coreOperation, d, true, static_cast<float> (op));

        add (FilterType::equaliser, d, true, 0, 0, 0, 1); // band pass
        add (FilterType::equaliser, d, true, 0, 0, 0, 2); // ringing with the default loop
    }

    add (FilterType::delay, 1, false, 3.0f, -6.0f, 0, 0, OptionCode::levelInDecibels);
    add (FilterType::delay, 1, false, 0.5f);
    add (FilterType::delay, 1, false, 0.02f);  // one sample
    add (FilterType::delay, 1, false, 900.0f); // beyond the line
    add (FilterType::delay, 1, false, 0.0f);
    add (FilterType::gain, 1, false, -6.0f);
    add (FilterType::gain, 1, false, 9.0f);
    add (FilterType::lowPass, 1, false, 800.0f);
    add (FilterType::highPass, 1, false, 2000.0f);
    add (FilterType::distortion, 1, false, 1.0f, 0.0f);
    add (FilterType::distortion, 1, false, 5.0f, 1.0f);
    add (FilterType::distortion, 1, false, 10.0f, 1.0f);
    add (FilterType::phase, 1, false);
    add (FilterType::limiting, 1, false);
    add (FilterType::compression, 1, false, 4.0f, -20.0f, 100.0f, 150.0f);
    add (FilterType::equaliser, 1, false, 1000.0f, 6.0f, 1.5f, 0.0f);
    add (FilterType::equaliser, 1, false, 1000.0f, 6.0f, 1.5f, 1.0f);
    add (FilterType::equaliser, 1, false, 700.0f, 0, 0, 2.0f);
    add (FilterType::equaliser, 1, false, 3000.0f, 0, 0, 2.0f); // a 17-sample loop
    add (FilterType::equaliser, 1, false, 20.0f, 0, 0, 2.0f);
    add (FilterType::bitDepth, 1, false, 4.0f, 1.0f);
    add (FilterType::bitDepth, 1, false, 8.0f, 0.0f);
    add (FilterType::bitDepth, 1, false, 23.0f, 1.0f);
    add (FilterType::bitDepth, 1, false, 0.0f, 0.0f);

    // Core operations without the table code: nothing is set up, but the operation still runs,
    // unlinked even where it reads or writes the second sample.
    for (int op = 1; op <= 14; ++op)
        add (FilterType::coreOperation, 2, false, static_cast<float> (op));

    // A linked core operation whose option 1 then names a one-sample operation.
    for (float op : { 6.0f, 8.0f, 11.0f, 12.0f, 14.0f })
    {
        add (FilterType::coreOperation, 2, true, static_cast<float> (CoreProcessId::midSum));
        qs.back().retarget = op;
    }

    return qs;
}

std::vector<float> humTable()
{
    std::vector<float> hum (2940);
    for (size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float> (std::sin (static_cast<double> (i) * 0.0855));
    return hum;
}

std::unique_ptr<MirovaneFilter> makeEngine (int id, const std::vector<float>& hum)
{
    auto f = std::make_unique<MirovaneFilter> (id, rate);
    f->setSampleRate (rate);
    f->setHumTable (hum.size(), hum.data());
    f->seedAudioRandom (static_cast<std::uint32_t> (id) * 977u);
    return f;
}

// Noise whose level steps from quiet to well beyond full scale, so that the clippers and the
// ring loop's folding are reached too.
std::vector<float> noise (int n, std::uint32_t seed)
{
    std::mt19937 g (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    static constexpr float levels[] = { 0.3f, 1.0f, 0.05f, 3.0f };
    std::vector<float> out (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t> (i)] = u (g) * levels[(i / 397) % 4];
    return out;
}

::testing::AssertionResult sameBits (const std::vector<float>& expected, const std::vector<float>& actual)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp (&expected[i], &actual[i], sizeof (float)) != 0)
            return ::testing::AssertionFailure() << "sample " << i << ": expected " << expected[i] << ", got " << actual[i];
    return ::testing::AssertionSuccess();
}

constexpr int segment = 1500; // samples before and after the question changes

/** Calls run (offset, size) over [begin, end) in blocks of random sizes from 1 to end - begin;
    the largest size is drawn too, so that runs of single samples, short and long blocks all
    occur.
*/
template <typename Run>
void inRandomBlocks (int begin, int end, std::mt19937& g, Run&& run)
{
    const int n = end - begin;
    const int largest[] = { 1, 3, 64, 512, n };
    for (int i = begin; i < end;)
    {
        const int most = std::min (largest[g() % std::size (largest)], end - i);
        const int size = 1 + static_cast<int> (g() % static_cast<unsigned> (most));
        run (i, size);
        i += size;
    }
}

/** Runs 'a' over the first segment and 'b' over the second with run (offset, size): once as
    one block per segment, once in random blocks; returns both results' first and second sides.
*/
struct TwoWays
{
    std::vector<float> wholeFirst, wholeSecond, splitFirst, splitSecond;
};

template <typename Ask, typename Run>
TwoWays runBothWays (const std::vector<float>& first, const std::vector<float>& second, std::uint32_t seed, Ask&& ask, Run&& run)
{
    TwoWays r { first, second, first, second };
    std::mt19937 g (seed);

    // Each way gets its own engines: ask (way, question index) sets them up.
    ask (0, 0);
    run (0, r.wholeFirst, r.wholeSecond, 0, segment);
    ask (0, 1);
    run (0, r.wholeFirst, r.wholeSecond, segment, segment);

    ask (1, 0);
    inRandomBlocks (0, segment, g, [&] (int i, int n)
                    { run (1, r.splitFirst, r.splitSecond, i, n); });
    ask (1, 1);
    inRandomBlocks (segment, 2 * segment, g, [&] (int i, int n)
                    { run (1, r.splitFirst, r.splitSecond, i, n); });
    return r;
}
} // namespace

TEST (MirovaneFilterBlock, OneEngineOnAPairIsIndependentOfBlockSizes)
{
    const auto hum = humTable();
    const auto qs = allQuestions();

    for (size_t k = 0; k < qs.size(); ++k)
    {
        const Question* q[] = { &qs[k], &qs[(k * 7 + 3) % qs.size()] };
        std::unique_ptr<MirovaneFilter> engines[] = { makeEngine (1, hum), makeEngine (1, hum) };

        const auto r = runBothWays (
            noise (2 * segment, 11 + static_cast<std::uint32_t> (k)), noise (2 * segment, 911 + static_cast<std::uint32_t> (k)), static_cast<std::uint32_t> (k), [&] (int way, int which)
            { ask (*engines[way], *q[which]); },
            [&] (int way, std::vector<float>& l, std::vector<float>& rr, int i, int n)
            { engines[way]->processBlock (&l[static_cast<size_t> (i)], &rr[static_cast<size_t> (i)], n); });

        EXPECT_TRUE (sameBits (r.wholeFirst, r.splitFirst)) << q[0]->name() << " then " << q[1]->name() << " (first)";
        EXPECT_TRUE (sameBits (r.wholeSecond, r.splitSecond)) << q[0]->name() << " then " << q[1]->name() << " (second)";
    }
}

TEST (MirovaneFilterBlock, MonoIsIndependentOfBlockSizes)
{
    const auto hum = humTable();
    const auto qs = allQuestions();

    for (size_t k = 0; k < qs.size(); ++k)
    {
        const Question* q[] = { &qs[k], &qs[(k * 5 + 1) % qs.size()] };
        std::unique_ptr<MirovaneFilter> engines[] = { makeEngine (1, hum), makeEngine (1, hum) };
        const auto m = noise (2 * segment, 5 + static_cast<std::uint32_t> (k));

        const auto r = runBothWays (
            m, m, 100 + static_cast<std::uint32_t> (k), [&] (int way, int which)
            { ask (*engines[way], *q[which]); },
            [&] (int way, std::vector<float>& mono, std::vector<float>&, int i, int n)
            { engines[way]->processBlock (&mono[static_cast<size_t> (i)], &mono[static_cast<size_t> (i)], n); });

        EXPECT_TRUE (sameBits (r.wholeFirst, r.splitFirst)) << q[0]->name() << " then " << q[1]->name();
    }
}

namespace
{
// processStereoBlock in whole and in random blocks, and the audio path's per-sample loop, with
// the left engine asked leftA then leftB and the right engine rightA then rightB.
void checkStereo (const Question& leftA, const Question& rightA, const Question& leftB, const Question& rightB, std::uint32_t seed)
{
    static const auto hum = humTable();
    const Question* left[] = { &leftA, &leftB };
    const Question* right[] = { &rightA, &rightB };
    std::unique_ptr<MirovaneFilter> engines[2][2] = { { makeEngine (1, hum), makeEngine (2, hum) },
                                                      { makeEngine (1, hum), makeEngine (2, hum) } };

    const auto l = noise (2 * segment, seed), r = noise (2 * segment, seed + 1000);
    const auto both = runBothWays (
        l, r, seed, [&] (int way, int which)
        {
            ask (*engines[way][0], *left[which]);
            ask (*engines[way][1], *right[which]); },
        [&] (int way, std::vector<float>& a, std::vector<float>& b, int i, int n)
        {
            MirovaneFilter::processStereoBlock (*engines[way][0], *engines[way][1], &a[static_cast<size_t> (i)], &b[static_cast<size_t> (i)], n);
        });

    // The audio path one pair at a time: left, then right unless the left one is linked.
    auto refL = makeEngine (1, hum), refR = makeEngine (2, hum);
    auto l0 = l, r0 = r;
    ask (*refL, leftA);
    ask (*refR, rightA);
    for (int i = 0; i < 2 * segment; ++i)
    {
        if (i == segment)
        {
            ask (*refL, leftB);
            ask (*refR, rightB);
        }
        const auto j = static_cast<size_t> (i);
        refL->process (&l0[j], &r0[j]);
        if (! refL->isStereoLinked())
            refR->process (&r0[j], &l0[j]);
    }

    const std::string what = leftA.name() + " / " + rightA.name() + " then " + leftB.name() + " / " + rightB.name();
    EXPECT_TRUE (sameBits (both.wholeFirst, both.splitFirst)) << what << " (left, random blocks)";
    EXPECT_TRUE (sameBits (both.wholeSecond, both.splitSecond)) << what << " (right, random blocks)";
    EXPECT_TRUE (sameBits (l0, both.wholeFirst)) << what << " (left, per-sample audio path)";
    EXPECT_TRUE (sameBits (r0, both.wholeSecond)) << what << " (right, per-sample audio path)";
}
} // namespace

TEST (MirovaneFilterBlock, StereoPairIsIndependentOfBlockSizes)
{
    const auto qs = allQuestions();
    for (size_t k = 0; k < qs.size(); ++k)
        checkStereo (qs[k], qs[k], qs[(k * 7 + 3) % qs.size()], qs[(k * 7 + 3) % qs.size()], static_cast<std::uint32_t> (k));
}

TEST (MirovaneFilterBlock, StereoPairWithDifferentQuestionsIsIndependentOfBlockSizes)
{
    // Each engine on its own question: linked on one side only, the same process with other
    // values, and different processes.
    const auto qs = allQuestions();
    for (size_t k = 0; k < qs.size(); ++k)
    {
        const size_t other = (k * 13 + 5) % qs.size();
        Question sameTypeOtherRow = qs[k];
        sameTypeOtherRow.difficulty = qs[k].difficulty % 3 + 1;
        checkStereo (qs[k], qs[other], qs[other], sameTypeOtherRow, 7000 + static_cast<std::uint32_t> (k));
        checkStereo (qs[k], sameTypeOtherRow, qs[k], qs[k], 9000 + static_cast<std::uint32_t> (k));
    }
}

TEST (MirovaneFilterBlock, EmptyBlockStillPicksUpTheQuestion)
{
    const auto hum = humTable();
    auto f = makeEngine (1, hum);
    Question q;
    q.type = FilterType::phase;
    ask (*f, q);
    f->processBlock (nullptr, nullptr, 0);
    EXPECT_TRUE (f->isStereoLinked());
}
