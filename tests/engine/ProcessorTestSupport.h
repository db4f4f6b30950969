#pragma once

#include "engine/PluginProcessor.h"
#include "engine/state/Preferences.h"

#include <memory>

namespace lirntest
{
/** Points the preferences file at a fresh temporary folder for as long as it lives. */
class ScopedPreferencesFolder
{
public:
    ScopedPreferencesFolder()
        : folder (juce::File::createTempFile ("lirn-prefs"))
    {
        folder.createDirectory();
        LirnPreferences::setFolderOverride (folder);
    }

    ~ScopedPreferencesFolder()
    {
        LirnPreferences::setFolderOverride ({});
        folder.deleteRecursively();
    }

    juce::File file() const { return folder.getChildFile ("LIRN.settings"); }

    const juce::File folder;
};

/** A processor with its own preferences folder, prepared for the given bus and rate. */
struct PreparedProcessor
{
    PreparedProcessor (int numIns, int numOuts, double rate, int blockSize)
    {
        processor = std::make_unique<LirnAudioProcessor>();
        processor->setPlayConfigDetails (numIns, numOuts, rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    LirnAudioProcessor& operator*() { return *processor; }
    LirnAudioProcessor* operator->() { return processor.get(); }

    /** Sets the same process on both engines and makes it the active effect. */
    void setEffect (int type, float option1Value, int option1Code, int difficulty = 1)
    {
        for (auto* engine : { processor->leftFilter.get(), processor->rightFilter.get() })
        {
            engine->setOption1 (option1Value, option1Code);
            engine->setFilterTypeAndDifficulty (type, difficulty);
        }

        processor->activeEffect = type;
    }

    ScopedPreferencesFolder prefs;
    std::unique_ptr<LirnAudioProcessor> processor;
};
} // namespace lirntest
