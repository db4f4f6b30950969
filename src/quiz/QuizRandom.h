#pragma once

#include <ctime>

namespace lirn
{
/** The random sources of the quiz draw, behind one small interface so that tests can script
    them. The defaults are the real ones: the C library generator (rand/srand) for the
    no-repeat draws, the wall clock in seconds for its reseeding, and RAND for the option draws.

    The C library generator is process-wide state; only the message thread's quiz code touches
    it.
*/
class QuizRandom
{
public:
    virtual ~QuizRandom() = default;

    /** The C library generator: 0 .. RAND_MAX. */
    virtual int cRand();

    /** Reseeds the C library generator. */
    virtual void cSrand (unsigned int seed);

    /** The current calendar time in seconds, as time(nullptr) gives it. */
    virtual std::time_t nowSeconds();

    /** Uniform in 0 .. n - 1 (0 when n < 1): RAND. */
    virtual int uniform (int n);

    /** Reseeds the C library generator with the current time in seconds. */
    void reseedFromClock() { cSrand (static_cast<unsigned int> (nowSeconds())); }
};

/** The real sources, shared by everyone who passes no sources of their own. */
QuizRandom& defaultQuizRandom();
} // namespace lirn
