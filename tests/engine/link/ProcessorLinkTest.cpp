#include "engine/ProcessorTestSupport.h"
#include "engine/link/LinkTestSupport.h"
#include "engine/state/Presets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace lirntest;

/** Link values as the editor's writers fill them. */
struct Values
{
    float v[LinkMessage::size] {};

    explicit Values (int type, float number)
    {
        v[LinkField::sentinel] = kLinkMessageSentinel;
        v[LinkField::type] = static_cast<float> (type);
        v[LinkField::number] = number;
    }

    Values& to (int channel)
    {
        v[channel] = 1.0f;
        return *this;
    }

    Values& set (int field, float value)
    {
        v[field] = value;
        return *this;
    }
};

void setParameter (juce::AudioParameterFloat* p, float value)
{
    p->setValueNotifyingHost (value);
}

float stored (juce::AudioProcessorParameter* p)
{
    return p->getValue();
}

/** A master (channel 9, the first to listen, so it holds the first port) and slaves on channels
    1 to n, each a whole processor with its own preferences folder.
*/
class ProcessorsOverLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        master = std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64);
        ASSERT_EQ ((*master)->getLinkPort(), LinkSettings::get().basePort);
        setParameter ((*master)->channelid, 1.0f);
        (*master)->isMaster = true;

        for (int channel = 1; channel <= 3; ++channel)
        {
            slaves.push_back (std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64));
            // Another program listening in this process's ports would take the master's
            // connections instead of the slaves, and every test below would fail far from here.
            ASSERT_EQ ((*slaves.back())->getLinkPort(), LinkSettings::get().basePort + channel);
            setParameter ((*slaves.back())->channelid, channel / 9.0f);
            setParameter ((*slaves.back())->difficulty, 2.0f / 9.0f);
        }

        setParameter ((*master)->numslaves, 3.0f / 9.0f);
        ASSERT_TRUE (pumpUntil ([this]
                                { return connected (4); }));
    }

    bool connected (int count)
    {
        for (int i = 0; i < count; ++i)
            if (! (*master)->isLinkConnected (i))
                return false;
        return true;
    }

    LirnAudioProcessor& slave (int channel) { return **slaves[(size_t) channel - 1]; }
    LirnAudioProcessor& theMaster() { return **master; }

    std::vector<LirnAudioProcessor*> everyone()
    {
        std::vector<LirnAudioProcessor*> all { &theMaster() };
        for (auto& s : slaves)
            all.push_back (&**s);
        return all;
    }

    /** Sends from the master and waits until every instance holds the message's number. */
    void send (const Values& values)
    {
        theMaster().sendMesssages (LinkMessage::fromArray (values.v));
        const float number = values.v[LinkField::number];
        ASSERT_TRUE (pumpUntil ([this, number]
                                {
                                    for (auto* p : everyone())
                                        if (p->lastMessageNumber != number)
                                            return false;
                                    return true; }));
    }

    std::unique_ptr<PreparedProcessor> master;
    std::vector<std::unique_ptr<PreparedProcessor>> slaves;
};

TEST_F (ProcessorsOverLoopback, QuestionReachesItsChannelAndClearsTheOthers)
{
    // Every instance first gets a gain question, so "cleared" is visible.
    send (Values (LinkMessageType::question, 1).to (1).to (2).to (3).to (9).set (LinkField::effectType, FilterType::gain).set (LinkField::code, 1).set (14, 0).set (15, OptionCode::useDifficultyTable));

    send (Values (LinkMessageType::question, 2)
              .to (3)
              .set (LinkField::effectType, FilterType::lowPass)
              .set (LinkField::code, 3)
              .set (14, 1200.0f)
              .set (15, 2.0f));

    auto& target = slave (3);
    EXPECT_EQ (target.activeEffect.load(), FilterType::lowPass);
    EXPECT_EQ (target.leftFilter->getSetup().filterType, FilterType::lowPass);
    EXPECT_EQ (target.rightFilter->getSetup().filterType, FilterType::lowPass);
    // Its own difficulty parameter is Medium: not Follow Master, so the master's 3 is not used.
    EXPECT_EQ (target.leftFilter->getSetup().difficulty, 2);
    EXPECT_EQ (target.MasterDiff, 2);
    EXPECT_EQ (target.leftFilter->getSetup().optionValue[0], 1200.0f);
    EXPECT_EQ (target.leftFilter->getSetup().optionCode[0], 2);
    EXPECT_NEAR (stored (target.option1), 2.0f / 16.0f, 0.005f);
    EXPECT_NEAR (stored (target.filter), FilterType::lowPass / 16.0f, 0.005f);

    for (auto* other : { &slave (1), &slave (2), &theMaster() })
    {
        EXPECT_EQ (other->activeEffect.load(), 0);
        EXPECT_EQ (other->leftFilter->getSetup().filterType, 0);
        // Their option slots keep the earlier question's values.
        EXPECT_EQ (other->leftFilter->getSetup().optionCode[0], OptionCode::useDifficultyTable);
    }
}

TEST_F (ProcessorsOverLoopback, FollowMasterTakesTheMastersDifficulty)
{
    setParameter (slave (2).difficulty, 4.0f / 9.0f);
    send (Values (LinkMessageType::question, 1).to (2).set (LinkField::effectType, FilterType::gain).set (LinkField::code, 3).set (15, OptionCode::useDifficultyTable));
    EXPECT_EQ (slave (2).leftFilter->getSetup().difficulty, 3);
    EXPECT_EQ (slave (2).MasterDiff, 3);
}

TEST_F (ProcessorsOverLoopback, SoloOfAnOptionValueOnlyWhereTheChannelMatches)
{
    send (Values (LinkMessageType::question, 1).to (1).to (2).to (3).set (LinkField::effectType, FilterType::lowPass).set (14, 500.0f).set (15, 3.0f));
    send (Values (LinkMessageType::soloAudition, 2).set (LinkField::soloOn, 1).set (LinkField::soloValue, 4000.0f).set (LinkField::soloChannel, 2).set (LinkField::soloType, kLinkSoloOption1));

    EXPECT_EQ (slave (2).leftFilter->getSetup().optionValue[0], 4000.0f);
    EXPECT_TRUE (slave (2).leftFilter->isSoloActive());
    EXPECT_EQ (slave (1).leftFilter->getSetup().optionValue[0], 500.0f);
    EXPECT_EQ (slave (3).rightFilter->getSetup().optionValue[0], 500.0f);

    send (Values (LinkMessageType::soloAudition, 3).set (LinkField::soloType, kLinkSoloOption1));
    EXPECT_EQ (slave (2).leftFilter->getSetup().optionValue[0], 500.0f);
    EXPECT_FALSE (slave (2).leftFilter->isSoloActive());
}

TEST_F (ProcessorsOverLoopback, BypassABModeAndDebugLevel)
{
    send (Values (LinkMessageType::channelBypass, 1).to (2).set (LinkField::bypass, 1));
    EXPECT_TRUE (slave (2).leftFilter->getSetup().bypass);
    EXPECT_TRUE (slave (2).rightFilter->getSetup().bypass);
    EXPECT_FALSE (slave (1).leftFilter->getSetup().bypass);

    send (Values (LinkMessageType::abMode, 2).to (1).to (2).to (3).to (9).set (LinkField::code, 4003));
    send (Values (LinkMessageType::debugLevel, 3).to (1).to (2).to (3).to (9).set (LinkField::code, 9002));
    for (auto* p : everyone())
    {
        EXPECT_EQ (p->abMode.load(), 4003);
        EXPECT_EQ (p->abIntervalSamples.load(), 96000);
        EXPECT_EQ (p->debugLevel.load(), 9002);
    }

    // Repeated numbers are dropped; 5, 6, 5 are all taken.
    send (Values (LinkMessageType::debugLevel, 5).set (LinkField::code, 9001));
    theMaster().sendMesssages (LinkMessage::fromArray (Values (LinkMessageType::debugLevel, 5).set (LinkField::code, 9003).v));
    send (Values (LinkMessageType::debugLevel, 6).set (LinkField::code, 9000));
    EXPECT_EQ (slave (1).debugLevel.load(), 9000);
    send (Values (LinkMessageType::debugLevel, 5).set (LinkField::code, 9003));
    EXPECT_EQ (slave (1).debugLevel.load(), 9003);
}

TEST_F (ProcessorsOverLoopback, OnlyTheMasterSendsAndLoweringTheCountKeepsConnections)
{
    // Slave 1 was the master for a moment: its connection 0 reaches the master's server and
    // stays open after it became a slave again.
    slave (1).isMaster = true;
    ASSERT_TRUE (pumpUntil ([this]
                            { return slave (1).isLinkConnected (0); }));
    slave (1).isMaster = false;

    // A slave's sendMesssages does nothing, although that connection would carry it.
    slave (1).sendMesssages (LinkMessage::fromArray (Values (LinkMessageType::debugLevel, 40).to (1).to (2).to (3).to (9).set (LinkField::code, 9001).v));
    pumpFor (200);
    EXPECT_TRUE (slave (1).isLinkConnected (0));
    EXPECT_NE (theMaster().lastMessageNumber, 40.0f);
    EXPECT_EQ (theMaster().debugLevel.load(), 9000);

    setParameter (theMaster().numslaves, 1.0f / 9.0f);
    pumpFor (200);
    EXPECT_TRUE (connected (4));
    send (Values (LinkMessageType::debugLevel, 7).set (LinkField::code, 9001));
    EXPECT_EQ (slave (3).debugLevel.load(), 9001);
}

TEST_F (ProcessorsOverLoopback, DroppedSlaveIsReachedAgainAfterItReturns)
{
    const int port = slave (3).getLinkPort();
    slaves.pop_back();
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! (*master)->isLinkConnected (3); }));

    slaves.push_back (std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64));
    ASSERT_EQ (slave (3).getLinkPort(), port);
    setParameter (slave (3).channelid, 3.0f / 9.0f);
    ASSERT_TRUE (pumpUntil ([this]
                            { return connected (4); }));
    send (Values (LinkMessageType::debugLevel, 8).set (LinkField::code, 9002));
    EXPECT_EQ (slave (3).debugLevel.load(), 9002);
}

// A master that its host started again connects anew and numbers its messages from 1 again:
// the slaves take its messages, even one with the number of the last message the master before
// it sent.
TEST_F (ProcessorsOverLoopback, AMasterStartedAgainIsNotTakenForARepeat)
{
    send (Values (LinkMessageType::question, 1).to (2).set (LinkField::effectType, FilterType::gain).set (LinkField::code, 1).set (14, 0).set (15, OptionCode::useDifficultyTable));
    ASSERT_EQ (slave (2).activeEffect.load(), FilterType::gain);

    const int port = theMaster().getLinkPort();
    master.reset();
    master = std::make_unique<PreparedProcessor> (2, 2, 48000.0, 64);
    ASSERT_EQ (theMaster().getLinkPort(), port);
    setParameter (theMaster().channelid, 1.0f);
    setParameter (theMaster().numslaves, 3.0f / 9.0f);
    theMaster().isMaster = true;
    ASSERT_TRUE (pumpUntil ([this]
                            { return connected (4); }));

    // Its first message carries the number the slaves took last.
    ASSERT_EQ (theMaster().nextMessageNumber(), 1);
    theMaster().sendMesssages (LinkMessage::fromArray (Values (LinkMessageType::question, 1).to (3).set (LinkField::effectType, FilterType::delay).set (LinkField::code, 1).set (14, 0).set (15, OptionCode::useDifficultyTable).v));
    EXPECT_TRUE (pumpUntil ([this]
                            { return slave (3).activeEffect.load() == FilterType::delay && slave (2).activeEffect.load() == FilterType::none; }));
}

// The count goes on from window to window and starts again at 1 before a float would round two
// numbers in a row to the same value.
TEST (ProcessorLinkNumbers, TheCountStartsAgainWhileEveryNumberIsExact)
{
    PreparedProcessor p (2, 2, 48000.0, 64);
    EXPECT_EQ (p->nextMessageNumber(), 1);
    EXPECT_EQ (p->nextMessageNumber(), 2);

    p->messageCounter = kLinkLastMessageNumber - 1;
    const int last = p->nextMessageNumber();
    EXPECT_EQ (last, kLinkLastMessageNumber);
    EXPECT_NE ((float) last, (float) (last - 1));
    EXPECT_TRUE (isSaneLinkMessage (LinkMessage::fromArray (Values (LinkMessageType::debugLevel, (float) last).set (LinkField::code, 9000).v)));
    EXPECT_EQ (p->nextMessageNumber(), 1);
}

TEST (ProcessorLinkConnect, SlaveCountAboveTheLastStepMeansNone)
{
    struct Case
    {
        float numslaves;
        int connections; // connections 0 .. connections - 1 are made, the others not
    };

    const Case cases[] = {
        { 1.0f, 1 },        // above 0.99: no slaves, only the first port
        { 0.99f, 9 },       // 8.91 rounds to 9: all nine
        { 8.0f / 9.0f, 9 }, // eight slaves: all nine
        { 2.0f / 9.0f, 3 },
    };

    const int base = LinkSettings::get().basePort;
    for (const auto& c : cases)
    {
        PreparedProcessor master (2, 2, 48000.0, 64);
        ASSERT_EQ (master->getLinkPort(), base);

        // Every port the master could reach is listened on.
        struct Quiet : LinkHost
        {
            void receiveLinkMessage (const LinkMessage&, LinkSenderId) override {}
        } host;
        std::vector<std::unique_ptr<MasterConnectionServer>> peers;
        for (int i = 1; i < LinkSettings::maxConnections; ++i)
        {
            peers.push_back (std::make_unique<MasterConnectionServer> (host));
            ASSERT_TRUE (peers.back()->beginWaitingForSocket (base + i, "127.0.0.1"));
        }

        setParameter (master->numslaves, c.numslaves);
        master->isMaster = true;

        // The tick that makes connection 0 tries every connection up to the count in the same pass.
        ASSERT_TRUE (pumpUntil ([&]
                                { return master->isLinkConnected (0); }));
        for (int i = 0; i < LinkSettings::maxConnections; ++i)
            EXPECT_EQ (master->isLinkConnected (i), i < c.connections) << "numslaves " << c.numslaves << ", connection " << i;
    }
}

TEST_F (ProcessorsOverLoopback, ASlaveDeletedWithMessagesOnTheirWayIsNeverCalled)
{
    // Sent, and the slave goes before the message loop has handed anything over.
    for (int n = 1; n <= 20; ++n)
        theMaster().sendMesssages (LinkMessage::fromArray (Values (LinkMessageType::debugLevel, (float) n).set (LinkField::code, 9001).v));
    slaves.pop_back();

    // Each slave has its own connection, so each is waited for.
    ASSERT_TRUE (pumpUntil ([this]
                            { return slave (1).lastMessageNumber == 20.0f && slave (2).lastMessageNumber == 20.0f
                                     && theMaster().lastMessageNumber == 20.0f; }));
    EXPECT_EQ (slave (1).debugLevel.load(), 9001);
}

TEST_F (ProcessorsOverLoopback, RestoringASlaveStateClosesTheMastersConnections)
{
    juce::MemoryBlock blob;
    slave (1).getStateInformation (blob);
    theMaster().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (theMaster().isMaster.load());
    EXPECT_FALSE (connected (1));
}

TEST_F (ProcessorsOverLoopback, QuestionsWhileAudioRunsConcurrency)
{
    // Audio blocks run on another thread while questions and A/B modes arrive.
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, 64);
                           juce::MidiBuffer midi;
                           while (! stop.load())
                           {
                               for (int i = 0; i < 64; ++i)
                                   buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.25f);
                               slave (2).processBlock (buffer, midi);
                               for (int i = 0; i < 64; ++i)
                                   if (! std::isfinite (buffer.getSample (0, i)))
                                       finite = false;
                           } });

    for (int n = 1; n <= 60; ++n)
    {
        if (n % 10 == 0)
            send (Values (LinkMessageType::abMode, (float) n).to (2).set (LinkField::code, 4002.0f + (n / 10) % 4));
        else
            send (Values (LinkMessageType::question, (float) n).to (2).set (LinkField::effectType, (float) (n % 12)).set (LinkField::code, 1 + n % 3).set (15, OptionCode::useDifficultyTable).set (14, (float) (n % 15)));
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
}
} // namespace
