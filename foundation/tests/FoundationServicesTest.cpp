// The hooks through which foundation/ reaches the folders above it: absent,
// each is quiet; installing one hands back the one it replaced.
#include "foundation/FoundationServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/FCContainerQueryCopy.h"
#include "platform/testing/InstalledHook.h"

namespace {

using platform::testing::expectInstallHandsBackTheReplacedHook;

// This and the next factory behave alike; they are two functions only so that a handed-back
// pointer tells which one had been installed.
std::unique_ptr<FoundationServices::ProgressDialog> noProgress(const FoundationServices::ProgressRequest&) {
    return nullptr;
}
std::unique_ptr<FoundationServices::ProgressDialog> noProgressEither(const FoundationServices::ProgressRequest&) {
    return nullptr;
}
int answerYes(FCContainerQueryCopy&, pf::HWND) { return pf::IDYES; }
int answerNo(FCContainerQueryCopy&, pf::HWND) { return pf::IDNO; }

// Both results depend on no hook being installed, so a test that installs one has to put the
// former one back when it ends.
TEST(FoundationServices, WithoutHooksNoDialogOpensAndTheQuestionIsCancelled) {
    FoundationServices::ProgressRequest request;
    request.settings.templateId = 100;
    // Without a factory the caller gets a null dialog and must be ready to work without one.
    EXPECT_EQ(FoundationServices::openProgress(request), nullptr);
    FCContainerQueryCopy record;
    // With nobody to ask, the answer is cancel and not yes, so a caller is never told to
    // overwrite.
    EXPECT_EQ(FoundationServices::queryOverwrite(record, nullptr), pf::IDCANCEL);
}

TEST(FoundationServices, InstallingHandsBackTheReplacedHook) {
    // Each hook has its own slot and its own function type, so the same check runs once for each
    // with a pair of matching functions.
    expectInstallHandsBackTheReplacedHook<FoundationServices::ProgressFactory>(
        &FoundationServices::installProgressFactory, noProgress, noProgressEither);
    expectInstallHandsBackTheReplacedHook<FoundationServices::OverwriteQuery>(
        &FoundationServices::installOverwriteQuery, answerYes, answerNo);
}

}  // namespace
