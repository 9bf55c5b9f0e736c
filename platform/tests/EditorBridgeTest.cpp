// The editor bridge: the socket that exists only in an editor mode and only
// for this user, the editor's links with their texts on the clipboard, and
// what the game sends the editor's stand-in window, answers included.
#include "platform/bridge/EditorBridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/bridge/detail/EditorPeerOverride.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Window.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/TestWindow.h"

namespace {

namespace fs = std::filesystem;
using platform::EditorBridge;
using platform::MonitorFrame;
using platform::testing::serveUntil;
using platform::testing::TestWindow;
using Client = platform::testing::MonitorClient;

// Reads a registered format as text. A clipboard that cannot be opened gives "<busy>", while a
// format that is not there gives an empty string, so a test can tell the two apart.
std::string clipboardText(pf::HWND owner, const char* format) {
    std::string text;
    if (!pf::OpenClipboard(owner)) return "<busy>";
    if (const pf::HGLOBAL block = pf::GetClipboardData(pf::RegisterClipboardFormatA(format))) {
        const auto* bytes = static_cast<const char*>(pf::GlobalLock(block));
        // The length stops at the first zero or at the end of the block, so a block without a
        // terminator is not read past its end.
        text.assign(bytes, ::strnlen(bytes, pf::GlobalSize(block)));
        // The block still belongs to the clipboard, so it is unlocked but not freed.
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return text;
}

void putOnClipboard(pf::HWND owner, pf::UINT format, const std::string& bytes) {
    ASSERT_TRUE(pf::OpenClipboard(owner));
    pf::EmptyClipboard();
    const pf::HGLOBAL block = pf::GlobalAlloc(pf::GMEM_MOVEABLE, bytes.size());
    std::memcpy(pf::GlobalLock(block), bytes.data(), bytes.size());
    pf::GlobalUnlock(block);
    // Once set, the block belongs to the clipboard, so nothing here frees it.
    pf::SetClipboardData(format, block);
    pf::CloseClipboard();
}

class EditorBridgeTest : public testing::Test {
protected:
    // The game's frame window: records each editor link with the exchange
    // text on the clipboard at that moment, and answers 12345.
    std::optional<pf::LRESULT> game(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        if (message != EditorBridge::kEditorLink) return std::nullopt;
        // The clipboard is read while the message is still being handled, which shows that the
        // text was in place before the link was delivered.
        links_.push_back({wParam, lParam, clipboardText(hwnd, "PelorinSendResident")});
        return 12345;
    }

    struct Link {
        pf::WPARAM code;
        pf::LPARAM argument;
        std::string text;
    };

    EditorBridgeTest() {
        // The clipboard outlives each test.
        if (pf::OpenClipboard(window_.handle())) {
            pf::EmptyClipboard();
            pf::CloseClipboard();
        }
    }

    std::unique_ptr<EditorBridge> start() { return EditorBridge::startIfEditorMode(window_.handle(), 1); }

    platform::testing::ScopedMonitorRuntime runtime_{false};
    // links_ is declared before the window because the window's handler appends to it, so it must
    // exist first and go last.
    std::vector<Link> links_;
    TestWindow window_{pf::WS_POPUP, {0, 0, 10, 10}, nullptr,
                       [this](pf::HWND h, pf::UINT m, pf::WPARAM w, pf::LPARAM l) { return game(h, m, w, l); }};
};

TEST_F(EditorBridgeTest, TheSocketIsTheUsersAloneAndOnlyInAnEditorMode) {
    // Mode 0 is no editor mode: no bridge comes back and not even the folder for the socket is
    // made.
    EXPECT_EQ(EditorBridge::startIfEditorMode(window_.handle(), 0), nullptr);
    EXPECT_FALSE(fs::exists(fs::path(runtime_.folder()) / "vantrel"));
    for (int mode : {1, 2}) {
        auto bridge = EditorBridge::startIfEditorMode(window_.handle(), mode);
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->socketPath(),
                  (fs::path(runtime_.folder()) / "vantrel" / ("editor-" + std::to_string(::getpid()))).string());
        struct stat info {};
        // The socket gives only its owner access, and so does its folder. The process number in
        // the name keeps two running games apart.
        ASSERT_EQ(::stat(bridge->socketPath().c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat((fs::path(runtime_.folder()) / "vantrel").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // The path is copied because the bridge is destroyed on the next line, and the socket file
        // has to vanish with it.
        const std::string path = bridge->socketPath();
        bridge.reset();
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST_F(EditorBridgeTest, EditorLinksPutTheirTextOnTheClipboardAndAnswer) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    Client editor(bridge->socketPath());
    ASSERT_TRUE(editor.connected());

    const std::string position = "0,1,CG,120,-40\r\n1,12,3,0";
    // The frame's fields are 32 bits wide, so -3 travels as 0xFFFFFFFD. The window must get it
    // back as the signed value -3.
    editor.send({0x8006, 17, static_cast<std::uint32_t>(-3), EditorBridge::packText("PelorinSendResident", position)});
    MonitorFrame answer;
    ASSERT_TRUE(editor.takeFrame(answer));
    // The answer repeats the link's message number and carries the window's result in wParam.
    EXPECT_EQ(answer.message, 0x8006u);
    EXPECT_EQ(answer.wParam, 12345u);
    ASSERT_EQ(links_.size(), 1u);
    EXPECT_EQ(links_[0].code, 17u);
    EXPECT_EQ(links_[0].argument, -3);
    EXPECT_EQ(links_[0].text, position);

    // A link without a text leaves the clipboard as it is; a text without
    // its format's name and frames of other kinds reach nobody.
    editor.send({0x8006, 5, 0, std::string("PelorinSendResident", 19)});
    // The 19 bytes sent just before are the format's name without its closing zero, so nothing
    // marks where a text would begin.
    editor.send({0x0010, 0, 0, {}});
    editor.send({0x8015, 12346, 0, {}});
    // Frames are handled in order, so the answer to this valid link shows that the three before it
    // are done with. Two recorded links in all mean that none of those three was passed on.
    editor.send({0x8006, 128, 0, {}});
    ASSERT_TRUE(editor.takeFrame(answer));
    ASSERT_EQ(links_.size(), 2u);
    EXPECT_EQ(links_[1].code, 128u);
    // The text is still the one from the first link, because this link brought none.
    EXPECT_EQ(links_[1].text, position);
    EXPECT_TRUE(pf::IsWindow(window_.handle()));
}

TEST_F(EditorBridgeTest, AnEditorProgramOfItsOwnLinksAndHearsTheAnswer) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    // python3 as the editor program: one link with a position text, then
    // the answer's message and value.
    const std::string script =
        "import socket,struct,sys\n"
        "s=socket.socket(socket.AF_UNIX);s.settimeout(90);s.connect(sys.argv[1])\n"
        "d=b'PelorinSendResident\\x00' + b'0,1,CG,5,6'\n"
        "s.sendall(struct.pack('<4I',0x8006,17,9,len(d))+d)\n"
        "h=b''\n"
        "while len(h)<16:\n"
        " c=s.recv(16-len(h))\n"
        " if not c: break\n"
        " h+=c\n"
        "m,w,l,n=struct.unpack('<4I',h)\n"
        "print(hex(m),w,n)\n";
    // The quoted EOF keeps the shell from expanding anything inside the script, and the
    // substitution hands it over as one argument. The standard error stream is joined in, so a
    // Python failure shows up in the compared output.
    const std::string command =
        std::string(platform::testing::python3Program()) + " -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" " +
        bridge->socketPath() + " 2>&1";
    // Only the program thread writes this string, and it is read after join(), so it needs no
    // lock. The flag is atomic because both threads use it while running.
    std::string output;
    std::atomic<bool> done{false};
    // Reading the pipe blocks until the program ends. It runs on its own thread, because this one
    // has to keep serving the window whose answer the program waits for.
    std::thread program([&] {
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
            ::pclose(pipe);
        }
        done = true;
    });
    // The link waits for the window's answer: the thread is served until
    // the program has ended, which a program that hears nothing does after
    // its socket's 90 s.
    serveUntil([&] { return done.load(); });
    program.join();
    // A frame starts with four little-endian 32-bit values: message, two parameters and the length
    // of the data. The program prints the first, the second and the last, so 0 means an answer
    // without data.
    EXPECT_EQ(output, "0x8006 12345 0\n");
    ASSERT_EQ(links_.size(), 1u);
    EXPECT_EQ(links_[0].code, 17u);
    EXPECT_EQ(links_[0].argument, 9);
    EXPECT_EQ(links_[0].text, "0,1,CG,5,6");
}

TEST_F(EditorBridgeTest, AnOversizedFrameOrAnotherUserChangesNothing) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    {
        // The override makes a connection from this same user look like one from the next user id.
        // Setting -1 afterwards takes it off again, without which the later clients would be
        // turned away too.
        platform::detail::setEditorBridgePeerUid(static_cast<long>(::getuid()) + 1);
        Client stranger(bridge->socketPath());
        stranger.send({0x8006, 17, 0, EditorBridge::packText("PelorinSendResident", "9,9")});
        EXPECT_TRUE(stranger.closedByPeer());
        platform::detail::setEditorBridgePeerUid(-1);
    }
    {
        Client editor(bridge->socketPath());
        ASSERT_TRUE(editor.connected());
        // The text alone has the greatest size allowed. The format's name and its closing zero
        // come on top, so the packed data is over the limit and the bridge closes the connection.
        const std::string text(EditorBridge::kMaxDataSize, 'x');
        editor.send({0x8006, 17, 0, EditorBridge::packText("PelorinSendResident", text)});
        EXPECT_TRUE(editor.closedByPeer());
    }
    EXPECT_TRUE(links_.empty());
    // An empty string also shows that the clipboard could be opened, since a busy one would give
    // "<busy>".
    EXPECT_EQ(clipboardText(window_.handle(), "PelorinSendResident"), "");
    // The bridge goes on taking the next editor.
    Client next(bridge->socketPath());
    next.send({0x8006, 128, 0, {}});
    // This waits for the recorded link and not for the answer frame, which is enough to show that
    // the refused connections did not stop the bridge.
    ASSERT_TRUE(serveUntil([&] { return links_.size() == 1; }));
}

TEST_F(EditorBridgeTest, WhatTheGameSendsTheStandInLeavesAsFramesAndTheEditorAnswers) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    Client editor(bridge->socketPath());
    ASSERT_TRUE(editor.connected());
    // Once the bridge has answered a link it has the client.
    editor.send({0x8006, 128, 0, {}});
    MonitorFrame linked;
    ASSERT_TRUE(editor.takeFrame(linked));
    // The editor double: takes what arrives and answers the drag-out with
    // 12346, the layout text and the command with 7.
    std::vector<MonitorFrame> received;
    // SendMessageA does not return until the editor has answered, so the double has to take and
    // answer frames on a thread of its own.
    std::thread double_([&] {
        MonitorFrame frame;
        // The count is tested before the next frame is taken, so the loop ends after the fourth
        // one without waiting for a fifth.
        for (int count = 0; count < 4 && editor.takeFrame(frame); ++count) {
            received.push_back(frame);
            if (frame.message == 0x8015) editor.send({0x8015, 12346, 0, {}});
            if (frame.message == 0x8016 || frame.message == 0x801F) editor.send({frame.message, 7, 0, {}});
        }
    });
    // The double sends no answer to this message, so the call has to return without one.
    pf::SendMessageA(bridge->window(), 0x8023, 0, 0);
    // The clipboard is filled before the message is sent, as the bridge takes the text from there.
    // The 8 bytes are "s0 text" and its terminator, and the terminator does not appear in the
    // frame expected below.
    putOnClipboard(window_.handle(), pf::RegisterClipboardFormatA("LayouterLocalText"), std::string("s0 text\0", 8));
    const pf::LRESULT drop = pf::SendMessageA(bridge->window(), 0x8015, 0, 4242);
    EXPECT_EQ(drop, 12346);
    putOnClipboard(window_.handle(), pf::RegisterClipboardFormatA("SketchLayoutText"), std::string("0,1,CG\0", 7));
    EXPECT_EQ(pf::SendMessageA(bridge->window(), 0x8016, 0, 0), 7);
    EXPECT_EQ(pf::SendMessageA(bridge->window(), 0x801F, 129, 0), 7);
    // The thread fills received without a lock, so the vector may be read only after the join.
    double_.join();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].message, 0x8023u);
    EXPECT_EQ(received[0].data, "");
    EXPECT_EQ(received[1].message, 0x8015u);
    EXPECT_EQ(received[1].lParam, 4242u);
    EXPECT_EQ(received[1].data, EditorBridge::packText("LayouterLocalText", "s0 text"));
    EXPECT_EQ(received[2].data, EditorBridge::packText("SketchLayoutText", "0,1,CG"));
    EXPECT_EQ(received[3].wParam, 129u);
    // The clipboard still holds the layout text at this point, yet a frame for this message
    // carries none.
    EXPECT_EQ(received[3].data, "");
}

TEST_F(EditorBridgeTest, WithoutAnEditorTheStandInAnswersZeroAtOnce) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    // With no client connected nobody could answer, so the call must give 0 and not wait.
    EXPECT_EQ(pf::SendMessageA(bridge->window(), 0x8015, 0, 0), 0);
    EXPECT_EQ(pf::SendMessageA(bridge->window(), 0x801F, 129, 0), 0);
}

TEST_F(EditorBridgeTest, APictureDroppedOutsideTheGameGoesToTheStandIn) {
    auto bridge = start();
    ASSERT_NE(bridge, nullptr);
    pf::RECT game{};
    ASSERT_TRUE(pf::GetWindowRect(window_.handle(), &game));
    EXPECT_EQ(bridge->dropTarget(window_.handle(), {game.left, game.top}), nullptr);
    EXPECT_EQ(bridge->dropTarget(window_.handle(), {game.right - 1, game.bottom - 1}), nullptr);
    EXPECT_EQ(bridge->dropTarget(window_.handle(), {game.right, game.top}), bridge->window());
    EXPECT_EQ(bridge->dropTarget(window_.handle(), {game.left - 200, game.top - 5}), bridge->window());
}

TEST(EditorBridgeData, TheBitmapOfALayoutTextTravelsAsAPng) {
    // A 2 x 2 24-bit DIB stored bottom row first: top red, green; bottom
    // blue, white.
    std::string dib(40, '\0');
    // Writes a number with its lowest byte first, as the fields of a DIB header are stored.
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) dib[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    // These are the fields of a 40-byte BITMAPINFOHEADER: its size, the width, the height, one
    // plane and 24 bits per pixel. A positive height means that the bottom row comes first.
    put(0, 40, 4);
    put(4, 2, 4);
    put(8, 2, 4);
    put(12, 1, 2);
    put(14, 24, 2);
    // Pixels are stored as blue, green, red, so blue is FF 00 00. A row of two pixels takes 6
    // bytes and is padded to 8, because DIB rows are a multiple of four bytes.
    dib += std::string("\xFF\0\0\xFF\xFF\xFF\0\0", 8);      // blue, white, padding
    dib += std::string("\0\0\xFF\0\xFF\0\0\0", 8);          // red, green, padding
    const std::string png = EditorBridge::dibToPng(dib);
    ASSERT_FALSE(png.empty());
    const fs::path file = fs::temp_directory_path() / ("editor-bridge-" + std::to_string(::getpid()) + ".png");
    std::ofstream(file, std::ios::binary) << png;
    const std::string script =
        "import struct,sys,zlib\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert d[:8]==b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "p=8;idat=b''\n"
        "while p<len(d):\n"
        " n,t=struct.unpack('>I4s',d[p:p+8]);c=d[p+8:p+8+n];p+=12+n\n"
        " if t==b'IHDR':w,h,b,ct=struct.unpack('>IIBB',c[:10])\n"
        " if t==b'IDAT':idat+=c\n"
        "assert (w,h,b,ct)==(2,2,8,2), (w,h,b,ct)\n"
        "r=zlib.decompress(idat);s=w*3;out=[];prev=bytes(s)\n"
        "def pa(a,b,c):\n"
        " p=a+b-c;pa,pb,pc=abs(p-a),abs(p-b),abs(p-c)\n"
        " return a if pa<=pb and pa<=pc else (b if pb<=pc else c)\n"
        "for y in range(h):\n"
        " f=r[y*(s+1)];row=bytearray(r[y*(s+1)+1:(y+1)*(s+1)])\n"
        " for i in range(s):\n"
        "  a=row[i-3] if i>=3 else 0;b=prev[i];c=prev[i-3] if i>=3 else 0\n"
        "  row[i]=(row[i]+[0,a,b,(a+b)//2,pa(a,b,c)][f])&255\n"
        " out.append(bytes(row));prev=row\n"
        "print(b''.join(out).hex())\n";
    // The script undoes whichever of the five PNG row filters a row uses, so the check depends on
    // the pixels and not on the encoder's choice of filter.
    const std::string command = "python3 -c \"$(cat <<'EOF'\n" + script + "EOF\n)\" " + file.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    fs::remove(file);
    ASSERT_TRUE(read);
    // The rows now run from the top and the bytes are red, green, blue: ff0000, 00ff00, 0000ff and
    // ffffff.
    EXPECT_STREQ(line, "ff000000ff000000ffffffff\n");

    // Other blocks are no picture.
    EXPECT_EQ(EditorBridge::dibToPng(dib.substr(0, 30)), "");
    // Offset 14 holds the bits per pixel. Changing 24 to 8 there makes a format that is refused,
    // just as the block cut to 30 bytes was for being shorter than its header.
    dib[14] = 8;
    EXPECT_EQ(EditorBridge::dibToPng(dib), "");
}

}  // namespace
