/*
 * Backs QuizRandom's virtual sources with the C library generator, the wall clock and RAND, plus
 * one shared instance.
 */
#include "quiz/QuizRandom.h"

#include "common/Random.h"

#include <cstdlib>

namespace lirn
{
int QuizRandom::cRand() { return std::rand(); }

void QuizRandom::cSrand (unsigned int seed) { std::srand (seed); }

std::time_t QuizRandom::nowSeconds() { return std::time (nullptr); }

int QuizRandom::uniform (int n) { return RAND (n); }

QuizRandom& defaultQuizRandom()
{
    // Built on first use.
    static QuizRandom sources;
    return sources;
}
} // namespace lirn
