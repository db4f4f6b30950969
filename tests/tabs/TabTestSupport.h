#pragma once

#include "engine/link/LinkTestSupport.h"
#include "engine/state/QuizState.h"
#include "quiz/QuestionDraw.h"
#include "tabs/QuizTab.h"
#include "tabs/TabHost.h"
#include "tabs/TabModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lirntest
{
/** The processor as the tabs see it: its quiz state, with a processor's defaults (exercise 2,
    no slaves). Link messages go nowhere.
*/
struct FakeTabModel : public TabModel
    , public QuizState
{
    int getExercise() const override { return exercise; }
    int getSlaveCount() const override { return slaveCount; }
    bool isQuestionEnabled (int index) const override { return QuestionEnabled[index] > 0; }
    void setQuestionEnabled (int index, bool on) override { QuestionEnabled[index] = on ? 1 : 0; }
    void setChannelEnabled (int index, bool on) override { ChannelEnabled[index] = on ? 1 : 0; }
    void sendMesssages (const LinkMessage&) override {}
    void setAttempts (int count) override { Attempts = count; }
    void setCorrectResponses (int count) override { CorrectResponses = count; }
    lirn::ExerciseChoiceArray& getExerciseChoices() override { return exerciseChoices; }

    int exercise = 2;
    int slaveCount = 0;
};

/** An editor stand-in over a fake model: it records what the tabs ask of it. */
struct FakeTabHost : public TabHost
{
    ~FakeTabHost() override
    {
        // The editor frees its tabs last-built first, the quiz tab first of all.
        quizTab.reset();
    }

    TabModel& getModel() override { return linkedModel != nullptr ? *linkedModel : model; }
    QuizTab* getQuizTab() override { return quizTab.get(); }
    QuizSession& getSession() override { return session; }
    QuestionInForce& getQuestion() override { return question; }

    void handleNext() override
    {
        // The blocks as the question draw would read them.
        nextCalls.push_back (lirn::ExerciseTabChoices::fromChoices (getModel().getExerciseChoices()));
    }

    void updateQuizButtonNames (int answerSet, int count) override { nameCalls.emplace_back (answerSet, count); }

    juce::String getButtonName (int index) override
    {
        const auto name = lirn::getButtonName (getModel().getExercise(), lirn::ExerciseTabChoices::fromChoices (getModel().getExerciseChoices()), index);
        return juce::String::fromUTF8 (name.c_str());
    }

    void prepAndSendSoloMessage (int index, bool on) override { soloCalls.emplace_back (index, on); }
    void setMainMessage (const juce::String& text) override { mainMessages.push_back (text); }
    void setAltMsg (const juce::String& text) override { altMessages.push_back (text); }
    int nextMessageNumber() override { return ++messageCounter; }
    void showScoreLine (ScoreLine line, const juce::String& text) override
    {
        auto& label = line == ScoreLine::attempts ? attemptsLabel : (line == ScoreLine::correct ? correctLabel : scoreLabel);
        label.setText (text, juce::dontSendNotification);
    }

    void showWrongAnswerFace (const juce::String& answerLine, const juce::String& responseLine, const juce::String& caption) override
    {
        faces.push_back ({ answerLine, responseLine, caption });
    }

    void appendExamFields() override
    {
        ++examFieldCalls;
        examFieldsQuestionAnswered.push_back (question.questionAnswered());
    }

    //==============================================================================
    void setExercise (int exercise) { model.exercise = exercise; }
    void setSlaveCount (int count) { model.slaveCount = count; }

    QuizTab& buildQuizTab()
    {
        quizTab = std::make_unique<QuizTab> (*this);
        return *quizTab;
    }

    /** Shows the first count answers, as the editor's answer naming does. */
    void showAnswers (int count)
    {
        for (int i = 0; i < 16; ++i)
        {
            quizTab->answerInUse[i] = i < count;
            quizTab->componentList[i]->setVisible (i < count);
        }
    }

    bool answerEnabled (int index) const { return quizTab->componentList[index]->isEnabled(); }

    /** Asks the question 'asked' describes, in the exercise in force: it is open. */
    void openQuestion()
    {
        asked.exercise = getModel().getExercise();
        question.ask (asked);
    }

    void clearRecords()
    {
        nextCalls.clear();
        nameCalls.clear();
        soloCalls.clear();
        mainMessages.clear();
        altMessages.clear();
        faces.clear();
        examFieldCalls = 0;
        examFieldsQuestionAnswered.clear();
    }

    struct Face
    {
        juce::String answerLine, responseLine, caption;
    };

    FakeTabModel model;
    TabModel* linkedModel = nullptr; // when set, the tabs see this (a real processor) instead
    std::unique_ptr<QuizTab> quizTab;
    QuizSession session;
    QuestionInForce question;
    QuestionInForce::Question asked; // what openQuestion asks
    juce::Label attemptsLabel, correctLabel, scoreLabel;
    int messageCounter = 0;

    std::vector<lirn::ExerciseTabChoices> nextCalls;
    std::vector<std::pair<int, int>> nameCalls;
    std::vector<std::pair<int, bool>> soloCalls;
    std::vector<juce::String> mainMessages, altMessages;
    std::vector<Face> faces;
    int examFieldCalls = 0;
    std::vector<bool> examFieldsQuestionAnswered;
};

/** Runs the message loop until everything posted so far has been handled. */
inline void pumpPending()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done]
                                     { *done = true; });
    ASSERT_TRUE (pumpUntil ([done]
                            { return *done; }));
}

/** Clicks a button the way the mouse would and runs the message loop until the click has been
    handled (the click arrives asynchronously; later messages queue behind it).
*/
inline void click (juce::Component* component)
{
    auto* button = dynamic_cast<juce::Button*> (component);
    ASSERT_NE (button, nullptr);
    button->triggerClick();
    pumpPending();
}

/** A pop-up menu written out line by line: "[title]" for a submenu, then its items as
    "id text" with " *" when ticked and " (disabled)" when disabled, "---" for a separator.
*/
inline std::vector<std::string> describeMenu (const juce::PopupMenu& menu, const std::string& indent = "")
{
    std::vector<std::string> lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            lines.push_back (indent + "---");
        }
        else if (item.subMenu != nullptr)
        {
            lines.push_back (indent + "[" + item.text.toStdString() + "]");
            for (auto& line : describeMenu (*item.subMenu, indent + "  "))
                lines.push_back (line);
        }
        else
        {
            lines.push_back (indent + std::to_string (item.itemID) + " " + item.text.toStdString()
                             + (item.isTicked ? " *" : "") + (item.isEnabled ? "" : " (disabled)"));
        }
    }
    return lines;
}

/** Installs a translation for as long as it lives. */
struct ScopedTranslation
{
    explicit ScopedTranslation (const juce::String& fileContents)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (fileContents, false));
    }

    ~ScopedTranslation() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
};
} // namespace lirntest
