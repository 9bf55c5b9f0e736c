/*
 * Drives a read-only, multiline rich edit control through window messages, as a program would, and
 * checks text, character formats and link notices. The fixture makes a parent window and the
 * control inside it; the parent's handler copies the link notices it receives into a list the
 * tests read. The helpers wrap the message records, and several of them move the control's
 * selection, so the order of calls within a test matters.
 */
#include "platform/controls/RichEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

class RichEditTest : public ::testing::Test {
protected:
    RichEditTest()
        : parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 300}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      // The record behind lParam belongs to the sender, so it is copied whole. The
                      // code is checked first, because only a link notice may be read as an
                      // ENLINK.
                      if (message == pf::WM_NOTIFY && reinterpret_cast<const pf::NMHDR*>(lParam)->code == pf::EN_LINK)
                          links_.push_back(*reinterpret_cast<const pf::ENLINK*>(lParam));
                      return std::nullopt;
                  }) {
        edit_ = pf::CreateWindowExA(0, pf::MSFTEDIT_CLASS, "",
                                    pf::WS_CHILD | pf::WS_VISIBLE | pf::ES_MULTILINE | pf::ES_READONLY, 0, 0, 300, 200,
                                    parent_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{944}), nullptr, nullptr);
    }
    // With the default flags the whole text is replaced; ST_SELECTION replaces only what is
    // selected at the time.
    void setText(const char* text, pf::UINT codePage, pf::DWORD flags = pf::ST_DEFAULT) {
        pf::SETTEXTEX settings{flags, codePage};
        pf::SendMessageA(edit_, pf::EM_SETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings), reinterpret_cast<pf::LPARAM>(text));
    }
    // The buffer is filled with 'x' and is larger than the size told to the control, so the zero
    // found at the returned length must have been written by the control. The length leaves that
    // terminator out.
    std::string getText(pf::UINT codePage, pf::DWORD flags, pf::DWORD size = 256) {
        std::vector<char> buffer(size + 8, 'x');
        pf::GETTEXTEX settings{size, flags, codePage, nullptr, nullptr};
        const auto n = pf::SendMessageA(edit_, pf::EM_GETTEXTEX, reinterpret_cast<pf::WPARAM>(&settings),
                                        reinterpret_cast<pf::LPARAM>(buffer.data()));
        EXPECT_EQ(buffer[static_cast<std::size_t>(n)], '\0');
        return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    void select(pf::LONG from, pf::LONG to) {
        pf::CHARRANGE range{from, to};
        pf::SendMessageA(edit_, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&range));
    }
    // Selects the one character at this position to read its format, and leaves it selected. A
    // test that needs another selection afterwards must set it again.
    pf::CHARFORMAT2A formatAt(pf::LONG at) {
        select(at, at + 1);
        pf::CHARFORMAT2A format{};
        format.cbSize = sizeof format;
        pf::SendMessageA(edit_, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
        return format;
    }

    // Declared before the parent window, so it is built first and destroyed last; the window's
    // handler can append to it throughout the window's life.
    std::vector<pf::ENLINK> links_;
    TestWindow parent_;
    pf::HWND edit_ = nullptr;
};

TEST_F(RichEditTest, TextsGoInAndOutInACodePage) {
    setText("\x93\xfa\x96\x7b\r\nline", 932);  // 日本 CR LF line
    EXPECT_EQ(getText(932, pf::GT_USECRLF), "\x93\xfa\x96\x7b\r\nline");
    EXPECT_EQ(getText(932, pf::GT_DEFAULT), "\x93\xfa\x96\x7b\rline") << "one break character";
    EXPECT_EQ(getText(936, pf::GT_DEFAULT), pf::fromUtf8(936, "日本\rline").value());
    // Four bytes less the terminator leave three: one double-byte character fits, and half of the
    // second is not written.
    EXPECT_EQ(getText(932, pf::GT_USECRLF, 4), "\x93\xfa") << "whole characters within cb, the terminator included";
    EXPECT_EQ(getText(932, pf::GT_USECRLF, 1), "");
    // Positions count characters: a double-byte character is one.
    select(1, 3);
    // The characters are 日 at 0, 本 at 1, the break at 2 and "line" from 3, so 1 to 3 covers 本 and
    // the break.
    EXPECT_EQ(getText(932, pf::GT_SELECTION), "\x96\x7b\r");
    char selected[16];
    // This message writes the break as CR LF: two bytes for 本 and two for the break make 4, the
    // terminator not counted.
    EXPECT_EQ(pf::SendMessageA(edit_, pf::EM_GETSELTEXT, 0, reinterpret_cast<pf::LPARAM>(selected)), 4);
    EXPECT_STREQ(selected, "\x96\x7b\r\n");
    // The selection 1 to 3 still stands, so X takes the place of 本 and the break, which joins the
    // two lines.
    setText("X", 932, pf::ST_SELECTION);
    EXPECT_EQ(getText(932, pf::GT_DEFAULT), "\x93\xfa" "Xline");
    const std::u16string wide = u"wide";
    setText(reinterpret_cast<const char*>(wide.c_str()), pf::CP_UTF16);
    EXPECT_EQ(getText(1252, pf::GT_DEFAULT), "wide");
    char plain[16];
    pf::GetWindowTextA(edit_, plain, sizeof plain);
    EXPECT_STREQ(plain, "wide");
}

TEST_F(RichEditTest, CharacterFormatsApplyToTheSelection) {
    setText("Error details", 1252);
    select(0, 5);
    pf::CHARFORMATA red{};
    // cbSize tells the control which record it is given: 60 bytes for the older one, 84 for the
    // longer one used below.
    red.cbSize = 60;
    red.dwMask = pf::CFM_COLOR | pf::CFM_BOLD;
    red.dwEffects = pf::CFE_BOLD;
    red.crTextColor = 0x0000FF;
    EXPECT_TRUE(pf::SendMessageA(edit_, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&red)));
    EXPECT_EQ(formatAt(0).crTextColor, 0x0000FFu);
    // Position 4 is the last character of "Error" and 6 the first of "details". Setting a colour
    // clears the automatic colour flag, which the untouched text keeps.
    EXPECT_EQ(formatAt(4).dwEffects & (pf::CFE_BOLD | pf::CFE_AUTOCOLOR), pf::CFE_BOLD);
    EXPECT_EQ(formatAt(6).dwEffects & (pf::CFE_BOLD | pf::CFE_AUTOCOLOR), pf::CFE_AUTOCOLOR);
    // The 84-byte record carries the weight; a face is cut to its 32 bytes.
    pf::CHARFORMAT2A heavy{};
    heavy.cbSize = 84;
    heavy.dwMask = pf::CFM_WEIGHT | pf::CFM_FACE | pf::CFM_SIZE;
    heavy.wWeight = 800;
    heavy.yHeight = 180;
    std::memset(heavy.szFaceName, 'F', sizeof heavy.szFaceName);  // no terminator
    EXPECT_TRUE(pf::SendMessageA(edit_, pf::EM_SETCHARFORMAT, pf::SCF_ALL, reinterpret_cast<pf::LPARAM>(&heavy)));
    const pf::CHARFORMAT2A read = formatAt(8);
    EXPECT_EQ(read.wWeight, 800);
    EXPECT_EQ(read.yHeight, 180);
    // The 32 bytes have to hold a terminator too, so 31 letters come back.
    EXPECT_EQ(std::string(read.szFaceName), std::string(31, 'F'));
    pf::CHARFORMATA wrong{};
    wrong.cbSize = 52;
    EXPECT_FALSE(pf::SendMessageA(edit_, pf::EM_SETCHARFORMAT, pf::SCF_ALL, reinterpret_cast<pf::LPARAM>(&wrong)));
    // A format set on an empty selection is the one typed text would take;
    // a replaced text takes it too.
    select(0, 0);
    // The bold effect is still set in the record, but only what the mask names is applied.
    red.dwMask = pf::CFM_COLOR;
    red.crTextColor = 0x00C000;
    pf::SendMessageA(edit_, pf::EM_SETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&red));
    setText("green", 1252);
    EXPECT_EQ(formatAt(2).crTextColor, 0x00C000u);
}

TEST_F(RichEditTest, LinksAreFoundAndOnlyReported) {
    pf::SendMessageA(edit_, pf::EM_AUTOURLDETECT, 1, 0);
    // The message answers with the previous mask, so 0 shows that link notices were off until now.
    EXPECT_EQ(pf::SendMessageA(edit_, pf::EM_SETEVENTMASK, 0, pf::ENM_LINK), 0);
    setText("see http://help/index.html now", 1252);
    // Where the link lies: find a point over it from the layout.
    std::vector<pf::ENLINK> seen;
    // Clicks along the first line in steps of three pixels and stops at the first notice, so the
    // test needs no knowledge of the font's widths.
    for (int x = 0; x < 300 && links_.empty(); x += 3)
        pf::SendMessageA(edit_, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(static_cast<pf::WORD>(x), 8));
    ASSERT_FALSE(links_.empty());
    EXPECT_EQ(links_[0].msg, pf::WM_LBUTTONDOWN);
    // "see " takes positions 0 to 3 and the address has 22 characters, so the range is 4 up to,
    // but not including, 26.
    EXPECT_EQ(links_[0].chrg.cpMin, 4);
    EXPECT_EQ(links_[0].chrg.cpMax, 26);
    pf::SendMessageA(edit_, pf::EM_EXSETSEL, 0, reinterpret_cast<pf::LPARAM>(&links_[0].chrg));
    char link[64];
    pf::SendMessageA(edit_, pf::EM_GETSELTEXT, 0, reinterpret_cast<pf::LPARAM>(link));
    EXPECT_STREQ(link, "http://help/index.html");
    // A very long link is cut so that its text stays within 1,024 bytes.
    setText(("http://" + std::string(3000, 'a')).c_str(), 1252);
    // Earlier notices are dropped so that the count below is that of the next click alone.
    links_.clear();
    pf::SendMessageA(edit_, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(10, 8));
    ASSERT_EQ(links_.size(), 1u);
    // Strictly below 1,024, which leaves a byte for the terminator.
    EXPECT_LT(links_[0].chrg.cpMax - links_[0].chrg.cpMin, 1024);
}

}  // namespace
