#include "editor/Localisation.h"

#include <LirnBinaryData.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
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

juce::String& typefaceInUse()
{
    static juce::String name;
    return name;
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

/** One face of a font collection file, as its name table names it. */
struct CollectionFace
{
    juce::File file;
    int index = 0;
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

/** Every face of the font collections (.ttc, .otc) in the usual font folders, read once. */
const std::vector<CollectionFace>& collectionFaces()
{
    static const std::vector<CollectionFace> faces = []
    {
        std::vector<CollectionFace> list;
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        for (const auto& folder : { juce::File ("/usr/share/fonts"), juce::File ("/usr/local/share/fonts"), home.getChildFile (".local/share/fonts"), home.getChildFile (".fonts") })
        {
            auto files = folder.findChildFiles (juce::File::findFiles, true, "*.ttc;*.otc");
            files.sort();

            for (const auto& file : files)
            {
                juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
                const auto* data = static_cast<const std::uint8_t*> (mapped.getData());
                const auto size = mapped.getSize();
                if (data == nullptr || size < 12 || readBig32 (data) != 0x74746366)
                    continue;

                for (int index = 0; index < (int) std::min<std::uint32_t> (readBig32 (data + 8), 64); ++index)
                {
                    size_t start = 0;
                    int numTables = 0;
                    if (faceDirectory (data, size, index, start, numTables))
                        list.push_back ({ file, index, faceName (data, size, start, numTables, 1), faceName (data, size, start, numTables, 2) });
                }
            }
        }

        return list;
    }();

    return faces;
}

/** The CJK families to look for, best first. */
juce::StringArray familiesFor (const juce::String& language)
{
    if (language == "ja")
        return { "Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "IPAexGothic", "TakaoGothic", "Noto Serif CJK JP", "Droid Sans Fallback" };
    if (language == "ko")
        return { "Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "UnDotum", "Noto Serif CJK KR", "Droid Sans Fallback" };
    return {};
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

    // The German text ends its lines with CR LF and the Japanese and Korean ones are UTF-16 with
    // a byte-order mark; the framework's decoding and line splitting handle both.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings (juce::String::createStringFromData (text, size), false));

    if (language == "ja" || language == "ko")
    {
        // The framework resolves every default-typeface font through the default look.
        auto& look = juce::LookAndFeel::getDefaultLookAndFeel();

        if (const auto typeface = findTypefaceFor (language); typeface.isNotEmpty())
        {
            look.setDefaultSansSerifTypefaceName (typeface);
            typefaceInUse() = typeface;
        }
        else if (const auto face = findCollectionTypefaceFor (language))
        {
            look.setDefaultSansSerifTypeface (face);
            typefaceInUse() = face->getName();
        }
    }

    return true;
}

juce::String getTypefaceInUse()
{
    return typefaceInUse();
}

void clear()
{
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // English texts draw in the default typeface again, as every other window's do.
    if (typefaceInUse().isNotEmpty())
    {
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName ({});
        typefaceInUse() = {};
    }
}

juce::String findTypefaceFor (const juce::String& language)
{
    const auto available = juce::Font::findAllTypefaceNames();

    for (const auto& name : familiesFor (language))
        if (available.contains (name))
            return name;

    return {};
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

static juce::Typeface::Ptr loadCollectionTypefaceFor (const juce::String& language)
{
    for (const auto& family : familiesFor (language))
        for (const auto& face : collectionFaces())
            if (face.family == family && face.style == "Regular")
            {
                juce::MemoryMappedFile mapped (face.file, juce::MemoryMappedFile::readOnly);
                const auto font = extractCollectionFace (mapped.getData(), mapped.getSize(), face.index);
                if (font.isEmpty())
                    continue;

                if (auto typeface = juce::Typeface::createSystemTypefaceFor (font.getData(), font.getSize()))
                    return typeface;
            }

    return {};
}

juce::Typeface::Ptr findCollectionTypefaceFor (const juce::String& language)
{
    // A face is read once per process (some megabytes); every later window shares it. Every
    // window is built on the message thread.
    static std::map<juce::String, juce::Typeface::Ptr> loaded;
    if (const auto known = loaded.find (language); known != loaded.end())
        return known->second;

    auto& typeface = loaded[language];
    typeface = loadCollectionTypefaceFor (language);
    return typeface;
}
} // namespace Localisation
