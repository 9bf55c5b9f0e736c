// The machine the engine runs on: processor features and clock, memory,
// colour depth, the system's version and the local time, plus the test of a
// key being down.
#pragma once

#include "foundation/UxOsVersion.h"
#include "platform/system/SystemInfo.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/Types.h"

// Bits of the processor feature word.
constexpr pf::DWORD kCpuMMX = 0x1;
constexpr pf::DWORD kCpuSSE = 0x2;
constexpr pf::DWORD kCpuSSE2 = 0x4;
constexpr pf::DWORD kCpuSSE3 = 0x8;
constexpr pf::DWORD kCpuBrandGroup1 = 0x100;  // brand indices 1-4 and 6
constexpr pf::DWORD kCpuBrandGroup2 = 0x200;  // brand indices 7-12, 14, 15 and 17-23

// Whether the processor has CPUID.
bool hasCPUID();
// CPUID function 1 reports MMX (EDX bit 23).
bool hasMMX();
// CPUID function 1 reports the time-stamp counter (EDX bit 4).
bool hasTSC();
// The feature word from CPUID function 1 (0 without CPUID): the brand group
// of the brand index and the MMX, SSE, SSE2 and SSE3 bits above.
pf::DWORD getCpuFeatures();
// The time-stamp counter's rate in MHz, measured once on first use; 0
// without a counter.
pf::DWORD getCpuMHz();
// The free system, GDI and user resources in percent from the outside
// module "rsrc32.dll"; false when the module or its entry is missing. Any
// out-variable may be null.
bool getFreeResources(pf::DWORD* system, pf::DWORD* gdi, pf::DWORD* user);
// Bits per pixel of the screen.
int getColorDepth();
// True while the key is down.
bool isKeyDown(int virtualKey);

class FCSystemInformation {
public:
    // Reads the memory status and the local time.
    FCSystemInformation();
    virtual ~FCSystemInformation() = default;

    // Reads the local time again.
    void updateTime();
    // Physical memory in bytes (0xFFFFFFFF beyond 4 GB); with refresh the
    // memory status is read again first.
    pf::DWORD getTotalPhysical(bool refresh);
    pf::DWORD getAvailablePhysical(bool refresh);

    const pf::MEMORYSTATUS& getMemoryStatus() const { return memory_; }
    const pf::SYSTEMTIME& getLocalTime() const { return localTime_; }
    const UxOsVersion& getVersion() const { return version_; }
    UxOsVersion& getVersion() { return version_; }

private:
    void readMemoryStatus();

    pf::MEMORYSTATUS memory_;
    pf::SYSTEMTIME localTime_;
    UxOsVersion version_;
};
