#include "editor/EditorTestSupport.h"
#include "editor/web/WebTestSupport.h"

#include "editor/dialog/MyComponent.h"
#include "editor/web/WebServices.h"
#include "tabs/BitDepthTab.h"
#include "tabs/CoreTab.h"
#include "tabs/DelayTab.h"
#include "tabs/DistortionTab.h"
#include "tabs/DynamicsTab.h"
#include "tabs/EQTab.h"
#include "tabs/EffectsTab.h"
#include "tabs/GainTab.h"

using namespace lirntest;

namespace
{
/** A master window in an exercise whose results go to the stand-in service, every answer
    enabled.
*/
struct PostingWindow
{
    PostingWindow (StandInService& serviceToUse, int exercise)
        : service (serviceToUse)
        , f (9, 0, exercise)
    {
        EditorAccess::stopTicks (*f);
        f.tick(); // the exercise, its tab and a question
        f->getWebServices().setAddress (service.getAddress());
        f->setGraderEmail ("teacher@school.example");
        f->setStudentEmail ("student@school.example");
        f->setStudentName ("Ana");
        for (auto& enabled : f.processor->QuestionEnabled)
            enabled = 1;
    }

    /** Posts the results and waits for the service's answer. */
    void post()
    {
        access (*f).dialogPanel->setVisible (false);
        f->postResults();
        EXPECT_TRUE (pumpUntil ([this]
                                { return access (*f).dialogPanel->isVisible(); },
                                20000))
            << "the service never answered";
    }

    /** The names of the first count answers, each with its blank, as the record lists them. */
    juce::String firstNames (int count)
    {
        juce::String names;
        for (int i = 0; i < count; ++i)
            names << f->getButtonName (i) << " ";
        return names;
    }

    SettingTab& tab (int exercise)
    {
        switch (exercise)
        {
            case 2:
                return *access (*f).effectsTab;
            case 3:
                return *access (*f).gainTab;
            case 4:
                return *access (*f).delayTab;
            case 5:
                return *access (*f).eqTab;
            case 6:
                return *access (*f).coreTab;
            case 7:
                return *access (*f).dynamicsTab;
            case 8:
                return *access (*f).distortionTab;
            default:
                return *access (*f).bitDepthTab;
        }
    }

    StandInService& service;
    EditorFixture f;
};

/** Posts to a stand-in service that is up, and reads back what it stored. */
class EditorResultsPost : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (service.isUp()); }

    /** The fields of every stored record: there must be `count` records, of nine fields each. */
    void readStoredFields (std::vector<juce::StringArray>& fields, size_t count)
    {
        const auto records = service.readRecords();
        ASSERT_EQ (records.size(), count);
        for (size_t i = 0; i < records.size(); ++i)
        {
            fields.push_back (juce::StringArray::fromTokens (juce::String::fromUTF8 (records[i].record.c_str()), "|", ""));
            ASSERT_EQ (fields.back().size(), 9) << i;
        }
    }

    StandInService service;
};
} // namespace

// The record lists as many answers as the exercise's scheme has, whatever the window showed:
// the scheme comes from the processor's block.
TEST_F (EditorResultsPost, CoreAndRatioListTheirSchemesAnswers)
{
    const struct
    {
        int exercise;
        int lirn::ExerciseChoices::*scheme;
        std::vector<std::pair<int, int>> slotsByScheme;
    } cases[] = {
        { 6, &lirn::ExerciseChoices::scheme, { { 1001, 6 }, { 1002, 6 }, { 1003, 6 }, { 1004, 15 }, { 1005, 10 } } },
        { 7, &lirn::ExerciseChoices::scheme, { { 1001, 5 }, { 1002, 4 }, { 1003, 6 }, { 1004, 5 }, { 1005, 16 } } },
    };

    // What each post's answer-names field must read, in the order of the posts.
    std::vector<juce::String> expected;

    for (const auto& c : cases)
    {
        PostingWindow w (service, c.exercise);
        for (const auto& [scheme, slots] : c.slotsByScheme)
        {
            SCOPED_TRACE (juce::String (c.exercise) + " scheme " + juce::String (scheme));
            w.f.processor->choicesOf (c.exercise).*c.scheme = scheme;
            w.post();
            EXPECT_EQ (w.tab (c.exercise).scheme, scheme);
            expected.push_back (w.firstNames (slots));
        }
    }

    std::vector<juce::StringArray> records;
    ASSERT_NO_FATAL_FAILURE (readStoredFields (records, expected.size()));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ (records[i][6], expected[i]) << i;
}

// Before it lists the answers the post restores the exercise's tab from the processor: an option
// that differs is taken over and, for the tabs that describe their options, the message is
// written again; the record keeps the message that was shown.
TEST_F (EditorResultsPost, TheTabTakesOverTheProcessorsOptions)
{
    const struct
    {
        int exercise;
        int lirn::ExerciseChoices::*stored;
        int SettingTab::*option;
        int value;
        bool rewritesMessage;
    } cases[] = {
        { 2, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, false },
        { 3, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, true },
        { 4, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2003, true },
        { 4, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2001, false }, // as the tab has it
        { 5, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, true },
        { 5, &lirn::ExerciseChoices::option3, &SettingTab::option3, 3002, true },
        { 5, &lirn::ExerciseChoices::option4, &SettingTab::option4, 4002, true },
        { 6, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, false },
        { 7, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, true },
        { 7, &lirn::ExerciseChoices::option3, &SettingTab::option3, 3002, true },
        { 7, &lirn::ExerciseChoices::option4, &SettingTab::option4, 4002, true },
        { 8, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, true },
        { 9, &lirn::ExerciseChoices::option2, &SettingTab::option2, 2002, true },
    };

    const juce::String shown ("as shown before the post");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.exercise) + " option " + juce::String (c.value));
        PostingWindow w (service, c.exercise);
        auto& tab = w.tab (c.exercise);
        ASSERT_EQ (tab.*c.option, c.value / 1000 * 1000 + 1); // the first choice, as the block had it

        w.f.processor->choicesOf (c.exercise).*c.stored = c.value;
        w.f->setMainMessage (shown);
        w.post();
        EXPECT_EQ (tab.*c.option, c.value);
        EXPECT_EQ (access (*w.f).mainMsg, c.rewritesMessage ? tab.getMainMsg() : shown);
    }

    // Every record keeps the message that was shown when the student posted.
    std::vector<juce::StringArray> records;
    ASSERT_NO_FATAL_FAILURE (readStoredFields (records, std::size (cases)));
    for (const auto& fields : records)
        EXPECT_EQ (fields[2], shown);
}

/** Counts the pop-up menu windows made while it is the default look: a menu that the window
    manager closes at once (another program took the focus) is still counted.
*/
struct MenuWatch : juce::LookAndFeel_V4
{
    MenuWatch() { juce::LookAndFeel::setDefaultLookAndFeel (this); }
    ~MenuWatch() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void preparePopupMenuWindow (juce::Component& window) override
    {
        ++menusShown;
        juce::LookAndFeel_V4::preparePopupMenuWindow (window);
    }

    int menusShown = 0;
};

// The buttons that the editor passes on: the reset prompt, the noise and the options menu.
TEST (EditorButtons, ResetNoiseAndOptionsReachTheirActions)
{
    EditorFixture f (9, 0, 3);
    EditorAccess::stopTicks (*f);
    f.tick();
    f->addToDesktop (0);
    f->setVisible (true);

    // A click arrives through the message loop; the loop runs until its action shows.
    const auto click = [] (juce::Button& button, std::function<bool()> done)
    {
        button.triggerClick();
        return pumpUntil (done);
    };
    const auto menuOpen = []
    { return juce::Component::getCurrentlyModalComponent() != nullptr; };
    MenuWatch menus;
    auto& noise = f.processor->noiseOn;

    ASSERT_FALSE (access (*f).dialogPanel->isVisible());
    ASSERT_TRUE (click (access (*f).resetButton, [&]
                        { return access (*f).dialogPanel->isVisible(); }));
    EXPECT_EQ (access (*f).dialogPanel->titleLabel.getText(), juce::String ("Reset the attempts, correct responses, and score ?"));
    EXPECT_FALSE (noise.load());
    EXPECT_EQ (menus.menusShown, 0);
    access (*f).dialogPanel->setVisible (false);

    EXPECT_TRUE (click (access (*f).pankButton, [&]
                        { return noise.load(); }));
    EXPECT_TRUE (click (access (*f).pankButton, [&]
                        { return ! noise.load(); }));
    EXPECT_FALSE (access (*f).dialogPanel->isVisible());
    EXPECT_EQ (menus.menusShown, 0);

    ASSERT_TRUE (click (access (*f).optionsButton, [&]
                        { return menus.menusShown == 1; }));
    EXPECT_FALSE (access (*f).dialogPanel->isVisible());
    EXPECT_FALSE (noise.load());
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! menuOpen(); }));
}
