#include "platform/system/Module.h"

#include <dlfcn.h>
#include <strings.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/text/CodePage.h"
#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/system/Resources.h"
#include "platform/files/internal/HostPath.h"
#include "platform/system/detail/ResourceBundle.h"

namespace platform {

struct ModuleObject {
    void* code = nullptr;  // dlopen handle; null for a data file
    std::string hostPath;
    int uses = 0;
};

namespace {

struct ModuleTable {
    std::mutex lock;
    std::set<ModuleObject*> live;
    // Loaded modules by host path and kind, so that a second load shares one.
    std::map<std::pair<std::string, bool>, ModuleObject*> byPath;
};

ModuleTable& table() {
    static ModuleTable t;
    return t;
}

ModuleObject& theProgram() {
    static ModuleObject program{dlopen(nullptr, RTLD_NOW), std::string(), 1};
    return program;
}

// A module name taken apart: the folder as given (may be empty), the file
// name, its stem (the text before the last dot) and its extension (from
// the last dot on; empty without one).
struct ModuleName {
    std::string folder;
    std::string file;
    std::string stem;
    std::string extension;
};

ModuleName splitName(const std::string& name) {
    std::size_t fileStart = 0;
    for (const char* p = name.c_str(); *p; p = CharNextExA(CP_ACP, p)) {
        if (*p == '\\' || *p == '/') fileStart = static_cast<std::size_t>(p - name.c_str()) + 1;
    }
    ModuleName parts;
    parts.folder = name.substr(0, fileStart);
    std::string file = name.substr(fileStart);
    std::size_t dot = std::string::npos;
    for (const char* p = file.c_str(); *p; p = CharNextExA(CP_ACP, p)) {
        if (*p == '.') dot = static_cast<std::size_t>(p - file.c_str());
    }
    parts.file = file;
    parts.stem = dot == std::string::npos ? file : file.substr(0, dot);
    parts.extension = dot == std::string::npos ? std::string() : file.substr(dot);
    return parts;
}

bool isAbsoluteWindowsFolder(const std::string& folder) {
    if (folder.empty()) return false;
    if (folder[0] == '\\' || folder[0] == '/') return true;
    return folder.size() >= 2 && folder[1] == ':';
}

// The Windows path of the program's folder, with a trailing backslash.
bool programFolder(std::string& windowsFolder) {
    const std::string exe = programHostPath();
    if (exe.empty()) return false;
    if (!windowsPathFromHost(std::filesystem::path(exe).parent_path().string(), windowsFolder)) return false;
    if (windowsFolder.empty() || windowsFolder.back() != '\\') windowsFolder += '\\';
    return true;
}

// Finds the file a module name stands for; 0 or the Win32 error.
// A data file may be a resource bundle ("lang_jp.dll" is "lang_jp.json")
// or a shared library that is never mapped as code.
DWORD resolve(const std::string& name, bool asData, std::string& hostPath) {
    const ModuleName parts = splitName(name);
    if (parts.stem.empty()) return ERROR_MOD_NOT_FOUND;
    std::string folder;
    if (isAbsoluteWindowsFolder(parts.folder)) {
        folder = parts.folder;
    } else {
        if (!programFolder(folder)) return ERROR_MOD_NOT_FOUND;
        folder += parts.folder;
    }
    // A name with its own extension (other than ".dll") is that very file.
    if (!parts.extension.empty() && ::strcasecmp(parts.extension.c_str(), ".dll") != 0) {
        HostPath candidate;
        if (mapToHost((folder + parts.file).c_str(), candidate) == 0 && candidate.exists && !candidate.isFolder) {
            hostPath = candidate.path;
            return 0;
        }
        return ERROR_MOD_NOT_FOUND;
    }
    if (asData) {
        HostPath candidate;
        if (mapToHost((folder + parts.stem + ".json").c_str(), candidate) == 0 && candidate.exists &&
            !candidate.isFolder) {
            hostPath = candidate.path;
            return 0;
        }
    }
    for (const char* prefix : {"", "lib"}) {
        HostPath candidate;
        if (mapToHost((folder + prefix + parts.stem + ".so").c_str(), candidate) != 0) continue;
        if (candidate.exists && !candidate.isFolder) {
            hostPath = candidate.path;
            return 0;
        }
    }
    return ERROR_MOD_NOT_FOUND;
}

}  // namespace

HMODULE LoadLibraryExA(const char* name, DWORD flags) {
    if (!name || !*name) return failWith(ERROR_INVALID_PARAMETER, nullptr);
    const bool asData = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
    std::string hostPath;
    if (DWORD error = resolve(name, asData, hostPath)) return failWith(error, nullptr);
    ModuleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto key = std::make_pair(hostPath, asData);
    if (auto found = t.byPath.find(key); found != t.byPath.end()) {
        ++found->second->uses;
        return found->second;
    }
    void* code = nullptr;
    if (!asData) {
        code = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!code) return failWith(ERROR_BAD_EXE_FORMAT, nullptr);
    }
    auto* module = new ModuleObject{code, hostPath, 1};
    t.live.insert(module);
    t.byPath.emplace(key, module);
    // Its resources come from its bundle; the resource tables take their
    // own lock, never this one.
    detail::loadBundleBeside(module, hostPath);
    return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    void* entry = nullptr;
    if (module == &theProgram()) {
        if (module->code && name) entry = dlsym(module->code, name);
    } else {
        ModuleTable& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        if (!t.live.count(module)) return failWith(ERROR_INVALID_HANDLE, nullptr);
        if (module->code && name) entry = dlsym(module->code, name);
    }
    if (!entry) return failWith(ERROR_PROC_NOT_FOUND, nullptr);
    return reinterpret_cast<FARPROC>(entry);
}

BOOL FreeLibrary(HMODULE module) {
    if (module == &theProgram()) return 1;
    ModuleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!t.live.count(module)) return failWith(ERROR_INVALID_HANDLE, FALSE);
    if (--module->uses > 0) return 1;
    t.live.erase(module);
    t.byPath.erase(std::make_pair(module->hostPath, module->code == nullptr));
    if (module->code) dlclose(module->code);
    removeResources(module);
    delete module;
    return 1;
}

HMODULE programModule() { return &theProgram(); }

bool isModuleInside(const char* name, const char* folder) {
    if (!name || !*name || !folder || !*folder) return false;
    std::string file;
    if (resolve(name, false, file) != 0) return false;
    std::string windowsFolder = folder;
    if (!isAbsoluteWindowsFolder(windowsFolder)) {
        std::string base;
        if (!programFolder(base)) return false;
        windowsFolder = base + windowsFolder;
    }
    HostPath hostFolder;
    if (mapToHost(windowsFolder.c_str(), hostFolder) != 0 || !hostFolder.exists || !hostFolder.isFolder) return false;
    std::error_code error;
    const std::filesystem::path realFile = std::filesystem::canonical(file, error);
    if (error) return false;
    const std::filesystem::path realFolder = std::filesystem::canonical(hostFolder.path, error);
    if (error) return false;
    // Inside: the folder's components are the first of the file's.
    auto at = realFile.begin();
    for (const auto& part : realFolder) {
        if (at == realFile.end() || *at != part) return false;
        ++at;
    }
    return at != realFile.end();
}

std::string moduleHostPath(HMODULE module) {
    ModuleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.live.count(module) ? module->hostPath : std::string();
}

}  // namespace platform
