#include "engine/state/PreferencesFile.h"

#include "engine/state/PreferencesScan.h"

namespace
{
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

/** A text kept as an element when saved: XML that the next start's scan takes inside the file's
    two levels. Other texts, XML too deep or too large among them, are kept as attribute text,
    which also keeps the framework's reader from descending into them here.
*/
std::unique_ptr<juce::XmlElement> asElement (const juce::String& text)
{
    if (! text.trimStart().startsWithChar ('<'))
        return {};

    PreferencesScan::Limits limits;
    limits.maxDepth -= 2;
    const auto utf8 = text.toStdString();

    if (! PreferencesScan::isWithinLimits (utf8, limits))
        return {};

    return juce::parseXML (text);
}
} // namespace

PreferencesFile::PreferencesFile (const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : juce::PropertySet (optionsToUse.ignoreCaseOfKeyNames)
    , file (fileToUse)
    , options (optionsToUse)
{
}

PreferencesFile::~PreferencesFile()
{
    stopTimer();
    saveIfNeeded();
}

bool PreferencesFile::loadFrom (std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr (0, 3) == "\xef\xbb\xbf")
        bytes.remove_prefix (3);

    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    const auto doc = juce::parseXMLIfTagMatches (text, fileTag);

    if (doc == nullptr)
        return false;

    const juce::ScopedLock sl (getLock());

    for (auto* e : doc->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        // Set directly: what the file holds is not a change to be saved.
        const auto* child = e->getFirstChildElement();
        getAllProperties().set (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : e->getStringAttribute (valueAttribute));
    }

    return true;
}

bool PreferencesFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool PreferencesFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();

    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement doc (fileTag);
    const auto& values = getAllProperties();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, values.getAllKeys()[i]);

        if (auto child = asElement (values.getAllValues()[i]))
            e->addChildElement (child.release());
        else
            e->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    // Written to a new file beside it, which then takes its name.
    if (! doc.writeTo (file, {}))
        return false;

    needsWriting = false;
    return true;
}

bool PreferencesFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

void PreferencesFile::propertyChanged()
{
    {
        const juce::ScopedLock sl (getLock());
        needsWriting = true;
    }

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void PreferencesFile::timerCallback()
{
    saveIfNeeded();
}
