#pragma once

#include <string>
#include <vector>

/*  The choice of the typeface that draws a language's texts. The framework draws every character
    with the one typeface it is given, with no per-character fallback, so a face that lacks a
    character the window shows draws it as a box: a face is chosen by the glyphs it has, not by its
    name. Window-free; the editor hands it the faces of the installed font files.
*/

namespace lirn
{
/** A font face as the choice sees it: its names and the characters it has glyphs for. */
class FontFace
{
public:
    virtual ~FontFace() = default;

    /** The family and style that the face's name table gives ("Noto Sans CJK JP", "Regular"). */
    virtual std::string getFamily() const = 0;
    virtual std::string getStyle() const = 0;

    /** True when the face maps the character to a glyph of its own, not to its missing-glyph
        shape.
    */
    virtual bool hasGlyph (char32_t character) const = 0;
};

/** The families that may draw a language's texts, best first: the Noto CJK sans faces (single
    files or faces of a collection), then other CJK faces, the partial fallback faces last. Empty
    for the languages that the default typeface draws.
*/
std::vector<std::string> getTypefaceFamiliesFor (const std::string& language);

/** Every character that a window showing these texts draws: theirs (line ends, other controls
    and byte-order marks aside), and the printable ASCII characters that the window shows
    untranslated beside them: its name, option names, digits and signs. Sorted, once each.
*/
std::u32string getCharactersToDraw (const std::vector<std::u32string>& texts);

/** The face that draws the characters: the "Regular" face of the first of the families (best
    first) that has a glyph for every one of them; of two such faces of a family, the first in the
    list. A face that lacks a character is skipped, whatever its name. nullptr when no face has
    them all. Faces are asked only until one passes.
*/
const FontFace* chooseTypeface (const std::vector<const FontFace*>& faces,
                                const std::vector<std::string>& families,
                                const std::u32string& characters);
} // namespace lirn
