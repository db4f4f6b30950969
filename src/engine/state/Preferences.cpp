#include "engine/state/Preferences.h"

#include "common/LeadingInteger.h"
#include "common/RegularFile.h"
#include "engine/dsp/MirovaneFilter.h"
#include "engine/state/PreferencesScan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LirnPreferences
{
namespace
{
juce::File& folderOverride()
{
    static juce::File folder;
    return folder;
}

/** The name of the n-th copy set aside: "LIRN.settings.damaged", then "LIRN.settings(2).damaged"
    and onwards.
*/
juce::String asideName (const juce::String& fileName, int n)
{
    return n <= 1 ? fileName + ".damaged" : fileName + "(" + juce::String (n) + ").damaged";
}

/** The number that asideName gave a name, or 0 for a name it does not give. */
int asideNumber (const juce::String& name, const juce::String& fileName)
{
    if (name == asideName (fileName, 1))
        return 1;

    const auto start = fileName + "(";
    const juce::String end (").damaged");

    if (! name.startsWith (start) || ! name.endsWith (end))
        return 0;

    const auto digits = name.substring (start.length(), name.length() - end.length());

    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789") || digits[0] == '0')
        return 0;

    const auto n = digits.getIntValue();
    return n >= 2 ? n : 0;
}

bool isThere (const juce::File& path)
{
    struct stat info = {};
    return lstat (path.getFullPathName().toRawUTF8(), &info) == 0;
}

/** rename() that never replaces what is at 'to' (EEXIST then). */
bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    if (renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // A file system that cannot promise it: the name is looked at first.
    if (isThere (to))
    {
        errno = EEXIST;
        return false;
    }

    return rename (source, target) == 0;
}

/** The first copy set aside is what the user had when the damage began, and the newest show
    what damages it now; the ones between repeat that. Every start with a damaged file adds one,
    so older numbered copies go. A folder set aside is never deleted: it holds more than one file.
*/
constexpr int numberedCopiesKept = 3;

void dropOldCopies (const juce::File& file)
{
    std::vector<std::pair<int, juce::File>> numbered;

    for (const auto& entry : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*.damaged", juce::File::FollowSymlinks::no))
        if (const auto n = asideNumber (entry.getFileName(), file.getFileName()); n >= 2)
            numbered.emplace_back (n, entry);

    if ((int) numbered.size() <= numberedCopiesKept)
        return;

    std::sort (numbered.begin(), numbered.end(), [] (const auto& a, const auto& b)
               { return a.first > b.first; });

    for (size_t i = numberedCopiesKept; i < numbered.size(); ++i)
        unlink (numbered[i].second.getFullPathName().toRawUTF8()); // a folder stays: unlink leaves it
}

/** Moves whatever is at the path (a link as the link) to the next copy's name beside it, so that
    nothing the user had is lost when the defaults are written; a copy already there is never
    replaced, even by another instance setting a file aside at the same moment.
*/
bool moveAside (const juce::File& file)
{
    const auto fileName = file.getFileName();
    int newest = 0;

    for (const auto& entry : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*.damaged", juce::File::FollowSymlinks::no))
        newest = juce::jmax (newest, asideNumber (entry.getFileName(), fileName));

    for (int n = newest + 1; n <= newest + 100; ++n)
    {
        if (renameWithoutReplacing (file, file.getSiblingFile (asideName (fileName, n))))
        {
            dropOldCopies (file);
            return true;
        }

        if (errno != EEXIST)
            return false;
    }

    return false;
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

std::unique_ptr<PreferencesFile> open (juce::PropertySet& defaults)
{
    const auto file = getFile();
    fillDefaults (defaults);

    const auto withDefaults = [&defaults] (const juce::File& f)
    {
        auto prefs = std::make_unique<PreferencesFile> (f, makeOptions());
        prefs->setFallbackPropertySet (&defaults);
        return prefs;
    };

    // Read once: what is parsed below is what was scanned, whatever happens to the path meanwhile.
    const PreferencesScan::Limits limits;
    const auto found = lirn::readRegularFile (file.getFullPathName().toStdString(), limits.maxBytes + 1); // it may have grown since
    using Kind = lirn::FileBytes::Kind;

    // What is not a regular file would block or never end when read (a named pipe, a device), and a
    // file too large or too deep for the framework's XML reader would crash or stall it: either is
    // set aside unread. When it cannot be moved, it is neither read nor written: this run works
    // from the defaults alone (a preferences file without a file never saves).
    const bool damaged = found.kind == Kind::notRegular
                         || (found.kind == Kind::regular && ! PreferencesScan::isWithinLimits (found.bytes, limits));

    if (damaged && ! moveAside (file) && isThere (file))
        return withDefaults (juce::File());

    auto prefs = withDefaults (file);
    const bool readable = damaged || found.kind == Kind::missing || (found.kind == Kind::regular && prefs->loadFrom (found.bytes));

    if (readInteger (prefs->getValue (existsKey)) != 0)
        return prefs;

    // Writing the defaults would replace a file that was not read: keep the user's copy aside first.
    if (! readable && ! moveAside (file) && isThere (file))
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
