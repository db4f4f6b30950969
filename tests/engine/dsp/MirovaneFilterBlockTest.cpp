// The block paths against the per-sample path: for every process the outputs must be the same
// bits, whatever the block sizes, for one engine on a pair, one engine in mono, and the audio
// path's two engines, with a new question arriving between two blocks.

#include "engine/dsp/MirovaneFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
    const auto add = [&qs] (int type, int d, bool table, float v1 = 0, float v2 = 0, float v3 = 0, float v4 = 0, int code2 = 0) {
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
    add (FilterType::delay, 1, false, 0.02f); // one sample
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

constexpr int blockSizes[] = { 1, 7, 64, 2, 129, 512, 3, 33, 1, 200 };

// Calls fn (offset, size) over [begin, end) in the block sizes above.
template <typename Fn>
void inBlocks (int begin, int end, int& sizeIndex, Fn&& fn)
{
    for (int i = begin; i < end;)
    {
        const int n = std::min (blockSizes[sizeIndex++ % std::size (blockSizes)], end - i);
        fn (i, n);
        i += n;
    }
}

::testing::AssertionResult sameBits (const std::vector<float>& expected, const std::vector<float>& actual)
{
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::memcmp (&expected[i], &actual[i], sizeof (float)) != 0)
            return ::testing::AssertionFailure() << "sample " << i << ": expected " << expected[i] << ", got " << actual[i];
    return ::testing::AssertionSuccess();
}

constexpr int segment = 1500; // samples before and after the question changes
} // namespace

TEST (MirovaneFilterBlock, OneEngineOnAPairMatchesPerSample)
{
    const auto hum = humTable();
    const auto qs = allQuestions();

    for (size_t k = 0; k < qs.size(); ++k)
    {
        const Question& a = qs[k];
        const Question& b = qs[(k * 7 + 3) % qs.size()];
        auto reference = makeEngine (1, hum), block = makeEngine (1, hum);

        auto l0 = noise (2 * segment, 11 + static_cast<std::uint32_t> (k)), r0 = noise (2 * segment, 911 + static_cast<std::uint32_t> (k));
        auto l1 = l0, r1 = r0;

        ask (*reference, a);
        ask (*block, a);
        int sizeIndex = static_cast<int> (k);
        for (int i = 0; i < 2 * segment; ++i)
        {
            if (i == segment)
                ask (*reference, b);
            reference->process (&l0[static_cast<size_t> (i)], &r0[static_cast<size_t> (i)]);
        }
        inBlocks (0, segment, sizeIndex, [&] (int i, int n) { block->processBlock (&l1[static_cast<size_t> (i)], &r1[static_cast<size_t> (i)], n); });
        ask (*block, b);
        inBlocks (segment, 2 * segment, sizeIndex, [&] (int i, int n) { block->processBlock (&l1[static_cast<size_t> (i)], &r1[static_cast<size_t> (i)], n); });

        EXPECT_TRUE (sameBits (l0, l1)) << a.name() << " then " << b.name() << " (first)";
        EXPECT_TRUE (sameBits (r0, r1)) << a.name() << " then " << b.name() << " (second)";
    }
}

TEST (MirovaneFilterBlock, MonoMatchesPerSample)
{
    const auto hum = humTable();
    const auto qs = allQuestions();

    for (size_t k = 0; k < qs.size(); ++k)
    {
        const Question& a = qs[k];
        const Question& b = qs[(k * 5 + 1) % qs.size()];
        auto reference = makeEngine (1, hum), block = makeEngine (1, hum);

        auto m0 = noise (2 * segment, 5 + static_cast<std::uint32_t> (k));
        auto m1 = m0;

        ask (*reference, a);
        ask (*block, a);
        int sizeIndex = static_cast<int> (k) + 3;
        for (int i = 0; i < 2 * segment; ++i)
        {
            if (i == segment)
                ask (*reference, b);
            reference->process (&m0[static_cast<size_t> (i)], &m0[static_cast<size_t> (i)]);
        }
        const auto run = [&] (int i, int n) { block->processBlock (&m1[static_cast<size_t> (i)], &m1[static_cast<size_t> (i)], n); };
        inBlocks (0, segment, sizeIndex, run);
        ask (*block, b);
        inBlocks (segment, 2 * segment, sizeIndex, run);

        EXPECT_TRUE (sameBits (m0, m1)) << a.name() << " then " << b.name();
    }
}

namespace
{
// The audio path's per-sample loop against processStereoBlock, the right engine asked rightQ.
void checkStereo (const Question& leftA, const Question& rightA, const Question& leftB, const Question& rightB, std::uint32_t seed)
{
    static const auto hum = humTable();
    auto refL = makeEngine (1, hum), refR = makeEngine (2, hum), blkL = makeEngine (1, hum), blkR = makeEngine (2, hum);

    auto l0 = noise (2 * segment, seed), r0 = noise (2 * segment, seed + 1000);
    auto l1 = l0, r1 = r0;

    ask (*refL, leftA);
    ask (*refR, rightA);
    ask (*blkL, leftA);
    ask (*blkR, rightA);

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

    int sizeIndex = static_cast<int> (seed);
    const auto run = [&] (int i, int n) {
        MirovaneFilter::processStereoBlock (*blkL, *blkR, &l1[static_cast<size_t> (i)], &r1[static_cast<size_t> (i)], n);
    };
    inBlocks (0, segment, sizeIndex, run);
    ask (*blkL, leftB);
    ask (*blkR, rightB);
    inBlocks (segment, 2 * segment, sizeIndex, run);

    const std::string what = leftA.name() + " / " + rightA.name() + " then " + leftB.name() + " / " + rightB.name();
    EXPECT_TRUE (sameBits (l0, l1)) << what << " (left)";
    EXPECT_TRUE (sameBits (r0, r1)) << what << " (right)";
}
} // namespace

TEST (MirovaneFilterBlock, StereoPairMatchesPerSample)
{
    const auto qs = allQuestions();
    for (size_t k = 0; k < qs.size(); ++k)
        checkStereo (qs[k], qs[k], qs[(k * 7 + 3) % qs.size()], qs[(k * 7 + 3) % qs.size()], static_cast<std::uint32_t> (k));
}

TEST (MirovaneFilterBlock, StereoPairWithDifferentQuestionsMatchesPerSample)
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
