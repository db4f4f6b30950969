/*
 * Gives exam tests deterministic byte data and a scratch folder. audioBytes fills a buffer from a
 * Mersenne Twister seeded per call, so equal seeds give equal bytes. ExamFileTest makes a unique
 * folder in SetUp and deletes it in TearDown. Its write stores bytes in that folder, while read,
 * overwrite and the tail-block helpers work on any path. setField fills one text field of an
 * ExamTagBlock.
 */
#pragma once

#include "exam/ExamTag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace lirntest
{
using Bytes = std::vector<std::uint8_t>;

/** Deterministic stand-in for audio data. */
inline Bytes audioBytes (std::size_t size, std::uint32_t seed = 1)
{
    std::mt19937 generator (seed);
    Bytes bytes (size);
    for (auto& b : bytes)
        b = (std::uint8_t) generator();
    return bytes;
}

/** A fresh folder per test for exam files, removed afterwards. */
class ExamFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps reruns and concurrent runs of the same test from sharing a
        // folder.
        dir = std::filesystem::temp_directory_path() / ("lirn-exam-" + std::string (info->test_suite_name()) + "-" + info->name() + "-" + std::to_string (std::random_device {}()));
        std::filesystem::create_directories (dir);
    }

    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all (dir, ignored);
    }

    std::string write (const std::string& name, const Bytes& bytes) const
    {
        const auto path = dir / name;
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        return path.string();
    }

    static Bytes read (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        // The extra parentheses make this a variable definition rather than a function
        // declaration.
        return Bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    }

    static void overwrite (const std::string& path, const Bytes& bytes)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    }

    /** The file's last 128 bytes. */
    static ExamTagBlock lastBlock (const Bytes& bytes)
    {
        ExamTagBlock block {};
        // The bytes must hold at least block.size() of them, since the copy starts that far before
        // the end.
        std::copy (bytes.end() - (std::ptrdiff_t) block.size(), bytes.end(), block.begin());
        return block;
    }

    /** Replaces the file's last 128 bytes. */
    static void putLastBlock (const std::string& path, const ExamTagBlock& block)
    {
        auto bytes = read (path);
        std::copy (block.begin(), block.end(), bytes.end() - (std::ptrdiff_t) block.size());
        overwrite (path, bytes);
    }

    std::filesystem::path dir;
};

/** Writes text into a tag field: the text, then zeros to the end of the field. */
inline void setField (ExamTagBlock& block, std::size_t offset, const std::string& text, std::size_t length = ExamTagLayout::textFieldLength)
{
    // Text longer than length is cut to length; offset plus length must lie within the block.
    for (std::size_t i = 0; i < length; ++i)
        block[offset + i] = i < text.size() ? (std::uint8_t) text[i] : 0;
}
} // namespace lirntest
