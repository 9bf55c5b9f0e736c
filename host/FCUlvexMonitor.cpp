// The register monitor's requests to the top-level window. A monitor
// attaches with its window, reads the integer and system registers, the
// string registers and the next scene's name as WM_COPYDATA records, and
// changes registers. Integer and system registers are read and stored here,
// on the top window's thread, one 32-bit atomic access each; the text
// requests wait for the scenario thread (serveMonitorRequests).
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/windows/WindowMessages.h"

namespace {

bool inRange(const FCReg& registers, std::intptr_t index) {
    return registers.isCreated() && index >= 0 && index < registers.getCount();
}

std::atomic_ref<std::int32_t> registerAt(FCReg& registers, int index) {
    return std::atomic_ref<std::int32_t>(*registers.item(index));
}

std::vector<std::int32_t> snapshot(FCReg& registers) {
    std::vector<std::int32_t> values;
    if (!registers.isCreated()) return values;
    values.reserve(static_cast<std::size_t>(registers.getCount()));
    for (int i = 0; i < registers.getCount(); ++i) values.push_back(registerAt(registers, i).load());
    return values;
}

// The text of a record: its bytes up to the first zero.
std::string recordText(const pf::COPYDATASTRUCT& record) {
    if (record.lpData == nullptr) return {};
    const auto* bytes = static_cast<const char*>(record.lpData);
    return std::string(bytes, strnlen(bytes, record.cbData));
}

// Stores the system register and rewrites the system data file. A write
// that fails has shown its box; its exception must not leave the window
// procedure.
void setSystemRegister(FCScenario& scenario, int index, std::int32_t value) {
    try {
        scenario.setSysreg(index, value, true);
    } catch (const Diagnostic&) {
    }
}

}  // namespace

bool FCUlvex::onMonitorMessage(pf::HWND hwnd, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam,
                               pf::LRESULT& result) {
    result = 0;
    const auto index = static_cast<std::intptr_t>(wParam);
    FCScenario* scenario = monitoredScenario_.load();
    const pf::HWND monitor = monitorWindow_.load();
    switch (message) {
    case kMonitorAttach:
        if (scenario != nullptr) {
            monitorWindow_.store(reinterpret_cast<pf::HWND>(wParam));
            result = reinterpret_cast<pf::LRESULT>(hwnd);
        }
        return true;
    case kMonitorDetach:
        if (scenario != nullptr) monitorWindow_.store(nullptr);
        return true;
    case kMonitorSendRegisters:
    case kMonitorSendSystemRegisters: {
        if (scenario == nullptr || monitor == nullptr) return true;
        const bool system = message == kMonitorSendSystemRegisters;
        const std::vector<std::int32_t> values = snapshot(system ? scenario->getSysReg() : scenario->getReg());
        sendMonitorRecord((system ? kRecordSystemRegisters : kRecordRegisters) + values.size(), values.data(),
                          static_cast<pf::DWORD>(values.size() * sizeof(std::int32_t)));
        return true;
    }
    case kMonitorSendString:
        if (scenario != nullptr && monitor != nullptr && index >= 0 && scenario->getStrReg().isCreated() &&
            index < scenario->getStrReg().getCount())
            monitorRequests_.push({MonitorRequests::Kind::SendString, static_cast<int>(index), {}});
        return true;
    case kMonitorSetRegister:
        if (scenario != nullptr && inRange(scenario->getReg(), index))
            registerAt(scenario->getReg(), static_cast<int>(index)).store(static_cast<std::int32_t>(lParam));
        return true;
    case kMonitorSetSystemRegister:
        if (scenario != nullptr && inRange(scenario->getSysReg(), index))
            setSystemRegister(*scenario, static_cast<int>(index), static_cast<std::int32_t>(lParam));
        return true;
    case kMonitorSendNextScene:
        if (scenario != nullptr && monitor != nullptr)
            monitorRequests_.push({MonitorRequests::Kind::SendNextScene, 0, {}});
        return true;
    case pf::WM_COPYDATA: {
        // Only the attached monitor writes string registers; any other
        // sender's record goes on to the window's own procedure.
        if (monitor == nullptr || reinterpret_cast<pf::HWND>(wParam) != monitor || lParam == 0) return false;
        const auto& record = *reinterpret_cast<const pf::COPYDATASTRUCT*>(lParam);
        const auto target = static_cast<int>(record.dwData & 0xFFFFFF);
        if (scenario != nullptr && scenario->getStrReg().isCreated() && target < scenario->getStrReg().getCount())
            monitorRequests_.push({MonitorRequests::Kind::WriteString, target, recordText(record)});
        return true;
    }
    default:
        return false;
    }
}

void FCUlvex::sendMonitorRecord(pf::ULONG_PTR kind, const void* data, pf::DWORD size) {
    const pf::HWND monitor = monitorWindow_.load();
    if (monitor == nullptr) return;
    pf::COPYDATASTRUCT record{kind, size, const_cast<void*>(data)};
    pf::SendMessageA(monitor, pf::WM_COPYDATA, reinterpret_cast<pf::WPARAM>(getTopWindow(true)),
                     reinterpret_cast<pf::LPARAM>(&record));
}

void FCUlvex::serveMonitorRequests() {
    for (MonitorRequests::Request& request : monitorRequests_.takeAll()) {
        FCScenario* scenario = monitoredScenario_.load();
        if (scenario == nullptr) return;
        FCStrReg& strings = scenario->getStrReg();
        const bool validIndex = strings.isCreated() && request.index >= 0 && request.index < strings.getCount();
        switch (request.kind) {
        case MonitorRequests::Kind::SendString:
            if (validIndex) {
                const FCString& text = strings.item(request.index);
                sendMonitorRecord(kRecordString + static_cast<pf::ULONG_PTR>(request.index), text.getText(),
                                  static_cast<pf::DWORD>(std::strlen(text.getText()) + 1));
            }
            break;
        case MonitorRequests::Kind::WriteString:
            if (validIndex) scenario->setStrReg(request.index, request.text.c_str());
            break;
        case MonitorRequests::Kind::SendNextScene: {
            const char* name = scenario->nextScene().getText();
            sendMonitorRecord(kRecordNextScene, name, static_cast<pf::DWORD>(std::strlen(name) + 1));
            break;
        }
        }
    }
}
