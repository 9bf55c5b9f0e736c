/*
 * Answers questions about the machine by asking the processor or the system at the moment of the
 * call. The free functions keep no state here; the processor tests all go through CPUID function 1
 * and pick bits out of its registers. FCSystemInformation instead holds a snapshot of memory and
 * local time, taken on construction and renewed only on request.
 */
#include "foundation/FCSystemInformation.h"

#include "foundation/FCDll.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/TimeZone.h"

namespace {

constexpr pf::DWORD kEdxTSC = 1u << 4;
constexpr pf::DWORD kEdxMMX = 1u << 23;
constexpr pf::DWORD kEdxSSE = 1u << 25;
constexpr pf::DWORD kEdxSSE2 = 1u << 26;
constexpr pf::DWORD kEcxSSE3 = 1u << 0;

// Indices in neither list, such as 0, 5, 13 and 16, belong to no group and add no bit.
pf::DWORD brandGroup(pf::DWORD brandIndex) {
    switch (brandIndex) {
        case 1: case 2: case 3: case 4: case 6:
            return kCpuBrandGroup1;
        case 7: case 8: case 9: case 10: case 11: case 12: case 14: case 15:
        case 17: case 18: case 19: case 20: case 21: case 22: case 23:
            return kCpuBrandGroup2;
        default:
            return 0;
    }
}

}  // namespace

bool hasCPUID() { return pf::hasCpuId(); }

bool hasMMX() {
    pf::CpuIdRegisters r;
    return pf::cpuIdFunction1(r) && (r.edx & kEdxMMX) != 0;
}

bool hasTSC() {
    pf::CpuIdRegisters r;
    return pf::cpuIdFunction1(r) && (r.edx & kEdxTSC) != 0;
}

pf::DWORD getCpuFeatures() {
    pf::CpuIdRegisters r;
    if (!pf::cpuIdFunction1(r)) return 0;
    // The brand index is the low byte of EBX. Index 8 with MMX and SSE gives 0x200 | 0x1 | 0x2 =
    // 0x203.
    pf::DWORD word = brandGroup(r.ebx & 0xFF);
    if (r.edx & kEdxMMX) word |= kCpuMMX;
    if (r.edx & kEdxSSE) word |= kCpuSSE;
    if (r.edx & kEdxSSE2) word |= kCpuSSE2;
    if (r.ecx & kEcxSSE3) word |= kCpuSSE3;
    return word;
}

pf::DWORD getCpuMHz() { return hasTSC() ? pf::timeStampCounterMHz() : 0; }

bool getFreeResources(pf::DWORD* system, pf::DWORD* gdi, pf::DWORD* user) {
    FCDll module("rsrc32.dll");
    if (!module.getModule()) return false;
    using Entry = pf::LONG (*)(pf::LONG);
    auto entry = reinterpret_cast<Entry>(module.getProcAddress("_MyGetFreeSystemResources32@4"));
    if (!entry) return false;
    // The argument picks the resource: 0 system, 1 GDI, 2 user.
    if (system) *system = static_cast<pf::DWORD>(entry(0));
    if (gdi) *gdi = static_cast<pf::DWORD>(entry(1));
    if (user) *user = static_cast<pf::DWORD>(entry(2));
    return true;
}

int getColorDepth() { return pf::displayBitsPerPixel(); }

// The high bit means down now; the mask drops the low bit, which tells of earlier presses.
bool isKeyDown(int virtualKey) { return (pf::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

FCSystemInformation::FCSystemInformation() {
    readMemoryStatus();
    pf::GetLocalTime(&localTime_);
}

void FCSystemInformation::readMemoryStatus() {
    memory_.dwLength = sizeof(pf::MEMORYSTATUS);
    pf::GlobalMemoryStatus(&memory_);
}

void FCSystemInformation::updateTime() { pf::GetLocalTime(&localTime_); }

// Without refresh this is the figure of the last read, at the earliest the constructor's.
pf::DWORD FCSystemInformation::getTotalPhysical(bool refresh) {
    if (refresh) readMemoryStatus();
    return memory_.dwTotalPhys;
}

pf::DWORD FCSystemInformation::getAvailablePhysical(bool refresh) {
    if (refresh) readMemoryStatus();
    return memory_.dwAvailPhys;
}
