/*
 * Checks the texts, display and copying of the Diagnostic exception classes, mostly through the
 * base class, as a general handler would use them. Message boxes are scripted: a test queues the
 * expected boxes and their answers, calls show, then inspects the recorded owner and style. The
 * waiting test replaces the clock as well, so it can compare exact times. Small local subclasses
 * count virtual calls to pin down which methods route through which overrides.
 */
#include "foundation/Diagnostic.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Clock.h"
#include "platform/text/CodePage.h"
#include "platform/testing/MessageBoxScript.h"

namespace {

using pf::testing::messageBoxScript;

// Both sides of a comparison are brought to UTF-8, as the exceptions hold their texts in code page
// 932. Returning a string also makes EXPECT_EQ compare contents instead of pointers.
std::string utf8(const char* cp932) { return pf::toUtf8(pf::CP_JAPANESE, cp932).value(); }

TEST(Diagnostic, FamilyCaptionsAndMessages) {
    // Factories let one table hold different classes. The string argument is the caption for the
    // first two, the message for the open, read and write errors, and a prefix of the message for
    // the load error; a null name there leaves just the fixed ending.
    struct Case {
        std::function<std::unique_ptr<Diagnostic>()> make;
        const char* caption;
        const char* message;
    } cases[] = {
        {[] { return std::make_unique<NotEnoughMemoryException>("FCString - append"); },
         "FCString - append", "メモリが足りません！"},
        {[] { return std::make_unique<OutOfBoundException>("FCBit"); }, "FCBit",
         "添え字が適正な範囲を超えています"},
        {[] { return std::make_unique<CannotOpenException>("C:\\game\\a.txt"); }, "cannot open",
         "C:\\game\\a.txt"},
        {[] { return std::make_unique<CannotReadException>("r.dat"); }, "cannot read", "r.dat"},
        {[] { return std::make_unique<CannotWriteException>("w.dat"); }, "cannot write", "w.dat"},
        {[] { return std::make_unique<CannotLoadException>("scene01.dll"); }, "FCUlvex - load",
         "scene01.dllがロードできません"},
        {[] { return std::make_unique<CannotLoadException>(nullptr); }, "FCUlvex - load",
         "がロードできません"},
        {[] { return std::make_unique<TitleException>(); }, "Exception", ""},
        {[] { return std::make_unique<ExitException>(); }, "Exception", ""},
        {[] { return std::make_unique<LoadException>(); }, "Exception", ""},
        {[] { return std::make_unique<LogLoadException>(); }, "Exception", ""},
        {[] { return std::make_unique<ExitScenarioException>(); }, "ExitUlvexScenario",
         "シナリオが強制終了されました"},
        {[] { return std::make_unique<AbortDemoException>(); }, "ulvex manager", "abort demo"},
    };
    for (const Case& c : cases) {
        auto d = c.make();
        EXPECT_EQ(utf8(d->getTitle()), c.caption);
        EXPECT_EQ(utf8(d->getMessage()), c.message) << c.caption;
    }
}

TEST(Diagnostic, ShowIsAForegroundTaskModalOkBox) {
    auto owner = reinterpret_cast<pf::HWND>(std::uintptr_t{0x40});
    // The expectations go in before any show call and in the order the boxes will appear.
    messageBoxScript().expect(pf::IDOK, "FCHeap - malloc", "メモリが足りません！");
    messageBoxScript().expect(pf::IDOK, "cannot open", "a.txt");
    NotEnoughMemoryException("FCHeap - malloc").show(owner);
    CannotOpenException("a.txt").show();

    auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    // MB_OK is 0, so a plain OK box shows up as these two flags alone.
    EXPECT_EQ(shown[0].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    EXPECT_EQ(shown[1].owner, nullptr);
}

TEST(Diagnostic, ShowWithoutOwnerGoesThroughTheOverride) {
    // Overriding one show hides the base's other overload by name, hence the using declaration.
    // The field seen starts at a non-null value, so finding null later proves that the override
    // received it.
    struct Quiet : Diagnostic {
        Quiet() : Diagnostic("c", "m") {}
        using Diagnostic::show;
        void show(pf::HWND owner) override { seen = owner; ++calls; }
        pf::HWND seen = reinterpret_cast<pf::HWND>(std::uintptr_t{1});
        int calls = 0;
    } quiet;
    static_cast<Diagnostic&>(quiet).show();
    EXPECT_EQ(quiet.calls, 1);
    EXPECT_EQ(quiet.seen, nullptr);
}

// Calls go through a base reference, and both forms must wait: 1000 + 200 = 1200, then 1400.
TEST(Diagnostic, ExitScenarioShowsNothingAndWaits200ms) {
    pf::installFakeClock(1000);
    ExitScenarioException e;
    Diagnostic& d = e;
    d.show(nullptr);
    EXPECT_EQ(pf::timeGetTime(), 1200u);
    d.show();
    EXPECT_EQ(pf::timeGetTime(), 1400u);
    EXPECT_TRUE(messageBoxScript().shown().empty());  // and no box failed the test
}

// Null and empty differ for the setters: null keeps the current text, while an empty string
// replaces it. For appending, both change nothing. The constructor turns null into an empty text.
TEST(Diagnostic, TextRules) {
    TitleException d;
    d.appendMessage("");
    d.appendMessage(nullptr);
    EXPECT_STREQ(d.getMessage(), "");
    d.appendMessage("tail");
    EXPECT_STREQ(d.getMessage(), "tail");
    d.appendMessage("+more");
    EXPECT_STREQ(d.getMessage(), "tail+more");
    d.setMessage(nullptr);
    d.setTitle(nullptr);
    EXPECT_STREQ(d.getMessage(), "tail+more");
    EXPECT_STREQ(d.getTitle(), "Exception");
    d.setMessage("");
    d.setTitle("FCVector - increase");
    EXPECT_STREQ(d.getMessage(), "");
    EXPECT_STREQ(d.getTitle(), "FCVector - increase");

    Diagnostic nulls(nullptr, nullptr);
    EXPECT_STREQ(nulls.getTitle(), "");
    EXPECT_STREQ(nulls.getMessage(), "");
}

// A subclass that overrides setMessage must also see appended text. One append gives exactly one
// call, carrying the joined text "ab" and not just the "b".
TEST(Diagnostic, AppendGoesThroughSetMessage) {
    struct Counting : Diagnostic {
        Counting() : Diagnostic("c", "a") {}
        void setMessage(const char* m) override {
            ++sets;
            Diagnostic::setMessage(m);
        }
        int sets = 0;
    } d;
    d.appendMessage("b");
    EXPECT_EQ(d.sets, 1);
    EXPECT_STREQ(d.getMessage(), "ab");
}

// Changing one copy must not show in another, whether it was made by construction or by
// assignment. After the assignment second holds "changed", and the "!" appended to copy stays out
// of it.
TEST(Diagnostic, CopiesOwnTheirTexts) {
    try {
        throw CannotReadException("first.dat");
    } catch (const CannotReadException& thrown) {
        CannotReadException copy = thrown;
        CannotReadException second = copy;
        copy.setMessage("changed");
        copy.setTitle("other");
        EXPECT_STREQ(second.getMessage(), "first.dat");
        EXPECT_STREQ(second.getTitle(), "cannot read");
        second = copy;
        copy.appendMessage("!");
        EXPECT_STREQ(second.getMessage(), "changed");
    }
}

}  // namespace
