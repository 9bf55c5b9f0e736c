// Facts about the machine: the processor's identification (CPUID function 1)
// and the rate of its time-stamp counter, the memory status, the system's
// version record (reported as a modern NT), the shell's and DirectX's
// versions and the depth of the display.
//
// Tests can replace all of these at once with a fake system; while one is
// installed every function here answers from it.
#pragma once

#include "platform/kernel/Types.h"

namespace platform {

// COM result codes.
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

// ---- Processor ----

struct CpuIdRegisters {
    DWORD eax = 0;
    DWORD ebx = 0;
    DWORD ecx = 0;
    DWORD edx = 0;
};

// Whether the processor has the CPUID instruction (every x86-64 one has).
bool hasCpuId();
// CPUID function 1 (version, brand index in EBX bits 0-7, feature flags in
// ECX and EDX). False, with zeroed registers, without CPUID.
bool cpuIdFunction1(CpuIdRegisters& out);
// The time-stamp counter's rate in MHz, measured once against the monotonic
// clock (briefly, on first use); 0 when there is no counter.
DWORD timeStampCounterMHz();

// ---- The system's record of the processors and the address space ----

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr DWORD PROCESSOR_INTEL_PENTIUM = 586;

// GetSystemInfo's record, as a 32-bit program on the x86 is given it.
struct SYSTEM_INFO {
    WORD wProcessorArchitecture = 0;
    WORD wReserved = 0;
    DWORD dwPageSize = 0;
    DWORD lpMinimumApplicationAddress = 0;  // addresses of the 32-bit space
    DWORD lpMaximumApplicationAddress = 0;
    DWORD dwActiveProcessorMask = 0;
    DWORD dwNumberOfProcessors = 0;
    DWORD dwProcessorType = 0;
    DWORD dwAllocationGranularity = 0;
    WORD wProcessorLevel = 0;     // the processor's family
    WORD wProcessorRevision = 0;  // model in the high byte, stepping in the low
};
static_assert(sizeof(SYSTEM_INFO) == 36);

// Fills the record: the processors this process may run on (at most 32, the
// width of the mask), the family, model and stepping of CPUID function 1,
// pages of 4 KB and allocations of 64 KB in a 2 GB user space.
void GetSystemInfo(SYSTEM_INFO* info);

// ---- Memory ----

// GlobalMemoryStatus's record: 32 bytes of 32-bit fields.
struct MEMORYSTATUS {
    DWORD dwLength = 0;
    DWORD dwMemoryLoad = 0;  // percent of physical memory in use
    DWORD dwTotalPhys = 0;
    DWORD dwAvailPhys = 0;
    DWORD dwTotalPageFile = 0;
    DWORD dwAvailPageFile = 0;
    DWORD dwTotalVirtual = 0;
    DWORD dwAvailVirtual = 0;
};
static_assert(sizeof(MEMORYSTATUS) == 32);

// Fills every field but dwLength, which the caller sets. Sizes that do not
// fit 32 bits read 0xFFFFFFFF, as a 32-bit program is told on a machine with
// more than 4 GB.
void GlobalMemoryStatus(MEMORYSTATUS* status);

// ---- Version ----

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;

// GetVersionExA's extended record: 156 bytes.
struct OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

// Fills the record after its size field, which must be 156; any other size
// gives FALSE with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(OSVERSIONINFOEXA* info);

// ---- Shell and DirectX ----

// DllGetVersion's record: 20 bytes.
struct DLLVERSIONINFO {
    DWORD cbSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformID = 0;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);
constexpr DWORD DLLVER_PLATFORM_NT = 2;

// The shell's DllGetVersion: E_INVALIDARG unless cbSize is 20.
HRESULT DllGetVersion(DLLVERSIONINFO* info);

// What the DxDiag provider reports as the DirectX version: major, minor and
// letter (' ' for none). False when there is no provider.
bool dxDiagDirectXVersion(DWORD& major, DWORD& minor, char& letter);

// ---- Display ----

// Bits per pixel of the screen.
int displayBitsPerPixel();

// ---- Replacing the facts in tests ----

struct SystemFacts {
    bool hasCpuId = false;
    CpuIdRegisters function1;
    DWORD timeStampCounterMHz = 0;
    MEMORYSTATUS memory;
    OSVERSIONINFOEXA version;
    DLLVERSIONINFO shell;
    bool hasDxDiag = false;
    DWORD directXMajor = 0;
    DWORD directXMinor = 0;
    char directXLetter = ' ';
    int displayBitsPerPixel = 0;
    DWORD numberOfProcessors = 0;
};

// The facts of this machine, as the functions above give them without a
// fake (measures the counter's rate when that was not done yet).
SystemFacts hostSystemFacts();
void installFakeSystem(const SystemFacts& facts);
void removeFakeSystem();

}  // namespace platform
