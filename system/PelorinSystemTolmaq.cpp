// The system object's requests to the game's frame window and the texts it
// hands the partner editor through the clipboard.
#include <cstring>

#include "foundation/FCHeap.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinClipboardCommand.h"
#include "system/PelorinSystem.h"

namespace {

// The editor reads its command lines in code page 932.
constexpr pf::UINT kTolmaqEditorCodePage = 932;

}  // namespace

pf::HWND PelorinSystem::getFrameWindow() {
    FCUlvex* owner = scenarioPtr()->getOwner();
    return owner != nullptr ? owner->getHostBlock().frameWindow : nullptr;
}

// Waits until the window has handled the message and returns its answer; 0 can also mean that
// there is no frame window.
pf::LRESULT PelorinSystem::callTolmaq(int code, pf::LPARAM argument) {
    const pf::HWND frame = getFrameWindow();
    if (frame == nullptr) return 0;
    return pf::SendMessageA(frame, kTolmaqMessage, static_cast<pf::WPARAM>(code), argument);
}

pf::LRESULT PelorinSystem::sendTolmaq(int message, unsigned int wParam, pf::LPARAM lParam, bool post) {
    const pf::HWND frame = getFrameWindow();
    if (frame == nullptr) return 0;
    // A posted message returns at once, and the result tells only whether it was queued. Anything
    // lParam points to must therefore outlive this call.
    if (post) return pf::PostMessageA(frame, static_cast<pf::UINT>(message), wParam, lParam);
    return pf::SendMessageA(frame, static_cast<pf::UINT>(message), wParam, lParam);
}

int PelorinSystem::postTolmaq(int message, unsigned int wParam, pf::LPARAM lParam) {
    return static_cast<int>(sendTolmaq(message, wParam, lParam, true));
}

void PelorinSystem::sendSubId() { callTolmaq(kTolmaqSubId, static_cast<pf::LPARAM>(getSubId())); }

void PelorinSystem::setCbPosition(int x, int y) {
    // For 10 and 20 the text is "@POS:2:10,20", 12 characters, so the block takes 13 bytes with
    // the terminator.
    FCString text("@POS:2:");
    text.appendLong(x);
    text.append(",");
    text.appendLong(y);
    const std::size_t length = std::strlen(text.getText());
    // The clipboard needs a movable block. GHND also zeroes it, so a failed lock below hands over
    // an empty text rather than stray bytes.
    const pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, length + 1);
    if (block == nullptr) return;
    if (pf::OpenClipboard(nullptr) == 0) {
        pf::GlobalFree(block);
        return;
    }
    // Clears the old content and must come before SetClipboardData, while the clipboard is open.
    pf::EmptyClipboard();
    if (void* bytes = pf::GlobalLock(block)) {
        std::memcpy(bytes, text.getText(), length + 1);
        pf::GlobalUnlock(block);
    }
    // On success the system owns the block and it must not be freed here; only a refused block is
    // still ours.
    if (pf::SetClipboardData(pf::CF_TEXT, block) == nullptr) pf::GlobalFree(block);
    pf::CloseClipboard();
}

void PelorinSystem::setCbCommand(int id, int a, int b) {
    // Any other id leaves the clipboard as it is.
    if (id != kCmdEnterCamera) return;
    // Both numbers appear twice, as values and in the readable label: 100 and 50 give
    // "0,100,50,300,0" and later "視点(100,50,)".
    FCString line("CMD_ENTERCAMERA`0`-1`0,2,-1,0`0`0,");
    line.appendLong(a);
    line.append(",");
    line.appendLong(b);
    line.append(",300,0`[同期] 視点(");
    line.appendLong(a);
    line.append(",");
    line.appendLong(b);
    line.append(",) 300ms 加速：なし");
    // The line is built in UTF-8 and holds Japanese text, so it is converted to the editor's code
    // page first. The result is a heap buffer this method has to free.
    char* editorText = FCString::utf8ToMb(line.getText(), kTolmaqEditorCodePage);
    if (editorText == nullptr) return;
    PelorinClipboardCommand command(nullptr);
    command.setText(editorText, false);
    FCHeap::free(editorText);
}
