/*
 * Tests that the quiz lesson (score, answer record, exam mode, student details) survives closing
 * and reopening the window, state saves and restores and exercise changes, and that the answer
 * buttons, the channel exercise's effect draw and the effect tab follow the processor's state. The
 * helpers drive the editor as a user would: `answer` draws a question with `handleNext` and clicks
 * the right or a wrong button, and `clickAndWait` waits until that click has been handled. Each
 * test builds an `EditorFixture`, ticks it so the editor takes up the processor's state, then
 * compares the window's labels with the processor's counters.
 */
#include "editor/EditorTestSupport.h"

#include "tabs/ChannelTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"
#include "tabs/QuizTab.h"

using namespace lirntest;

namespace
{
/** Clicks a button as the mouse would and lets the click arrive. */
void clickAndWait (juce::Component* component)
{
    // A component that is not a button fails the test here; the fatal assertion only returns from
    // this helper, which is why it returns void.
    auto* button = dynamic_cast<juce::Button*> (component);
    ASSERT_NE (button, nullptr);
    // `triggerClick` posts the click as a message, so it has not been handled when this returns.
    button->triggerClick();

    // The flag is shared so that it stays alive if the queued callback runs after this helper has
    // returned from a timed-out wait.
    auto done = std::make_shared<bool> (false);
    // This is queued after the click's message and messages run in order, so once the flag is set
    // the click has been handled.
    juce::MessageManager::callAsync ([done]
                                     { *done = true; });
    ASSERT_TRUE (pumpUntil ([done]
                            { return *done; }));
}

/** The answer index the question in play counts as right (exercises 3 to 9). */
void answer (LirnAudioProcessorEditor& e, bool right)
{
    // A question is drawn first, so the click always answers a question in play.
    e.handleNext();
    // A wrong answer is the next index, wrapping at ten: a right answer of 4 gives 5, and 9 gives
    // 0. It differs from the right one only while the right answer is below ten.
    const int index = right ? question (e).get().currentAnswer : (question (e).get().currentAnswer + 1) % 10;
    clickAndWait (access (e).quizTab->getAnswerButton (index));
}

/** The window's score line, as one text. */
juce::String scoreLine (LirnAudioProcessorEditor& e)
{
    // The three labels joined with " / ", as the expected strings such as "Attempts: 3 / Correct:
    // 2 / 66.67 %" show.
    return access (e).attemptsLabel.getText() + " / " + access (e).correctLabel.getText() + " / " + access (e).scoreLabel.getText();
}

juce::Button* toggleAt (const juce::OwnedArray<juce::Component>& list, int index)
{
    // Gives null for an index outside the list or for an entry that is not a button.
    return dynamic_cast<juce::Button*> (list[index]);
}

/** A processor's saved state. */
juce::MemoryBlock saved (LirnAudioProcessor& p)
{
    juce::MemoryBlock blob;
    // Fills the block with the processor's saved state.
    p.getStateInformation (blob);
    return blob;
}
} // namespace

//==============================================================================
TEST (QuizLesson, TheScoreAndTheExamOutliveTheWindow)
{
    EditorFixture f (9, 0, 3);
    f.tick();

    f->setGraderEmail ("grader@example.org");
    f->setStudentEmail ("student@example.org");
    f->setStudentName ("Ann Example");
    f->handleReset (QuizModeCode::exam);
    // Kept to check that the reopened window shows the same start time, not a new one.
    const auto startedAt = access (*f).startTimeLabel.getText();

    answer (*f, true);
    answer (*f, false);
    answer (*f, true);
    // Two right of three gives 66.67 %.
    ASSERT_EQ (scoreLine (*f), juce::String ("Attempts: 3 / Correct: 2 / 66.67 %"));
    const auto record = f->answerLog;
    ASSERT_TRUE (record.startsWith ("|Like, Groovy Man.|Your Answer:"));

    // The editor is destroyed and a new one created; the ticks let the new window take up what the
    // processor holds.
    f.close();
    f.open();
    f.tick (5);

    EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 3 / Correct: 2 / 66.67 %"));
    EXPECT_EQ (f.processor->Attempts, 3);
    EXPECT_EQ (f.processor->CorrectResponses, 2);
    EXPECT_EQ (f->attemptCount, 3);
    EXPECT_EQ (f->correctCount, 2);
    EXPECT_EQ (f->quizMode, QuizModeCode::exam);
    EXPECT_EQ (f->graderEmail, juce::String ("grader@example.org"));
    EXPECT_EQ (f->studentEmail, juce::String ("student@example.org"));
    EXPECT_EQ (f->studentName, juce::String ("Ann Example"));
    EXPECT_EQ (f->answerLog, record);
    EXPECT_EQ (access (*f).startTimeLabel.getText(), startedAt);

    // The lesson goes on where it was: the next answer counts on.
    answer (*f, true);
    EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 4 / Correct: 3 / 75.00 %"));
    EXPECT_EQ (f.processor->CorrectResponses, 3);
}

TEST (QuizLesson, WithoutGradeAsYouGoTheReopenedWindowKeepsTheScoreHidden)
{
    EditorFixture f (9, 0, 3);
    f.tick();

    // As the options menu switches grading off.
    f->setGradeAsYouGo (0);
    f->handleReset (QuizModeCode::exam);
    answer (*f, true);
    ASSERT_EQ (scoreLine (*f), juce::String ("Attempts: 1 / Correct: 0 / 0.00 %"));

    f.close();
    f.open();
    // The reopened window keeps the score hidden: its labels still read 0 correct while the
    // processor holds 1.
    f.tick (3);

    EXPECT_EQ (f->gradeAsYouGo, 0);
    EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 1 / Correct: 0 / 0.00 %"));
    EXPECT_EQ (f.processor->CorrectResponses, 1);
}

TEST (QuizLesson, ARestartedProgramShowsTheSavedScore)
{
    // The score the state saved, restored before the window opens, as the standalone program
    // and a host reopening a session do.
    juce::MemoryBlock blob;
    {
        EditorFixture source (9, 0, 4, juce::AudioProcessor::wrapperType_Standalone);
        // The window is closed before the counts are set on the processor directly, so the saved
        // state carries them.
        source.close();
        source.processor->Attempts = 3;
        source.processor->CorrectResponses = 2;
        blob = saved (*source.processor);
    }

    ScopedPreferencesFolder prefs;
    // The processor built next counts as the standalone program; the type is reset at once so
    // later processors are not affected.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    LirnAudioProcessor restarted;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    restarted.setStateInformation (blob.getData(), (int) blob.getSize());
    // The exercise comes from the restored state, the one the source fixture was built with.
    ASSERT_EQ (restarted.getExercise(), 4);

    // The test owns the editor, so it must also take it down itself.
    std::unique_ptr<LirnAudioProcessorEditor> editor (dynamic_cast<LirnAudioProcessorEditor*> (restarted.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    for (int i = 0; i < 5; ++i)
        EditorAccess::tick (*editor);

    EXPECT_EQ (scoreLine (*editor), juce::String ("Attempts: 3 / Correct: 2 / 66.67 %"));
    EXPECT_EQ (restarted.Attempts, 3);
    EXPECT_EQ (restarted.CorrectResponses, 2);

    // The processor forgets its editor before the editor is destroyed, which JUCE's editor
    // destructor checks.
    restarted.editorBeingDeleted (editor.get());
    editor.reset();
}

TEST (QuizLesson, ARestoredStateBringsItsScoreWhetherTheWindowIsOpenOrNot)
{
    juce::MemoryBlock blob;
    {
        // The source uses another exercise than the target fixture, yet the restore brings its
        // score in both cases.
        EditorFixture source (9, 0, 5);
        source.close();
        source.processor->Attempts = 3;
        source.processor->CorrectResponses = 2;
        blob = saved (*source.processor);
    }

    // In the closed case the state arrives while no window exists and is shown by the one opened
    // after it.
    for (const bool open : { true, false })
    {
        SCOPED_TRACE (open ? "open" : "closed");
        EditorFixture f (9, 0, 3);
        f.tick();
        answer (*f, true);
        if (! open)
            f.close();

        f.processor->setStateInformation (blob.getData(), (int) blob.getSize());
        if (! open)
            f.open();
        f.tick (3);

        EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 3 / Correct: 2 / 66.67 %"));
        EXPECT_EQ (f.processor->Attempts, 3);
        EXPECT_EQ (f.processor->CorrectResponses, 2);

        // Counting goes on from the restored three attempts to four.
        answer (*f, false);
        EXPECT_EQ (f.processor->Attempts, 4);
    }
}

TEST (QuizLesson, AnExerciseChangeStartsAFreshLessonButTheSameExerciseKeepsIt)
{
    EditorFixture f (9, 0, 3);
    f.tick();
    f->handleReset (QuizModeCode::exam);
    answer (*f, true);
    answer (*f, false);

    // The same exercise chosen again: a new question, the score stays.
    const int sent = access (*f).messageCounter;
    // Choosing the exercise already in use draws a new question (the message count rises) but
    // keeps the two attempts and the exam.
    LirnAudioProcessorEditor::schemeMenuCallback (3, f.editor.get());
    f.tick (2);
    EXPECT_GT (access (*f).messageCounter, sent);
    EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 2 / Correct: 1 / 50.00 %"));
    EXPECT_EQ (f.processor->Attempts, 2);
    EXPECT_EQ (f->quizMode, QuizModeCode::exam);

    // Another exercise: the score, the record and the exam go.
    LirnAudioProcessorEditor::schemeMenuCallback (4, f.editor.get());
    f.tick (2);
    EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 0 / Correct: 0 / 0.00 %"));
    EXPECT_EQ (f.processor->Attempts, 0);
    EXPECT_EQ (f.processor->CorrectResponses, 0);
    EXPECT_EQ (f->answerLog, juce::String());
    EXPECT_EQ (f->quizMode, QuizModeCode::practice);

    // An exercise changed while the window was closed counts as a change too.
    answer (*f, true);
    f.close();
    // The host parameter scaled as exercise / 9 selects exercise 8 while no window exists; the
    // reopened window must still treat it as a change.
    setHostParameter (*f.processor, LirnParameter::schema, 8.0f / 9.0f);
    f.open();
    f.tick (2);
    EXPECT_EQ (f.processor->Attempts, 0);
    EXPECT_EQ (access (*f).attemptsLabel.getText(), juce::String ("Attempts: 0"));
}

TEST (QuizLesson, ResetClearsTheScoreTheRecordAndTheProcessorsCounts)
{
    EditorFixture f (9, 0, 3);
    f.tick();
    answer (*f, true);
    answer (*f, false);
    ASSERT_EQ (f.processor->Attempts, 2);
    ASSERT_FALSE (f->answerLog.isEmpty());

    // Each round scores one answer first, so the reset always has something to clear.
    for (const int mode : { QuizModeCode::practice, QuizModeCode::exam })
    {
        answer (*f, true);
        // After the reset no question is in play, and the mode passed becomes the quiz mode.
        f->handleReset (mode);
        EXPECT_EQ (scoreLine (*f), juce::String ("Attempts: 0 / Correct: 0 / 0.00 %"));
        EXPECT_EQ (f->attemptCount, 0);
        EXPECT_EQ (f->correctCount, 0);
        EXPECT_EQ (f.processor->Attempts, 0);
        EXPECT_EQ (f.processor->CorrectResponses, 0);
        EXPECT_EQ (f->answerLog, juce::String());
        EXPECT_FALSE (question (*f).questionActive());
        EXPECT_EQ (f->quizMode, mode);
    }
}

TEST (QuizLesson, AnAnswerBeforeAnyQuestionAsksForOne)
{
    EditorFixture f (9, 0, 3);
    f.tick();

    // After a reset (or the start of an exam) nothing was asked yet.
    f->handleReset (QuizModeCode::exam);
    // An answer with no question asked shows the hint and counts no attempt.
    clickAndWait (access (*f).quizTab->getAnswerButton (2));
    EXPECT_EQ (access (*f).messageBox.getText(), juce::String ("There is no question yet. Try clicking 'Next'."));
    EXPECT_EQ (f->attemptCount, 0);

    // A second answer to one question is what "guess once" is about.
    answer (*f, true);
    // A second answer to the same question is refused and the attempt count stays at one.
    clickAndWait (access (*f).quizTab->getAnswerButton (2));
    EXPECT_EQ (access (*f).messageBox.getText(), juce::String ("You can only guess once. Try clicking 'Next' instead."));
    EXPECT_EQ (f->attemptCount, 1);
}

//==============================================================================
TEST (QuizAnswers, NamingStoresTheAnswerCount)
{
    EditorFixture f (9, 0, 5);
    f.tick();

    for (const auto& [answerSet, count] : { std::pair { AnswerSet::equaliser, 10 }, std::pair { AnswerSet::gain, 7 }, std::pair { AnswerSet::effects, 9 } })
    {
        // Naming stores the count in the processor's `Questions` and shows only the first count
        // buttons, for example the first 7 of 16 for gain.
        f->updateQuizButtonNames (answerSet, count);
        EXPECT_EQ (f.processor->Questions, count) << answerSet;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isVisible(), i < count) << answerSet << " " << i;
    }
}

TEST (QuizAnswers, SwitchingFromSixteenEqualiserAnswersToGainHidesTheLastSix)
{
    EditorFixture f (9, 0, 5);
    f.tick();
    // After this menu item on the equaliser tab all sixteen answers show, as the loop checks.
    SettingTab::menuInvocationCallback (1004, access (*f).eqTab.get());
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE (access (*f).quizTab->getAnswerButton (i)->isVisible()) << i;

    // Exercise 3 has ten answers, so buttons 10 to 15 are hidden and marked not in use.
    LirnAudioProcessorEditor::schemeMenuCallback (3, f.editor.get());
    f.tick();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isVisible(), i < 10) << i;
        EXPECT_EQ (access (*f).quizTab->answerInUse[i], i < 10) << i;
    }
    EXPECT_EQ (f.processor->Questions, 10);
}

//==============================================================================
TEST (QuizChannelExercise, TheTargetAlwaysPlaysAnEffectThatChangesTheSound)
{
    EditorFixture f (9, 3, 1);
    f.tick();
    auto& effects = *access (*f).effectsTab;

    // "No Effect" is ticked, as it is by default; over many questions it is never drawn.
    ASSERT_TRUE (effects.getValueToggle (0)->getToggleState());
    // Three hundred draws with "No Effect" ticked never yield `FilterType::none`.
    for (int i = 0; i < 300; ++i)
    {
        f->handleNext();
        ASSERT_NE (question (*f).get().currentEffect, FilterType::none) << i;
    }

    // The effect toggles choose among the effects here too.
    for (int i = 1; i < 9; ++i)
        effects.getValueToggle (i)->setToggleState (i == 5, juce::sendNotification);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (f.processor->QuestionEnabled[i], i == 0 || i == 5 ? 1 : 0) << i;
    for (int i = 0; i < 20; ++i)
    {
        f->handleNext();
        ASSERT_EQ (question (*f).get().currentEffect, 5) << i;
    }
    EXPECT_FALSE (access (*f).altMessageShown);

    // None that changes the sound: the red message says so, and nothing is asked.
    effects.getValueToggle (5)->setToggleState (false, juce::sendNotification);
    f->handleNext();
    EXPECT_TRUE (access (*f).altMessageShown);
    EXPECT_EQ (access (*f).messageBox.getText(), juce::String ("Error: effects must be > zero."));
    EXPECT_FALSE (question (*f).questionActive());

    // The channels stay the answers.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (access (*f).quizTab->getAnswerButton (i)->isEnabled()) << i;
}

TEST (QuizChannelExercise, SwitchingToItTakesTheTickedEffects)
{
    // Another exercise's answers left out first: they share the processor's enable flags.
    EditorFixture f (9, 3, 3);
    f.tick();
    // The gain tab's toggles write the same `QuestionEnabled` flags the effect draw reads.
    for (int i = 1; i < 10; ++i)
        toggleAt (access (*f).gainTab->componentList, i)->setToggleState (false, juce::sendNotification);
    ASSERT_EQ (f.processor->QuestionEnabled[4], 0);

    // Switching to exercise 1 must rewrite the flags from the effect tab's toggles, undoing what
    // the gain tab cleared.
    LirnAudioProcessorEditor::schemeMenuCallback (1, f.editor.get());
    f.tick();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (f.processor->QuestionEnabled[i], access (*f).effectsTab->getValueToggle (i)->getToggleState() ? 1 : 0) << i;
    EXPECT_FALSE (access (*f).altMessageShown);
}

TEST (QuizChannelExercise, FewerSlavesDoNotSwitchTheHiddenChannelsOff)
{
    EditorFixture f (9, 5, 1);
    f.tick();
    // Channel 1 is switched off here; the loop further down checks that it stays off after hiding
    // and showing channels.
    f->handleReset (QuizModeCode::practice); // no question in force, whose answer would stay pressable
    toggleAt (access (*f).channelTab->componentList, 1)->setToggleState (false, juce::sendNotification);
    ASSERT_EQ (f.processor->ChannelEnabled[1], 0);

    // Three slaves hide channels 3 and 4 without clearing their enable flags.
    LirnAudioProcessorEditor::slavesMenuCallback (3, f.editor.get());
    f.tick();
    for (int i = 3; i < 5; ++i)
        EXPECT_FALSE (toggleAt (access (*f).channelTab->componentList, i)->isVisible()) << i;

    // Back at five, only channel 1 is off: its flag, its toggle and its answer button all agree.
    LirnAudioProcessorEditor::slavesMenuCallback (5, f.editor.get());
    f.tick();
    for (int i = 0; i < 5; ++i)
    {
        const bool on = i != 1;
        EXPECT_EQ (f.processor->ChannelEnabled[i], on ? 1 : 0) << i;
        EXPECT_EQ (toggleAt (access (*f).channelTab->componentList, i)->getToggleState(), on) << i;
        EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isEnabled(), on) << i;
    }
}

//==============================================================================
TEST (QuizRestore, WithoutSlavesTheChannelExerciseIsRestoredAsTheEffectOne)
{
    EditorFixture f (9, 0, 1);
    f.tick();
    f.close();
    // Every third answer (0, 3, 6 and so on) is left out in the state saved while the window is
    // closed.
    f.processor->Questions = 9;
    for (int i = 0; i < 16; ++i)
        f.processor->QuestionEnabled[i] = i % 3 == 0 ? 0 : 1;
    const auto blob = saved (*f.processor);
    f.open();
    f.tick();

    // With no slaves the restored exercise 1 behaves as the effect exercise, so the answers follow
    // the effect flags.
    f.processor->setStateInformation (blob.getData(), (int) blob.getSize());
    f.tick();

    // The answers follow the effect choices, not the channels (all of which are on).
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (access (*f).quizTab->getAnswerButton (i)->isEnabled(), i % 3 != 0) << i;
        EXPECT_EQ (access (*f).effectsTab->getValueToggle (i)->getToggleState(), i % 3 != 0) << i;
    }
}

TEST (QuizRestore, TheEffectTabTakesItsSchemeOptionAndTogglesInAnyExercise)
{
    EditorFixture f (9, 0, 3);
    f.tick();
    f.close();
    // The state is saved with option 2002 and every other answer enabled, then the live values are
    // changed so the restore has something to bring back.
    f.processor->choicesOf (ExerciseSchema::whichEffect).option2 = 2002;
    for (int i = 0; i < 16; ++i)
        f.processor->QuestionEnabled[i] = i % 2;
    const auto blob = saved (*f.processor);
    f.processor->choicesOf (ExerciseSchema::whichEffect).option2 = 2001;
    for (auto& entry : f.processor->QuestionEnabled)
        entry = 1;
    f.open();
    f.tick();

    // A tab that has drifted from what the state holds.
    access (*f).effectsTab->setScheme (1002, false, true);
    ASSERT_EQ (access (*f).effectsTab->getValueToggle (0)->getButtonText(), juce::String ("Error: 2"));

    // The restore brings back scheme 1001, option 2002 and the toggles of the saved state, so only
    // the odd-numbered toggles end up ticked.
    f.processor->setStateInformation (blob.getData(), (int) blob.getSize());
    f.tick();

    EXPECT_EQ (access (*f).effectsTab->scheme, 1001);
    EXPECT_EQ (access (*f).effectsTab->getValueToggle (0)->getButtonText(), juce::String ("No Effect"));
    EXPECT_EQ (access (*f).effectsTab->option2, 2002);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (access (*f).effectsTab->getValueToggle (i)->getToggleState(), i % 2 == 1) << i;
}
