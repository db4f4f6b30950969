#include "editor/Localisation.h"

#include "common/FileSearch.h"
#include "common/TypefaceChoice.h"

#include <LirnBinaryData.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
    #include <langinfo.h>
    #include <locale.h>
#endif

namespace Localisation
{
namespace
{
juce::String& languageOverride()
{
    static juce::String code;
    return code;
}

juce::Typeface::Ptr& typefaceInUse()
{
    static juce::Typeface::Ptr typeface;
    return typeface;
}

/** "de_DE.UTF-8", "de-AT", "de" or "German" -> "de"; anything else -> "". */
juce::String toLanguageCode (juce::String text)
{
    text = text.trim();

    static const char* const names[][2] = {
        { "German", "de" },
        { "Spanish", "es" },
        { "French", "fr" },
        { "Japanese", "ja" },
        { "Korean", "ko" },
        { "English", "en" },
    };

    for (const auto& n : names)
        if (text.equalsIgnoreCase (n[0]))
            return n[1];

    const auto code = text.upToFirstOccurrenceOf ("_", false, false)
                          .upToFirstOccurrenceOf ("-", false, false)
                          .upToFirstOccurrenceOf (".", false, false)
                          .upToFirstOccurrenceOf ("@", false, false)
                          .toLowerCase();

    if (code.length() < 2 || code.length() > 3 || ! code.containsOnly ("abcdefghijklmnopqrstuvwxyz"))
        return {};

    return code;
}

/** The language of the user's locale, asked for without touching the process's locale: the
    window lives in the host's process, whose locale is the host's to set (the framework's own
    query sets the whole process to the user's locale and leaves it there).
*/
juce::String fromLocaleData()
{
#if defined(__GLIBC__)
    if (const auto locale = newlocale (LC_IDENTIFICATION_MASK, "", static_cast<locale_t> (nullptr)))
    {
        const auto code = toLanguageCode (juce::String::fromUTF8 (nl_langinfo_l (_NL_IDENTIFICATION_LANGUAGE, locale)));
        freelocale (locale);
        return code;
    }
#endif
    return {};
}

std::uint32_t readBig32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8) | std::uint32_t (p[3]);
}

std::uint16_t readBig16 (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t> ((p[0] << 8) | p[1]);
}

void writeBig32 (std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t> (v >> 24);
    p[1] = static_cast<std::uint8_t> (v >> 16);
    p[2] = static_cast<std::uint8_t> (v >> 8);
    p[3] = static_cast<std::uint8_t> (v);
}

/** One face of a font file, as its name table names it. */
struct FontFileFace
{
    juce::File file;
    int index = 0; // within a collection; a single font file has only face 0
    bool inCollection = false;
    juce::String family, style;
};

/** The face's table directory within the collection: where it starts and how many tables. */
bool faceDirectory (const std::uint8_t* data, size_t size, int index, size_t& start, int& numTables) noexcept
{
    if (size < 12 || readBig32 (data) != 0x74746366) // "ttcf"
        return false;

    const auto numFonts = readBig32 (data + 8);
    if (index < 0 || (std::uint32_t) index >= numFonts || 12 + 4 * (size_t) numFonts > size)
        return false;

    start = readBig32 (data + 12 + 4 * (size_t) index);
    if (start > size || size - start < 12)
        return false;

    numTables = readBig16 (data + start + 4);
    return numTables > 0 && size - start - 12 >= 16 * (size_t) numTables;
}

/** Where a face's table directory starts: the index-th one of a collection (.ttc, .otc), or a
    single font file's own (.ttf, .otf).
*/
bool fontDirectory (const std::uint8_t* data, size_t size, int index, size_t& start, int& numTables) noexcept
{
    if (size < 12)
        return false;

    const auto tag = readBig32 (data);
    if (tag == 0x74746366) // "ttcf"
        return faceDirectory (data, size, index, start, numTables);

    if (index != 0 || (tag != 0x00010000 && tag != 0x4F54544F && tag != 0x74727565)) // TrueType, "OTTO", "true"
        return false;

    start = 0;
    numTables = readBig16 (data + 4);
    return numTables > 0 && size - 12 >= 16 * (size_t) numTables;
}

/** The text of a name-table entry (1 family, 2 style) of a face, English where there is one. */
juce::String faceName (const std::uint8_t* data, size_t size, size_t directory, int numTables, int nameId)
{
    for (int t = 0; t < numTables; ++t)
    {
        const auto* record = data + directory + 12 + 16 * t;
        if (readBig32 (record) != 0x6E616D65) // "name"
            continue;

        const size_t offset = readBig32 (record + 8), length = readBig32 (record + 12);
        if (offset > size || size - offset < length || length < 6)
            return {};

        const auto* table = data + offset;
        const int count = readBig16 (table + 2);
        const size_t strings = readBig16 (table + 4);
        juce::String found;

        for (int i = 0; i < count && 6 + 12 * (size_t) (i + 1) <= length; ++i)
        {
            const auto* entry = table + 6 + 12 * i;
            const int platform = readBig16 (entry), encoding = readBig16 (entry + 2), languageId = readBig16 (entry + 4);
            const size_t textLength = readBig16 (entry + 8), textOffset = strings + readBig16 (entry + 10);

            if (readBig16 (entry + 6) != nameId || platform != 3 || (encoding != 1 && encoding != 10)
                || textOffset > length || length - textOffset < textLength)
                continue;

            // UTF-16, big-endian.
            juce::String text;
            for (size_t c = 0; c + 1 < textLength; c += 2)
                text += juce::String::charToString ((juce::juce_wchar) readBig16 (table + textOffset + c));

            if (languageId == 0x409)
                return text;
            if (found.isEmpty())
                found = text;
        }

        return found;
    }

    return {};
}

/** The usual font folders, where fontconfig's configuration on Linux looks. */
std::vector<std::string> fontFolders()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return { "/usr/share/fonts",
             "/usr/local/share/fonts",
             home.getChildFile (".local/share/fonts").getFullPathName().toStdString(),
             home.getChildFile (".fonts").getFullPathName().toStdString() };
}

/** Every face of the font files (.ttf, .otf and the collections .ttc, .otc) in the usual font
    folders, read once. The framework lists single font files only, and not the file behind a
    name, so the faces are found here to be checked glyph by glyph.
*/
const std::vector<FontFileFace>& fontFaces()
{
    static const std::vector<FontFileFace> faces = []
    {
        std::vector<FontFileFace> list;

        // Users link font folders into each other, and a link back up would make a plain
        // recursive search run for ever.
        for (const auto& path : lirn::findFiles (fontFolders(), { ".ttf", ".otf", ".ttc", ".otc" }))
        {
            const juce::File file (juce::String::fromUTF8 (path.data(), (int) path.size()));
            juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
            const auto* data = static_cast<const std::uint8_t*> (mapped.getData());
            const auto size = mapped.getSize();
            if (data == nullptr || size < 12)
                continue;

            const bool inCollection = readBig32 (data) == 0x74746366;
            const int count = inCollection ? (int) std::min<std::uint32_t> (readBig32 (data + 8), 64) : 1;

            for (int index = 0; index < count; ++index)
            {
                size_t start = 0;
                int numTables = 0;
                if (fontDirectory (data, size, index, start, numTables))
                    list.push_back ({ file, index, inCollection, faceName (data, size, start, numTables, 1), faceName (data, size, start, numTables, 2) });
            }
        }

        return list;
    }();

    return faces;
}

/** A face of a font file as the choice asks it: FreeType, which draws the window's texts, opens
    it when it is first asked and tells whether the face's character map has each character.
*/
class FileFace final : public lirn::FontFace
{
public:
    FileFace (FT_Library libraryToUse, const FontFileFace& faceToAsk)
        : source (faceToAsk)
        , library (libraryToUse)
    {
    }

    ~FileFace() override
    {
        if (face != nullptr)
            FT_Done_Face (face);
    }

    std::string getFamily() const override { return source.family.toStdString(); }
    std::string getStyle() const override { return source.style.toStdString(); }

    bool hasGlyph (char32_t character) const override
    {
        if (! opened)
        {
            opened = true;
            // The framework draws through the face's Unicode map: a face without one has no
            // glyph for any character.
            if (FT_New_Face (library, source.file.getFullPathName().toRawUTF8(), source.index, &face) != 0)
                face = nullptr;
            else if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
            {
                FT_Done_Face (face);
                face = nullptr;
            }
        }

        // Glyph 0 is the face's missing-glyph shape.
        return face != nullptr && FT_Get_Char_Index (face, (FT_ULong) character) != 0;
    }

    const FontFileFace& source;

private:
    FT_Library library;
    mutable FT_Face face = nullptr;
    mutable bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (FileFace)
};

/** Every character that the language's window draws: those of its translations and the Latin
    ones it shows untranslated.
*/
std::u32string charactersShownIn (const juce::String& language)
{
    std::vector<std::u32string> texts;
    int size = 0;

    if (const auto* text = getTranslationText (language, size); text != nullptr && size > 0)
    {
        const juce::LocalisedStrings strings (juce::String::createStringFromData (text, size), false);
        for (const auto& translation : strings.getMappings().getAllValues())
        {
            std::u32string characters;
            for (auto p = translation.getCharPointer(); ! p.isEmpty();)
                characters += (char32_t) p.getAndAdvance();
            texts.push_back (std::move (characters));
        }
    }

    return lirn::getCharactersToDraw (texts);
}

/** The face as a typeface of its own: a single font file as it is, a face of a collection copied
    out of it (the framework reads only the first face of the data it is given).
*/
juce::Typeface::Ptr loadTypeface (const FontFileFace& face)
{
    juce::MemoryBlock font;
    if (face.inCollection)
    {
        juce::MemoryMappedFile mapped (face.file, juce::MemoryMappedFile::readOnly);
        font = extractCollectionFace (mapped.getData(), mapped.getSize(), face.index);
    }
    else if (! face.file.loadFileAsData (font))
    {
        return {};
    }

    if (font.isEmpty())
        return {};

    return juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize());
}

/** The typeface of the face that the choice takes for the language, or nullptr. */
juce::Typeface::Ptr chooseTypefaceFor (const juce::String& language)
{
    const auto families = lirn::getTypefaceFamiliesFor (language.toStdString());
    if (families.empty())
        return {};

    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return {};

    juce::Typeface::Ptr typeface;
    {
        std::vector<std::unique_ptr<FileFace>> faces;
        std::vector<const lirn::FontFace*> choices;
        for (const auto& face : fontFaces())
        {
            faces.push_back (std::make_unique<FileFace> (library, face));
            choices.push_back (faces.back().get());
        }

        if (const auto* chosen = static_cast<const FileFace*> (lirn::chooseTypeface (choices, families, charactersShownIn (language))))
            typeface = loadTypeface (chosen->source);
    }

    FT_Done_FreeType (library);
    return typeface;
}

juce::String fromEnvironment()
{
    // The order in which the C library itself looks for the language of messages.
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        if (const char* value = std::getenv (name))
        {
            // LANGUAGE may list several, separated by colons: the first one counts.
            const auto code = toLanguageCode (juce::String::fromUTF8 (value).upToFirstOccurrenceOf (":", false, false));
            if (code.isNotEmpty() && code != "c")
                return code;
        }
    }

    return {};
}
} // namespace

juce::String getUserLanguage()
{
    if (languageOverride().isNotEmpty())
        return languageOverride();

    const auto code = fromLocaleData();
    return code.isNotEmpty() ? code : fromEnvironment();
}

void setLanguageOverride (const juce::String& code)
{
    languageOverride() = code;
}

juce::String getLanguageOverride()
{
    return languageOverride();
}

const char* getTranslationText (const juce::String& language, int& size)
{
    size = 0;

    for (const char* code : { "de", "es", "fr", "ja", "ko" })
        if (language == code)
            return LirnBinary::getNamedResource ((juce::String (code) + "_txt").toRawUTF8(), size);

    return nullptr;
}

bool install (const juce::String& language)
{
    int size = 0;
    const auto* text = getTranslationText (language, size);

    if (text == nullptr || size <= 0)
        return false;

    // The framework draws a character that its typeface lacks as a box: without a face that has
    // all of the window's characters, the window stays English in the default typeface.
    const auto typeface = findTypefaceFor (language);
    if (typeface == nullptr && ! lirn::getTypefaceFamiliesFor (language.toStdString()).empty())
        return false;

    // The German text ends its lines with CR LF and the Japanese and Korean ones are UTF-16 with
    // a byte-order mark; the framework's decoding and line splitting handle both.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::String::createStringFromData (text, size), false));

    if (typeface != nullptr)
    {
        // The framework resolves every default-typeface font through the default look.
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
        typefaceInUse() = typeface;
    }

    return true;
}

juce::Typeface::Ptr getTypefaceInUse()
{
    return typefaceInUse();
}

void clear()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // English texts draw in the default typeface again, as every other window's do.
    if (typefaceInUse() != nullptr)
    {
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
        typefaceInUse() = nullptr;
    }
}

void makeTheFontListFinite()
{
    // Once per process, on the message thread, and only while the framework has not built its
    // list: it builds it once, and reads the variable only then.
    static bool done = false;
    if (std::exchange (done, true))
        return;

    if (const char* chosen = std::getenv ("JUCE_FONT_PATH"); chosen != nullptr && *chosen != 0)
        return; // the user's choice

    const auto finite = lirn::findFiniteFolders (fontFolders());
    if (finite.allRootsFinite)
        return;

    // The variable holds a list separated by ';' or ','; a folder whose name has either is left
    // out. With no folder left, a name that is no folder keeps the framework away from its own.
    juce::StringArray folders;
    for (const auto& folder : finite.folders)
        if (folder.find_first_of (";,") == std::string::npos)
            folders.add (juce::String::fromUTF8 (folder.data(), (int) folder.size()));

    setenv ("JUCE_FONT_PATH", folders.isEmpty() ? "/dev/null" : folders.joinIntoString (";").toRawUTF8(), 1);
    juce::Font::findAllTypefaceNames(); // builds the list
    unsetenv ("JUCE_FONT_PATH");
}

juce::Typeface::Ptr findTypefaceFor (const juce::String& language)
{
    makeTheFontListFinite();

    // A face is checked and read once per process (some megabytes); every later window shares
    // it. Every window is built on the message thread.
    static std::map<juce::String, juce::Typeface::Ptr> chosen;
    if (const auto known = chosen.find (language); known != chosen.end())
        return known->second;

    auto& typeface = chosen[language];
    typeface = chooseTypefaceFor (language);
    return typeface;
}

juce::MemoryBlock extractCollectionFace (const void* collection, size_t size, int index)
{
    const auto* data = static_cast<const std::uint8_t*> (collection);
    size_t start = 0;
    int numTables = 0;
    if (data == nullptr || ! faceDirectory (data, size, index, start, numTables))
        return {};

    // The face's own directory, then its tables one after another, each on a 4-byte boundary;
    // the tables keep their bytes and checksums, only their offsets change.
    const size_t directorySize = 12 + 16 * (size_t) numTables;
    size_t total = directorySize;
    for (int t = 0; t < numTables; ++t)
    {
        const auto* record = data + start + 12 + 16 * t;
        const size_t offset = readBig32 (record + 8), length = readBig32 (record + 12);
        if (offset > size || size - offset < length)
            return {};
        total += (length + 3) & ~size_t (3);
    }

    juce::MemoryBlock font (total, true);
    auto* out = static_cast<std::uint8_t*> (font.getData());
    std::memcpy (out, data + start, directorySize);

    size_t position = directorySize;
    for (int t = 0; t < numTables; ++t)
    {
        const auto* record = data + start + 12 + 16 * t;
        const size_t offset = readBig32 (record + 8), length = readBig32 (record + 12);
        std::memcpy (out + position, data + offset, length);
        writeBig32 (out + 12 + 16 * t + 8, (std::uint32_t) position);
        position += (length + 3) & ~size_t (3);
    }

    return font;
}

} // namespace Localisation
