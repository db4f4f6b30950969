/*
 * Builds the options popup from an OptionsMenuHost's current state and carries out the choice made
 * in it. showOptionsMenu opens the menu asynchronously and passes the chosen id to
 * menuInvocationCallback, which acts through the host, its dialog panel or its web services. The
 * grading items form a cycle. Begin exam resets into exam mode. Submitting posts the results, or
 * opens whichever e-mail face is still missing. resultsPostAnswered returns to practice only once
 * the service accepts the post.
 */
#include "editor/dialog/OptionsMenu.h"

#include "common/Codes.h"
#include "editor/dialog/DialogFaces.h"
#include "editor/dialog/MyComponent.h"
#include "editor/web/WebServices.h"
#include "quiz/OutgoingMessages.h"

namespace
{
// Posting needs all three: the grader's address, the student's address and the student's name.
bool hasGradingInfo (const OptionsMenuHost& host)
{
    return host.getGraderEmail().isNotEmpty() && host.getStudentEmail().isNotEmpty() && host.getStudentName().isNotEmpty();
}

void setABMode (OptionsMenuHost& host, int mode)
{
    host.setAbMode (mode);

    auto& parameter = host.getAbIntervalParameter();
    // The parameter takes the mode divided by 10000, so a mode of 2500 would give 0.25. setValue
    // does not notify the parameter's listeners, so the change message is sent explicitly.
    const float value = (float) mode / 10000.0f;
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);

    const auto message = lirn::makeABModeMessage (mode, host.nextMessageNumber());
    host.sendMesssages (message);
}
} // namespace

juce::PopupMenu buildOptionsMenu (const OptionsMenuHost& host)
{
    const int abMode = host.getAbMode();
    const int quizMode = host.getQuizMode();

    juce::PopupMenu abMenu;
    // Each item's id is its ABModeCode, and the tick marks the mode in force. These ids share one
    // result space with OptionsMenuId, and the callback's switch keeps them distinct, since
    // duplicate case labels do not compile.
    abMenu.addItem (ABModeCode::off, "Off ", true, abMode == ABModeCode::off);
    abMenu.addItem (ABModeCode::oneSecond, "1 Sec. ", true, abMode == ABModeCode::oneSecond);
    abMenu.addItem (ABModeCode::twoSeconds, "2 Sec. ", true, abMode == ABModeCode::twoSeconds);
    abMenu.addItem (ABModeCode::threeSeconds, "3 Sec. ", true, abMode == ABModeCode::threeSeconds);
    abMenu.addItem (ABModeCode::dynamic, "Dynamic ", true, abMode == ABModeCode::dynamic);

    juce::PopupMenu gradingMenu;
    gradingMenu.addItem (OptionsMenuId::instructorInfo, "Instructor Info... ");
    gradingMenu.addItem (OptionsMenuId::studentInfo, "Student Info...");
    gradingMenu.addSeparator();
    // Grade-As-You-Go counts as on when the stored value equals this item's id, which is the value
    // the callback stores to switch it on.
    gradingMenu.addItem (OptionsMenuId::gradeAsYouGo, "Grade-As-You-Go", true, host.getGradeAsYouGo() == OptionsMenuId::gradeAsYouGo);
    gradingMenu.addSeparator();
    // Begin exam is enabled only with complete grading details and outside an exam, and it is
    // ticked during one.
    gradingMenu.addItem (OptionsMenuId::beginExam,
                         "Begin exam ...",
                         hasGradingInfo (host) && quizMode != QuizModeCode::exam,
                         quizMode == QuizModeCode::exam);
    // Submit is enabled only during an exam with no post still awaiting its answer.
    gradingMenu.addItem (OptionsMenuId::submitForGrading, "... submit for grading", quizMode == QuizModeCode::exam && ! host.isPostingResults(), false);

    juce::PopupMenu menu;
    menu.addSubMenu ("A -> B ", abMenu, true);
    menu.addSeparator();
    menu.addItem (OptionsMenuId::downloadContent, "Download Essential Content...");
    menu.addItem (OptionsMenuId::checkForUpdates, "Check for Updates...");
    menu.addSeparator();
    menu.addItem (OptionsMenuId::about, "About LIRN...");
    menu.addSeparator();
    menu.addSubMenu ("Grading ", gradingMenu);
    return menu;
}

void showOptionsMenu (OptionsMenuHost& host, juce::Component& owner, juce::Component& optionsButton)
{
    // The owner is held by a SafePointer, so a choice that arrives after the editor is gone does
    // nothing. The host pointer is used only while the owner lives.
    buildOptionsMenu (host).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton),
                                           [safeOwner = juce::Component::SafePointer<juce::Component> (&owner), hostPointer = &host] (int result)
                                           {
                                               if (safeOwner != nullptr)
                                                   menuInvocationCallback (result, hostPointer);
                                           });
}

void menuInvocationCallback (int result, OptionsMenuHost* host)
{
    if (host == nullptr)
        return;

    switch (result)
    {
        case OptionsMenuId::checkForUpdates:
            host->getWebServices().checkForUpdates();
            break;

        case OptionsMenuId::about:
            host->getDialogPanel().showFace (DialogFaces::about());
            break;

        case OptionsMenuId::downloadContent:
            host->getWebServices().openContentPage();
            break;

        case ABModeCode::off:
        case ABModeCode::oneSecond:
        case ABModeCode::twoSeconds:
        case ABModeCode::threeSeconds:
        case ABModeCode::dynamic:
            setABMode (*host, result);
            break;

        case OptionsMenuId::instructorInfo:
            host->getDialogPanel().showFace (DialogFaces::instructor (host->getGraderEmail()));
            break;

        case OptionsMenuId::studentInfo:
            host->getDialogPanel().showFace (DialogFaces::student (host->getStudentEmail(), host->getStudentName()));
            break;

        case OptionsMenuId::beginExam:
            host->handleReset (QuizModeCode::exam);
            host->prepAndSendSoloMessage (999, false);
            break;

        case OptionsMenuId::submitForGrading:
            // The exam stays until the service has taken it (resultsPostAnswered), so a failed
            // or impossible submission can be made again.
            host->endQuestion();

            // endQuestion runs even while a post is in flight; only the new post is skipped.
            if (host->isPostingResults())
                break;

            // With details missing, the grader's face opens first; once a grader is set, the
            // student's face opens instead. Either way, submit must be chosen again after filling
            // the face in.
            if (hasGradingInfo (*host))
                host->postResults();
            else if (host->getGraderEmail().isEmpty())
                host->getDialogPanel().showFace (DialogFaces::instructor (host->getGraderEmail()));
            else
                host->getDialogPanel().showFace (DialogFaces::student (host->getStudentEmail(), host->getStudentName()));
            break;

        case OptionsMenuId::gradeAsYouGo:
            if (host->getGradeAsYouGo() == OptionsMenuId::gradeAsYouGo)
            {
                // Switching it off resets the run in the current quiz mode. Switching it on resets
                // nothing.
                host->setGradeAsYouGo (0);
                host->handleReset (host->getQuizMode());
            }
            else
            {
                host->setGradeAsYouGo (OptionsMenuId::gradeAsYouGo);
            }
            break;

        default:
            break;
    }
}

void resultsPostAnswered (OptionsMenuHost& host, bool accepted)
{
    if (accepted)
        host.setQuizMode (QuizModeCode::practice);
}

void toggleNoise (std::atomic<bool>& noiseOn, juce::DrawableButton& pankButton)
{
    const bool nowOn = ! noiseOn.load (std::memory_order_relaxed);
    noiseOn.store (nowOn, std::memory_order_relaxed);

    // Calling resized lets the button lay out its image again with the new indent.
    pankButton.setEdgeIndent (nowOn ? 0 : 6);
    pankButton.repaint();
    pankButton.resized();
}
