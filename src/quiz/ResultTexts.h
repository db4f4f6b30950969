#pragma once

#include "quiz/QuestionDraw.h"

#include <array>
#include <ctime>
#include <string>

/*  The texts of scoring, feedback and the results record. */

namespace lirn
{
/** Fixed notation with two decimals and a point whatever the process locale, as printf's
    "%.2f" writes in the "C" locale ("0.00", "-6.50").
*/
std::string fixedTwoDecimals (double value);

/** Whole seconds from start (local broken-down time, as the editor keeps startTime) to now:
    difftime (now, mktime (start)) truncated. 0 when mktime fails.
*/
long long getElapsedSeconds (std::tm start, std::time_t now) noexcept;

/** "%d:%02d" of minutes and seconds; minutes are not folded into hours (4503 s give "75:03").
    A negative count (the clock was set back) gives "0:00"; counts of any size print in full.
*/
std::string getDiffTime (long long elapsedSeconds);

/** getDiffTime of the time elapsed since start. */
std::string getDiffTime (const std::tm& start, std::time_t now);

/** The start time as the C library's asctime writes it, whatever the process locale: English
    day and month names, "Tue Dec 15 00:46:21 2026" and a line feed (24 characters and the line
    feed for years 1000 to 9999).
*/
std::string getStartTimeText (const std::tm& when);

/** "Attempts: %d". */
std::string getAttemptsText (int attempts);

/** "Correct: %d". */
std::string getCorrectText (int correct);

/** The score label: "%.2f %%" of 100 x correct / attempts in single precision ("66.67 %");
    "0.00 %" with no attempts.
*/
std::string getScoreText (int correct, int attempts);

/** The record's score field: correct x 100 / attempts in single precision, printed as a double
    with the default stream formatting, then " %" ("75 %", "66.6667 %"). With no attempts the
    quotient is not a number, whose text differs between platforms; the field reads "0 %" then.
*/
std::string getRecordScoreText (int correct, int attempts);

/** The log text of a correct guess. */
inline constexpr const char* kCorrectGuessText = "Like, Groovy Man.";

/** The caption of the wrong-answer face drawn with RAND(6): 0 "Ruh Roh !", 1 "Zoinks !",
    2 "Like...No Way Man !", 3 "Creepers !", 4 "Like Wow !", 5 "Jinkies !". Other indices wrap
    round into the table.
*/
const char* getWrongAnswerCaption (int index) noexcept;

/** The question a guess answers, as the editor holds it after handleNext. */
struct AskedQuestion
{
    int exercise = ExerciseSchema::none;
    int targetChannel = 9;
    int currentEffect = 0;
    int currentAnswer = 0;
};

/** The two lines of a wrong guess. */
struct WrongGuessLines
{
    std::string answerLine;   // "Your Answer:  ... "
    std::string responseLine; // "The Correct Response: ..."
};

/** The answer and response lines for a wrong press of answer button buttonId (1 to 16):
    exercise 1 "Your Answer:  %d " / "The Correct Response: %d  [%s]" (channel, effect name);
    exercise 2 the effect names, with "  [ch: %d]" unless the target is the master; other
    exercises the answer labels (getButtonName), with the same channel rule.
*/
WrongGuessLines describeWrongGuess (const AskedQuestion& question, const ExerciseTabChoices& tabs, int buttonId);

/** The answer-log entries: "|Like, Groovy Man." and "|" answer line ", " response line. */
std::string makeCorrectLogEntry();
std::string makeWrongLogEntry (const WrongGuessLines& lines);

/** The record's answer-names field: for slot i from 0 to slotCount - 1 (at most 16) whose
    questionEnabled entry is non-zero, the slot's getButtonName and one blank.
*/
std::string makeEnabledAnswerNames (int exercise, const ExerciseTabChoices& tabs, int slotCount, const std::array<int, 16>& questionEnabled);

/** The parts of the results record, fields 1 to 9. */
struct ResultsRecord
{
    std::string diffTime;     // 1: getDiffTime of the start time
    std::string studentName;  // 2
    std::string mainMsg;      // 3: the message box's exercise description
    std::string attemptsText; // 4: attemptsLabel's text
    int correctCount = 0;     // 5
    int attemptCount = 0;     // 6 (with correctCount): getRecordScoreText
    std::string answerNames;  // 7: makeEnabledAnswerNames
    int gradeAsYouGo = 0;     // 8: "Enabled" when 5005, else "Disabled"
    std::string answerLog;    // 9
};

/** The nine fields joined with "|". */
std::string assembleResultsRecord (const ResultsRecord& record);
} // namespace lirn
