#include "platform/system/SystemInfo.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLATFORM_HAS_CPUID 1
#else
#define PLATFORM_HAS_CPUID 0
#endif

#include "platform/kernel/LastError.h"

namespace platform {
namespace {

std::mutex fakeLock;
std::optional<SystemFacts> fake;

std::optional<SystemFacts> currentFake() {
    std::lock_guard<std::mutex> guard(fakeLock);
    return fake;
}

// ---- The host's own answers ----

bool hostHasCpuId() {
#if PLATFORM_HAS_CPUID
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

CpuIdRegisters hostFunction1() {
    CpuIdRegisters r;
#if PLATFORM_HAS_CPUID
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) r = {a, b, c, d};
#endif
    return r;
}

constexpr DWORD kTimeStampCounterBit = 1u << 4;

// The counter runs at a constant rate on current processors, so a short
// sleep between two readings measures it as well as a long busy wait.
DWORD measureTimeStampCounterMHz() {
#if PLATFORM_HAS_CPUID
    if (!hostHasCpuId() || (hostFunction1().edx & kTimeStampCounterBit) == 0) return 0;
    using namespace std::chrono;
    const auto t0 = steady_clock::now();
    const std::uint64_t c0 = __rdtsc();
    std::this_thread::sleep_for(milliseconds(25));
    const std::uint64_t c1 = __rdtsc();
    const auto t1 = steady_clock::now();
    const std::uint64_t ns = static_cast<std::uint64_t>(duration_cast<nanoseconds>(t1 - t0).count());
    if (ns == 0) return 0;
    return static_cast<DWORD>(((c1 - c0) * 1000 + ns / 2) / ns);
#else
    return 0;
#endif
}

DWORD hostTimeStampCounterMHz() {
    static std::once_flag once;
    static DWORD mhz = 0;
    std::call_once(once, [] { mhz = measureTimeStampCounterMHz(); });
    return mhz;
}

DWORD saturate(std::uint64_t bytes) {
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

// Physical memory and swap from /proc/meminfo; the page file stands for
// memory plus swap. The virtual figures are those of this process's address
// space, which exceeds 32 bits and so reads 0xFFFFFFFF.
MEMORYSTATUS hostMemoryStatus() {
    std::uint64_t totalKb = 0, availableKb = 0, swapTotalKb = 0, swapFreeKb = 0;
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kb = 0;
        if (!(fields >> key >> kb)) continue;
        if (key == "MemTotal:") totalKb = kb;
        else if (key == "MemAvailable:") availableKb = kb;
        else if (key == "SwapTotal:") swapTotalKb = kb;
        else if (key == "SwapFree:") swapFreeKb = kb;
    }
    if (availableKb > totalKb) availableKb = totalKb;
    MEMORYSTATUS m;
    m.dwMemoryLoad = totalKb ? static_cast<DWORD>((totalKb - availableKb) * 100 / totalKb) : 0;
    m.dwTotalPhys = saturate(totalKb * 1024);
    m.dwAvailPhys = saturate(availableKb * 1024);
    m.dwTotalPageFile = saturate((totalKb + swapTotalKb) * 1024);
    m.dwAvailPageFile = saturate((availableKb + swapFreeKb) * 1024);
    m.dwTotalVirtual = 0xFFFFFFFFu;
    m.dwAvailVirtual = 0xFFFFFFFFu;
    return m;
}

// The system is reported as a modern NT workstation: Windows 10 (10.0,
// build 19045) without a service pack, suite mask VER_SUITE_SINGLEUSERTS.
// Its shell is of the NT 6 family (6.0), and its DxDiag provider reports the
// DirectX that the presentation stands in for, 9.0c.
constexpr DWORD kMajor = 10;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 19045;
constexpr WORD kSuiteSingleUserTerminalServices = 0x100;

OSVERSIONINFOEXA hostVersion() {
    OSVERSIONINFOEXA v;
    v.dwOSVersionInfoSize = sizeof v;
    v.dwMajorVersion = kMajor;
    v.dwMinorVersion = kMinor;
    v.dwBuildNumber = kBuild;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    v.wSuiteMask = kSuiteSingleUserTerminalServices;
    v.wProductType = VER_NT_WORKSTATION;
    return v;
}

DLLVERSIONINFO hostShell() {
    DLLVERSIONINFO s;
    s.cbSize = sizeof s;
    s.dwMajorVersion = 6;
    s.dwMinorVersion = 0;
    s.dwBuildNumber = kBuild;
    s.dwPlatformID = DLLVER_PLATFORM_NT;
    return s;
}

void hostDirectX(DWORD& major, DWORD& minor, char& letter) {
    major = 9;
    minor = 0;
    letter = 'c';
}

// The processors this process may run on, at least one.
DWORD hostNumberOfProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<DWORD>(CPU_COUNT(&set));
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

// The layout of a 32-bit process on the x86: 4 KB pages, allocations
// aligned to 64 KB, user addresses from 64 KB to 2 GB less 64 KB and one.
constexpr DWORD kPageSize = 4096;
constexpr DWORD kAllocationGranularity = 65536;
constexpr DWORD kLowestUserAddress = 0x00010000;
constexpr DWORD kHighestUserAddress = 0x7FFEFFFF;
constexpr DWORD kMaskBits = 32;

// Family, model and stepping of function 1's EAX, with the extended family
// and model where the processor uses them.
void processorLevelAndRevision(const CpuIdRegisters& r, WORD& level, WORD& revision) {
    const DWORD stepping = r.eax & 0xF;
    DWORD model = (r.eax >> 4) & 0xF;
    DWORD family = (r.eax >> 8) & 0xF;
    if (family == 0xF) family += (r.eax >> 20) & 0xFF;
    if (family == 0x6 || family >= 0xF) model |= ((r.eax >> 16) & 0xF) << 4;
    level = static_cast<WORD>(family);
    revision = static_cast<WORD>((model << 8) | stepping);
}

// Every picture the engine shows goes through a 32-bit framebuffer.
constexpr int kDisplayBits = 32;

}  // namespace

bool hasCpuId() {
    if (auto f = currentFake()) return f->hasCpuId;
    return hostHasCpuId();
}

bool cpuIdFunction1(CpuIdRegisters& out) {
    out = {};
    if (auto f = currentFake()) {
        if (f->hasCpuId) out = f->function1;
        return f->hasCpuId;
    }
    if (!hostHasCpuId()) return false;
    out = hostFunction1();
    return true;
}

DWORD timeStampCounterMHz() {
    if (auto f = currentFake()) return f->timeStampCounterMHz;
    return hostTimeStampCounterMHz();
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    if (!status) return;
    const DWORD length = status->dwLength;
    if (auto f = currentFake())
        *status = f->memory;
    else
        *status = hostMemoryStatus();
    status->dwLength = length;
}

BOOL GetVersionExA(OSVERSIONINFOEXA* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA)) {
        return failWith(ERROR_INSUFFICIENT_BUFFER, 0);
    }
    if (auto f = currentFake())
        *info = f->version;
    else
        *info = hostVersion();
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    return 1;
}

HRESULT DllGetVersion(DLLVERSIONINFO* info) {
    if (!info || info->cbSize != sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
    if (auto f = currentFake())
        *info = f->shell;
    else
        *info = hostShell();
    info->cbSize = sizeof(DLLVERSIONINFO);
    return S_OK;
}

bool dxDiagDirectXVersion(DWORD& major, DWORD& minor, char& letter) {
    if (auto f = currentFake()) {
        if (!f->hasDxDiag) return false;
        major = f->directXMajor;
        minor = f->directXMinor;
        letter = f->directXLetter;
        return true;
    }
    hostDirectX(major, minor, letter);
    return true;
}

int displayBitsPerPixel() {
    if (auto f = currentFake()) return f->displayBitsPerPixel;
    return kDisplayBits;
}

void GetSystemInfo(SYSTEM_INFO* info) {
    if (!info) return;
    const auto f = currentFake();
    SYSTEM_INFO s;
    s.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    s.dwPageSize = kPageSize;
    s.lpMinimumApplicationAddress = kLowestUserAddress;
    s.lpMaximumApplicationAddress = kHighestUserAddress;
    DWORD count = f ? f->numberOfProcessors : hostNumberOfProcessors();
    if (count == 0) count = 1;
    if (count > kMaskBits) count = kMaskBits;
    s.dwNumberOfProcessors = count;
    s.dwActiveProcessorMask = count == kMaskBits ? 0xFFFFFFFFu : (1u << count) - 1;
    s.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    s.dwAllocationGranularity = kAllocationGranularity;
    CpuIdRegisters r;
    if (cpuIdFunction1(r)) processorLevelAndRevision(r, s.wProcessorLevel, s.wProcessorRevision);
    *info = s;
}

SystemFacts hostSystemFacts() {
    SystemFacts s;
    s.hasCpuId = hostHasCpuId();
    if (s.hasCpuId) s.function1 = hostFunction1();
    s.timeStampCounterMHz = hostTimeStampCounterMHz();
    s.memory = hostMemoryStatus();
    s.memory.dwLength = sizeof(MEMORYSTATUS);
    s.version = hostVersion();
    s.shell = hostShell();
    s.hasDxDiag = true;
    hostDirectX(s.directXMajor, s.directXMinor, s.directXLetter);
    s.displayBitsPerPixel = kDisplayBits;
    s.numberOfProcessors = hostNumberOfProcessors();
    return s;
}

void installFakeSystem(const SystemFacts& facts) {
    std::lock_guard<std::mutex> guard(fakeLock);
    fake = facts;
}

void removeFakeSystem() {
    std::lock_guard<std::mutex> guard(fakeLock);
    fake.reset();
}

}  // namespace platform
