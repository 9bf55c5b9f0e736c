// A command sent to the partner editor program's window.
#include "devtools/EditorAids.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"

namespace {

// The message the editor takes commands through (its window is the
// frame's editor_aids::kEditorWindowRequest).
constexpr pf::UINT kEditorCommandMessage = 0x801F;
constexpr unsigned long kEditorCallWarns = 0x1;
constexpr char kEditorCallCaption[] = "warning";
// "ＣＧ登録対象となるエディタが実行されていません。\n登録を中止します。"
constexpr char kEditorCallMissing[] =
    "\x82" "b\x82" "f\x93o\x98^\x91\xCE\x8F\xDB\x82\xC6\x82\xC8\x82\xE9\x83G\x83" "f\x83" "B\x83^\x82\xAA\x8E\xC0\x8Ds"
    "\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B\n\x93o\x98^\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC"
    "\x82\xB7\x81" "B";

}  // namespace

// With no window given, the Tolmaq call supplies one. The return value is 0 once the message has
// been delivered and -1 when no window is found; in that case answer is left untouched.
int PelorinSystem::callEditor(pf::HWND window, unsigned long flags, pf::WPARAM wParam, pf::LPARAM lParam,
                              long* answer) {
    if (window == nullptr) window = reinterpret_cast<pf::HWND>(callTolmaq(editor_aids::kEditorWindowRequest, 0));
    if (window == nullptr) {
        // Without this flag a missing editor is reported through the return value alone, so a
        // caller can probe quietly.
        if ((flags & kEditorCallWarns) != 0)
            pf::MessageBoxA(nullptr, kEditorCallMissing, kEditorCallCaption, pf::MB_OK | pf::MB_ICONWARNING);
        return -1;
    }
    // The foreground right has to be granted before the send, because the editor handles the
    // command inside SendMessageA and may want to come forward there.
    pf::AllowSetForegroundWindow(pf::ASFW_ANY);
    // SendMessageA blocks until the editor's window procedure returns, and its result becomes the
    // answer.
    const pf::LRESULT result = pf::SendMessageA(window, kEditorCommandMessage, wParam, lParam);
    if (answer != nullptr) *answer = static_cast<long>(result);
    return 0;
}
