// The registry: keys holding typed values under HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, in the shape of the Windows registry functions, which
// return 0 or a Win32 error code.
//
// Keys are kept in memory and every change to a lasting key is written at
// once to one file, $XDG_CONFIG_HOME/vantrel/registry (~/.config when the
// variable is unset), through a temporary file and a rename; a change that
// cannot be written is undone and its error returned. Volatile keys live in
// memory only and are gone when the process ends. A registry file that
// cannot be read is moved aside (".bad-" and the time) and the registry
// starts empty. The file is read once per process, on first use.
//
// Names are multibyte text in the active code page, kept byte for byte;
// key and value names match without regard to case. Sub-keys enumerate in
// the order of their upper-cased names, values in the order they were first
// set. Empty components of a sub-key path ("a\\b", a leading "\") are
// skipped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/LastError.h"
#include "platform/kernel/Types.h"

namespace platform {

struct RegistryKeyObject;
using HKEY = RegistryKeyObject*;

// The roots. Other predefined keys are not served.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Key options and creation results.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access rights.
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_NOTIFY = 0x0010;
constexpr DWORD DELETE = 0x00010000;
constexpr DWORD KEY_READ = 0x00020019;
constexpr DWORD KEY_WRITE = 0x00020006;
constexpr DWORD KEY_ALL_ACCESS = 0x000F003F;

// Every function below answers ERROR_INVALID_HANDLE for a key that is
// neither a root nor open, ERROR_KEY_DELETED for an open key that has been
// deleted, and ERROR_ACCESS_DENIED when the key was opened without the
// right the call needs (named with each call).

// Opens the sub-key (null or empty: the key itself, as a new handle),
// creating it and every missing key on the way with the options; the class
// goes to the last key when it is created. Needs KEY_CREATE_SUB_KEY when
// something is created. A lasting key under a volatile one gives
// ERROR_CHILD_MUST_BE_VOLATILE. The new handle has the access asked for.
DWORD RegCreateKeyExA(HKEY key, const char* subKey, const char* className, DWORD options,
                     DWORD access, HKEY* result, DWORD* disposition);
// Opens an existing sub-key; ERROR_FILE_NOT_FOUND when it is missing.
DWORD RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Roots close without effect.
DWORD RegCloseKey(HKEY key);

// KEY_SET_VALUE. A null name is the key's default value. The bytes are
// stored as given, whatever the type.
DWORD RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size);
// KEY_QUERY_VALUE. ERROR_FILE_NOT_FOUND when the value is missing. type
// and size (when given) receive the value's type and size. With data, size
// is the buffer's size: a smaller buffer gives ERROR_MORE_DATA and nothing
// is copied; without data only type and size are filled.
DWORD RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size);
// Deletes the sub-key (null or empty: the key itself, which then needs
// DELETE). ERROR_ACCESS_DENIED for a key with sub-keys or a root.
DWORD RegDeleteKeyA(HKEY key, const char* subKey);
// KEY_SET_VALUE. ERROR_FILE_NOT_FOUND when the value is missing.
DWORD RegDeleteValueA(HKEY key, const char* name);

// KEY_QUERY_VALUE. Any output may be null. Name lengths count bytes without
// the terminator; the longest value counts bytes of data. The class buffer's
// size (classLength) counts its terminator: when the class does not fit,
// ERROR_MORE_DATA with classLength set to the class's length and every other
// output filled. The security descriptor length is 0.
DWORD RegQueryInfoKeyA(HKEY key, char* className, DWORD* classLength, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptorLength);

// KEY_ENUMERATE_SUB_KEYS. The index-th sub-key; ERROR_NO_MORE_ITEMS past
// the last. nameLength is the buffer's size (with the terminator) and
// receives the name's length; when the name does not fit, ERROR_MORE_DATA
// with nameLength set to the name's length. The class (optional) likewise.
DWORD RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength, char* className,
                   DWORD* classLength);
// KEY_QUERY_VALUE. The index-th value, its name as in RegEnumKeyExA, type and
// data (optional) as in RegQueryValueExA; ERROR_MORE_DATA when the name or the
// data does not fit, with both lengths set to what is needed.
DWORD RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* type, BYTE* data,
                   DWORD* dataSize);

// Where the registry is kept (host path). Setting it drops every key held
// in memory, volatile ones too (handles still open then answer
// ERROR_KEY_DELETED); the file is read again on next use. Tests use this to
// keep the registry in a temporary folder and to stand for a restart.
void setRegistryFile(const std::string& hostPath);
std::string registryFile();

}  // namespace platform
