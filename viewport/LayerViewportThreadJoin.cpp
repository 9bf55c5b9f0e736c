#include "viewport/LayerViewportThreadJoin.h"

#include "foundation/FCThread.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"

void joinServingSentMessages(FCThread& thread) {
    while (thread.isRunning()) {
        const pf::HANDLE handle = thread.getHandle();
        const pf::DWORD woken = pf::MsgWaitForMultipleObjects(1, &handle, 0, pf::INFINITE, pf::QS_SENDMESSAGE);
        if (woken == pf::WAIT_OBJECT_0) break;
        // Sent messages were served inside the wait; looking at the queue
        // lets the next wait sleep until something new arrives.
        pf::MSG message;
        pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_NOREMOVE);
    }
}
