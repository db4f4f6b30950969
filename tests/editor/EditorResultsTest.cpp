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
    f->stopTimer();
    f.tick(); // the EQ exercise, its tab and a question
    f->getWebServices().setAddress (service.getAddress());

    f->setGraderEmail ("teacher@school.example");
    f->setStudentEmail ("ana+lirn@school.example");
    f->setStudentName (juce::String (juce::CharPointer_UTF8 ("Ana Zo\xc3\xab")));
    f.processor->QuestionEnabled[3] = 0;

    menuInvocationCallback (OptionsMenuId::beginExam, f.editor.get());
    EXPECT_EQ (f->quizMode, QuizModeCode::exam);
    EXPECT_FALSE (f->questionActive); // the exam starts afresh: Next draws its first question
    f->handleNext();

    const auto press = [&] (int index)
    {
        f->quizTab->getAnswerButton (index)->triggerClick();
        pumpUntil ([]
                   { return false; },
                   30);
    };

    press (f->currentAnswer);
    f->handleNext();
    const int right = f->currentAnswer;
    const int wrong = (right + 1) % 10;
    press (wrong);

    const auto shownMessage = f->mainMsg;
    menuInvocationCallback (OptionsMenuId::submitForGrading, f.editor.get());
    EXPECT_EQ (f->quizMode, QuizModeCode::practice);
    EXPECT_FALSE (f->questionActive);

    // No mail server: the service keeps the record and asks the student to check.
    ASSERT_TRUE (pumpUntil ([&]
                            { return f->dialogPanel->isVisible(); },
                            20000));
    EXPECT_EQ (f->dialogPanel->titleLabel.getText(), juce::String ("Success ?"));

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
