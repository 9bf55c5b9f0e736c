/*
 * Holds resources in process-wide tables keyed by module and hands out copies of them. Text is
 * stored as UTF-8 by the add functions and converted to a code page by the look-ups, after the
 * table lock is released. Look-ups call ensureProgramBundle before taking that lock, so a load
 * that fills the tables through the add functions can take the lock itself.
 */
#include "platform/system/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/system/detail/ResourceBundle.h"

namespace platform {

namespace {

// A resource name as the tables keep it: "#" and the number for integer
// names, the upper-cased text for others.
std::string keyOf(const char* name) {
    if (name == nullptr) return "#0";
    // An integer name is a small number in the pointer itself, so this test must come before the
    // pointer is read as text.
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
    std::string text = name;
    // Text such as "#007" becomes "#7" and matches the integer name 7. The size limit of 6 allows
    // five digits, so std::stoul cannot overflow; longer ones stay text.
    if (text.size() > 1 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        text.size() <= 6) {
        return "#" + std::to_string(std::stoul(text.substr(1)));
    }
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// One lock covers the six maps. Type, dialog and menu names go through keyOf, while version field
// names are kept as given and match by exact case.
struct Tables {
    std::mutex lock;
    std::map<std::tuple<HMODULE, std::string, UINT>, std::vector<BYTE>> data;
    std::map<std::pair<HMODULE, std::string>, DialogTemplate> dialogs;
    std::map<std::pair<HMODULE, std::string>, MenuTemplate> menus;
    std::map<std::pair<HMODULE, UINT>, std::string> strings;
    std::map<std::pair<HMODULE, std::string>, std::string> versionFields;
    std::map<HMODULE, UINT> codePages;
};

Tables& tables() {
    static Tables instance;
    return instance;
}

// The program's bundle is read on the first look-up of one of its
// resources: the program's file name with ".json", beside it.
void ensureProgramBundle(HMODULE module) {
    if (module != programModule()) return;
    static std::once_flag once;
    // Concurrent first look-ups wait here until the load is over. It is not repeated when no
    // bundle was found or after removeResources on the program's module. The load must not look up
    // program resources itself, as that would enter the same call_once.
    std::call_once(once, [module] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return;
        std::filesystem::path bundle = exe;
        // An existing extension is replaced: "viewer" and "viewer.bin" both lead to "viewer.json".
        bundle.replace_extension(".json");
        if (std::filesystem::is_regular_file(bundle, ec)) loadResourceBundle(module, bundle.string());
    });
}

std::string converted(const std::string& utf8, UINT codePage) {
    // Text that cannot be converted is passed on as UTF-8 rather than dropped.
    return fromUtf8(codePage, utf8).value_or(utf8);
}

void convertMenuItems(std::vector<MenuItemTemplate>& items, UINT codePage) {
    for (MenuItemTemplate& item : items) {
        item.text = converted(item.text, codePage);
        // Sub-menus nest, so the items below are converted the same way; an item without any ends
        // the recursion.
        convertMenuItems(item.items, codePage);
    }
}

}  // namespace

namespace detail {

void setModuleCodePage(HMODULE module, UINT codePage) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.codePages[module] = codePage;
}

}  // namespace detail

bool findResource(HMODULE module, const char* type, UINT id, std::vector<BYTE>& data) {
    if (type == nullptr) return false;
    ensureProgramBundle(module);
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    const auto found = t.data.find({module, keyOf(type), id});
    if (found == t.data.end()) return false;
    // Copied under the lock, since another thread may replace or remove the entry once it is
    // released.
    data = found->second;
    return true;
}

void addResource(HMODULE module, const char* type, UINT id, std::vector<BYTE> data) {
    if (type == nullptr) return;
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.data[{module, keyOf(type), id}] = std::move(data);
}

void removeResources(HMODULE module) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    // Every table must be swept here, so a new one in Tables needs its own line. Afterwards
    // moduleCodePage answers GetACP() for the module.
    std::erase_if(t.data, [module](const auto& entry) { return std::get<0>(entry.first) == module; });
    std::erase_if(t.dialogs, [module](const auto& entry) { return entry.first.first == module; });
    std::erase_if(t.menus, [module](const auto& entry) { return entry.first.first == module; });
    std::erase_if(t.strings, [module](const auto& entry) { return entry.first.first == module; });
    std::erase_if(t.versionFields, [module](const auto& entry) { return entry.first.first == module; });
    t.codePages.erase(module);
}

bool findDialogTemplate(HMODULE module, const char* name, UINT codePage, DialogTemplate& out) {
    ensureProgramBundle(module);
    DialogTemplate found;
    {
        Tables& t = tables();
        std::lock_guard<std::mutex> hold(t.lock);
        const auto entry = t.dialogs.find({module, keyOf(name)});
        if (entry == t.dialogs.end()) return false;
        // The stored template stays in UTF-8 and this copy is converted, so one entry can serve
        // different code pages.
        found = entry->second;
    }
    found.caption = converted(found.caption, codePage);
    // The font face goes to CP_JAPANESE whatever codePage was asked for; the caption and item
    // texts follow codePage.
    found.fontFace = converted(found.fontFace, CP_JAPANESE);
    for (DialogItemTemplate& item : found.items) item.text = converted(item.text, codePage);
    out = std::move(found);
    return true;
}

void addDialogTemplate(HMODULE module, const char* name, DialogTemplate dialog) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.dialogs[{module, keyOf(name)}] = std::move(dialog);
}

bool findMenuTemplate(HMODULE module, const char* name, UINT codePage, MenuTemplate& out) {
    ensureProgramBundle(module);
    MenuTemplate found;
    {
        Tables& t = tables();
        std::lock_guard<std::mutex> hold(t.lock);
        const auto entry = t.menus.find({module, keyOf(name)});
        if (entry == t.menus.end()) return false;
        found = entry->second;
    }
    convertMenuItems(found.items, codePage);
    out = std::move(found);
    return true;
}

void addMenuTemplate(HMODULE module, const char* name, MenuTemplate menu) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.menus[{module, keyOf(name)}] = std::move(menu);
}

int LoadStringA(HMODULE module, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    ensureProgramBundle(module);
    std::string text;
    {
        Tables& t = tables();
        std::lock_guard<std::mutex> hold(t.lock);
        const auto entry = t.strings.find({module, id});
        if (entry == t.strings.end()) {
            // A missing string and an empty one both give 0 and an empty buffer.
            buffer[0] = '\0';
            return 0;
        }
        text = entry->second;
    }
    text = converted(text, CP_ACP);
    // Never cut a double-byte character in two.
    std::size_t n = 0;
    const char* p = text.c_str();
    while (*p != '\0') {
        const char* next = CharNextExA(CP_ACP, p);
        const auto end = static_cast<std::size_t>(next - text.c_str());
        // One byte is reserved for the terminator. With size 4 and two double-byte characters, the
        // first ends at 2 and fits in 3, the second ends at 4 and does not, so 2 bytes are copied
        // and 2 is returned.
        if (end > static_cast<std::size_t>(size - 1)) break;
        n = end;
        p = next;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void addString(HMODULE module, UINT id, std::string utf8) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    // Adding an id again replaces the earlier text.
    t.strings[{module, id}] = std::move(utf8);
}

bool findVersionField(HMODULE module, const char* field, UINT codePage, std::string& out) {
    if (field == nullptr) return false;
    ensureProgramBundle(module);
    std::string text;
    {
        Tables& t = tables();
        std::lock_guard<std::mutex> hold(t.lock);
        const auto entry = t.versionFields.find({module, field});
        if (entry == t.versionFields.end()) return false;
        text = entry->second;
    }
    out = converted(text, codePage);
    return true;
}

void addVersionField(HMODULE module, std::string field, std::string utf8) {
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    t.versionFields[{module, std::move(field)}] = std::move(utf8);
}

UINT moduleCodePage(HMODULE module) {
    ensureProgramBundle(module);
    Tables& t = tables();
    std::lock_guard<std::mutex> hold(t.lock);
    const auto entry = t.codePages.find(module);
    return entry == t.codePages.end() ? GetACP() : entry->second;
}

}  // namespace platform
