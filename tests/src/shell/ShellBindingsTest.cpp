/*
 * Calls the functions that registerShellBindings adds for scripts: print, which joins its
 * arguments with tabs into the log, and Shell:quit.
 */
#include "src/shell/ShellBindings.h"

#include "tests/src/shell/ShellTestSupport.h"

namespace skyjoust {

using ShellBindingsTest = ShellTest;

TEST_F(ShellBindingsTest, PrintGoesToTheLogAndLeavesStandardOutputToTheRecords) {
    registerShellBindings(stack());
    testing::internal::CaptureStdout();
    lua("print('menu', 3, nil, true)");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(logged_, "menu\t3\tnil\ttrue\n");
}

TEST_F(ShellBindingsTest, QuitEndsTheFramesAfterThisOne) {
    registerShellBindings(stack());
    lua("Shell:quit()");
    EXPECT_FALSE(director().isAnimating());
    // Ten frames are requested and none runs, because quit has already stopped the director.
    EXPECT_EQ(eng::HeadlessRunner::run(10), 0u);
}

}  // namespace skyjoust
