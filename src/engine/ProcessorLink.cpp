/*
 * Keeps instances in step over the link: the timer releases retired loops and, on the master only,
 * ticks the link with the slave count, and only the master sends. A received message is passed to
 * linkReceiver with this instance's channel, difficulty and A/B mode. If it is accepted, its
 * number and values are kept and applyLinkReceipt writes each field the receipt carries.
 */
#include "engine/PluginProcessor.h"

//==============================================================================
// The link between instances: what the master sends, and what a received message changes.

void LirnAudioProcessor::timerCallback()
{
    releaseRetiredLoops();

    if (isMaster.load())
        link->connectTick (getSlaveCount());
}

//==============================================================================
void LirnAudioProcessor::sendMesssages (const LinkMessage& message)
{
    if (! isMaster.load())
        return;

    link->send (message);
}

int LirnAudioProcessor::nextMessageNumber() noexcept
{
    // Numbers wrap back to 1 after kLinkLastMessageNumber: with a last number of 5, the counter
    // goes 4, 5, 1.
    messageCounter = messageCounter >= kLinkLastMessageNumber ? 1 : messageCounter + 1;
    return messageCounter;
}

void LirnAudioProcessor::receiveLinkMessage (const LinkMessage& message, LinkSenderId sender)
{
    const LinkInstance me { getChannel(), getDifficultyCode(), abMode.load() };
    const auto receipt = linkReceiver.receive (message, sender, me, *leftFilter, *rightFilter);

    if (! receipt.accepted)
        return;

    lastMessageNumber = linkReceiver.getLastMessageNumber();
    const auto& stored = linkReceiver.getLastMessage();
    std::copy (stored.values.begin(), stored.values.end(), lastMessage);

    applyLinkReceipt (receipt);
}

void LirnAudioProcessor::applyLinkReceipt (const LinkReceipt& receipt)
{
    for (int k = 0; k < (int) receipt.options.size(); ++k)
    {
        // An empty slot leaves that option's parameters and question values as they were.
        if (const auto& write = receipt.options[(size_t) k])
        {
            setParameterCode (LirnParameter::optionCode (k), write->code);
            setParameterCode (LirnParameter::optionValue (k), write->value);

            // The lock guards only the question values, not the parameter writes above it.
            const std::lock_guard<std::mutex> lock (questionValuesLock);
            questionValues.optionCode[k] = write->code;
            questionValues.optionValue[k] = write->value;
        }
    }

    if (receipt.activeEffect)
        activeEffect = *receipt.activeEffect;

    if (receipt.filterCode)
        setParameterCode (LirnParameter::filter, *receipt.filterCode);

    if (receipt.masterDiff)
        MasterDiff = *receipt.masterDiff;

    if (receipt.abMode)
    {
        abMode = *receipt.abMode;
        setParameterCode (LirnParameter::abInterval, *receipt.abMode);
        // A new A/B mode restarts the switching.
        resetABSwitching();
    }

    if (receipt.debugLevel)
        debugLevel = *receipt.debugLevel;
}
