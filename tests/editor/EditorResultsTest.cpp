#include "editor/EditorTestSupport.h"
#include "editor/web/WebTestSupport.h"

#include "editor/dialog/MyComponent.h"
#include "editor/web/WebServices.h"
#include "tabs/EQTab.h"
#include "tabs/QuizTab.h"

using namespace lirntest;

// An exam from the options menu to the instructor's record: begin, one right and one wrong
// answer, submit; the stand-in service keeps the record the window assembled.
TEST (EditorResults, AnExamReachesTheInstructorAsTheWindowShowedIt)
{
    StandInService service;
    ASSERT_TRUE (service.isUp());

    EditorFixture f (9, 0, 5);
    EditorAccess::stopTicks (*f);
    f.tick(); // the EQ exercise, its tab and a question
    f->getWebServices().setAddress (service.getAddress());

    f->setGraderEmail ("teacher@school.example");
    f->setStudentEmail ("ana+lirn@school.example");
    f->setStudentName (juce::String (juce::CharPointer_UTF8 ("Ana Zo\xc3\xab")));
    f.processor->QuestionEnabled[3] = 0;

    menuInvocationCallback (OptionsMenuId::beginExam, EditorAccess::optionsMenuHost (*f));
    EXPECT_EQ (f->quizMode, QuizModeCode::exam);
    EXPECT_FALSE (question (*f).questionActive()); // the exam starts afresh: Next draws its first question
    f->handleNext();

    const auto press = [&] (int index)
    {
        access (*f).quizTab->getAnswerButton (index)->triggerClick();
        pumpUntil ([]
                   { return false; },
                   30);
    };

    press (question (*f).get().currentAnswer);
    f->handleNext();
    const int right = question (*f).get().currentAnswer;
    const int wrong = (right + 1) % 10;
    press (wrong);

    const auto shownMessage = access (*f).mainMsg;
    menuInvocationCallback (OptionsMenuId::submitForGrading, EditorAccess::optionsMenuHost (*f));
    EXPECT_FALSE (question (*f).questionActive());

    // No mail server: the service keeps the record and asks the student to check. It has taken
    // the exam, which ends.
    ASSERT_TRUE (pumpUntil ([&]
                            { return access (*f).dialogPanel->isVisible(); },
                            20000));
    EXPECT_EQ (access (*f).dialogPanel->titleLabel.getText(), juce::String ("Success ?"));
    EXPECT_EQ (f->quizMode, QuizModeCode::practice);

    const auto records = service.readRecords();
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0].grader, "teacher@school.example");
    EXPECT_EQ (records[0].cc, "ana+lirn@school.example");

    const auto fields = juce::StringArray::fromTokens (juce::String::fromUTF8 (records[0].record.c_str()), "|", "");
    ASSERT_EQ (fields.size(), 11);
    EXPECT_TRUE (fields[0].containsOnly ("0123456789:")) << fields[0];
    EXPECT_EQ (fields[1], juce::String (juce::CharPointer_UTF8 ("Ana Zo\xc3\xab")));
    EXPECT_EQ (fields[2], shownMessage);
    EXPECT_EQ (fields[3], juce::String ("Attempts: 2"));
    EXPECT_EQ (fields[4], juce::String ("1"));
    EXPECT_EQ (fields[5], juce::String ("50 %"));
    // The names of the enabled answers, each with a blank: answer 4 was left out.
    EXPECT_EQ (fields[6], juce::String ("32 63 125 500 1000 2000 4000 8000 16000 "));
    EXPECT_EQ (fields[7], juce::String ("Enabled"));
    // The answer record, whose every entry begins with its own "|".
    EXPECT_EQ (fields[8], juce::String());
    EXPECT_EQ (fields[9], juce::String ("Like, Groovy Man."));
    EXPECT_TRUE (fields[10].startsWith ("Your Answer:  ")) << fields[10];
}

namespace
{
/** Submits the exam from the menu and waits for the outcome's face. */
bool submitAndWait (EditorFixture& f)
{
    access (*f).dialogPanel->setVisible (false);
    menuInvocationCallback (OptionsMenuId::submitForGrading, EditorAccess::optionsMenuHost (*f));
    return pumpUntil ([&]
                      { return access (*f).dialogPanel->isVisible(); },
                      20000);
}
} // namespace

// A submission the service does not take keeps the exam, which can be sent again; the first
// one the service takes ends it and reaches the instructor once.
TEST (EditorResults, AnExamStaysUntilTheServiceTakesIt)
{
    StandInService service;
    ASSERT_TRUE (service.isUp());
    TinyHttpServer refusing ("0");

    EditorFixture f (9, 0, 5);
    EditorAccess::stopTicks (*f);
    f.tick();

    f->setGraderEmail ("teacher@school.example");
    f->setStudentEmail ("ana@school.example");
    f->setStudentName ("Ana");
    menuInvocationCallback (OptionsMenuId::beginExam, EditorAccess::optionsMenuHost (*f));
    f->handleNext();
    access (*f).quizTab->getAnswerButton (question (*f).get().currentAnswer)->triggerClick();
    const auto log = f->answerLog;

    struct Attempt
    {
        juce::String address;
        const char* title;
        const char* info1;
        int quizMode;
    };
    const Attempt attempts[] = {
        { "http://127.0.0.1:" + juce::String (closedPort()), "Failure !", "Result: -1", QuizModeCode::exam },
        { refusing.getAddress(), "Failure !", "Result: 0", QuizModeCode::exam },
        { service.getAddress(), "Success ?", "Result: 2", QuizModeCode::practice },
    };

    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE (attempt.info1);
        f->getWebServices().setAddress (attempt.address);

        ASSERT_TRUE (submitAndWait (f));
        EXPECT_EQ (access (*f).dialogPanel->titleLabel.getText(), juce::String (attempt.title));
        EXPECT_EQ (access (*f).dialogPanel->info1Label.getText(), juce::String (attempt.info1));
        EXPECT_EQ (f->quizMode, attempt.quizMode);
        EXPECT_EQ (f->answerLog, log); // nothing of the exam is lost on the way
        EXPECT_FALSE (f->isPostingResults());
    }

    EXPECT_EQ (refusing.getNumRequests(), 1);
    EXPECT_EQ (service.readRecords().size(), 1u);
}

// The student's details as typed into their face: an address that cannot be one is refused
// there, and a "|" never reaches the name, so the record keeps its fields in place.
TEST (EditorResults, TypedDetailsKeepTheRecordsFieldsInPlace)
{
    StandInService service;
    ASSERT_TRUE (service.isUp());

    EditorFixture f (9, 0, 5);
    EditorAccess::stopTicks (*f);
    f.tick();
    f->getWebServices().setAddress (service.getAddress());
    f->setGraderEmail ("teacher@school.example");

    auto& panel = *access (*f).dialogPanel;
    menuInvocationCallback (OptionsMenuId::studentInfo, EditorAccess::optionsMenuHost (*f));
    ASSERT_TRUE (panel.noteLabel.isVisible());
    EXPECT_TRUE (panel.noteLabel.getText().contains ("\"|\"")) << panel.noteLabel.getText();

    panel.textField1.setText ("258");
    panel.textField2.setText ({});
    pumpUntil ([]
               { return false; },
               30);                                  // the fields' own change messages
    panel.textField2.insertTextAtCaret ("Ana | Zo"); // typed or pasted
    panel.actionButton.triggerClick();
    pumpUntil ([]
               { return false; },
               30);

    // Refused: the face stays, with what was typed and the reason; nothing is stored.
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.subTitleLabel.getText().contains ("is not an email address")) << panel.subTitleLabel.getText();
    EXPECT_EQ (panel.textField1.getText(), juce::String ("258"));
    EXPECT_EQ (panel.textField2.getText(), juce::String ("Ana  Zo"));
    EXPECT_TRUE (f->studentEmail.isEmpty());
    EXPECT_TRUE (f->studentName.isEmpty());

    panel.textField1.setText ("ana@school.example");
    panel.textField2.setText ("Ana | Zo"); // set without typing, as a restored text could be
    panel.actionButton.triggerClick();
    pumpUntil ([]
               { return false; },
               30);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (f->studentEmail, juce::String ("ana@school.example"));
    EXPECT_EQ (f->studentName, juce::String ("Ana  Zo"));

    // A name that holds "|" however it came does not shift the record's fields.
    f->setStudentName ("Bo|b");
    menuInvocationCallback (OptionsMenuId::beginExam, EditorAccess::optionsMenuHost (*f));
    ASSERT_EQ (f->quizMode, QuizModeCode::exam);
    ASSERT_TRUE (submitAndWait (f));

    const auto records = service.readRecords();
    ASSERT_EQ (records.size(), 1u);
    const auto fields = juce::StringArray::fromTokens (juce::String::fromUTF8 (records[0].record.c_str()), "|", "");
    ASSERT_EQ (fields.size(), 9) << records[0].record;
    EXPECT_EQ (fields[1], juce::String ("Bob"));
    EXPECT_EQ (fields[3], juce::String ("Attempts: 0"));
    EXPECT_EQ (fields[7], juce::String ("Enabled"));
}
