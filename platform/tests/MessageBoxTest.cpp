/*
 * Checks the answers a message box gives when nobody can click it. A call to MessageBoxA goes to
 * the installed handler, or falls back to an answer derived from the style when there is none. The
 * script used by the later tests queues expected answers, matches them with the boxes shown and
 * logs these; a box it does not expect, or an answer left over, fails the test.
 */
#include "platform/controls/MessageBox.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/testing/MessageBoxScript.h"

namespace {

using pf::testing::messageBoxScript;

// A box with a Cancel button gives IDCANCEL. MB_YESNO has none and gives IDNO, and
// MB_ABORTRETRYIGNORE gives IDABORT. Icons and modality do not change the answer.
TEST(MessageBox, GiveUpAnswerByStyle) {
    struct Case {
        pf::UINT style;
        int answer;
    } cases[] = {
        {pf::MB_OK, pf::IDOK},
        {pf::MB_OK | pf::MB_ICONERROR | pf::MB_TASKMODAL, pf::IDOK},
        {pf::MB_OKCANCEL, pf::IDCANCEL},
        {pf::MB_RETRYCANCEL | pf::MB_ICONEXCLAMATION, pf::IDCANCEL},
        {pf::MB_YESNOCANCEL, pf::IDCANCEL},
        {pf::MB_YESNO | pf::MB_DEFBUTTON2, pf::IDNO},
        {pf::MB_ABORTRETRYIGNORE, pf::IDABORT},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::giveUpAnswer(c.style), c.answer) << c.style;
}

TEST(MessageBox, HandlerSeesTheBoxAndNoHandlerGivesUp) {
    pf::MessageBoxRecord seen;
    // The call returns the handler it replaces, which is kept and put back at the end. That also
    // matters because the new handler refers to the local variable seen.
    auto script = pf::setMessageBoxHandler([&seen](const pf::MessageBoxRecord& box) {
        seen = box;
        return pf::IDRETRY;
    });
    // A made-up handle that is only compared, to show that the owner is passed on.
    auto owner = reinterpret_cast<pf::HWND>(std::uintptr_t{0x1234});
    EXPECT_EQ(pf::MessageBoxA(owner, "text", "caption", pf::MB_RETRYCANCEL), pf::IDRETRY);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_EQ(seen.text, "text");
    EXPECT_EQ(seen.caption, "caption");
    EXPECT_EQ(seen.style, pf::MB_RETRYCANCEL);

    // Null text and caption are recorded as empty strings.
    pf::MessageBoxA(nullptr, nullptr, nullptr, pf::MB_OK);
    EXPECT_EQ(seen.text, "");
    EXPECT_EQ(seen.caption, "");

    pf::setMessageBoxHandler({});
    EXPECT_EQ(pf::MessageBoxA(nullptr, "headless", "t", pf::MB_RETRYCANCEL), pf::IDCANCEL);
    EXPECT_EQ(pf::MessageBoxA(nullptr, "headless", "t", pf::MB_YESNO), pf::IDNO);
    pf::setMessageBoxHandler(script);
}

TEST(MessageBoxScript, AnswersInOrderAndLogsAsUtf8) {
    messageBoxScript().expect(pf::IDRETRY, "FCFile", "\xE8\xAA\x9E");  // 語
    // Without text fragments the answer fits whatever box comes next.
    messageBoxScript().expect(pf::IDCANCEL);
    // 8C EA is 語 in code page 932. The expected fragment is UTF-8, so it matches the converted
    // text.
    EXPECT_EQ(pf::MessageBoxA(nullptr, "x\x8C\xEA", "FCFile - open", pf::MB_RETRYCANCEL), pf::IDRETRY);
    EXPECT_EQ(pf::MessageBoxA(nullptr, "second", "any", pf::MB_RETRYCANCEL), pf::IDCANCEL);

    auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "x\x8C\xEA");
    EXPECT_EQ(shown[0].textUtf8, "x\xE8\xAA\x9E");
    EXPECT_EQ(shown[0].captionUtf8, "FCFile - open");
    EXPECT_EQ(shown[0].answer, pf::IDRETRY);
    EXPECT_EQ(shown[1].answer, pf::IDCANCEL);
    EXPECT_EQ(messageBoxScript().pendingAnswers(), 0u);
}

TEST(MessageBoxScript, UnexpectedOrMismatchedBoxFailsAndGivesUp) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = pf::MessageBoxA(nullptr, "surprise", "cap", pf::MB_RETRYCANCEL),
                            "unexpected message box [cap] surprise");
    EXPECT_EQ(answer, pf::IDCANCEL);

    messageBoxScript().expect(pf::IDYES, "wanted");
    EXPECT_NONFATAL_FAILURE(answer = pf::MessageBoxA(nullptr, "t", "other", pf::MB_YESNO),
                            "does not match");
    // The scripted IDYES is not handed out on a mismatch; the style's own answer is.
    EXPECT_EQ(answer, pf::IDNO);
    // Boxes that failed are logged too.
    EXPECT_EQ(messageBoxScript().shown().size(), 2u);
}

TEST(MessageBoxScript, UnusedAnswersFailTheTest) {
    messageBoxScript().expect(pf::IDOK);
    messageBoxScript().expect(pf::IDOK);
    // Ending the test by hand reports the leftover answers and clears them, so they are not
    // pending any more afterwards.
    EXPECT_NONFATAL_FAILURE(messageBoxScript().endTest(), "2 expected message box answer(s) were not used");
    EXPECT_EQ(messageBoxScript().pendingAnswers(), 0u);
}

TEST(MessageBoxScript, BoxesFromManyThreads) {
    constexpr int kThreads = 8;
    // The answers are queued before the threads start, so no box can come up unexpected. They are
    // all alike because the order in which the threads arrive is open.
    for (int i = 0; i < kThreads; ++i) messageBoxScript().expect(pf::IDOK);
    std::atomic<int> answeredOk{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&answeredOk] {
            if (pf::MessageBoxA(nullptr, "from a thread", "t", pf::MB_OK) == pf::IDOK) ++answeredOk;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answeredOk.load(), kThreads);
    EXPECT_EQ(messageBoxScript().shown().size(), static_cast<std::size_t>(kThreads));
}

}  // namespace
