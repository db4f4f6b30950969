/*
 * Sweeps every filter variant through noise at three sample rates and checks that the output stays
 * finite, peaks below 8 and decays once the input stops. A second test requires silent input to
 * give exactly silent output. everyVariant lists the variants and optionsFor supplies values for
 * option questions. generatesSound marks the variants that make sound without input (table hiss
 * and hum, and every bit-depth variant), which skip the decay and silence checks.
 */
#include "engine/dsp/EngineFixtures.h"

#include <gtest/gtest.h>

using lirn::test::Engine;

namespace
{
// Values for options 1 to 4 plus the code for option 2.
struct OptionSet
{
    float v[4];
    int code2;
};

// Sensible option values for each type, as the quiz sends them.
OptionSet optionsFor (int type)
{
    // Unlisted types, such as phase, limiting and coreOperation, get option 1 = 3 with code 0.
    switch (type)
    {
        case FilterType::delay:
            return { { 12.0f, -6.0f, 0, 0 }, OptionCode::levelInDecibels };
        case FilterType::gain:
            return { { -6.0f, 0, 0, 0 }, 0 };
        case FilterType::lowPass:
            return { { 800.0f, 0, 0, 0 }, 0 };
        case FilterType::highPass:
            return { { 800.0f, 0, 0, 0 }, 0 };
        case FilterType::distortion:
            return { { 5.0f, 1.0f, 0, 0 }, 0 };
        case FilterType::compression:
            return { { 4.0f, -20.0f, 100.0f, 100.0f }, 0 };
        case FilterType::equaliser:
            return { { 1000.0f, 6.0f, 2.0f, 0.0f }, 0 };
        case FilterType::bitDepth:
            return { { 8.0f, 1.0f, 0, 0 }, 0 };
        default:
            return { { 3.0f, 0, 0, 0 }, 0 };
    }
}

struct Variant
{
    int type;
    float option1; // core id, or equaliser mode in option 4
    bool fromTable;
};

// Types 0 to 12 each get a table variant and an option variant. coreOperation instead gets every
// id from 0 to 15 from the table plus one option run, and the equaliser adds modes 1 and 2 through
// option 4.
std::vector<Variant> everyVariant()
{
    std::vector<Variant> variants;
    for (int type = 0; type <= 12; ++type)
    {
        if (type == FilterType::coreOperation)
        {
            for (int op = 0; op <= 15; ++op)
                variants.push_back ({ type, static_cast<float> (op), true });
            variants.push_back ({ type, 1.0f, false }); // no table code: runs with earlier values
            continue;
        }

        variants.push_back ({ type, 0, true });
        variants.push_back ({ type, 0, false });

        if (type == FilterType::equaliser)
        {
            variants.push_back ({ type, 1.0f, false }); // band-pass only
            variants.push_back ({ type, 2.0f, false }); // ringing
        }
    }
    return variants;
}

// Only table-driven core ops count for hiss and hum; the option-run coreOperation variant does
// not.
bool generatesSound (const Variant& v)
{
    const bool core = v.type == FilterType::coreOperation && v.fromTable;
    return (core && (v.option1 == CoreProcessId::hiss || v.option1 == CoreProcessId::hum))
           || (v.type == FilterType::bitDepth); // dither
}
} // namespace

class MirovaneFilterSweep : public ::testing::TestWithParam<double>
{
};

TEST_P (MirovaneFilterSweep, EveryProcessStaysFiniteAndBounded)
{
    const double rate = GetParam();
    // 2940 samples hold exactly four 60 Hz cycles at 44100 Hz (735 samples each).
    std::vector<float> hum (2940);
    for (size_t i = 0; i < hum.size(); ++i)
        hum[i] = static_cast<float> (0.5 * std::sin (2.0 * lirn::test::pi * 60.0 * i / 44100.0));

    for (const auto& v : everyVariant())
    {
        for (int difficulty = 0; difficulty <= 4; ++difficulty)
        {
            // Instances 1 and 2 form a stereo pair. When the left one is linked it processes both
            // channels and the right one is skipped.
            Engine left (rate, 1), right (rate, 2);
            for (auto* e : { &left, &right })
            {
                e->filter->setHumTable (hum.size(), hum.data());
                if (v.fromTable)
                {
                    e->filter->setOption1 (v.option1, OptionCode::useDifficultyTable);
                }
                else
                {
                    const auto o = optionsFor (v.type);
                    e->filter->setOption1 (o.v[0], 0);
                    e->filter->setOption2 (o.v[1], o.code2);
                    e->filter->setOption3 (o.v[2], 0);
                    // For the equaliser, option 4 carries the variant's mode instead of
                    // optionsFor's 0.
                    e->filter->setOption4 (v.type == FilterType::equaliser ? v.option1 : o.v[3], 0);
                }
                e->filter->setFilterTypeAndDifficulty (v.type, difficulty);
            }

            // A fixed seed keeps the noise the same on every run and every rate.
            RandomSource noise (42);
            float peak = 0;
            for (int i = 0; i < 8192; ++i)
            {
                float l = (noise.next (2001) - 1000) / 1000.0f, r = (noise.next (2001) - 1000) / 1000.0f;
                left.filter->process (&l, &r);
                // The right instance gets its own channel as the first argument.
                if (! left.filter->isStereoLinked())
                    right.filter->process (&r, &l);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r))
                    << "type " << v.type << " option " << v.option1 << " table " << v.fromTable << " d " << difficulty;
                peak = std::max ({ peak, std::abs (l), std::abs (r) });
            }
            EXPECT_LT (peak, 8.0f) << "type " << v.type << " option " << v.option1 << " table " << v.fromTable << " d " << difficulty;

            if (! generatesSound (v))
            {
                // After the noise, silence must decay back to (near) silence.
                float tail = 0;
                for (int i = 0; i < 48000; ++i)
                {
                    float l = 0, r = 0;
                    left.filter->process (&l, &r);
                    if (! left.filter->isStereoLinked())
                        right.filter->process (&r, &l);
                    // Only the last 1000 of the 48000 silent samples count toward the tail.
                    if (i >= 47000)
                        tail = std::max ({ tail, std::abs (l), std::abs (r) });
                }
                // Ringing from options may keep a tail below 1.0; every other variant must fall
                // below 1e-3.
                const bool rings = v.type == FilterType::equaliser && v.option1 == 2.0f && ! v.fromTable;
                EXPECT_LT (tail, rings ? 1.0f : 1e-3f)
                    << "type " << v.type << " option " << v.option1 << " table " << v.fromTable << " d " << difficulty;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, MirovaneFilterSweep, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (MirovaneFilterSweepSilence, SilenceInGivesSilenceOut)
{
    for (const auto& v : everyVariant())
    {
        if (generatesSound (v))
            continue;

        Engine e;
        if (v.fromTable)
        {
            // Table variants use difficulty 2 and pass the core id, or 0, as option 1.
            e.tableQuestion (v.type, 2, v.option1);
        }
        else
        {
            const auto o = optionsFor (v.type);
            e.optionQuestion (v.type, o.v[0], o.v[1], o.v[2], v.type == FilterType::equaliser ? v.option1 : o.v[3], o.code2);
        }

        // Exact zero is required for every sample, not just a small value.
        for (int i = 0; i < 4096; ++i)
        {
            const auto out = e.pair (0.0f, 0.0f);
            ASSERT_EQ (out.first, 0.0f) << "type " << v.type << " option " << v.option1;
            ASSERT_EQ (out.second, 0.0f) << "type " << v.type << " option " << v.option1;
        }
    }
}
