/*
 * Checks the options menu from both sides. buildOptionsMenu is read back as flat item lists and
 * compared with the layout expected for an editor state. menuInvocationCallback is fed item ids to
 * see what each choice does to a FakeEditor. The fake records host calls in its log and in its
 * sent and notified vectors, so a test can assert both what happened and what did not. The exam
 * tests chain the two: a choice changes the fake's fields, and rebuilding the menu shows how
 * enabling and ticks follow. showOptionsMenu and toggleNoise are driven through real components at
 * the end.
 */
#include "editor/dialog/DialogTestSupport.h"

#include "common/Codes.h"
#include "editor/dialog/MyComponent.h"
#include "editor/dialog/OptionsMenu.h"
#include "editor/web/WebServices.h"
#include "editor/web/WebTestSupport.h"
#include "engine/link/LinkMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using lirntest::pumpUntil;

// An editor as the options menu sees it: its fields, a log of the operations called, and a real
// dialog panel and web services (pointed at a port where nothing listens).
class FakeEditor : public OptionsMenuHost
    , private juce::AudioProcessorParameter::Listener
{
public:
    FakeEditor()
    {
        panel.setBounds (6, 6, 440, 578);
        // The launcher is replaced so that the content page never opens a real browser. Each URL
        // lands in the log instead, and returning true reports the launch as done.
        web.launchBrowser = [this] (const juce::URL& url)
        {
            log.push_back ("browser " + url.toString (true).toStdString());
            return true;
        };
        // Listening on the interval parameter lets the A/B tests see, in notified, the raw value
        // sent to it. The destructor removes the listener while the parameter member still exists.
        abInterval.addListener (this);
    }

    ~FakeEditor() override { abInterval.removeListener (this); }

    int getAbMode() const override { return abMode; }
    void setAbMode (int mode) override { abMode = mode; }
    int getQuizMode() const override { return quizMode; }
    void setQuizMode (int mode) override { quizMode = mode; }
    int getGradeAsYouGo() const override { return gradeAsYouGo; }
    void setGradeAsYouGo (int value) override { gradeAsYouGo = value; }
    void endQuestion() override { questionActive = false; }
    juce::String getGraderEmail() const override { return graderEmail; }
    juce::String getStudentEmail() const override { return studentEmail; }
    juce::String getStudentName() const override { return studentName; }
    bool isPostingResults() const override { return posting; }
    // Pre-increments, so a counter set to 41 hands out 42 next, as ABModeGoesToEveryChannel
    // expects.
    int nextMessageNumber() override { return ++messageCounter; }

    juce::AudioProcessorParameter& getAbIntervalParameter() override { return abInterval; }

    void sendMesssages (const LinkMessage& message) override
    {
        sent.push_back (message);
    }

    void handleReset (int mode) override
    {
        log.push_back ("handleReset " + std::to_string (mode));
        // Only exam mode survives a reset; any other mode falls back to 0, which is the practice
        // value the tests compare against. The current question ends either way.
        quizMode = mode == QuizModeCode::exam ? QuizModeCode::exam : 0; // as the editor's reset does
        questionActive = false;
    }

    void prepAndSendSoloMessage (int index, bool on) override
    {
        log.push_back ("prepAndSendSoloMessage " + std::to_string (index) + (on ? " on" : " off"));
    }

    void postResults() override
    {
        // Marks a post as running so the menu can be checked while the answer is outstanding; only
        // answerPost clears it.
        log.push_back ("postResults");
        posting = true;
    }

    /** The service's answer to the post, as the editor passes it on. */
    void answerPost (bool accepted)
    {
        // Posting is cleared before resultsPostAnswered runs, so any menu built after the answer
        // offers submission again.
        posting = false;
        resultsPostAnswered (*this, accepted);
    }
    MyComponent& getDialogPanel() override { return panel; }
    WebServices& getWebServices() override { return web; }

    int abMode = ABModeCode::off;
    int quizMode = QuizModeCode::practice;
    // Holds the Grade-As-You-Go item's id (5005) when on and 0 when off; the Grading cases show
    // 5005 ticked and 0 not.
    int gradeAsYouGo = OptionsMenuId::gradeAsYouGo;
    // Starts true so that tests can see endQuestion or handleReset turn it off.
    bool questionActive = true;
    bool posting = false;
    juce::String graderEmail, studentEmail, studentName;
    int messageCounter = 0;

    // As the processor declares it: 0 to 1, kept to two decimals.
    juce::AudioParameterFloat abInterval { "abInterval", "ABInterval", juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), 0.4001f };
    // Values the parameter's listeners received, in order. Unlike abInterval.get(), these keep the
    // value as sent, before it is snapped to two decimals.
    std::vector<float> notified;
    std::vector<LinkMessage> sent;
    std::vector<std::string> log;

    lirntest::RecordingDialogHost dialogHost;
    MyComponent panel { dialogHost };
    // The web services aim at a closed local port, so the update check fails without reaching any
    // outside service.
    WebServices web { panel, "http://127.0.0.1:" + juce::String (lirntest::closedPort()) };

private:
    void parameterValueChanged (int, float newValue) override { notified.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}
};

// The parts of a PopupMenu item the tests compare. Field order matters, because items are built by
// aggregate initialisation as text, id, enabled, ticked, separator, submenu.
struct Item
{
    std::string text;
    int id = 0;
    bool enabled = false, ticked = false, separator = false, submenu = false;

    bool operator== (const Item& o) const
    {
        return text == o.text && id == o.id && enabled == o.enabled && ticked == o.ticked && separator == o.separator && submenu == o.submenu;
    }
};

// Lets gtest print differing items readably when an EXPECT_EQ on item lists fails.
std::ostream& operator<< (std::ostream& os, const Item& i)
{
    return os << "{'" << i.text << "' " << i.id << (i.enabled ? " enabled" : "") << (i.ticked ? " ticked" : "")
              << (i.separator ? " separator" : "") << (i.submenu ? " submenu" : "") << "}";
}

// Walks only the top level, since the iterator is not asked to recurse. A submenu appears as one
// item with submenu set.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.text.toStdString(), i.itemID, i.isEnabled, i.isTicked, i.isSeparator, i.subMenu != nullptr });
    }
    return items;
}

// Returns the submenu of the first top-level item whose text matches exactly, trailing spaces
// included, or nullptr if none does. The pointer belongs to menu and must not outlive it.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// A normal item. separator() is the only helper that sets separator, and it gives enabled true as
// the expected lists require.
Item item (const char* text, int id, bool enabled = true, bool ticked = false) { return { text, id, enabled, ticked, false, false }; }
Item separator() { return { "", 0, true, false, true, false }; }

// Grading submenu for the given enabling and ticks of the exam items.
std::vector<Item> gradingItems (bool gradeTicked, bool beginEnabled, bool beginTicked, bool submitEnabled)
{
    // The ids 5001 to 5005 are the Grading choices. Instructor Info and Student Info are always
    // enabled, and the flags decide the rest. The trailing space in "Instructor Info... " is part
    // of the text.
    return { item ("Instructor Info... ", 5001),
             item ("Student Info...", 5002),
             separator(),
             item ("Grade-As-You-Go", 5005, true, gradeTicked),
             separator(),
             item ("Begin exam ...", 5003, beginEnabled, beginTicked),
             item ("... submit for grading", 5004, submitEnabled) };
}

//==============================================================================
TEST (OptionsMenu, MainMenuInOrder)
{
    FakeEditor editor;
    const auto menu = buildOptionsMenu (editor);

    // The submenus carry id 0 and no tick. The trailing spaces on "A -> B " and "Grading " are
    // part of the texts, and subMenuOf lookups must repeat them.
    const std::vector<Item> expected { { "A -> B ", 0, true, false, false, true },
                                       separator(),
                                       item ("Download Essential Content...", 3),
                                       item ("Check for Updates...", 1),
                                       separator(),
                                       item ("About LIRN...", 2),
                                       separator(),
                                       { "Grading ", 0, true, false, false, true } };
    EXPECT_EQ (itemsOf (menu), expected);
}

TEST (OptionsMenu, ABSubmenuTicksTheCurrentMode)
{
    const char* texts[] = { "Off ", "1 Sec. ", "2 Sec. ", "3 Sec. ", "Dynamic " };

    // The modes are consecutive ids, so id - off indexes texts, and exactly one item is ticked per
    // build.
    for (int mode = ABModeCode::off; mode <= ABModeCode::dynamic; ++mode)
    {
        FakeEditor editor;
        editor.abMode = mode;
        const auto menu = buildOptionsMenu (editor);
        const auto* ab = subMenuOf (menu, "A -> B ");
        ASSERT_NE (ab, nullptr);

        std::vector<Item> expected;
        for (int id = ABModeCode::off; id <= ABModeCode::dynamic; ++id)
            expected.push_back (item (texts[id - ABModeCode::off], id, true, id == mode));
        EXPECT_EQ (itemsOf (*ab), expected) << mode;
    }
}

TEST (OptionsMenu, GradingItemsPerState)
{
    struct Case
    {
        const char *grader, *student, *name;
        int quizMode;
        int gradeAsYouGo;
        std::vector<Item> expected;
    };
    // In the first six cases Begin exam is enabled only when all three texts are filled. In exam
    // mode (5003), Begin is ticked and submit is enabled whatever the texts. gradeAsYouGo alone
    // decides the tick on its own item.
    const Case cases[] = {
        { "g@x.org", "s@x.org", "Sam", 0, 5005, gradingItems (true, true, false, false) },
        { "g@x.org", "s@x.org", "Sam", 0, 0, gradingItems (false, true, false, false) },
        { "", "s@x.org", "Sam", 0, 5005, gradingItems (true, false, false, false) },
        { "g@x.org", "", "Sam", 0, 5005, gradingItems (true, false, false, false) },
        { "g@x.org", "s@x.org", "", 0, 5005, gradingItems (true, false, false, false) },
        { "", "", "", 0, 5005, gradingItems (true, false, false, false) },
        { "g@x.org", "s@x.org", "Sam", 5003, 5005, gradingItems (true, false, true, true) },
        { "", "", "", 5003, 0, gradingItems (false, false, true, true) },
    };

    for (const auto& c : cases)
    {
        FakeEditor editor;
        editor.graderEmail = c.grader;
        editor.studentEmail = c.student;
        editor.studentName = c.name;
        editor.quizMode = c.quizMode;
        editor.gradeAsYouGo = c.gradeAsYouGo;

        const auto menu = buildOptionsMenu (editor);
        const auto* grading = subMenuOf (menu, "Grading ");
        ASSERT_NE (grading, nullptr);
        EXPECT_EQ (itemsOf (*grading), c.expected) << "'" << c.grader << "' '" << c.student << "' '" << c.name << "' " << c.quizMode;
    }
}

//==============================================================================
TEST (OptionsMenu, ABModeGoesToEveryChannel)
{
    FakeEditor editor;
    editor.messageCounter = 41;

    // Worked case: twoSeconds is 4003, so the interval is set to 4003 / 10000 = 0.4003. Listeners
    // see that value, while the parameter stores 0.40 on its 0.01 grid.
    menuInvocationCallback (ABModeCode::twoSeconds, &editor);

    EXPECT_EQ (editor.abMode, 4003);
    EXPECT_NEAR (editor.abInterval.get(), 0.40f, 1.0e-6f); // the parameter keeps two decimals
    ASSERT_EQ (editor.notified.size(), 1u);
    EXPECT_FLOAT_EQ (editor.notified[0], 0.4003f);
    EXPECT_EQ (editor.messageCounter, 42);

    ASSERT_EQ (editor.sent.size(), 1u);
    LinkMessage expected;
    expected[LinkField::sentinel] = kLinkMessageSentinel;
    // An A/B message has 1.0 in fields 1 to 9. The code, type and number fields are written
    // afterwards, so they win if they share one of those slots.
    for (int k = 1; k <= 9; ++k)
        expected[k] = 1.0f;
    expected[LinkField::code] = 4003.0f;
    expected[LinkField::type] = 4.0f;
    expected[LinkField::number] = 42.0f;
    EXPECT_EQ (editor.sent[0].values, expected.values);

    // The same mode again: another message with the next number.
    menuInvocationCallback (ABModeCode::twoSeconds, &editor);
    ASSERT_EQ (editor.sent.size(), 2u);
    EXPECT_EQ (editor.sent[1][LinkField::number], 43.0f);
    EXPECT_EQ (editor.sent[1][LinkField::code], 4003.0f);

    // Index 2 of the A/B list is "2 Sec. ", so the chosen mode stays ticked.
    EXPECT_TRUE (itemsOf (*subMenuOf (buildOptionsMenu (editor), "A -> B "))[2].ticked);
}

TEST (OptionsMenu, EveryABModeSetsItsInterval)
{
    for (int mode = ABModeCode::off; mode <= ABModeCode::dynamic; ++mode)
    {
        FakeEditor editor;
        menuInvocationCallback (mode, &editor);
        EXPECT_EQ (editor.abMode, mode);
        ASSERT_EQ (editor.notified.size(), 1u);
        // Each mode's interval is its code over 10000, with exactly one notification per choice.
        EXPECT_FLOAT_EQ (editor.notified[0], (float) mode / 10000.0f);
        ASSERT_EQ (editor.sent.size(), 1u);
        EXPECT_EQ (editor.sent[0][LinkField::code], (float) mode);
    }
}

TEST (OptionsMenu, ExamCycle)
{
    FakeEditor editor;
    editor.graderEmail = "g@school.edu";
    editor.studentEmail = "s@school.edu";
    editor.studentName = "Sam";

    // Beginning an exam first resets into exam mode and then turns solo 999 off, in that order. No
    // link message is sent.
    menuInvocationCallback (OptionsMenuId::beginExam, &editor);
    EXPECT_EQ (editor.log, (std::vector<std::string> { "handleReset 5003", "prepAndSendSoloMessage 999 off" }));
    EXPECT_EQ (editor.quizMode, 5003);
    EXPECT_EQ (itemsOf (*subMenuOf (buildOptionsMenu (editor), "Grading ")), gradingItems (true, false, true, true));
    EXPECT_TRUE (editor.sent.empty());

    // A submission that fails keeps the exam, and it can be sent again once the answer is in;
    // only a submission that the service takes ends it.
    for (const bool accepted : { false, false, true })
    {
        SCOPED_TRACE (accepted);
        editor.questionActive = true;
        editor.log.clear();
        // questionActive is set back each round, so the endQuestion call made by submitting shows
        // every time.
        menuInvocationCallback (OptionsMenuId::submitForGrading, &editor);
        EXPECT_EQ (editor.log, std::vector<std::string> { "postResults" });
        EXPECT_FALSE (editor.questionActive);

        // While the post runs the exam stays and no second post is offered or sent.
        EXPECT_EQ (editor.quizMode, 5003);
        EXPECT_EQ (itemsOf (*subMenuOf (buildOptionsMenu (editor), "Grading ")), gradingItems (true, false, true, false));
        // A second submit while posting must not post again, so the log stays at one entry.
        menuInvocationCallback (OptionsMenuId::submitForGrading, &editor);
        EXPECT_EQ (editor.log.size(), 1u);

        editor.answerPost (accepted);
        // A refusal returns to exam mode with submit enabled. Acceptance drops to mode 0, with
        // Begin enabled again because the three texts are set.
        EXPECT_EQ (editor.quizMode, accepted ? 0 : 5003);
        EXPECT_EQ (itemsOf (*subMenuOf (buildOptionsMenu (editor), "Grading ")),
                   accepted ? gradingItems (true, true, false, false) : gradingItems (true, false, true, true));
    }
}

TEST (OptionsMenu, SubmitWithoutTheThreeTextsPostsNothingAndAsksForThem)
{
    // missing picks which text is blank: 0 the grader email, 1 the student email, 2 the name.
    for (int missing = 0; missing < 3; ++missing)
    {
        FakeEditor editor;
        editor.graderEmail = missing == 0 ? "" : "g@school.edu";
        editor.studentEmail = missing == 1 ? "" : "s@school.edu";
        editor.studentName = missing == 2 ? "" : "Sam";
        editor.quizMode = QuizModeCode::exam;
        editor.questionActive = true;

        menuInvocationCallback (OptionsMenuId::submitForGrading, &editor);
        EXPECT_TRUE (editor.log.empty()) << missing;
        EXPECT_EQ (editor.quizMode, QuizModeCode::exam);
        // The question still ends although nothing is posted, and exam mode stays.
        EXPECT_FALSE (editor.questionActive);

        // The face of the missing detail opens, so the exam can be sent once it is given.
        EXPECT_TRUE (editor.panel.isVisible());
        EXPECT_EQ (editor.panel.actionButton.getButtonText(), missing == 0 ? juce::String ("Set Grader Email") : juce::String ("Set My Info"));
    }
}

TEST (OptionsMenu, GradeAsYouGo)
{
    FakeEditor editor;
    editor.quizMode = QuizModeCode::exam;

    menuInvocationCallback (OptionsMenuId::gradeAsYouGo, &editor); // on -> off: the score restarts
    EXPECT_EQ (editor.gradeAsYouGo, 0);
    EXPECT_EQ (editor.log, std::vector<std::string> { "handleReset 5003" });
    EXPECT_EQ (editor.quizMode, 5003);

    menuInvocationCallback (OptionsMenuId::gradeAsYouGo, &editor); // off -> on: no reset
    EXPECT_EQ (editor.gradeAsYouGo, 5005);
    EXPECT_EQ (editor.log.size(), 1u);

    // With the option on at this point, turning it off outside the exam still resets, now with
    // mode 0.
    editor.quizMode = 0;
    menuInvocationCallback (OptionsMenuId::gradeAsYouGo, &editor);
    EXPECT_EQ (editor.log.back(), "handleReset 0");
}

TEST (OptionsMenu, FacesOfTheMenu)
{
    FakeEditor editor;
    editor.graderEmail = "g@school.edu";
    editor.studentEmail = "s@school.edu";
    editor.studentName = "Sam";
    // dialogMode starts at 0 so each face's change to it is visible. About leaves the value that
    // Student Info set.
    editor.panel.dialogMode = 0;

    menuInvocationCallback (OptionsMenuId::instructorInfo, &editor);
    EXPECT_TRUE (editor.panel.isVisible());
    EXPECT_EQ (editor.panel.actionButton.getButtonText(), "Set Grader Email");
    EXPECT_EQ (editor.panel.textField1.getText(), "g@school.edu");
    EXPECT_EQ (editor.panel.dialogMode, 1);

    menuInvocationCallback (OptionsMenuId::studentInfo, &editor);
    EXPECT_EQ (editor.panel.actionButton.getButtonText(), "Set My Info");
    EXPECT_EQ (editor.panel.textField1.getText(), "s@school.edu");
    EXPECT_EQ (editor.panel.textField2.getText(), "Sam");
    EXPECT_EQ (editor.panel.dialogMode, 2);

    menuInvocationCallback (OptionsMenuId::about, &editor);
    EXPECT_EQ (editor.panel.actionButton.getButtonText(), "Like...Groovy!");
    EXPECT_TRUE (editor.panel.siteLink.isVisible());
    EXPECT_EQ (editor.panel.dialogMode, 2);
}

TEST (OptionsMenu, WebItems)
{
    FakeEditor editor;

    menuInvocationCallback (OptionsMenuId::downloadContent, &editor);
    ASSERT_EQ (editor.log.size(), 1u);
    // The content item goes straight to the browser launcher, and no dialog opens.
    EXPECT_EQ (editor.log[0], "browser " + editor.web.getContentPageUrl().toString (true).toStdString());
    EXPECT_FALSE (editor.panel.isVisible());

    // Nothing listens at the service's address: the check reports its failure.
    menuInvocationCallback (OptionsMenuId::checkForUpdates, &editor);
    // The failed request is answered asynchronously, so the message loop is pumped, with a limit
    // of 20000, until the panel shows.
    ASSERT_TRUE (pumpUntil ([&editor]
                            { return editor.panel.isVisible(); },
                            20000));
    EXPECT_EQ (editor.panel.titleLabel.getText(), "Failure !");
}

TEST (OptionsMenu, DismissedAndUnknownChoicesDoNothing)
{
    // 0 is a dismissed menu. 4000, 4006, 5000 and 5006 sit just outside the A/B ids 4001 to 4005
    // and the Grading ids 5001 to 5005. 999 is the solo index used by Begin exam, and it is no
    // menu choice.
    for (const int result : { 0, -1, 4, 4000, 4006, 5000, 5006, 9001, 999 })
    {
        FakeEditor editor;
        editor.graderEmail = "g@school.edu";
        editor.studentEmail = "s@school.edu";
        editor.studentName = "Sam";

        menuInvocationCallback (result, &editor);
        EXPECT_TRUE (editor.log.empty()) << result;
        EXPECT_TRUE (editor.sent.empty()) << result;
        EXPECT_TRUE (editor.notified.empty()) << result;
        EXPECT_EQ (editor.abMode, ABModeCode::off);
        EXPECT_EQ (editor.quizMode, 0);
        EXPECT_EQ (editor.gradeAsYouGo, 5005);
        EXPECT_TRUE (editor.questionActive);
        EXPECT_FALSE (editor.panel.isVisible());
        // No web request was queued either.
        EXPECT_EQ (editor.web.getClient().getNumPendingRequests(), 0);
    }

    // A null editor must be ignored without touching anything.
    menuInvocationCallback (OptionsMenuId::about, nullptr); // no editor: nothing to do
}

// The menu opens on the options button; a choice made with the keys reaches the editor, but
// not once the editor has gone.
TEST (OptionsMenu, ShownMenuDeliversItsChoiceWhileTheOwnerLives)
{
    lirntest::TestWindow window;
    juce::TextButton optionsButton ("+");
    window.addAndMakeVisible (optionsButton);
    optionsButton.setBounds (422, 563, 20, 20);

    // Down twice passes the "A -> B " submenu and the separator to item 3.
    auto chooseDownloadContent = []
    {
        // The open popup is the modal component, and its peer takes the key presses as a user's
        // would.
        auto* menuWindow = juce::Component::getCurrentlyModalComponent();
        if (menuWindow == nullptr || menuWindow->getPeer() == nullptr)
            return false;
        auto* peer = menuWindow->getPeer();
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        return true;
    };

    FakeEditor editor;
    {
        juce::Component owner;
        // This owner lives until after the choice has reached the editor.
        showOptionsMenu (editor, owner, optionsButton);
        ASSERT_TRUE (pumpUntil ([]
                                { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        ASSERT_TRUE (chooseDownloadContent());
        ASSERT_TRUE (pumpUntil ([&editor]
                                { return ! editor.log.empty(); }));
        EXPECT_EQ (editor.log, std::vector<std::string> { "browser " + editor.web.getContentPageUrl().toString (true).toStdString() });
    }

    editor.log.clear();
    // The owner is on the heap so that it can be destroyed while its menu is still open.
    auto owner = std::make_unique<juce::Component>();
    showOptionsMenu (editor, *owner, optionsButton);
    ASSERT_TRUE (pumpUntil ([]
                            { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    // With the owner gone, the key presses still close the menu, but the result must not reach the
    // editor.
    owner.reset();
    ASSERT_TRUE (chooseDownloadContent());
    ASSERT_TRUE (pumpUntil ([]
                            { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    // Extra pumping gives any late delivery the chance to show up in the log.
    lirntest::pumpFor (100);
    EXPECT_TRUE (editor.log.empty());
}

//==============================================================================
TEST (OptionsNoiseButton, AlternatesTheNoiseAndThePressedLook)
{
    std::atomic<bool> noiseOn { false };
    juce::DrawableButton pankButton ("Pank", juce::DrawableButton::ImageFitted);
    pankButton.setEdgeIndent (6);

    // Each call flips the flag. The edge indent drops to 0 while the noise is on and returns to 6,
    // the indent set above, when it is off.
    toggleNoise (noiseOn, pankButton);
    EXPECT_TRUE (noiseOn.load());
    EXPECT_EQ (pankButton.getEdgeIndent(), 0);

    toggleNoise (noiseOn, pankButton);
    EXPECT_FALSE (noiseOn.load());
    EXPECT_EQ (pankButton.getEdgeIndent(), 6);

    toggleNoise (noiseOn, pankButton);
    EXPECT_TRUE (noiseOn.load());
    EXPECT_EQ (pankButton.getEdgeIndent(), 0);
}
} // namespace
