// The editor programs' way in. The position editor and the layouter talk to
// an outside editor program with window messages and texts in registered
// clipboard formats; here no other process can send window messages or see
// this process's clipboard, so the editor program connects to a Unix-domain
// socket instead and the bridge stands in for its window.
//
// The socket exists only in an editor mode: mode 0600 in the folder
// "vantrel" (0700, owned by the user) under $XDG_RUNTIME_DIR, named
// "editor-<pid>". One client at a time, of the same user; further clients
// are closed at once.
//
// Frames are MonitorFrame's (message, wParam, lParam, data). The data of a
// frame that carries a text is the clipboard format's name, a zero byte and
// the text; every frame's data is at most kMaxDataSize bytes, both ways.
//  - editor to game: 0x8006 (the editor link, wParam its sub-code, lParam
//    as the message takes it); its text, when there is one, is put on the
//    clipboard in its format first. The answer comes back as a frame 0x8006
//    with the result in wParam. A frame longer than allowed drops the
//    client; a frame of another kind or without a format name is ignored.
//  - game to editor: what the game sends or posts to the stand-in window
//    (0x8015, 0x8016, 0x801E, 0x801F, 0x8023), with the clipboard text the
//    message goes with (0x8016 without a text: the clipboard's bitmap as a
//    PNG, format name "PNG"). The editor answers a sent one (0x8015, 0x8016,
//    0x801F) with a frame of the same message and the answer in wParam; the
//    game waits at most kAnswerWaitMs and takes 0 without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bridge/MonitorBridge.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

namespace platform {

class EditorBridge {
public:
    // The one bound of a frame's data, both ways: the position and layout
    // texts are a few kilobytes, the pictures a thumbnail's PNG.
    static constexpr std::uint32_t kMaxDataSize = 1u << 20;
    static constexpr DWORD kAnswerWaitMs = 5000;
    static constexpr std::size_t kMaxPendingBytes = 4u << 20;

    static constexpr UINT kEditorLink = 0x8006;
    static constexpr UINT kLocalText = 0x8015;
    static constexpr UINT kLayoutText = 0x8016;
    static constexpr UINT kKbqPos = 0x801E;
    static constexpr UINT kEditorCommand = 0x801F;
    static constexpr UINT kEditorNotify = 0x8023;

    // Null in mode 0 and when the socket could not be made (why not goes
    // to the debug output). Editor links go to `target`.
    static std::unique_ptr<EditorBridge> startIfEditorMode(HWND target, int editorMode);
    ~EditorBridge();
    EditorBridge(const EditorBridge&) = delete;
    EditorBridge& operator=(const EditorBridge&) = delete;

    const std::string& socketPath() const;
    // The window that stands for the editor program in the game.
    HWND window() const;
    // Where a picture dragged out of the game and dropped at `screen` goes:
    // outside the game's window to the editor's stand-in, inside it
    // nowhere (null).
    HWND dropTarget(HWND gameWindow, POINT screen) const;

    // A frame's data: the format's name, a zero byte and the text.
    static std::string packText(const std::string& format, const std::string& text);
    // False when the data holds no zero byte or the name is empty.
    static bool unpackText(const std::string& data, std::string& format, std::string& text);
    // A packed 24- or 32-bit DIB (BITMAPINFOHEADER, no compression) as a
    // PNG; empty for any other block.
    static std::string dibToPng(const std::string& dib);

    struct State;

private:
    explicit EditorBridge(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
