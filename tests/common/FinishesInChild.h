#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

namespace lirntest
{
/** Restores gtest's death-test style when it goes. */
struct ScopedDeathTestStyle
{
    explicit ScopedDeathTestStyle (const char* style) { GTEST_FLAG_SET (death_test_style, style); }
    ~ScopedDeathTestStyle() { GTEST_FLAG_SET (death_test_style, saved); }
    const std::string saved = GTEST_FLAG_GET (death_test_style);
};

/** Runs 'body' in a new process of this test program (which runs the test again up to here, so
    the test's own set-up is made there too), and expects it to return. The system ends that
    process after 'limitSeconds', so a body that crashes or never returns fails the test instead
    of ending or holding up the test program. The limit is for a hang: far above what the body
    needs on a loaded machine.
*/
inline void expectFinishesInChild (unsigned limitSeconds, const std::function<void()>& body)
{
    // A new process, not a fork of this one and its threads.
    ScopedDeathTestStyle style ("threadsafe");
    EXPECT_EXIT (
        {
            alarm (limitSeconds);
            body();
            std::_Exit (0);
        },
        testing::ExitedWithCode (0),
        "");
}
} // namespace lirntest
