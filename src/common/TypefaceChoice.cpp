/*
 * Names candidate font families per language, gathers every character a window will draw, and
 * picks the first Regular face, in family order, that has a glyph for each of them.
 */
#include "common/TypefaceChoice.h"

#include <algorithm>

namespace lirn
{
std::vector<std::string> getTypefaceFamiliesFor (const std::string& language)
{
    // Droid Sans Fallback comes with many desktops (through Ghostscript) and has neither Latin
    // letters nor all of Hangul: it is the last resort and passes only where it has them all.
    if (language == "ja")
        return { "Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "IPAexGothic", "TakaoGothic", "Noto Serif CJK JP", "Droid Sans Fallback" };
    if (language == "ko")
        return { "Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "UnDotum", "Noto Serif CJK KR", "Droid Sans Fallback" };
    return {};
}

std::u32string getCharactersToDraw (const std::vector<std::u32string>& texts)
{
    std::u32string characters;
    // Printable ASCII from 0x20 to 0x7E is always included, since names, digits and signs appear
    // beside the translated texts.
    for (char32_t c = 0x20; c < 0x7F; ++c)
        characters += c;

    for (const auto& text : texts)
        for (const auto c : text)
            if (c >= 0x20 && c != 0x7F && ! (c >= 0x80 && c < 0xA0) && c != 0xFEFF)
                characters += c;

    std::sort (characters.begin(), characters.end());
    characters.erase (std::unique (characters.begin(), characters.end()), characters.end());
    return characters;
}

const FontFace* chooseTypeface (const std::vector<const FontFace*>& faces,
                                const std::vector<std::string>& families,
                                const std::u32string& characters)
{
    const auto hasAll = [&characters] (const FontFace& face)
    {
        return std::all_of (characters.begin(), characters.end(), [&face] (char32_t c)
                            { return face.hasGlyph (c); });
    };

    // Families form the outer loop, so family order outranks face order. hasAll comes last in the
    // test, so only faces whose family and style already match are checked glyph by glyph.
    for (const auto& family : families)
        for (const auto* face : faces)
            if (face != nullptr && face->getFamily() == family && face->getStyle() == "Regular" && hasAll (*face))
                return face;

    return nullptr;
}
} // namespace lirn
