/*
 * Checks the translation files in the resources folder. It covers each file's byte encoding and
 * line endings, that each language parses with the framework's LocalisedStrings into the same keys
 * in the same order as the first file, that lookups are exact, and that chosen rows hold the
 * wording expected. Files are read raw by loadBytes and turned into text by decode, which leaves
 * encoding detection to the framework. The text is then parsed by the framework or scanned line by
 * line by keysInOrder, which reads the keys on its own so the two results can be compared.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#ifndef LIRN_RESOURCES_DIR
    // The build passes the source tree's resources folder; this file sits two levels below the root.
    #define LIRN_RESOURCES_DIR juce::File (__FILE__).getParentDirectory().getParentDirectory().getSiblingFile ("resources").getFullPathName()
#endif

namespace
{
// One expected row per file: the header's language name and country codes, and the byte-level
// format the file must keep.
struct Language
{
    const char* file;
    const char* name;
    // Space-separated, matching how the test joins the parsed country codes.
    const char* countries;
    bool utf16; // little-endian with the byte-order mark FF FE; UTF-8 otherwise
    bool crlf;  // lines end with CR LF; LF otherwise
};

// The first one is the reference for the key order.
const Language languages[] = {
    { "de.txt", "German", "de be at li lu ch", false, true },
    { "es.txt", "Spanish", "es mx co pe ar cl ve ec gt cu pr pa", false, false },
    { "fr.txt", "French", "fr be mc ch lu", false, false },
    { "ja.txt", "Japanese", "jp", true, false },
    { "ko.txt", "Korean", "kr", true, false },
};

// The return value of loadFileAsData is not checked. A missing or tiny file is caught by the size
// assertion in the encoding test.
juce::MemoryBlock loadBytes (const char* file)
{
    juce::MemoryBlock bytes;
    juce::File (LIRN_RESOURCES_DIR).getChildFile ("translations").getChildFile (file).loadFileAsData (bytes);
    return bytes;
}

juce::String decode (const juce::MemoryBlock& bytes)
{
    // createStringFromData detects a byte-order mark, so the UTF-16 files and the UTF-8 files go
    // through the same call.
    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

juce::String utf8 (const char* text)
{
    // The expected values below are UTF-8 source literals. Wrapping them in CharPointer_UTF8 makes
    // non-ASCII characters compare as text rather than as bytes in another encoding.
    return juce::String (juce::CharPointer_UTF8 (text));
}

/** The keys of the mapping lines in file order, read without the framework's parser. */
juce::StringArray keysInOrder (const juce::String& text)
{
    juce::StringArray lines, keys;
    lines.addLines (text);

    // A mapping line starts with a double quote once trimmed. The key is the text between the
    // first and second quotes, so a line with the key Next in quotes followed by = and a value
    // yields Next.
    for (auto& line : lines)
        if (line.trim().startsWithChar ('"'))
            keys.add (line.trim().fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));

    return keys;
}

juce::LocalisedStrings parse (const char* file)
{
    // The false argument keeps key lookup case-sensitive. The German lookup test relies on this.
    return juce::LocalisedStrings (decode (loadBytes (file)), false);
}
} // namespace

TEST (TranslationTexts, EachFileHasItsEncodingAndLineEnds)
{
    for (auto& language : languages)
    {
        SCOPED_TRACE (language.file);
        const auto bytes = loadBytes (language.file);
        // More than two bytes are needed for the two-byte mark check to read inside the block.
        ASSERT_GT (bytes.getSize(), 2u);

        const auto* data = static_cast<const char*> (bytes.getData());
        const bool bom = (unsigned char) data[0] == 0xff && (unsigned char) data[1] == 0xfe;
        EXPECT_EQ (bom, language.utf16);

        if (language.utf16)
        {
            // UTF-16 uses two bytes per code unit, so an odd size means a truncated file.
            EXPECT_EQ (bytes.getSize() % 2, 0u);
        }
        else
        {
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (data, (int) bytes.getSize()));
        }

        const auto text = decode (bytes);
        // A CRLF file must contain CR LF and any other file must contain none.
        EXPECT_EQ (text.contains ("\r\n"), language.crlf);
        // After each CR LF pair becomes LF, no CR may be left. This rules out a CR that ends a
        // line on its own.
        EXPECT_FALSE (text.replace ("\r\n", "\n").containsChar ('\r')) << "carriage return without line feed";

        if (language.crlf)
        {
            // Removing every CR LF pair must leave no LF, so every line in a CRLF file ends the
            // same way.
            EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "line feed without carriage return";
        }
    }
}

TEST (TranslationTexts, ParseWithTheSameKeysInTheSameOrder)
{
    const auto reference = keysInOrder (decode (loadBytes (languages[0].file)));
    // The German file is the reference. At least 39 keys are expected, so an unreadable or empty
    // reference cannot make all the comparisons pass trivially.
    ASSERT_GE (reference.size(), 39);

    for (auto& language : languages)
    {
        SCOPED_TRACE (language.file);
        const auto text = decode (loadBytes (language.file));
        const juce::LocalisedStrings strings (text, false);

        EXPECT_EQ (strings.getLanguageName(), language.name);
        EXPECT_EQ (strings.getCountryCodes().joinIntoString (" "), language.countries);

        const auto keys = keysInOrder (text);
        // The same keys must appear in the same order, compared as one bar-joined string so a
        // failure shows both sequences.
        EXPECT_EQ (keys.joinIntoString ("|"), reference.joinIntoString ("|"));

        // The parser drops a row whose value is empty and keeps one entry for duplicate keys, so
        // equal key lists mean every row was taken.
        EXPECT_EQ (strings.getMappings().getAllKeys().joinIntoString ("|"), keys.joinIntoString ("|"));

        // Every value must be non-empty, hold no line breaks and carry no leading or trailing
        // whitespace.
        for (auto& key : keys)
        {
            const auto value = strings.translate (key, {});
            EXPECT_TRUE (value.isNotEmpty()) << key;
            EXPECT_FALSE (key.containsAnyOf ("\r\n")) << key;
            EXPECT_FALSE (value.containsAnyOf ("\r\n")) << key;
            EXPECT_EQ (value, value.trim()) << key;
        }

        // The editor overwrites these labels at once with untranslated counts.
        for (auto* key : { "Attempts: 0", "Correct: 0", "Score: 0%" })
            EXPECT_EQ (strings.translate (key, {}), key);
    }
}

TEST (TranslationTexts, GermanLookupIsExactAndCaseSensitive)
{
    const auto german = parse ("de.txt");

    // The value contains a non-ASCII letter, so the expected text is built from UTF-8.
    EXPECT_EQ (german.translate ("Channels"), utf8 ("Kanäle"));
    EXPECT_EQ (german.translate ("Effects"), "Effekte");
    EXPECT_EQ (german.translate ("This Channel:"), "Dieser Kanal:");

    // A different case, a trailing space or an unknown key does not match, and translate returns
    // the key unchanged.
    EXPECT_EQ (german.translate ("channels"), "channels");
    EXPECT_EQ (german.translate ("Channels "), "Channels ");
    EXPECT_EQ (german.translate ("Not a key"), "Not a key");
}

TEST (TranslationTexts, RowsReadAsAnAudioEngineerSaysThem)
{
    struct Row
    {
        const char* file;
        const char* key;
        const char* value; // UTF-8 source text
    };

    // Each of these once held a literal translation of the wrong sense of the English word.
    const Row rows[] = {
        { "de.txt", "On", "Ein" },
        { "de.txt", "Off", "Aus" },
        { "de.txt", "On, Off", "Ein, Aus" },
        { "de.txt", "Odd", "Ungerade" },
        { "de.txt", "Even", "Gerade" },
        { "de.txt", "Odd, Even", "Ungerade, Gerade" },
        { "de.txt", "Select All", "Alle auswählen" },
        { "de.txt", "Select None", "Keine auswählen" },
        { "de.txt", "Select Odd", "Ungerade auswählen" },
        { "de.txt", "Select Even", "Gerade auswählen" },
        { "de.txt", "Delay Time", "Verzögerungszeit" },
        { "de.txt", "Gain (dB)", "Gain (dB)" },
        { "de.txt", "Core Properties", "Grundeigenschaften" },
        { "de.txt", "Compression Ratio", "Kompressionsverhältnis" },
        { "de.txt", "Bit Depth", "Bittiefe" },
        { "de.txt", "Dither", "Dither" },
        { "de.txt", "Type", "Typ" },
        { "de.txt", "Threshold", "Threshold" },
        { "de.txt", "Attack", "Attack" },
        { "de.txt", "Release", "Release" },
        { "de.txt", "Peak", "Glocke" },
        { "de.txt", "Slaves:", "Slaves:" },
        { "de.txt", "Challenge Me To Hear:", "Hörübung:" },
        { "de.txt", "Master", "Master" },
        { "de.txt", "Which channel is being targeted", "Welcher Kanal betroffen ist" },
        { "de.txt", "Which effect is being used", "Welcher Effekt verwendet wird" },

        { "es.txt", "On", "Encendido" },
        { "es.txt", "On, Off", "Encendido, Apagado" },
        { "es.txt", "Even", "Par" },
        { "es.txt", "Odd, Even", "Impar, Par" },
        { "es.txt", "Quiz", "Prueba" },
        { "es.txt", "Select All", "Seleccionar todos" },
        { "es.txt", "Select None", "Deseleccionar todos" },
        { "es.txt", "Select Odd", "Seleccionar impares" },
        { "es.txt", "Select Even", "Seleccionar pares" },
        { "es.txt", "Delay Time", "Tiempo de retardo" },
        { "es.txt", "Gain (dB)", "Ganancia (dB)" },
        { "es.txt", "Core Properties", "Propiedades básicas" },
        { "es.txt", "Compression Ratio", "Relación de compresión" },
        { "es.txt", "Bit Depth", "Profundidad de bits" },
        { "es.txt", "Dither", "Dither" },
        { "es.txt", "Release", "Relajación" },
        { "es.txt", "Bandpass", "Pasabanda" },
        { "es.txt", "This Channel:", "Este canal:" },
        { "es.txt", "Challenge Me To Hear:", "Ejercicio de escucha:" },
        { "es.txt", "Master", "Maestro" },
        { "es.txt", "Which channel is being targeted", "Qué canal está afectado" },
        { "es.txt", "Which effect is being used", "Qué efecto se está usando" },

        { "fr.txt", "On", "Activé" },
        { "fr.txt", "Off", "Désactivé" },
        { "fr.txt", "On, Off", "Activé, Désactivé" },
        { "fr.txt", "Even", "Pair" },
        { "fr.txt", "Odd, Even", "Impair, Pair" },
        { "fr.txt", "Quiz", "Quiz" },
        { "fr.txt", "Select All", "Tout sélectionner" },
        { "fr.txt", "Select None", "Tout désélectionner" },
        { "fr.txt", "Select Odd", "Sélectionner impairs" },
        { "fr.txt", "Select Even", "Sélectionner pairs" },
        { "fr.txt", "Delay Time", "Temps de retard" },
        { "fr.txt", "Gain (dB)", "Gain (dB)" },
        { "fr.txt", "Core Properties", "Propriétés de base" },
        { "fr.txt", "Distortion", "Distorsion" },
        { "fr.txt", "Compression Ratio", "Taux de compression" },
        { "fr.txt", "Bit Depth", "Résolution en bits" },
        { "fr.txt", "Dither", "Dither" },
        { "fr.txt", "Release", "Relâchement" },
        { "fr.txt", "Peak", "Cloche" },
        { "fr.txt", "Bandpass", "Passe-bande" },
        { "fr.txt", "This Channel:", "Ce canal:" },
        { "fr.txt", "Challenge Me To Hear:", "Exercice d'écoute:" },

        { "ja.txt", "Next", "次へ" },
        { "ja.txt", "Quiz", "クイズ" },
        { "ja.txt", "Channels", "チャンネル" },
        { "ja.txt", "Effects", "エフェクト" },
        { "ko.txt", "Next", "다음" },
        { "ko.txt", "Quiz", "퀴즈" },
        { "ko.txt", "Channels", "채널" },
        { "ko.txt", "Effects", "이펙트" },
    };

    // Each file is parsed once, and only the rows naming that file are checked against it.
    for (auto* file : { "de.txt", "es.txt", "fr.txt", "ja.txt", "ko.txt" })
    {
        const auto strings = parse (file);

        for (auto& row : rows)
        {
            if (juce::String (row.file) == file)
            {
                // Each value is compared as UTF-8 text. The file and key are streamed so a failure
                // names the row.
                EXPECT_EQ (strings.translate (row.key, {}), utf8 (row.value)) << file << ": " << row.key;
            }
        }
    }
}
