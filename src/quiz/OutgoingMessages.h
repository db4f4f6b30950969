#pragma once

#include "engine/link/LinkMessage.h"
#include "quiz/QuestionDraw.h"

/*  The link messages that the editor and the channel tab send. Each builder gives a complete
    message: the sentinel in field 0, the type in field 23, the message number (the sender's
    messageCounter after incrementing it) in field 25, and every field the type does not use 0.
*/

namespace lirn
{
/** Question (type 3): field target = 1 (fields 1 to 9), 10 the effect, 11 the difficulty,
    14 to 21 the four option pairs as (value, code).
*/
LinkMessage makeQuestionMessage (const DrawnQuestion& question, int difficulty, int messageNumber) noexcept;

/** Solo audition (type 2): field k (1 to 9) = 1 when k equals index; 12 on; 13 value; 24 the
    target channel while there are slaves, else 9; 26 index in exercise 2, else 998.
*/
LinkMessage makeSoloMessage (int index, bool on, float value, int targetChannel, int slaveCount, int exercise, int messageNumber) noexcept;

/** Channel bypass (type 1): field channel (1 to 9) = 1, 22 = 1 when the channel is switched off,
    0 when on. A channel outside 1 to 9 addresses nobody.
*/
LinkMessage makeChannelBypassMessage (int channel, bool switchedOff, int messageNumber) noexcept;

/** A/B mode (type 4): fields 1 to 9 all 1, 11 the ABModeCode. */
LinkMessage makeABModeMessage (int mode, int messageNumber) noexcept;
} // namespace lirn
