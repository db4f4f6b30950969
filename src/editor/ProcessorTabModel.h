/*
 * Adapts the processor to the TabModel interface, so the tabs see only that interface; each
 * override forwards a single call or field access to the processor.
 */
#pragma once

#include "tabs/TabModel.h"

class LirnAudioProcessor;

/** The tabs' view of the processor: every call goes straight to it. */
class ProcessorTabModel final : public TabModel
{
public:
    explicit ProcessorTabModel (LirnAudioProcessor& processor) noexcept
        : processor (processor)
    {
    }

    int getExercise() const override;
    int getSlaveCount() const override;
    bool isQuestionEnabled (int index) const override;
    void setQuestionEnabled (int index, bool on) override;
    void setChannelEnabled (int index, bool on) override;
    void sendMesssages (const LinkMessage& message) override;
    void setAttempts (int count) override;
    void setCorrectResponses (int count) override;
    lirn::ExerciseChoiceArray& getExerciseChoices() override;

private:
    /* Not owned: the processor must outlive this model, since every call goes through this
       reference. */
    LirnAudioProcessor& processor;
};
