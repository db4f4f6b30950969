/*
 * Builds the quiz's scoring, timing, feedback and results-record texts from plain counts, times
 * and the asked question. The time helpers chain: getElapsedSeconds turns a start tm and now into
 * clamped whole seconds, which getDiffTime formats as minutes and seconds. A wrong guess goes
 * through describeWrongGuess into two lines, which makeWrongLogEntry joins into an answer-log
 * entry. assembleResultsRecord then joins the nine record fields, taking the score from
 * getRecordScoreText. Both score texts share singlePrecisionScore, so the label and the record
 * compute the same float quotient and differ only in formatting.
 */
#include "quiz/ResultTexts.h"

#include "quiz/LabelTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace lirn
{
namespace
{
/** 100 x correct / attempts in single precision, as both score texts compute it. */
float singlePrecisionScore (int correct, int attempts) noexcept
{
    // Casting before dividing avoids integer division: 2 of 3 gives about 66.6667, not 66. Callers
    // keep attempts above zero.
    return 100.0f * static_cast<float> (correct) / static_cast<float> (attempts);
}
} // namespace

std::string fixedTwoDecimals (double value)
{
    char text[512];
    // to_chars in fixed format ignores the process locale, so the point is always '.'; 512 chars
    // hold the 309 integer digits of the largest double plus sign and decimals.
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 2);
    // On any error code the result is the empty text, never a partial one.
    return result.ec == std::errc() ? std::string (text, result.ptr) : std::string();
}

long long getElapsedSeconds (std::tm start, std::time_t now) noexcept
{
    // start is a by-value copy, so mktime's normalising of it never reaches the caller; -1 means
    // the time cannot be represented.
    const std::time_t startTime = std::mktime (&start);
    if (startTime == static_cast<std::time_t> (-1))
        return 0;

    const double seconds = std::difftime (now, startTime);
    if (! std::isfinite (seconds))
        return 0;
    // Clamping to plus or minus 9e18 keeps the cast below within long long's range of about
    // 9.22e18.
    if (seconds >= 9.0e18)
        return 9000000000000000000LL;
    if (seconds <= -9.0e18)
        return -9000000000000000000LL;
    return static_cast<long long> (seconds);
}

std::string getDiffTime (long long elapsedSeconds)
{
    // A start later than now, as after the clock is set back, reads as 0:00.
    if (elapsedSeconds < 0)
        elapsedSeconds = 0;

    // E.g. 4503 s: 4503 / 60 = 75 and 4503 % 60 = 3, padded to "75:03".
    const long long seconds = elapsedSeconds % 60;
    return std::to_string (elapsedSeconds / 60) + (seconds < 10 ? ":0" : ":") + std::to_string (seconds);
}

std::string getDiffTime (const std::tm& start, std::time_t now)
{
    return getDiffTime (getElapsedSeconds (start, now));
}

std::string getStartTimeText (const std::tm& when)
{
    // The names are the C library's own in its "C" locale; the host's language never enters.
    static const char* const days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    const char* day = when.tm_wday >= 0 && when.tm_wday < 7 ? days[when.tm_wday] : "???";
    const char* month = when.tm_mon >= 0 && when.tm_mon < 12 ? months[when.tm_mon] : "???";

    char text[96];
    // %.3s caps each name at three chars and %3d pads the day to width three, so one-digit days
    // get a leading blank; the year is widened to long long so 1900 + tm_year cannot overflow int.
    std::snprintf (text, sizeof (text), "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", day, month, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, 1900LL + when.tm_year);
    return text;
}

std::string getAttemptsText (int attempts)
{
    return "Attempts: " + std::to_string (attempts);
}

std::string getCorrectText (int correct)
{
    return "Correct: " + std::to_string (correct);
}

std::string getScoreText (int correct, int attempts)
{
    // No attempts gives "0.00 %" instead of dividing by zero.
    const float score = attempts > 0 ? singlePrecisionScore (correct, attempts) : 0.0f;
    return fixedTwoDecimals (static_cast<double> (score)) + " %";
}

std::string getRecordScoreText (int correct, int attempts)
{
    if (attempts <= 0)
        return "0 %";

    std::ostringstream stream;
    // The classic locale keeps '.' as the decimal point and adds no digit grouping whatever the
    // global locale is.
    stream.imbue (std::locale::classic());
    // Widened to double, then printed with the default six significant digits: 2 of 3 gives
    // "66.6667 %", 3 of 4 gives "75 %".
    stream << static_cast<double> (singlePrecisionScore (correct, attempts)) << " %";
    return stream.str();
}

const char* getWrongAnswerCaption (int index) noexcept
{
    static constexpr const char* captions[] = { "Ruh Roh !", "Zoinks !", "Like...No Way Man !", "Creepers !", "Like Wow !", "Jinkies !" };
    constexpr int count = static_cast<int> (sizeof (captions) / sizeof (captions[0]));
    // The double modulo also maps negatives: index -1 gives (-1 % 6 + 6) % 6 = 5, "Jinkies !".
    return captions[((index % count) + count) % count];
}

WrongGuessLines describeWrongGuess (const AskedQuestion& q, const ExerciseTabChoices& tabs, int buttonId)
{
    // Buttons are numbered from 1, while effect and label indices start at 0.
    const int pressed = buttonId - 1;
    // A target of 9 adds no suffix; any other target appends, e.g., "  [ch: 3]".
    const std::string channelPart = q.targetChannel == 9 ? std::string() : "  [ch: " + std::to_string (q.targetChannel) + "]";

    WrongGuessLines lines;
    switch (q.exercise)
    {
        case ExerciseSchema::whichChannel:
            // The channel exercise shows the raw button number and the target channel, with the
            // current effect's name.
            lines.answerLine = "Your Answer:  " + std::to_string (buttonId) + " ";
            lines.responseLine = "The Correct Response: " + std::to_string (q.targetChannel) + "  [" + getEffectName (q.currentEffect) + "]";
            break;

        case ExerciseSchema::whichEffect:
            lines.answerLine = std::string ("Your Answer:  ") + getEffectName (pressed) + " ";
            lines.responseLine = std::string ("The Correct Response: ") + getEffectName (q.currentEffect) + channelPart;
            break;

        default:
            // Other exercises look up both labels in the exercise's answer table through the tab
            // choices.
            lines.answerLine = "Your Answer:  " + getButtonName (q.exercise, tabs, pressed) + " ";
            lines.responseLine = "The Correct Response: " + getButtonName (q.exercise, tabs, q.currentAnswer) + channelPart;
            break;
    }
    return lines;
}

std::string makeCorrectLogEntry()
{
    return std::string ("|") + kCorrectGuessText;
}

std::string makeWrongLogEntry (const WrongGuessLines& lines)
{
    return "|" + lines.answerLine + ", " + lines.responseLine;
}

std::string makeEnabledAnswerNames (int exercise, const ExerciseTabChoices& tabs, int slotCount, const std::array<int, 16>& questionEnabled)
{
    std::string names;
    // Clamping keeps the loop within the 16 entries; a negative count yields an empty field.
    const int slots = std::clamp (slotCount, 0, static_cast<int> (questionEnabled.size()));
    for (int i = 0; i < slots; ++i)
        if (questionEnabled[(std::size_t) i] != 0)
            names += getButtonName (exercise, tabs, i) + " ";
    return names;
}

std::string assembleResultsRecord (const ResultsRecord& r)
{
    std::string record;
    record += r.diffTime;
    record += "|" + r.studentName;
    record += "|" + r.mainMsg;
    record += "|" + r.attemptsText;
    record += "|" + std::to_string (r.correctCount);
    record += "|" + getRecordScoreText (r.correctCount, r.attemptCount);
    record += "|" + r.answerNames;
    // Only the exact value OptionsMenuId::gradeAsYouGo counts as enabled.
    record += r.gradeAsYouGo == OptionsMenuId::gradeAsYouGo ? "|Enabled" : "|Disabled";
    // Each log entry already begins with "|", so a non-empty log follows a double bar.
    record += "|" + r.answerLog;
    return record;
}
} // namespace lirn
