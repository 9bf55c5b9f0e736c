// Cursors: the file reader against files ImageMagick writes and animated
// cursors built here, hostile files, and the handles and the choice.
#include "platform/windows/Cursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/LastError.h"
#include "platform/system/Resources.h"
#include "platform/windows/WindowMessages.h"
#include "platform/windows/detail/CursorShape.h"
#include "platform/testing/LargestAllocation.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TempDrive;

// Copies the characters one for one, so zero bytes inside the string survive; the length comes
// from the string, not from a terminator.
std::vector<pf::BYTE> bytesOf(const std::string& text) { return std::vector<pf::BYTE>(text.begin(), text.end()); }

// Appends the value low byte first, the order that icon, cursor and RIFF files use: 36 becomes 24
// 00 00 00 in hex. The mask keeps each shifted part within one byte before the cast.
void put32(std::string& out, pf::DWORD value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Builds one RIFF chunk: four characters of id, a 32-bit size, the body. Exactly four characters
// are read from `id`, which is why "seq " carries its trailing space.
std::string chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    put32(out, static_cast<pf::DWORD>(body.size()));
    out += body;
    // RIFF chunks start on even offsets, so an odd body gets one zero byte. The size field written
    // above leaves that byte out: a 5-byte body says 5 and takes 14 bytes in all.
    if (body.size() % 2 != 0) out.push_back('\0');
    return out;
}

// An animated cursor of the frames (cursor files), shown in `sequence`
// with `rates` (both optional when empty).
std::string animatedCursor(const std::vector<std::string>& frames, const std::vector<pf::DWORD>& sequence,
                           const std::vector<pf::DWORD>& rates, pf::DWORD declaredFrames, pf::DWORD flags = 1) {
    std::string header;
    // Without a sequence there is one step per announced frame. `declaredFrames` is kept apart
    // from `frames.size()` so that a test can announce 3 frames and deliver 2.
    const pf::DWORD steps = sequence.empty() ? declaredFrames : static_cast<pf::DWORD>(sequence.size());
    // Nine values of 4 bytes make the 36-byte header, whose first value is its own size. The 6 is
    // the default rate, which applies when there is no rate chunk; flag 1 says that the frames are
    // whole cursor files, 0 that they are raw.
    for (pf::DWORD value : {36u, declaredFrames, steps, 0u, 0u, 0u, 0u, 6u, flags}) put32(header, value);
    std::string body = "ACON" + chunk("anih", header);
    if (!rates.empty()) {
        std::string r;
        for (pf::DWORD v : rates) put32(r, v);
        body += chunk("rate", r);
    }
    if (!sequence.empty()) {
        std::string s;
        for (pf::DWORD v : sequence) put32(s, v);
        body += chunk("seq ", s);
    }
    // The frames sit inside a LIST chunk whose body opens with the list type "fram", just as the
    // body of the outer RIFF chunk opens with "ACON".
    std::string list = "fram";
    for (const std::string& frame : frames) list += chunk("icon", frame);
    body += chunk("LIST", list);
    return chunk("RIFF", body);
}

class CursorFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The letter fixes the paths in the tests: what hostPath("red.cur") names for the shell is
        // U:\red.cur for the loader. The commands are joined with &&, so the result is 0 only if
        // all of them succeed, including the PNGs that the later steps read.
        folder_ = new TempDrive('U');
        // A red square on a transparent ground, 32-bit with alpha; a blue
        // field that ImageMagick stores with a two-colour palette.
        ASSERT_EQ(std::system(("convert -size 32x32 xc:none -fill red -draw 'rectangle 4,4 19,19' " +
                               folder_->hostPath("red.png") + " >/dev/null 2>&1 && convert " +
                               folder_->hostPath("red.png") + " " + folder_->hostPath("red.cur") +
                               " >/dev/null 2>&1 && convert -size 16x16 xc:blue " + folder_->hostPath("blue.png") +
                               " >/dev/null 2>&1 && convert " + folder_->hostPath("blue.png") + " " +
                               folder_->hostPath("blue.cur") + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    static std::string file(const char* name) { return folder_->readFile(name); }

    static TempDrive* folder_;
};

TempDrive* CursorFiles::folder_ = nullptr;

TEST_F(CursorFiles, ImageMagickCursorsAreRead) {
    const std::vector<pf::BYTE> red = bytesOf(file("red.cur"));
    std::optional<pf::detail::CursorShape> shape = pf::detail::readCursorFile(red.data(), red.size());
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->frames.size(), 1u);
    const pf::detail::CursorImage& image = shape->frames[0];
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    // Pixels are 0xAARRGGBB, row after row from the top. The bitmap in the file runs from the
    // bottom up, so this also checks the flip: unflipped, row 10 would show row 31 - 10 = 21,
    // which lies below the square's last row, 19.
    EXPECT_EQ(image.pixels[10 * 32 + 10], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[0] >> 24, 0u);
    EXPECT_EQ(image.pixels[25 * 32 + 25] >> 24, 0u);
    // ImageMagick writes an icon directory: the hot spot is the centre.
    EXPECT_EQ(image.hotspot.x, 16);
    EXPECT_EQ(image.hotspot.y, 16);

    const std::vector<pf::BYTE> blue = bytesOf(file("blue.cur"));
    shape = pf::detail::readCursorFile(blue.data(), blue.size());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->frames[0].width, 16);
    EXPECT_EQ(shape->frames[0].pixels[5 * 16 + 7], 0xFF0000FFu);

    // As a cursor directory, the entry's hot spot counts.
    std::vector<pf::BYTE> cursor = red;
    // Byte 2 is the directory's type, 1 for icons and 2 for cursors. The entry starts at byte 6,
    // and its bytes 4 and 6, here 10 and 12, are the low bytes of the hot spot's x and y. In an
    // icon the same places hold the planes and the bit count.
    cursor[2] = 2;
    cursor[10] = 3;
    cursor[12] = 5;
    shape = pf::detail::readCursorFile(cursor.data(), cursor.size());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->frames[0].hotspot.x, 3);
    EXPECT_EQ(shape->frames[0].hotspot.y, 5);

    const pf::HCURSOR loaded = pf::LoadCursorFromFileA("U:\\red.cur");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(pf::DestroyCursor(loaded), 0);
    // Clearing the error first makes sure that the code read below comes from this call and not
    // from an earlier one.
    pf::SetLastError(0);
    EXPECT_EQ(pf::LoadCursorFromFileA("U:\\missing.cur"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_NOT_FOUND);
}

TEST_F(CursorFiles, AnimatedCursorsKeepTheirStepsAndRates) {
    const std::string red = file("red.cur");
    const std::string blue = file("blue.cur");
    const std::string ani = animatedCursor({red, blue}, {0, 1, 0}, {10, 20, 30}, 2);
    std::optional<pf::detail::CursorShape> shape =
        pf::detail::readCursorFile(reinterpret_cast<const pf::BYTE*>(ani.data()), ani.size());
    ASSERT_TRUE(shape);
    ASSERT_EQ(shape->frames.size(), 2u);
    EXPECT_EQ(shape->frames[1].width, 16);
    // Three steps over two frames: frame 0 is stored once and shown twice. Rates belong to steps,
    // not to frames, so there are three of them too.
    EXPECT_EQ(shape->sequence, (std::vector<pf::DWORD>{0, 1, 0}));
    EXPECT_EQ(shape->rates, (std::vector<pf::DWORD>{10, 20, 30}));

    // Without a sequence and rates: each frame in turn at the header's rate.
    const std::string plain = animatedCursor({red, blue}, {}, {}, 2);
    shape = pf::detail::readCursorFile(reinterpret_cast<const pf::BYTE*>(plain.data()), plain.size());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->sequence, (std::vector<pf::DWORD>{0, 1}));
    EXPECT_EQ(shape->rates, (std::vector<pf::DWORD>{6, 6}));

    folder_->writeFile("walk.ani", ani);
    const pf::HCURSOR loaded = pf::LoadCursorFromFileA("U:\\walk.ani");
    ASSERT_NE(loaded, nullptr);
    pf::DestroyCursor(loaded);
}

TEST_F(CursorFiles, DamagedFilesAreRefused) {
    const std::string red = file("red.cur");
    const std::string blue = file("blue.cur");
    const std::string ani = animatedCursor({red, blue}, {0, 1, 0}, {10, 20, 30}, 2);
    std::vector<std::string> bad;
    // Cut anywhere: the directory, the image header, the pixels, the mask.
    for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{20}, std::size_t{30}, std::size_t{100},
                               red.size() - 1})
        bad.push_back(red.substr(0, length));
    // 12 bytes end right after "ACON". The header chunk runs from 12 to 56, the rate chunk to 76
    // and the sequence chunk to 96, so 40 cuts the header and 80 the sequence chunk's size field.
    for (std::size_t length : {std::size_t{12}, std::size_t{40}, std::size_t{80}, ani.size() / 2, ani.size() - 2})
        bad.push_back(ani.substr(0, length));
    std::string offset = red;
    // Byte 18 is the low byte of the entry's image offset, at 6 + 12. It goes from 22 to 127, so
    // that offset plus size runs past the end of the file.
    offset[18] = '\x7F';  // the image lies beyond the file
    bad.push_back(offset);
    std::string count = red;
    // 65535 entries of 16 bytes would need about 1 MB of directory.
    count[4] = '\xFF';
    count[5] = '\xFF';  // more directory entries than the file holds
    bad.push_back(count);
    std::string side = red;
    // The image starts at 22, after the directory and its one entry, and its width is the 32-bit
    // value 4 bytes in: 00 10 reads as 0x1000.
    side[22 + 4] = '\x00';
    side[22 + 5] = '\x10';  // 4096 pixels wide
    bad.push_back(side);
    bad.push_back(animatedCursor({red, blue}, {0, 2}, {}, 2));         // a step names a missing frame
    bad.push_back(animatedCursor({red, blue}, {0, 1}, {}, 3));         // fewer frames than announced
    bad.push_back(animatedCursor({red, blue}, {0, 1}, {5}, 2));        // fewer rates than steps
    bad.push_back(animatedCursor({red, blue}, {0, 1}, {}, 2, 0));      // raw frames
    bad.push_back(animatedCursor({red, "junk"}, {0, 1}, {}, 2));       // a frame that is no cursor
    // The number in the message is the order of the pushes above: 0 to 5 are the cut red files, 6
    // to 10 the cut animated ones, 11 to 13 the changed fields and 14 to 18 the built animations.
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(pf::detail::readCursorFile(reinterpret_cast<const pf::BYTE*>(bad[i].data()), bad[i].size()))
            << "case " << i;
    }
    // Entry 3 is the red file cut to 30 bytes, so a new case must not be pushed ahead of it. The
    // file exists but cannot be read as a cursor, hence a different error from that of a missing
    // file.
    folder_->writeFile("cut.cur", bad[3]);
    pf::SetLastError(0);
    EXPECT_EQ(pf::LoadCursorFromFileA("U:\\cut.cur"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_INVALID);
}

// An icon file of one entry holding a PNG of one pixel whose last chunk
// is `tail`: its 4-byte length, its type and what follows.
std::string pngIcon(const std::string& tail) {
    // The 8-byte signature and a whole IHDR chunk of 25 bytes: length, type, 13 bytes of data and
    // checksum. The text is full of zero bytes, so its length must come from sizeof, less the
    // terminator.
    static const char kHeader[] =
        "\x89PNG\r\n\x1A\n"
        "\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89";
    const std::string png = std::string(kHeader, sizeof kHeader - 1) + tail;
    // Type 1 (icon) and one entry: 1 by 1 pixel, one plane, 32 bits. The image's size and its
    // offset, 22 = 6 + 16, complete the entry.
    std::string file("\0\0\x01\0\x01\0", 6);
    file += std::string("\x01\x01\0\0\x01\0\x20\0", 8);
    put32(file, static_cast<pf::DWORD>(png.size()));
    put32(file, 22);
    return file + png;
}

// A chunk that claims more bytes than the file holds is refused before
// libpng sizes anything from it, at once and without a large block.
TEST_F(CursorFiles, PngChunksBeyondTheFileAreRefused) {
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {
        {"text of nearly 2 GB", std::string("\x7F\xFF\xFF\xF0tEXtab\0", 11)},
        {"text of 4 GB", std::string("\xFF\xFF\xFF\xF0tEXtab\0", 11)},
        {"a chunk one byte longer than the file", std::string("\0\0\0\x04tEXtab\0\0\0\0\0", 15)},
        {"a chunk cut in its header", std::string("\0\0\0", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string icon = pngIcon(c.tail);
        // Declared after the icon is built and before both readings, so that the limit of 1 MiB
        // below covers the direct reader and the loader alike.
        pf::testing::LargestAllocation largest;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(pf::detail::readCursorFile(reinterpret_cast<const pf::BYTE*>(icon.data()), icon.size()));
        folder_->writeFile("long.ico", icon);
        pf::SetLastError(0);
        EXPECT_EQ(pf::LoadCursorFromFileA("U:\\long.ico"), nullptr);
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_FILE_INVALID);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_LT(largest.bytes(), std::size_t{1} << 20);
    }
    // 22 bytes of directory, 33 of signature and IHDR and 11 of tail: confirms that the lengths
    // given by hand for strings with zero bytes are right.
    EXPECT_EQ(pngIcon(cases[0].tail).size(), 66u);

    // ImageMagick keeps a 256-pixel icon as PNG: whole chunks pass.
    ASSERT_EQ(std::system(("convert -size 256x256 xc:red " + folder_->hostPath("big.ico") + " >/dev/null 2>&1").c_str()),
              0);
    const std::vector<pf::BYTE> big = bytesOf(file("big.ico"));
    const std::optional<pf::detail::CursorShape> shape = pf::detail::readCursorFile(big.data(), big.size());
    ASSERT_TRUE(shape);
    // The directory keeps each side in one byte, where 0 stands for 256, so this also covers that
    // case.
    EXPECT_EQ(shape->frames[0].width, 256);
    EXPECT_EQ(shape->frames[0].pixels[100], 0xFFFF0000u);
}

TEST_F(CursorFiles, IconsFromResourcesAndWindows) {
    // A module of the test's own: its resources go with it.
    const auto module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7E57});
    // The resource is the complete icon file, directory and image together, filed under number 7.
    // Below, the number travels in the name pointer, as Windows does for numbered resources.
    pf::addResource(module, pf::RT_GROUP_ICON, 7, bytesOf(file("red.cur")));
    const pf::HICON icon = pf::LoadIconA(module, reinterpret_cast<const char*>(std::uintptr_t{7}));
    ASSERT_NE(icon, nullptr);
    // Loading the same resource again gives the same handle, while a number that was not added
    // gives null.
    EXPECT_EQ(pf::LoadIconA(module, reinterpret_cast<const char*>(std::uintptr_t{7})), icon);
    EXPECT_EQ(pf::LoadIconA(module, reinterpret_cast<const char*>(std::uintptr_t{8})), nullptr);
    EXPECT_EQ(pf::detail::cursorShape(icon)->frames[0].width, 32);
    const pf::HICON application = pf::LoadIconA(nullptr, pf::IDI_APPLICATION);
    ASSERT_NE(application, nullptr);
    EXPECT_NE(application, pf::LoadCursorA(nullptr, pf::IDC_ARROW));

    pf::testing::TestWindow window(pf::WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
    // WM_SETICON answers with the icon it replaces, here none. The big and the small icon are
    // separate, so the small one is still unset afterwards.
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_SETICON, pf::ICON_BIG, reinterpret_cast<pf::LPARAM>(icon)), 0);
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_GETICON, pf::ICON_BIG, 0), reinterpret_cast<pf::LRESULT>(icon));
    EXPECT_EQ(pf::SendMessageA(window.handle(), pf::WM_GETICON, pf::ICON_SMALL, 0), 0);
    // Shared icons stay.
    EXPECT_EQ(pf::DestroyIcon(icon), 0);
    pf::removeResources(module);
}

TEST(Cursor, HandlesAndTheChoice) {
    const pf::HCURSOR arrow = pf::LoadCursorA(nullptr, pf::IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(pf::LoadCursorA(nullptr, pf::IDC_ARROW), arrow);
    const pf::HCURSOR wait = pf::LoadCursorA(nullptr, pf::IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(pf::LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{32647})), nullptr);
    EXPECT_EQ(pf::LoadCursorA(nullptr, "arrow"), nullptr);

    // The current cursor outlives the test, so the one found here is put back at the end.
    // SetCursor returns the previous cursor, which the next calls rely on.
    const pf::HCURSOR before = pf::SetCursor(wait);
    EXPECT_EQ(pf::GetCursor(), wait);
    EXPECT_EQ(pf::SetCursor(arrow), wait);
    // 32512 is the number behind IDC_ARROW, so the chosen shape is traced back to the system
    // cursor it came from.
    EXPECT_EQ(pf::detail::currentCursor().shape->systemId, 32512);
    // System cursors are shared and stay.
    EXPECT_EQ(pf::DestroyCursor(arrow), 0);
    EXPECT_EQ(pf::GetCursor(), arrow);

    // A destroyed handle is refused and changes nothing.
    EXPECT_EQ(pf::SetCursor(reinterpret_cast<pf::HCURSOR>(std::uintptr_t{0x1234})), nullptr);
    EXPECT_EQ(pf::GetCursor(), arrow);

    // ShowCursor returns the new display count. The expected values need a count of 0 on entry,
    // and two hides matched by two shows leave it at 0 for other tests.
    EXPECT_EQ(pf::ShowCursor(pf::FALSE), -1);
    EXPECT_EQ(pf::ShowCursor(pf::FALSE), -2);
    EXPECT_EQ(pf::ShowCursor(pf::TRUE), -1);
    EXPECT_EQ(pf::ShowCursor(pf::TRUE), 0);
    pf::SetCursor(before);
}

TEST(Cursor, TheDefaultProcessingSetsTheClassCursor) {
    const pf::HCURSOR hand = pf::LoadCursorA(nullptr, pf::IDC_HAND);
    pf::WNDCLASSA c{};
    // With the default procedure as the window's own, the messages sent below reach the processing
    // under test directly.
    c.lpfnWndProc = pf::DefWindowProcA;
    c.hCursor = hand;
    c.lpszClassName = "CursorTestHand";
    pf::RegisterClassA(&c);
    const pf::HWND window = pf::CreateWindowExA(0, "CursorTestHand", "", pf::WS_POPUP | pf::WS_CAPTION, 0, 0, 100, 100,
                                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Clearing the cursor first means that the hand found afterwards was set by the message.
    pf::SetCursor(nullptr);
    // The low word of the last argument says which part of the window was hit, the high word which
    // mouse message caused it. The hit is handed in, so the test does not depend on where the
    // pointer is.
    EXPECT_NE(pf::SendMessageA(window, pf::WM_SETCURSOR, reinterpret_cast<pf::WPARAM>(window),
                               pf::MAKELPARAM(static_cast<pf::WORD>(pf::HTCLIENT), pf::WM_MOUSEMOVE)),
              0);
    EXPECT_EQ(pf::GetCursor(), hand);
    // Over the caption: the arrow.
    pf::SendMessageA(window, pf::WM_SETCURSOR, reinterpret_cast<pf::WPARAM>(window),
                     pf::MAKELPARAM(static_cast<pf::WORD>(pf::HTCAPTION), pf::WM_MOUSEMOVE));
    EXPECT_EQ(pf::GetCursor(), pf::LoadCursorA(nullptr, pf::IDC_ARROW));
    pf::DestroyWindow(window);
}

}  // namespace
