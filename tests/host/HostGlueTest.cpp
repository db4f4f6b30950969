// The host glue as the framework's VST3 wrapper drives it: the host context handed to the
// processor, the window's timer step, the editor's mirror of the host's information and the exam
// fields of the answer record, all through the real processor and editor.

#include "editor/EditorTestSupport.h"
#include "exam/ExamTestFiles.h"
#include "host/FakeReaperHost.h"

#include "exam/ExamTagWriter.h"
#include "tabs/QuizTab.h"

#include <cstdio>

using namespace lirntest;

namespace
{
constexpr auto vst3 = juce::AudioProcessor::wrapperType_VST3;
constexpr auto standalone = juce::AudioProcessor::wrapperType_Standalone;

/** Points the processor's host record at a file, as the host integration's scan fills it. */
void pointHostRecordAt (LirnAudioProcessor& p, const std::string& path)
{
    p.reaperHostInfo.fileNameBuffer.fill (0);
    std::snprintf (p.reaperHostInfo.fileNameBuffer.data(), p.reaperHostInfo.fileNameBuffer.size(), "%s", path.c_str());
    p.reaperHostInfo.trackCount = 1;
    p.reaperHostInfo.otherPluginCount = 0;
    p.reaperHostInfo.mediaItemCount = 0;
}

/** Answers the current question right, as the student clicks it. */
void answerRight (EditorFixture& f)
{
    f->handleNext();
    access (*f).quizTab->getAnswerButton (question (*f).get().currentAnswer)->triggerClick();
    pumpUntil ([]
               { return false; },
               30);
}

const std::string examFieldsOf (const std::string& fileName, const char* tagVerdict)
{
    return "| Track Count: 1 [pass]| Plug-In Count: 1 [pass]| Media Item Count: 1 [pass]| File Name [Reaper]: " + fileName + "| Tag: " + tagVerdict;
}

class HostGlue : public ExamFileTest
{
protected:
    std::string taggedFile (const std::string& name)
    {
        const auto path = write (name, audioBytes (3000));
        EXPECT_TRUE (ExamTagWriter::tagFile (path).ok());
        return path;
    }

    /** Changes one byte of the file's head, which the tag's head digest covers. */
    static void changeOneHeadByte (const std::string& path)
    {
        auto bytes = read (path);
        bytes[100] = (std::uint8_t) (bytes[100] ^ 0x01);
        overwrite (path, bytes);
    }
};
} // namespace

// The wrapper hands the host context over when the controller meets the processor: REAPER's API
// is looked up through it then, and what the host said about itself is kept.
TEST_F (HostGlue, TheLookUpRunsWhenTheHostContextArrives)
{
    ScopedPreferencesFolder prefs;
    juce::AudioProcessor::setTypeOfNextNewPlugin (vst3);
    LirnAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_NE (processor.hostIntegration, nullptr);

    FakeReaperHost reaper;
    FakeHostContext context (u"REAPER", &reaper);
    sharedReaperApiTable() = ReaperApiTable {};

    processor.setIHostApplication (&context);
    EXPECT_EQ (reaper.lookedUp, std::vector<std::string> (kReaperApiFunctionNames.begin(), kReaperApiFunctionNames.end()));
    EXPECT_TRUE (sharedReaperApiTable().apiComplete);
    EXPECT_TRUE (processor.hostIntegration->isHostReaper());
    EXPECT_EQ (reaper.references, 2); // held until the next context or the end

    FakeHostContext other (u"Bitwig Studio");
    processor.setIHostApplication (&other);
    EXPECT_FALSE (processor.hostIntegration->isHostReaper());
    EXPECT_EQ (reaper.references, 1);
    EXPECT_EQ (reaper.lookedUp.size(), kReaperApiFunctionNames.size());
    EXPECT_EQ (context.references, 1);
    EXPECT_EQ (other.references, 1);

    sharedReaperApiTable() = ReaperApiTable {}; // the fake's functions go with it
}

// The window's step: 40 ms when the window opens, 500 ms from its first run on, stopped when the
// window closes; only under the VST3 wrapper.
TEST_F (HostGlue, TheWindowsStepRunsWhileItIsOpenUnderVst3Only)
{
    for (const auto wrapper : { vst3, standalone })
    {
        const bool runs = wrapper == vst3;
        SCOPED_TRACE (runs ? "VST3" : "standalone");

        EditorFixture f (9, 0, 5, wrapper);
        auto& glue = *f.processor->hostIntegration;
        EXPECT_EQ (glue.getStepInterval(), runs ? 40 : 0);

        pumpUntil ([&]
                   { return glue.getStepInterval() != 40; });
        EXPECT_EQ (glue.getStepInterval(), runs ? 500 : 0);

        f.close();
        EXPECT_EQ (glue.getStepInterval(), 0);

        f.open();
        EXPECT_EQ (glue.getStepInterval(), runs ? 40 : 0);
    }
}

// Every editor tick under VST3 copies the host's record and checks the file while no tag has
// been found for it; elsewhere the editor keeps its initial values.
TEST_F (HostGlue, TheEditorTimerMirrorsTheHostRecordUnderVst3)
{
    const auto path = taggedFile ("exam take.wav");

    for (const auto wrapper : { vst3, standalone })
    {
        const bool mirrors = wrapper == vst3;
        SCOPED_TRACE (mirrors ? "VST3" : "standalone");

        EditorFixture f (9, 0, 5, wrapper);
        EditorAccess::stopTicks (*f);
        pointHostRecordAt (*f.processor, path);
        f.processor->reaperHostInfo.trackCount = 3;
        f.processor->reaperHostInfo.otherPluginCount = 2;
        f.processor->reaperHostInfo.mediaItemCount = 1;
        f.tick();

        EXPECT_EQ (f->sourceFileName, mirrors ? "exam take.wav" : "");
        EXPECT_EQ (f->sourceFilePath, mirrors ? path : "");
        EXPECT_EQ (f->trackCount, mirrors ? 3 : 0);
        EXPECT_EQ (f->otherPluginCount, mirrors ? 2 : 0);
        EXPECT_EQ (f->mediaItemCount, mirrors ? 1 : 0);
        EXPECT_EQ (f->tagFound, mirrors);
        EXPECT_EQ (f->tagValid, mirrors);
    }
}

// The chain a teacher relies on: a VST3 instance whose host context says REAPER, a good exam
// file, a changed byte in its head; and no exam fields in another host or another wrapper.
TEST_F (HostGlue, TheAnswerRecordCarriesTheExamFieldsInReaper)
{
    const auto path = taggedFile ("exam.wav");

    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        std::u16string hostName;
        bool offersExtension;
        bool fields;
    };
    const Case cases[] = {
        { vst3, u"REAPER", false, true },
        { vst3, u"Some Host", true, true }, // REAPER's extension tells it too
        { vst3, u"Bitwig Studio", false, false },
        { standalone, u"REAPER", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) c.hostName.c_str())).toStdString() + (c.wrapper == vst3 ? " VST3" : " standalone"));

        auto bytes = read (path);
        FakeReaperHost reaper;
        FakeHostContext context (c.hostName, c.offersExtension ? &reaper : nullptr);

        EditorFixture f (9, 0, 5, c.wrapper);
        EditorAccess::stopTicks (*f);
        f.processor->setIHostApplication (&context);
        pointHostRecordAt (*f.processor, path);
        f.tick();

        answerRight (f);
        const auto good = f->answerLog.toStdString();
        EXPECT_EQ (good, "|Like, Groovy Man." + (c.fields ? examFieldsOf ("exam.wav", "found, valid [pass]") : std::string()));

        changeOneHeadByte (path);
        answerRight (f);
        const auto changed = f->answerLog.toStdString().substr (good.size());
        EXPECT_EQ (changed, "|Like, Groovy Man." + (c.fields ? examFieldsOf ("exam.wav", "found, invalid [fail]") : std::string()));

        overwrite (path, bytes);
        f.processor->setIHostApplication (nullptr);
        sharedReaperApiTable() = ReaperApiTable {};
    }
}
