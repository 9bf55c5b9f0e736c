// The web tests' fixtures when their server does not come up: this program
// run again with one test of each fixture and no python3 it can start. Each
// of them fails with the reason, and the program goes through all of them
// to its summary instead of stopping at a fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "web/tests/WebTestServer.h"

namespace {

// The tests run again: one of each fixture built on the system fixture.
constexpr const char* kFixtureTests[] = {
    "PostComposeTest.CharactersLeftAndTheQuotedMessage",
    "PostBlocksTest.FiveEntriesScrollByPagesAndByOnesKeepingMovedItems",
    "SocialAccountsTest.ARememberedLoginKeepsTheTokenPrivatelyAndANewRunSendsNoPassword",
    "SocialLoginDialogTest.AnEmptyNameKeepsItOpenAndTheHideCheckSwapsTheEdits",
    "PostListsTest.TwoRequestsWithinTheLimitFetchOnceAndTheForceBitFetchesAgain",
    "PostFilterDialogTest.AFreeFilterTakesItsChecksAndTheQuestionModeKeepsOnlyItsBits",
    "PostScreenCommands.LinksOpenOnlyAsWebAddressesAfterTheQuestion",
    "WebResourceUpdateTest.ANewerArchiveLandsInPatchAndRecordsItsVersion",
    "WebSelectStatisticsTest.ModesStoreTheirColumnsScaled",
};

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(WebFixtureSetUp, AServerThatDoesNotComeUpFailsEachTestWithoutAFault) {
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string filter;
    for (const char* test : kFixtureTests) filter += (filter.empty() ? "" : ":") + std::string(test);
    const std::size_t tests = std::size(kFixtureTests);
    const std::string output = web::test::webCommandOutput("env PATH=/nonexistent VANTREL_TEST_PYTHON3=/nonexistent/python3 '" + std::string(self) +
                                                           "' --gtest_filter='" + filter + "' 2>&1");
    EXPECT_EQ(output.find("SEGV"), std::string::npos) << output;
    EXPECT_EQ(output.find("DEADLYSIGNAL"), std::string::npos) << output;
    EXPECT_NE(output.find("[==========] " + std::to_string(tests) + " tests from "), std::string::npos)
        << "the program did not reach its summary:\n"
        << output;
    EXPECT_NE(output.find("[  FAILED  ] " + std::to_string(tests) + " tests"), std::string::npos) << output;
    // The suites that share a server say why once for each of their tests.
    EXPECT_EQ(countOf(output, "python3 did not start"), tests) << output;
}

}  // namespace
