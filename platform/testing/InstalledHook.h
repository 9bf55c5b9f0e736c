// The install idiom of the hooks through which a lower folder reaches a
// higher one: installing a hook hands back the one it replaced, so that a
// test can put the old one back.
#pragma once

#include <gtest/gtest.h>

namespace platform::testing {

// Installs first, then second, then what was there before: each install
// must hand back the hook it replaced.
template <class Hook>
void expectInstallHandsBackTheReplacedHook(Hook (*install)(Hook), Hook first, Hook second) {
    const Hook before = install(first);
    EXPECT_EQ(install(second), first);
    EXPECT_EQ(install(before), second);
}

}  // namespace platform::testing
