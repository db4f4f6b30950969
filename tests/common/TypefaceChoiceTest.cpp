/*
 * Tests how a typeface is chosen for the window's texts. getCharactersToDraw collects the
 * characters that the texts need, and getTypefaceFamiliesFor gives a language's order of families.
 * chooseTypeface checks candidate faces against both. FakeFace answers hasGlyph from fixed ranges
 * and counts the calls. That count lets a test prove that faces after the chosen one are never
 * asked.
 */
#include "common/TypefaceChoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Ranges = std::vector<std::pair<char32_t, char32_t>>;

/** A face that has glyphs for the characters of its ranges, and counts how often it is asked. */
class FakeFace : public lirn::FontFace
{
public:
    FakeFace (std::string familyName, std::string styleName, Ranges glyphRanges)
        : family (std::move (familyName))
        , style (std::move (styleName))
        , ranges (std::move (glyphRanges))
    {
    }

    std::string getFamily() const override { return family; }
    std::string getStyle() const override { return style; }

    // Each call is counted before the range scan, whether it finds the glyph or not. asked is
    // mutable so that this const method can change it.
    bool hasGlyph (char32_t c) const override
    {
        ++asked;
        for (const auto& r : ranges)
            if (c >= r.first && c <= r.second)
                return true;
        return false;
    }

    std::string family, style;
    Ranges ranges;
    mutable int asked = 0;
};

// These are inclusive code point ranges. The two asciiButDigits pieces together cover printable
// ASCII with only the digits 0x30 to 0x39 left out.
const std::pair<char32_t, char32_t> ascii { 0x20, 0x7E }, kana { 0x3000, 0x30FF }, kanji { 0x4E00, 0x9FFF },
    fullwidth { 0xFF00, 0xFFEF }, hangul { 0xAC00, 0xD7A3 },
    someHangul { 0xAC00, 0xC5FF }, // has "널", "게", "인" but not "채", "퀴", "즈"
    asciiButDigits1 { 0x20, 0x2F }, asciiButDigits2 { 0x3A, 0x7E };

// This holds every range here, so it covers printable ASCII and each character of the Japanese and
// Korean texts below.
const Ranges complete { ascii, kana, kanji, fullwidth, hangul };

// Texts as the Japanese and Korean windows show them: tab names, a header label, an option.
const std::vector<std::u32string> japanese { U"\u30C1\u30E3\u30CD\u30EB", U"\u52B9\u679C", U"\u96E3\u6613\u5EA6\uFF1A" };
const std::vector<std::u32string> korean { U"\uCC44\uB110", U"\uD034\uC988", U"\uAC8C\uC778 (dB)" };
} // namespace

TEST (TypefaceChoice, AFaceIsChosenByItsGlyphsAndTheFamiliesOrder)
{
    struct Case
    {
        const char* name;
        std::string language;
        std::vector<FakeFace> faces;
        int chosen; // index into faces, -1 for none
    };

    // The expected indices follow the order that getTypefaceFamiliesFor returns, not the order of
    // faces. In the Noto-first case, index 2 wins even though two complete faces come before it.
    const Case cases[] = {
        { "a face without Hangul and a partial fallback face are skipped for a collection face",
          "ko",
          { { "Noto Sans KR", "Regular", { ascii, kana, kanji } },
            { "Droid Sans Fallback", "Regular", { kana, kanji, someHangul } },
            { "Noto Serif CJK KR", "Regular", complete } },
          2 },
        { "a fallback face without Latin letters is skipped, though it has every Japanese character",
          "ja",
          { { "Droid Sans Fallback", "Regular", { kana, kanji, fullwidth, someHangul } } },
          -1 },
        { "a fallback face without Latin letters and with only some Hangul is skipped",
          "ko",
          { { "Droid Sans Fallback", "Regular", { kana, kanji, someHangul } } },
          -1 },
        { "the fallback face draws when it has every character",
          "ko",
          { { "Droid Sans Fallback", "Regular", complete } },
          0 },
        { "the Noto face comes first where both have every character",
          "ja",
          { { "Droid Sans Fallback", "Regular", complete }, { "IPAGothic", "Regular", complete }, { "Noto Sans CJK JP", "Regular", complete } },
          2 },
        { "a Noto face that lacks one sign of the texts is skipped",
          "ja",
          { { "Noto Sans CJK JP", "Regular", { ascii, kana, kanji } }, { "IPAGothic", "Regular", complete } },
          1 },
        { "a face without digits is skipped",
          "ja",
          { { "Noto Sans CJK JP", "Regular", { asciiButDigits1, asciiButDigits2, kana, kanji, fullwidth } } },
          -1 },
        { "only regular faces draw the window's texts",
          "ko",
          { { "Noto Sans CJK KR", "Bold", complete }, { "Noto Serif CJK KR", "Regular", complete } },
          1 },
        { "of two regular faces of a family, the first",
          "ja",
          { { "Noto Sans CJK JP", "Regular", complete }, { "Noto Sans CJK JP", "Regular", complete } },
          0 },
        { "languages the default typeface draws take no face",
          "de",
          { { "Noto Sans CJK JP", "Regular", complete }, { "DejaVu Sans", "Regular", complete } },
          -1 },
        { "no face at all", "ja", {}, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<const lirn::FontFace*> faces;
        for (const auto& f : c.faces)
            faces.push_back (&f);

        // Every language but ko, including de, uses the Japanese texts here.
        const auto characters = lirn::getCharactersToDraw (c.language == "ko" ? korean : japanese);
        const auto* chosen = lirn::chooseTypeface (faces, lirn::getTypefaceFamiliesFor (c.language), characters);
        // The pointers point into c.faces, so this compares identity and not equal contents. That
        // is how the case with two identical Noto faces shows that the first one is picked.
        EXPECT_EQ (chosen, c.chosen < 0 ? nullptr : faces[(size_t) c.chosen]);
    }
}

TEST (TypefaceChoice, FacesAreAskedOnlyUntilOnePasses)
{
    // Asking opens the font file: faces of the families after the chosen one are never opened.
    const FakeFace fallback ("Droid Sans Fallback", "Regular", complete), noto ("Noto Sans CJK JP", "Regular", complete),
        ipa ("IPAGothic", "Regular", complete), bold ("Noto Sans CJK JP", "Bold", complete);

    // The faces are passed in an order unlike the family order, with the bold Noto face before the
    // regular one.
    const auto* chosen = lirn::chooseTypeface ({ &fallback, &ipa, &bold, &noto }, lirn::getTypefaceFamiliesFor ("ja"), lirn::getCharactersToDraw (japanese));
    EXPECT_EQ (chosen, &noto);
    // Only the chosen face may have been asked. The fallback and IPA faces come after Noto in the
    // order for ja, and the bold face is passed over without one glyph being asked.
    EXPECT_GT (noto.asked, 0);
    EXPECT_EQ (fallback.asked, 0);
    EXPECT_EQ (ipa.asked, 0);
    EXPECT_EQ (bold.asked, 0);
}

TEST (TypefaceChoice, TheCharactersToDrawAreTheTextsAndTheLatinOnesBesideThem)
{
    // A byte-order mark, line ends and repeats, as a decoded translation text holds them.
    const auto characters = lirn::getCharactersToDraw ({ U"\uFEFF\u52B9\u679C\r\n", U"\u52B9 \t", U"\u0085" });

    // Printable ASCII 0x20 to 0x7E comes first, then 52B9 and 679C once each. The byte-order mark,
    // the line ends, the tab, the repeated 52B9 and U+0085 add nothing, and the space is already
    // inside the ASCII block.
    std::u32string expected;
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        expected += c;
    expected += U"\u52B9\u679C";
    EXPECT_EQ (characters, expected);
}
