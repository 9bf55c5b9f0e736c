// Decorated dialog text: the tag language read back per character from a
// rich-edit item, the brackets per code page (GB2312 bytes from python3)
// and the links a dialog opens (through the recorded desktop opener).
#include "widgets/DialogItemText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/RichEdit.h"
#include "platform/system/DesktopOpener.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"

namespace {

using platform::testing::TestWindow;

constexpr int kDecoratedItem = 944;
#define OPEN_TAG "\x81\x79"   // 【 in code page 932
#define CLOSE_TAG "\x81\x7A"  // 】

// The bytes python3 writes for a text in a codec.
std::string decoratedPythonBytes(const std::string& text, const std::string& codec) {
    const std::string command =
        "python3 -c \"import sys; sys.stdout.buffer.write('" + text + "'.encode('" + codec + "'))\"";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        std::size_t n = 0;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    return out;
}

// Holds a read-only rich edit as child 944 of a test window, so that a test can reach the same
// control by its handle or by the parent and the item number.
class DecoratedTextTest : public ::testing::Test {
protected:
    DecoratedTextTest() {
        edit_ = pf::CreateWindowExA(0, pf::MSFTEDIT_CLASS, "", pf::WS_CHILD | pf::WS_VISIBLE | pf::ES_MULTILINE |
                                    pf::ES_READONLY, 0, 0, 300, 200, parent_.handle(),
                                    reinterpret_cast<pf::HMENU>(std::intptr_t{kDecoratedItem}), nullptr, nullptr);
    }
    // The code page is shared state that outlives the fixture. Without this reset, the 936 set by
    // one test would change the default brackets of the next.
    ~DecoratedTextTest() override { setMessageDialogCodePage(0); }

    std::u16string shownText() {
        char16_t text[8192] = {};
        // GETTEXTEX takes the size of the buffer in bytes, hence sizeof and not the 8192 elements.
        // The zeroed array also gives an empty string when nothing is written.
        pf::GETTEXTEX request{sizeof text, pf::GT_DEFAULT, pf::CP_UTF16, nullptr, nullptr};
        pf::SendMessageA(edit_, pf::EM_GETTEXTEX, reinterpret_cast<pf::WPARAM>(&request),
                         reinterpret_cast<pf::LPARAM>(text));
        return text;
    }
    // Each character as "colour/effects": "auto" or the COLORREF in hex,
    // then the letters of bold, italic and underline.
    std::vector<std::string> shownFormats() {
        std::vector<std::string> formats;
        const auto length = static_cast<pf::LONG>(shownText().size());
        for (pf::LONG at = 0; at < length; ++at) {
            // Selecting one character at a time keeps a mixed run from blurring the answer. The
            // selection moves as a side effect and ends on the last character, so a test that
            // writes at the selection must set it again afterwards.
            pf::CHARRANGE range{at, at + 1};
            pf::SendMessageA(edit_, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&range));
            pf::CHARFORMATA format{};
            format.cbSize = sizeof format;
            pf::SendMessageA(edit_, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(format.crTextColor));
            // The automatic flag is tested first because crTextColor does not give the shown
            // colour while it is set. Otherwise the COLORREF is printed as it is, so pure red
            // reads "0000FF".
            std::string shown = (format.dwEffects & pf::CFE_AUTOCOLOR) != 0 ? "auto" : colour;
            shown += "/";
            if (format.dwEffects & pf::CFE_BOLD) shown += "B";
            if (format.dwEffects & pf::CFE_ITALIC) shown += "I";
            if (format.dwEffects & pf::CFE_UNDERLINE) shown += "U";
            formats.push_back(shown);
        }
        return formats;
    }

    TestWindow parent_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300}};
    pf::HWND edit_ = nullptr;
};

// Expands run lengths to one entry per character: {5, "0000FF/B"} and {7, "auto/"} make the 12
// entries that "Errordetails" needs.
std::vector<std::string> repeated(std::initializer_list<std::pair<int, const char*>> runs) {
    std::vector<std::string> out;
    for (const auto& [count, format] : runs) out.insert(out.end(), static_cast<std::size_t>(count), format);
    return out;
}

TEST_F(DecoratedTextTest, TagsColourAndStyleTheRunsThatFollowThem) {
    struct Case {
        const char* text;
        std::u16string shown;
        std::vector<std::string> formats;
    };
    const Case cases[] = {
        // Colours are 0xRRGGBB in the text, 0x00BBGGRR in the control.
        {OPEN_TAG "0xFF0000 B" CLOSE_TAG "Error" OPEN_TAG "-" CLOSE_TAG "details", u"Errordetails",
         repeated({{5, "0000FF/B"}, {7, "auto/"}})},
        {OPEN_TAG "0xC00000" CLOSE_TAG "warn" OPEN_TAG "-1" CLOSE_TAG "ok", u"warnok",
         repeated({{4, "0000C0/"}, {2, "auto/"}})},
        // The second tag is not read as one: its open bracket is skipped.
        {OPEN_TAG "B" CLOSE_TAG OPEN_TAG "I" CLOSE_TAG "x", u"I\u3011x", repeated({{3, "auto/B"}})},
        // The colour holds, the effects last one run.
        {OPEN_TAG "0x0000FF" CLOSE_TAG "a" OPEN_TAG "U" CLOSE_TAG "b" OPEN_TAG "i" CLOSE_TAG "c", u"abc",
         repeated({{1, "FF0000/"}, {1, "FF0000/U"}, {1, "FF0000/I"}})},
        {"no tags here", u"no tags here", repeated({{12, "auto/"}})},
        // An unclosed tag takes the rest of the text.
        {"ab" OPEN_TAG "0x00FF00 cd", u"ab", repeated({{2, "auto/"}})},
    };
    for (const Case& c : cases) {
        // Bold text is written first so that the second write has something to replace. If the old
        // text or its bold leaked through, the case without tags would not read back as 12 plain
        // characters.
        writeDecoratedText(edit_, OPEN_TAG "B" CLOSE_TAG "old text", nullptr, nullptr);
        writeDecoratedText(edit_, c.text, nullptr, nullptr);
        EXPECT_EQ(shownText(), c.shown) << c.text;
        EXPECT_EQ(shownFormats(), c.formats) << c.text;
    }
}

TEST_F(DecoratedTextTest, BracketsAreSetsOfCharactersAndPlainTextKeepsItsTags) {
    // "<<B>>" has two opening and two closing characters and "<-]" closes with the other member of
    // the set, yet none of them is shown. What remains is 4 bold characters and 5 plain ones.
    writeDecoratedText(edit_, "<<B>>bold<-]plain", "<", "]>");
    EXPECT_EQ(shownText(), u"boldplain");
    EXPECT_EQ(shownFormats(), repeated({{4, "auto/B"}, {5, "auto/"}}));

    setDialogItemText(parent_.handle(), kDecoratedItem, OPEN_TAG "B" CLOSE_TAG "kept", false);
    EXPECT_EQ(shownText(), u"\u3010B\u3011kept") << "not decorated: the tags are text";
    setDialogItemText(parent_.handle(), kDecoratedItem, "", true);
    EXPECT_EQ(shownText(), u"") << "an empty text clears the item";
}

TEST_F(DecoratedTextTest, RunsGoAtTheStartTheSelectionOrTheEnd) {
    // The calls are out of reading order on purpose: "mid" replaces the content, "end" goes behind
    // it and "go" in front. The colour here is a COLORREF and not the 0xRRGGBB of the tags, so
    // 0x0000FF reads back unswapped, and -1 leaves it automatic.
    writeFormattedRun(edit_, "mid", -1, -1, 0, kRunReplace);
    writeFormattedRun(edit_, "end", -1, 0x0000FF, 0, kRunAtEnd);
    writeFormattedRun(edit_, "go", 2, -1, pf::CFE_ITALIC, kRunAtStart);
    EXPECT_EQ(shownText(), u"gomidend");
    EXPECT_EQ(shownFormats(), repeated({{2, "auto/I"}, {3, "auto/"}, {3, "0000FF/"}}));
    // An empty range at 2 is a caret between "go" and "mid". It has to be set here because
    // shownFormats has just left the last character selected.
    pf::CHARRANGE inside{2, 2};
    pf::SendMessageA(edit_, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&inside));
    writeFormattedRun(edit_, "+", -1, -1, pf::CFE_BOLD, kRunAtSelection | kRunKeepFormat);
    EXPECT_EQ(shownText(), u"go+midend");
    EXPECT_EQ(shownFormats()[2], "auto/B");
    // INT_MIN has the sign bit set and no other. The mode asks for the end, yet "all" is the only
    // text left.
    writeFormattedRun(edit_, "all", -1, -1, INT_MIN, kRunAtEnd);
    EXPECT_EQ(shownText(), u"all") << "effects with the sign bit replace";
}

TEST_F(DecoratedTextTest, DefaultBracketsFollowTheMessageDialogCodePage) {
    const std::string open936 = decoratedPythonBytes("\\u3010", "gb2312");
    const std::string close936 = decoratedPythonBytes("\\u3011", "gb2312");
    // Without python3 the output is empty. Stopping here keeps the 936 case from comparing against
    // empty brackets.
    ASSERT_EQ(open936.size(), 2u) << "python3 writes GB2312";
    struct Case {
        int codePage;
        std::string open;
        std::string close;
    };
    // Code pages 0, 932 and 1252 share one pair of brackets, 936 has its own, and 949 has none,
    // which comes back as two empty strings.
    const Case cases[] = {{0, "\x81\x79", "\x81\x7A"},
                          {932, "\x81\x79", "\x81\x7A"},
                          {1252, "\x81\x79", "\x81\x7A"},
                          {936, open936, close936},
                          {949, "", ""}};
    for (const Case& c : cases) {
        setMessageDialogCodePage(c.codePage);
        // The strings start as "x" so that the empty result for 949 proves they were written and
        // not merely left alone.
        FCString open("x"), close("x");
        defaultBracket(0, open);
        defaultBracket(1, close);
        EXPECT_EQ(std::string(open.getText()), c.open) << c.codePage;
        EXPECT_EQ(std::string(close.getText()), c.close) << c.codePage;
    }

    setMessageDialogCodePage(936);
    // The bytes spell a bold tag, two characters, a "-" tag and two more characters, so both tags
    // must be found by their GB2312 brackets for the formats to come out as 2 bold and 2 plain.
    const std::string text = decoratedPythonBytes("\\u3010B\\u3011\\u7c97\\u4f53\\u3010-\\u3011\\u6b63\\u5e38", "gb2312");
    setDialogItemText(parent_.handle(), kDecoratedItem, text.c_str(), true);
    EXPECT_EQ(shownText(), u"\u7c97\u4f53\u6b63\u5e38");
    EXPECT_EQ(shownFormats(), repeated({{2, "auto/B"}, {2, "auto/"}}));
}

TEST_F(DecoratedTextTest, ACharacterFormatTakesOnlyAFaceThatFits) {
    const std::string longFace(40, 'F');
    // The call succeeds although the 40-byte face is dropped, and the size in the same call still
    // takes effect: 12 points are 240 twips, the unit of yHeight.
    EXPECT_TRUE(setDialogItemCharFormat(parent_.handle(), kDecoratedItem, pf::SCF_ALL, pf::CFM_FACE | pf::CFM_SIZE, 0,
                                        12, 0, 0, 0, longFace.c_str()));
    pf::CHARFORMATA format{};
    format.cbSize = sizeof format;
    pf::SendMessageA(edit_, pf::EM_GETCHARFORMAT, pf::SCF_DEFAULT, reinterpret_cast<pf::LPARAM>(&format));
    EXPECT_EQ(format.yHeight, 240);
    // A name of 31 letters is what a copy cut to the 32-byte field would leave, so this tells a
    // skipped face from a shortened one.
    EXPECT_STRNE(format.szFaceName, std::string(31, 'F').c_str()) << "a face of 32 bytes or more is not copied";
    EXPECT_TRUE(setDialogItemCharFormat(parent_.handle(), kDecoratedItem, pf::SCF_ALL, pf::CFM_FACE, 0, 0, 0, 0, 0,
                                        "IPAGothic"));
    pf::SendMessageA(edit_, pf::EM_GETCHARFORMAT, pf::SCF_DEFAULT, reinterpret_cast<pf::LPARAM>(&format));
    EXPECT_STREQ(format.szFaceName, "IPAGothic");
    // The parent has no child 4711, so there is no control to format and the call reports false.
    EXPECT_FALSE(setDialogItemCharFormat(parent_.handle(), 4711, pf::SCF_ALL, pf::CFM_SIZE, 0, 9, 0, 0, 0, nullptr));
}

// Links open only as web addresses or the program's own help files, read
// whole by their range.
TEST_F(DecoratedTextTest, OnlyWebAndHelpLinksOpen) {
    // The refused files really exist, so a refusal cannot come from a missing file. secret.htm
    // lies at the root of the drive, two levels above game/help, and run.exe lies inside the help
    // folder.
    pf::testing::TempDrive drive;
    drive.writeFile("game/game.exe", "");
    drive.writeFile("game/help/a/b.htm", "<p>help</p>");
    drive.writeFile("game/help/run.exe", "");
    drive.writeFile("secret.htm", "");
    pf::testing::ScopedProgramPath program(drive.hostPath("game/game.exe"));
    struct Case {
        const char* link;
        std::string opened;  // empty: nothing
    };
    // The two climbing links both end at secret.htm: from help two steps up reach the root, and
    // from help/a three do. The upper-case EXE shows that the extension is compared without regard
    // to case.
    const Case cases[] = {
        {"https://example.org/page", "https://example.org/page"},
        {"http://example.org/", "http://example.org/"},
        {"http://help/a/b.htm", drive.hostPath("game/help/a/b.htm")},
        {"file:///etc/passwd", ""},
        {"a.vbs", ""},
        {"https://example.org/x.EXE", ""},
        {"https://example.org/get.com", ""},
        {"http://help/run.exe", ""},
        {"javascript:alert(1)", ""},
        {"http://help/../../secret.htm", ""},
        {"http://help/a/../../../secret.htm", ""},
        {"mailto:someone@example.org", ""},
    };
    for (const Case& c : cases) {
        // The opener's record is shared between the cases, so it is emptied to leave only what
        // this link opens.
        pf::clearOpenedAddresses();
        EXPECT_EQ(openLinkChecked(c.link), !c.opened.empty()) << c.link;
        // The return value and the record must agree: a refused link gives false and an empty
        // list, an opened one gives true and exactly one address.
        const std::vector<std::string> expected = c.opened.empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{c.opened};
        EXPECT_EQ(pf::openedAddresses(), expected) << c.link;
    }
}

TEST_F(DecoratedTextTest, AClickedLinkIsReadWholeByItsRange) {
    // The link is 20 + 5000 = 5020 characters long, so reading it through a smaller fixed buffer
    // would cut it and fail the comparison below.
    const std::string link = "https://example.org/" + std::string(5000, 'a');
    setDialogItemText(parent_.handle(), kDecoratedItem, ("see " + link + " here").c_str(), false);
    pf::ENLINK notice{};
    notice.nmhdr = pf::NMHDR{edit_, kDecoratedItem, pf::EN_LINK};
    notice.msg = pf::WM_LBUTTONDOWN;
    // "see " takes positions 0 to 3, so the link runs from 4 up to, but not including, 5024.
    notice.chrg = pf::CHARRANGE{4, static_cast<pf::LONG>(4 + link.size())};
    pf::clearOpenedAddresses();
    EXPECT_TRUE(openRichEditLinkOf(parent_.handle(), kDecoratedItem, kDecoratedItem, &notice.nmhdr));
    EXPECT_EQ(pf::openedAddresses(), std::vector<std::string>{link});

    notice.msg = pf::WM_MOUSEMOVE;
    EXPECT_FALSE(openRichEditLink(parent_.handle(), kDecoratedItem, &notice)) << "only a click opens";
    notice.msg = pf::WM_LBUTTONDOWN;
    EXPECT_FALSE(openRichEditLinkOf(parent_.handle(), kDecoratedItem, 945, &notice.nmhdr)) << "another item";
    // The count is still the one from the first click, so the two refused calls opened nothing on
    // the side.
    EXPECT_EQ(pf::openedAddresses().size(), 1u);
}

}  // namespace
