/*
 * Checks the embedded hum recording three ways. Its bytes must match the expected RIFF/WAVE
 * layout, found by walking the chunk list. Its decoded table must match the amplitudes and phases
 * of its odd harmonics, each measured with a single DFT bin. Inputs that are not a WAV must decode
 * to no table and a zero length. The last test checks that every engine of two processors prepared
 * at different rates shares one decoded table.
 */
#include "engine/HumSample.h"
#include "engine/ProcessorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

namespace
{
const auto* bytes() { return static_cast<const unsigned char*> (HumSample::getWavData()); }

// RIFF fields are little-endian, so the lowest byte comes first.
std::uint32_t le32 (const unsigned char* p) { return (std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[3] << 24; }
std::uint16_t le16 (const unsigned char* p) { return (std::uint16_t) (p[0] | p[1] << 8); }

/** Chunk id -> (offset of its body, body size), walking the RIFF chunk list. */
std::map<std::string, std::pair<size_t, std::uint32_t>> chunks (const unsigned char* data, size_t size)
{
    std::map<std::string, std::pair<size_t, std::uint32_t>> found;
    // The first 12 bytes are "RIFF", the file size and "WAVE"; the chunks start after them.
    size_t pos = 12;

    while (pos + 8 <= size)
    {
        const std::string id ((const char*) data + pos, 4);
        const auto length = le32 (data + pos + 4);
        EXPECT_LE (pos + 8 + length, size) << id << " runs past the end";
        found[id] = { pos + 8, length };
        // A body of odd length is followed by one pad byte: a 5-byte body moves pos on by 8 + 5 +
        // 1 = 14.
        pos += 8 + length + (length & 1);
    }

    // pos must land exactly on size, so stray trailing bytes or a chunk running past the end both
    // fail.
    EXPECT_EQ (pos, size) << "chunks do not end at the end of the file";
    return found;
}

// Correlates x with a complex exponential of cyclesInTable cycles over n samples, which gives the
// DFT coefficient at that frequency.
std::complex<double> dftBin (const float* x, size_t n, double cyclesInTable)
{
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i)
        sum += (double) x[i] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * cyclesInTable * (double) i / (double) n);
    return sum;
}
} // namespace

TEST (HumSample, EmbeddedFileHasTheRecordedLayout)
{
    const auto size = HumSample::getWavSize();
    ASSERT_EQ (size, 10410u);

    const auto* data = bytes();
    EXPECT_EQ (std::string ((const char*) data, 4), "RIFF");
    // The RIFF size counts everything after the "RIFF" tag and the size field itself.
    EXPECT_EQ (le32 (data + 4), size - 8);
    EXPECT_EQ (std::string ((const char*) data + 8, 4), "WAVE");

    const auto found = chunks (data, size);
    for (const char* id : { "fmt ", "bext", "LIST", "data" })
        EXPECT_EQ (found.count (id), 1u) << id;

    const auto* fmt = data + found.at ("fmt ").first;
    EXPECT_EQ (le16 (fmt), 1);          // PCM
    EXPECT_EQ (le16 (fmt + 2), 1);      // mono
    EXPECT_EQ (le32 (fmt + 4), 44100u); // rate
    EXPECT_EQ (le16 (fmt + 12), 3);     // block align
    EXPECT_EQ (le16 (fmt + 14), 24);    // bits

    // 2940 mono frames of 3 bytes each make 8820 bytes.
    EXPECT_EQ (found.at ("data").second, 2940u * 3u);
    EXPECT_GE (found.at ("bext").second, 602u);
    EXPECT_EQ (std::string ((const char*) data + found.at ("LIST").first, 4), "INFO");
}

TEST (HumSample, DecodedTableHoldsTheHarmonicsOfTheHum)
{
    std::uint64_t length = 0;
    const auto table = HumSample::decode (HumSample::getWavData(), HumSample::getWavSize(), length);
    ASSERT_NE (table, nullptr);
    // 2940 samples at 44100 Hz are 4 × 735, a whole number of 60 Hz periods, which is what lets
    // the table loop.
    ASSERT_EQ (length, 2940u);

    struct Harmonic
    {
        int number;
        double amplitude, phaseDegrees;
    };

    const Harmonic harmonics[] {
        { 1, 0.3257, 0.0 },
        { 3, 0.0951, -4.0 },
        { 5, 0.0508, -1.5 },
        { 7, 0.0340, -1.0 },
        { 9, 0.0226, -3.5 },
        { 11, 0.0138, -2.0 },
        { 13, 0.0087, 8.0 },
    };

    // Four periods of 60 Hz: harmonic k sits exactly in DFT bin 4k.
    for (const auto& h : harmonics)
    {
        const auto bin = dftBin (table.get(), length, 4.0 * h.number);
        // A real sinusoid of amplitude a puts a·n/2 into its bin, so doubling |bin| and dividing
        // by n gives a back.
        const auto amplitude = 2.0 * std::abs (bin) / (double) length;
        // A sine with phase p shows in the DFT at p - 90 degrees.
        const auto phase = juce::radiansToDegrees (std::arg (bin)) + 90.0;

        EXPECT_NEAR (amplitude, h.amplitude, 1e-4) << "harmonic " << h.number;
        EXPECT_NEAR (phase, h.phaseDegrees, 0.2) << "harmonic " << h.number;
    }

    // Even harmonics must stay below 0.003 of full scale.
    for (int even : { 2, 4, 6 })
        EXPECT_LT (2.0 * std::abs (dftBin (table.get(), length, 4.0 * even)) / (double) length, 0.003) << even;

    double peak = 0, sumSquares = 0;
    for (size_t i = 0; i < length; ++i)
    {
        peak = std::max (peak, (double) std::abs (table[i]));
        sumSquares += (double) table[i] * table[i];
    }

    EXPECT_NEAR (peak, 0.271, 0.001);
    EXPECT_NEAR (std::sqrt (sumSquares / (double) length), 0.245, 0.001);

    // It loops without a seam: the step from the last sample to the first is an ordinary one.
    EXPECT_NEAR (table[0] - table[length - 1], table[1] - table[0], 1e-3);
}

TEST (HumSample, BytesThatAreNoWavDecodeToNothing)
{
    // A true start of the real file, cut off long before its samples.
    std::vector<unsigned char> headerOnly (bytes(), bytes() + 36);
    std::vector<unsigned char> wrongMagic (bytes(), bytes() + HumSample::getWavSize());
    // Byte 8 begins the form type "WAVE", so this file is RIFF but not WAV.
    wrongMagic[8] = 'X';
    const std::string garbage = "this is not a wave file at all, just some text";

    struct Case
    {
        const char* what;
        const void* data;
        size_t size;
    };

    const Case cases[] {
        { "nothing", nullptr, 0 },
        { "empty", garbage.data(), 0 },
        { "text", garbage.data(), garbage.size() },
        { "cut after the first chunk header", headerOnly.data(), headerOnly.size() },
        { "RIFF of another kind", wrongMagic.data(), wrongMagic.size() },
    };

    for (const auto& c : cases)
    {
        // Starting at 99 shows that decode sets length to 0 when it fails, rather than leaving it
        // unchanged.
        std::uint64_t length = 99;
        const auto table = HumSample::decode (c.data, c.size, length);
        EXPECT_EQ (table, nullptr) << c.what;
        EXPECT_EQ (length, 0u) << c.what;
    }
}

TEST (HumSample, OneDecodedTableServesEveryPreparedProcessor)
{
    std::uint64_t decodedLength = 0;
    ASSERT_NE (HumSample::decode (HumSample::getWavData(), HumSample::getWavSize(), decodedLength), nullptr);

    lirntest::PreparedProcessor first (2, 2, 44100.0, 256);
    lirntest::PreparedProcessor second (2, 2, 48000.0, 512);

    // The two processors differ in rate and block size. Every engine of both must still hold this
    // same table pointer and the length decoded above, and getShared must hand out that pointer
    // too.
    const auto table = first->leftFilter->getSetup().humTable;
    ASSERT_NE (table, nullptr);
    for (auto* processor : { &first, &second })
    {
        for (auto* engine : { (*processor)->leftFilter.get(), (*processor)->rightFilter.get() })
        {
            EXPECT_EQ (engine->getSetup().humTable, table);
            EXPECT_EQ (engine->getSetup().humLength, decodedLength);
        }
    }

    std::uint64_t sharedLength = 0;
    EXPECT_EQ (HumSample::getShared (sharedLength).get(), table);
    EXPECT_EQ (sharedLength, decodedLength);
}
