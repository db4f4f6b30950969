#include "engine/state/Preferences.h"

#include "common/LeadingInteger.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/state/PreferencesScan.h"

#include <cmath>

namespace LirnPreferences
{
namespace
{
juce::File& folderOverride()
{
    static juce::File folder;
    return folder;
}

/** False for a file whose bytes the framework's reader must not be given (see PreferencesScan).
    A file that cannot be opened is left to that reader, which cannot open it either.
*/
bool isSafeToRead (const juce::File& file)
{
    if (! file.existsAsFile())
        return true;

    const PreferencesScan::Limits limits;

    if (file.getSize() > static_cast<juce::int64> (limits.maxBytes))
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return true;

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (limits.maxBytes) + 1); // it may have grown since
    return PreferencesScan::isWithinLimits ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }, limits);
}

/** Keeps the user's copy of a damaged file beside it (an earlier copy stays too, the new one
    takes a numbered name), so that nothing they had is lost when the defaults are written.
*/
bool moveAside (const juce::File& file)
{
    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged").getNonexistentSibling());
}

juce::String beforeFirstComma (const juce::String& t) { return t.upToFirstOccurrenceOf (",", false, false); }
juce::String afterFirstComma (const juce::String& t) { return t.fromFirstOccurrenceOf (",", false, false); }
juce::String afterLastComma (const juce::String& t) { return t.fromLastOccurrenceOf (",", false, false); }
} // namespace

const juce::Array<Key>& getKeys()
{
    using P = Process;

    struct Row
    {
        const char* suffix;
        P process;
        const char* defaults[3]; // easy, medium, hard
    };

    static const Row rows[] {
        { "GainDB", P::gain, { "-8.0", "-4.0", "-2.0" } },
        { "DistortionDrive", P::distortion, { "0.4,128,1", "0.2,96,1", "0.1,64,0" } },
        { "HissDB", P::hiss, { "-30.0", "-36.0", "-42.0" } },
        { "HumDB", P::hum, { "-18.0", "-24.0", "-30.0" } },
        { "PhaseDB", P::phase, { "0.0", "-3.0", "-6.0" } },
        { "DelayMS", P::delay, { "2.0,0.8", "1.0,0.6", "0.5,0.5" } },
        { "BitDepth", P::bitDepth, { "4.0,1", "8.0,0", "12.0,0" } },
        { "LPF", P::lowPass, { "250.0,0.0", "1000.0,1.5", "4000.0,3.0" } },
        { "HPF", P::highPass, { "4000.0,0.0", "1000.0,1.5", "250.0,3.0" } },
        { "EQ", P::equaliser, { "4000.0,6.0,0.667", "1000.0,4.0,1.83", "250.0,3.0,5.0" } },
        { "Limiter", P::limiter, { "0.12,0.0", "0.25,0.0", "0.45,1.0" } },
        { "CompressionDB", P::compression, { "-24.0,4.0", "-18.0,3.0", "-12.0,2.0" } },
    };

    static const juce::Array<Key> keys = []
    {
        const char* difficultyNames[] { "Easy", "Medium", "Hard" };
        juce::Array<Key> result;

        for (const auto& row : rows)
            for (int d = 1; d <= 3; ++d)
                result.add ({ juce::String ("default") + difficultyNames[d - 1] + row.suffix, row.defaults[d - 1], row.process, d });

        return result;
    }();

    return keys;
}

juce::PropertiesFile::Options makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "LIRN";
    options.filenameSuffix = "settings";
    options.folderName = "Mirovane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File getFile()
{
    const auto normal = makeOptions().getDefaultFile();
    const auto& folder = folderOverride();
    return folder == juce::File() ? normal : folder.getChildFile (normal.getFileName());
}

void setFolderOverride (const juce::File& folder)
{
    folderOverride() = folder;
}

void fillDefaults (juce::PropertySet& defaults)
{
    defaults.setValue (existsKey, "0");

    for (const auto& key : getKeys())
        defaults.setValue (key.name, key.defaultText);
}

std::unique_ptr<juce::PropertiesFile> open (juce::PropertySet& defaults)
{
    const auto file = getFile();
    fillDefaults (defaults);

    const auto withDefaults = [&defaults] (const juce::File& f)
    {
        auto prefs = std::make_unique<juce::PropertiesFile> (f, makeOptions());
        prefs->setFallbackPropertySet (&defaults);
        return prefs;
    };

    // A file too large or too deep for the framework's reader is damaged, and is set aside before
    // that reader sees it. When it cannot be moved, it is neither read nor written: this run works
    // from the defaults alone (a properties file without a file never saves).
    if (! isSafeToRead (file) && ! moveAside (file) && file.exists())
        return withDefaults (juce::File());

    auto prefs = withDefaults (file);

    if (readInteger (prefs->getValue (existsKey)) != 0)
        return prefs;

    // Writing the defaults would replace a damaged file: keep the user's copy aside first.
    if (file.exists() && ! prefs->isValidFile() && ! moveAside (file))
        return prefs;

    prefs->setValue (existsKey, "1");

    for (const auto& key : getKeys())
        prefs->setValue (key.name, key.defaultText);

    prefs->save(); // a failed save changes nothing for this run: the fallback holds the same texts
    return prefs;
}

float readNumber (const juce::String& text)
{
    const auto value = static_cast<float> (text.getDoubleValue());
    return std::isfinite (value) ? value : 0.0f;
}

int readInteger (const juce::String& text)
{
    return readLeadingInteger (text.toStdString());
}

void applyToEngine (const juce::PropertySet& settings, MirovaneFilter& engine)
{
    using P = Process;

    for (const auto& key : getKeys())
    {
        const auto text = settings.getValue (key.name);
        const auto d = key.difficulty;
        const auto first = readNumber (beforeFirstComma (text));

        // The second value of these keys is read from the text's last three characters
        // ("2.0,10.5" gives 0.5): that is the file format, and hand-written files follow it.
        const auto lastThree = readNumber (text.getLastCharacters (3));
        const auto lastNumber = readNumber (afterLastComma (text));

        switch (key.process)
        {
            case P::gain:
                engine.setGainDB (readNumber (text), d);
                break;
            case P::hiss:
                engine.setHissDB (readNumber (text), d);
                break;
            case P::hum:
                engine.setHumDB (readNumber (text), d);
                break;
            case P::phase:
                engine.setPhaseDB (readNumber (text), d);
                break;

            case P::distortion:
            case P::equaliser:
            {
                const auto rest = afterFirstComma (text);
                const auto second = readNumber (beforeFirstComma (rest));
                const auto last = afterLastComma (rest);

                if (key.process == P::distortion)
                    engine.setDistortionDrive (first, second, readInteger (last), d);
                else
                    engine.setEQ (first, second, readNumber (last), d);
                break;
            }

            case P::delay:
                engine.setDelayMS (first, lastThree, d);
                break;
            case P::lowPass:
                engine.setLPF (first, lastThree, d);
                break;
            case P::highPass:
                engine.setHPF (first, lastThree, d);
                break;
            case P::bitDepth:
                engine.setBitDepth (first, readInteger (text.getLastCharacters (1)), d);
                break;
            case P::limiter:
                engine.setLimiter (first, lastNumber, d);
                break;
            case P::compression:
                engine.setCompressionDB (first, lastNumber, d);
                break;
        }
    }
}
} // namespace LirnPreferences
