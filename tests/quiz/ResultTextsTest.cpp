/*
 * Checks the quiz's result texts against fixed expected strings: elapsed time as minutes and
 * seconds, scores in two precisions, asctime-style start times, wrong-answer captions, the two
 * lines of a wrong guess, log entries, enabled answer names and the bar-joined results record.
 * Most tests are tables of inputs and expected outputs walked by one loop, with the inputs
 * streamed into each failure message. Three tests change process-wide state, either the C locale
 * or the global C++ locale, and set it back before they end.
 */
#include "quiz/ResultTexts.h"

#include "common/ScopedProcessLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <locale>

using namespace lirn;

// Minutes are never folded into hours, so 86399 s gives 1439:59. Negative input gives 0:00. 9e18 s
// divided by 60 is 1.5e17 minutes with no seconds left over, which the last row expects.
TEST (ResultTexts, DiffTime)
{
    const struct
    {
        long long seconds;
        const char* expected;
    } cases[] = {
        { 3725, "62:05" },
        { 59, "0:59" },
        { 4503, "75:03" },
        { 0, "0:00" },
        { 60, "1:00" },
        { 600, "10:00" },
        { 86399, "1439:59" },
        { -5, "0:00" },
        { 9000000000000000000LL, "150000000000000000:00" },
    };

    // Streaming the seconds after the expectation names the failing row, since all rows share one
    // line.
    for (const auto& c : cases)
        EXPECT_EQ (getDiffTime (c.seconds), c.expected) << c.seconds;
}

TEST (ResultTexts, DiffTimeFromABrokenDownStartTime)
{
    // A fixed instant keeps the test independent of the real clock.
    const std::time_t now = 1700000000;
    std::tm start {};
    const std::time_t startTime = now - 3725;
    // The start is turned into local broken-down time, so the expected 3725 shows that
    // getElapsedSeconds undoes the local-time conversion exactly.
    ASSERT_NE (localtime_r (&startTime, &start), nullptr);

    EXPECT_EQ (getElapsedSeconds (start, now), 3725);
    EXPECT_EQ (getDiffTime (start, now), "62:05");
    // Here `now` lies 100 s before the start, so the elapsed time is negative and is expected to
    // print as 0:00.
    EXPECT_EQ (getDiffTime (start, startTime - 100), "0:00"); // the clock went back
}

// The label uses two decimals: 2/3 gives 66.67 %. The record text uses at most six significant
// digits with trailing zeros dropped: 2/3 gives 66.6667 % and 3/4 gives 75 %. With zero attempts
// both texts read 0 rather than an undefined ratio.
TEST (ResultTexts, ScoreLabels)
{
    const struct
    {
        int correct, attempts;
        const char* label;
        const char* record;
    } cases[] = {
        { 2, 3, "66.67 %", "66.6667 %" },
        { 3, 4, "75.00 %", "75 %" },
        { 1, 1, "100.00 %", "100 %" },
        { 0, 1, "0.00 %", "0 %" },
        { 1, 3, "33.33 %", "33.3333 %" },
        { 1, 8, "12.50 %", "12.5 %" },
        { 0, 0, "0.00 %", "0 %" }, // no attempts: no "nan"
        { 7, 9, "77.78 %", "77.7778 %" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getScoreText (c.correct, c.attempts), c.label) << c.correct << "/" << c.attempts;
        EXPECT_EQ (getRecordScoreText (c.correct, c.attempts), c.record) << c.correct << "/" << c.attempts;
    }

    // Counts are printed as plain integers after the fixed prefix, with no padding.
    EXPECT_EQ (getAttemptsText (12), "Attempts: 12");
    EXPECT_EQ (getAttemptsText (0), "Attempts: 0");
    EXPECT_EQ (getCorrectText (1), "Correct: 1");
}

TEST (ResultTexts, ScoresKeepTheirDecimalPointWhateverTheProcessLocale)
{
    // ScopedProcessLocale tries the candidate locales and reports through `ok` whether one was
    // set. Without such a locale the test cannot show anything, so it skips.
    lirntest::ScopedProcessLocale commaLocale (lirntest::decimalCommaLocales);
    if (! commaLocale.ok)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    // Both texts are built while the comma locale is active. The locale is restored before the
    // expectations run.
    const auto label = getScoreText (2, 3);
    const auto record = getRecordScoreText (2, 3);
    commaLocale.restore();
    EXPECT_EQ (label, "66.67 %");
    EXPECT_EQ (record, "66.6667 %");
}

namespace
{
// A numpunct facet whose only change is a comma as the decimal point, used to switch the C++
// stream locale without touching the C locale.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};
} // namespace

TEST (ResultTexts, RecordScoreIgnoresTheGlobalStreamLocale)
{
    // std::locale::global returns the previous global locale, which is put back two lines down.
    // The locale owns the facet allocated with new. A locale built from a facet has no name, so
    // the C locale stays as it was. This test therefore covers stream formatting apart from the
    // process-locale test above.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimals));
    const auto record = getRecordScoreText (2, 3);
    std::locale::global (previous);
    EXPECT_EQ (record, "66.6667 %");
}

// The fields are filled by hand, without mktime. tm_wday is therefore taken exactly as passed and
// must match the date for the weekday name to be right.
TEST (ResultTexts, StartTimeInTheCLibrarysAsctimeForm)
{
    const auto at = [] (int year, int month, int day, int weekday, int hour, int minute, int second)
    {
        std::tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_wday = weekday;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        return t;
    };

    // In the asctime layout a one-digit day is padded with a space, as in "Jan  5", and the text
    // ends with a newline.
    EXPECT_EQ (getStartTimeText (at (2026, 12, 15, 2, 0, 46, 21)), "Tue Dec 15 00:46:21 2026\n");
    EXPECT_EQ (getStartTimeText (at (2027, 1, 5, 2, 9, 5, 0)), "Tue Jan  5 09:05:00 2027\n");

    // The same as the C library's, with its English names, whatever the process locale.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    // The previous locale name was copied into a std::string because a later setlocale call may
    // overwrite the buffer it returned. A locale that is not installed makes setlocale return null
    // and is skipped.
    for (const char* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "C" })
    {
        if (std::setlocale (LC_ALL, name) == nullptr)
            continue;
        for (int m = 1; m <= 12; ++m)
        {
            // Year, day, weekday, hour, minute and second all vary with the month, so each of the
            // twelve month names is compared with a different time.
            auto t = at (1999 + m, m, 3 * m - 2, m % 7, 2 * m - 1, 4 * m + 3, 5 * m - 5);
            EXPECT_EQ (getStartTimeText (t), std::string (std::asctime (&t))) << name << " month " << m;
        }
    }
    // Restores the locale saved before the loop, so later tests run under the original C locale.
    std::setlocale (LC_ALL, previous.c_str());
}

// The index wraps around the six captions: 6 gives the first caption and -1 gives the last, so
// negative indices count back from the end.
TEST (ResultTexts, WrongAnswerCaptions)
{
    const char* const expected[] = { "Ruh Roh !", "Zoinks !", "Like...No Way Man !", "Creepers !", "Like Wow !", "Jinkies !" };
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ (getWrongAnswerCaption (i), expected[i]);
    EXPECT_STREQ (getWrongAnswerCaption (6), "Ruh Roh !");
    EXPECT_STREQ (getWrongAnswerCaption (-1), "Jinkies !");
}

// Only the gain and delay-time schemes are set, to 1001 and 1004. The first field of each question
// is its exercise, which is streamed into the failure messages.
TEST (ResultTexts, WrongGuessLinesPerExercise)
{
    ExerciseTabChoices tabs;
    tabs.forExercise (ExerciseSchema::gain).scheme = 1001;
    tabs.forExercise (ExerciseSchema::delayTime).scheme = 1004;

    const struct
    {
        AskedQuestion question;
        int buttonId;
        const char* answerLine;
        const char* responseLine;
    } cases[] = {
        { { 1, 3, 5, 0 }, 2, "Your Answer:  2 ", "The Correct Response: 3  [Distortion]" },
        { { 1, 9, 14, 0 }, 1, "Your Answer:  1 ", "The Correct Response: 9  [... Error.]" },
        { { 2, 4, 9, 0 }, 1, "Your Answer:  No Effect ", "The Correct Response: EQ  [ch: 4]" },
        { { 2, 9, 9, 0 }, 2, "Your Answer:  Delay ", "The Correct Response: EQ" },
        { { 2, 9, 3, 0 }, 16, "Your Answer:  ... Error. ", "The Correct Response: Low Pass Filter" },
        { { 2, 9, 3, 0 }, 14, "Your Answer:  Hum ", "The Correct Response: Low Pass Filter" },
        { { 3, 9, 2, 4 }, 1, "Your Answer:  +1 ", "The Correct Response: -6" },
        { { 3, 2, 2, 4 }, 1, "Your Answer:  +1 ", "The Correct Response: -6  [ch: 2]" },
        { { 4, 7, 1, 9 }, 11, "Your Answer:  Error: 1 ", "The Correct Response: 90  [ch: 7]" },
        { { 0, 9, 0, 0 }, 1, "Your Answer:  Error\n ", "The Correct Response: Error\n" },
    };

    for (const auto& c : cases)
    {
        // Rows with an out-of-range value expect "... Error." or "Error" texts rather than a
        // failure. For exercises 2 to 4, rows whose second value is 9 expect no "[ch: N]" tag on
        // the response line.
        const auto lines = describeWrongGuess (c.question, tabs, c.buttonId);
        EXPECT_EQ (lines.answerLine, c.answerLine) << c.question.exercise << " " << c.buttonId;
        EXPECT_EQ (lines.responseLine, c.responseLine) << c.question.exercise << " " << c.buttonId;
    }
}

TEST (ResultTexts, AnswerLogEntries)
{
    EXPECT_EQ (makeCorrectLogEntry(), "|Like, Groovy Man.");

    // Uses default tab choices. The wrong-guess entry starts with a bar and joins the answer and
    // response lines with ", ".
    const auto lines = describeWrongGuess ({ 2, 4, 9, 0 }, {}, 1);
    EXPECT_EQ (makeWrongLogEntry (lines), "|Your Answer:  No Effect , The Correct Response: EQ  [ch: 4]");
}

TEST (ResultTexts, EnabledAnswerNames)
{
    ExerciseTabChoices tabs;
    tabs.forExercise (ExerciseSchema::coreProperties).scheme = 1001;
    // The array holds sixteen slots. Any nonzero value marks a slot as enabled, so the 3 at slot 5
    // counts as well.
    std::array<int, 16> enabled {};
    enabled[0] = 1;
    enabled[2] = 1;
    enabled[5] = 3;
    enabled[7] = 1; // beyond the slots listed

    // With core scheme 1001 the six names are None, Mid +, Sides +, Left Heavy, Right Heavy and
    // Swap Channels. Slots 0, 2 and 5 pick None, Sides + and Swap Channels, and each name is
    // followed by a space.
    EXPECT_EQ (makeEnabledAnswerNames (6, tabs, 6, enabled), "None Sides + Swap Channels ");
    // Exercise 1 names the slots as channels counted from 1. A count of 3 leaves out slot 5.
    EXPECT_EQ (makeEnabledAnswerNames (1, tabs, 3, enabled), "Channel 1\n Channel 3\n ");
    EXPECT_EQ (makeEnabledAnswerNames (1, tabs, 0, enabled), "");
    // Exercise 0 has no names, so each enabled slot within the count gives "Error\n ".
    EXPECT_EQ (makeEnabledAnswerNames (0, tabs, 5, enabled), "Error\n Error\n ");
    // A count of 40 brings slot 7 into range. It lies past the scheme's six names and is expected
    // as "Error: 1".
    EXPECT_EQ (makeEnabledAnswerNames (6, tabs, 40, enabled), "None Sides + Swap Channels Error: 1 ");
    EXPECT_EQ (makeEnabledAnswerNames (6, tabs, 6, {}), "");
}

// Field order is: time, name, main message with its newline kept, attempts text, correct count,
// score, answer names, grade-as-you-go flag, answer log. The score uses the record form, so 3/4
// gives 75 %. Any nonzero grade value reads "Enabled". The log starts with its own bar, which
// makes "||".
TEST (ResultTexts, RecordFieldsAreJoinedWithBars)
{
    ResultsRecord r;
    r.diffTime = "12:05";
    r.studentName = "Ada";
    r.mainMsg = "Delay Scheme: D \nGain: Random";
    r.attemptsText = "Attempts: 4";
    r.correctCount = 3;
    r.attemptCount = 4;
    r.answerNames = "0 10 20 ";
    r.gradeAsYouGo = 5005;
    r.answerLog = "|Like, Groovy Man.|Like, Groovy Man.";

    EXPECT_EQ (assembleResultsRecord (r), "12:05|Ada|Delay Scheme: D \nGain: Random|Attempts: 4|3|75 %|0 10 20 |Enabled||Like, Groovy Man.|Like, Groovy Man.");

    // Zeroed counts give "0 %". A zero grade value gives "Disabled". An empty log leaves only the
    // trailing bar.
    r.gradeAsYouGo = 0;
    r.answerNames.clear();
    r.correctCount = 0;
    r.attemptCount = 0;
    r.answerLog.clear();
    EXPECT_EQ (assembleResultsRecord (r), "12:05|Ada|Delay Scheme: D \nGain: Random|Attempts: 4|0|0 %||Disabled|");
}
