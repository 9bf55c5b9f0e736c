/*
 * Keeps two trees of keys and values in memory and mirrors their lasting part to a text file. A
 * call that works on a key takes the store's one lock, has nodeOf turn the HKEY into a tree node
 * (which also loads the file on first use), and then reads or edits the tree. Edits to lasting
 * keys change the tree first, write the whole file through save, and put the tree back when that
 * fails. Open handles share ownership of their node, so a key deleted under a handle can still be
 * recognised.
 */
#include "platform/system/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/system/Debug.h"
#include "platform/kernel/LastError.h"
#include "platform/system/SpecialFolders.h"
#include "platform/system/detail/XdgFolders.h"

namespace platform {
// The tree of keys and values. Named, not file-local: RegistryKeyObject
// holds a node.
namespace registrytree {

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Ownership runs downward through children; an open handle shares it too. The two roots have an
// empty name and no parent.
struct KeyNode {
    std::string name;
    std::string className;
    bool isVolatile = false;
    bool deleted = false;
    // Raw back pointer, so parent and child do not keep each other alive. It can outlive the
    // parent after setRegistryFile drops a tree, so follow it only on nodes that are not deleted.
    KeyNode* parent = nullptr;
    std::vector<std::shared_ptr<KeyNode>> children;  // by upper-cased name
    std::vector<Value> values;                        // in the order first set
};

}  // namespace registrytree

using registrytree::KeyNode;
using registrytree::Value;

// What an HKEY other than the two roots points to. Sharing the node keeps its memory valid after
// the key is deleted, until the handle is closed.
struct RegistryKeyObject {
    std::shared_ptr<KeyNode> node;
    DWORD access = 0;
};

namespace {

// First line of the file, compared exactly by parseFile. A changed text makes files written
// earlier count as malformed, and they are then moved aside.
constexpr const char* kHeader = "vantrel-registry 1";
constexpr const char* kRootNames[2] = {"HKCU", "HKLM"};

// ---- Names ----

std::string foldedName(std::string_view name) {
    std::string text(name);
    _mbsupr(CP_ACP, text.data());
    return text;
}

bool sameKeyName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && foldedName(a) == foldedName(b);
}

// The components of a "\"-separated path, double-byte characters kept whole.
std::vector<std::string> splitPath(const char* path) {
    std::vector<std::string> parts;
    if (!path) return parts;
    std::string current;
    for (const char* p = path; *p;) {
        // Stepping by character matters because the second byte of a double-byte character can be
        // 0x5C, the code of the backslash. In code page 932 the bytes 0x95 0x5C are one character
        // and must not split the path.
        const char* next = CharNextExA(CP_ACP, p);
        if (*p == '\\') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(p, next);
        }
        p = next;
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

std::shared_ptr<KeyNode> findChild(const KeyNode& node, std::string_view name) {
    for (const auto& child : node.children)
        if (sameKeyName(child->name, name)) return child;
    return nullptr;
}

// Inserts before the first sibling whose folded name is greater, which keeps the children sorted:
// "beta" goes between "Alpha" and "Gamma" because "BETA" sorts before "GAMMA". Callers make sure
// beforehand that the name is not taken.
void insertChild(KeyNode& parent, const std::shared_ptr<KeyNode>& child) {
    const std::string key = foldedName(child->name);
    auto at = std::find_if(parent.children.begin(), parent.children.end(),
                           [&](const auto& c) { return foldedName(c->name) > key; });
    parent.children.insert(at, child);
    child->parent = &parent;
}

// The caller must hold its own shared_ptr to the child: erasing may drop the tree's reference, and
// child.parent is still written afterwards.
void detachChild(KeyNode& child) {
    KeyNode* parent = child.parent;
    if (!parent) return;
    auto& list = parent->children;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &child; }),
               list.end());
    child.parent = nullptr;
}

std::vector<Value>::iterator findValue(KeyNode& node, std::string_view name) {
    return std::find_if(node.values.begin(), node.values.end(),
                        [&](const Value& v) { return sameKeyName(v.name, name); });
}

// Flags the whole subtree, since a handle may be open on any key below; the nodes stay linked.
void markDeleted(KeyNode& node) {
    node.deleted = true;
    for (auto& child : node.children) markDeleted(*child);
}

// ---- The file ----

// Text fields: bytes 0x21-0x7E other than "%" and "\" as they are, any other
// byte as "%" and two hex digits; an empty text as a lone "%".
std::string escape(std::string_view text) {
    // The lone "%" is needed because unescape refuses an empty token. Spaces separate fields and
    // backslashes separate path components, so both are encoded: "My Key" becomes "My%20Key".
    if (text.empty()) return "%";
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char, since a negative char would give a negative index into hex for bytes
    // from 0x80 up.
    for (unsigned char c : text) {
        if (c > 0x20 && c < 0x7F && c != '%' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view token) {
    if (token.empty()) return std::nullopt;
    if (token == "%") return std::string();
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            out += token[i];
            continue;
        }
        // Two characters must follow the "%". For "%4", i + 2 is 2, equal to the size, so it is
        // refused; "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= token.size()) return std::nullopt;
        const int high = hexDigit(token[i + 1]);
        const int low = hexDigit(token[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string hexData(const std::vector<BYTE>& data) {
    if (data.empty()) return "%";
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (BYTE b : data) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

std::optional<std::vector<BYTE>> parseHexData(std::string_view token) {
    std::vector<BYTE> data;
    if (token == "%") return data;
    // An odd count would leave a digit without a partner and make token[i + 1] read past the end.
    if (token.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < token.size(); i += 2) {
        const int high = hexDigit(token[i]);
        const int low = hexDigit(token[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return data;
}

void writeKey(std::string& out, const char* root, const std::string& path, const KeyNode& node) {
    // Skipping a volatile key skips its subtree too, which loses nothing lasting because
    // RegCreateKeyExA refuses a lasting key under a volatile one.
    if (node.isVolatile) return;
    out += "key ";
    out += root;
    out += ' ';
    out += path.empty() ? "%" : path;
    out += ' ';
    out += escape(node.className);
    out += '\n';
    // Value lines carry no path and belong to the last key line before them, so they must come
    // before any sub-key is written.
    for (const Value& v : node.values) {
        out += "value " + std::to_string(v.type) + ' ' + escape(v.name) + ' ' + hexData(v.data) + '\n';
    }
    for (const auto& child : node.children) {
        // path is already escaped here, so only the child's own name is encoded and the joining
        // backslash stays plain: "Software" and "My App" give "Software\My%20App".
        const std::string childPath = (path.empty() ? "" : path + "\\") + escape(child->name);
        writeKey(out, root, childPath, *child);
    }
}

std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The <= lets an empty last token through: "a b " gives "a", "b" and "". The views point into
    // the line, which must outlive them unchanged.
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// ---- The store ----

struct Store {
    std::mutex lock;
    bool loaded = false;
    bool fileChosen = false;
    std::string file;
    std::shared_ptr<KeyNode> roots[2];
    // Handles given out and not yet closed. The set does not own them: newHandle allocates and
    // RegCloseKey deletes.
    std::set<RegistryKeyObject*> handles;
};

Store& store() {
    static Store s;
    return s;
}

std::string defaultFile() {
    const std::string config = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/vantrel/registry";
}

void resetRoots(Store& s) {
    for (auto& root : s.roots) {
        if (root) markDeleted(*root);
        root = std::make_shared<KeyNode>();
    }
}

// Reads the file into fresh roots; false when it is malformed.
bool parseFile(const std::string& text, std::shared_ptr<KeyNode> roots[2]) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    KeyNode* current = nullptr;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const auto t = tokens(line);
        if (t.size() != 4) return false;
        if (t[0] == "key") {
            int root = t[1] == kRootNames[0] ? 0 : t[1] == kRootNames[1] ? 1 : -1;
            if (root < 0) return false;
            auto className = unescape(t[3]);
            if (!className) return false;
            KeyNode* node = roots[root].get();
            if (t[2] != "%") {
                std::size_t start = 0;
                const std::string_view path = t[2];
                while (start <= path.size()) {
                    // A plain search for the backslash is enough here, since escape encodes those
                    // inside names and every byte above 0x7E.
                    std::size_t end = path.find('\\', start);
                    if (end == std::string_view::npos) end = path.size();
                    auto name = unescape(path.substr(start, end - start));
                    if (!name || name->empty()) return false;
                    auto child = findChild(*node, *name);
                    // Missing parents are created with an empty class, so a key line need not
                    // follow its parent's. A key named twice is reused and takes the later class.
                    if (!child) {
                        child = std::make_shared<KeyNode>();
                        child->name = *name;
                        insertChild(*node, child);
                    }
                    node = child.get();
                    start = end + 1;
                }
            }
            node->className = *className;
            current = node;
        } else if (t[0] == "value") {
            if (!current) return false;
            char* end = nullptr;
            const std::string typeText(t[1]);
            const unsigned long type = std::strtoul(typeText.c_str(), &end, 10);
            // Trailing characters, as in "4x", are refused. Where unsigned long has 64 bits,
            // 4294967296 is refused too instead of wrapping to 0 in the cast to DWORD.
            if (typeText.empty() || *end != '\0' || type > 0xFFFFFFFFul) return false;
            auto name = unescape(t[2]);
            auto data = parseHexData(t[3]);
            if (!name || !data) return false;
            auto existing = findValue(*current, *name);
            if (existing != current->values.end()) current->values.erase(existing);
            current->values.push_back(Value{*name, static_cast<DWORD>(type), std::move(*data)});
        } else {
            return false;
        }
    }
    return true;
}

// The registry file, the default one until another is set.
const std::string& chosenFile(Store& s) {
    if (!s.fileChosen) {
        s.file = defaultFile();
        s.fileChosen = true;
    }
    return s.file;
}

void loadIfNeeded(Store& s) {
    if (s.loaded) return;
    // Set before reading, so a file that is missing or malformed is not tried again at each call;
    // the empty roots made below then stand.
    s.loaded = true;
    chosenFile(s);
    resetRoots(s);
    if (s.file.empty()) return;
    std::ifstream in(s.file, std::ios::binary);
    if (!in) return;
    std::ostringstream content;
    content << in.rdbuf();
    // Parsing goes into separate roots, so a file that fails halfway leaves nothing of itself in
    // the store.
    std::shared_ptr<KeyNode> roots[2] = {std::make_shared<KeyNode>(), std::make_shared<KeyNode>()};
    if (parseFile(content.str(), roots)) {
        s.roots[0] = roots[0];
        s.roots[1] = roots[1];
        return;
    }
    // The next save would rename a new file over the malformed one, so its content is first moved
    // to a name ending in the current time in seconds.
    const std::string aside = s.file + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    const bool moved = std::rename(s.file.c_str(), aside.c_str()) == 0;
    OutputDebugStringA(("registry: " + s.file + " cannot be read; " +
                       (moved ? "moved to " + aside : std::string("left in place")) +
                       "; starting empty\n")
                          .c_str());
}

// Creates the folder and those above it; 0 or the errno value.
int makeFolders(const std::string& folder) {
    if (folder.empty()) return 0;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const std::size_t slash = folder.find_last_of('/');
    // For "/a/b/c" with only "/a" present, "/a/b" is made first and then "/a/b/c". A slash at
    // position 0 is the root folder and needs no making.
    if (slash != std::string::npos && slash > 0) {
        if (int error = makeFolders(folder.substr(0, slash))) return error;
    }
    // EEXIST counts as success because another process may create the folder between stat and
    // mkdir. Mode 0700 gives access to the owner alone.
    return (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) ? 0 : errno;
}

// Writes the lasting keys through a temporary file and a rename; 0 or the
// Win32 error.
DWORD save(Store& s) {
    if (s.file.empty()) return ERROR_PATH_NOT_FOUND;
    std::string text = std::string(kHeader) + "\n";
    for (int i = 0; i < 2; ++i) writeKey(text, kRootNames[i], std::string(), *s.roots[i]);

    const std::size_t slash = s.file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : s.file.substr(0, slash);
    if (int error = makeFolders(folder)) return errorFromErrno(error);
    // mkstemp fills in the Xs in place, so temp then holds the real name. Lying beside the target,
    // the file can be renamed over it within one file system.
    std::string temp = s.file + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return errorFromErrno(errno);
    const char* p = text.data();
    std::size_t left = text.size();
    int error = 0;
    // write may take fewer bytes than asked or be interrupted by a signal, so it repeats from
    // where it stopped until nothing is left.
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that the registry's name is not given to a file
    // whose content has not reached the disk.
    if (!error && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temp.c_str(), s.file.c_str()) != 0) error = errno;
    if (error) {
        unlink(temp.c_str());
        return errorFromErrno(error);
    }
    return 0;
}

// The node behind a key, or the error for it. Call with the lock held.
DWORD nodeOf(Store& s, HKEY key, DWORD need, KeyNode*& node, DWORD* access = nullptr) {
    loadIfNeeded(s);
    DWORD rights = KEY_ALL_ACCESS;
    if (key == HKEY_CURRENT_USER) {
        node = s.roots[0].get();
    } else if (key == HKEY_LOCAL_MACHINE) {
        node = s.roots[1].get();
    } else if (s.handles.count(key)) {
        // The handle was looked up by address before this, so a closed or unknown HKEY is not
        // dereferenced.
        node = key->node.get();
        rights = key->access;
    } else {
        return ERROR_INVALID_HANDLE;
    }
    if (node->deleted) return ERROR_KEY_DELETED;
    // All needed bits must be present: a key opened with KEY_READ (0x20019) lacks KEY_SET_VALUE
    // (0x0002) and is denied. A need of 0 passes.
    if ((rights & need) != need) return ERROR_ACCESS_DENIED;
    if (access) *access = rights;
    return 0;
}

HKEY newHandle(Store& s, KeyNode* node, DWORD access) {
    // Finds the shared_ptr that owns the raw node, in the store for a root and among the parent's
    // children otherwise, so that the handle joins the existing ownership. The node must still be
    // in the tree.
    std::shared_ptr<KeyNode> owner;
    if (node == s.roots[0].get()) owner = s.roots[0];
    else if (node == s.roots[1].get()) owner = s.roots[1];
    else owner = findChild(*node->parent, node->name);
    auto* handle = new RegistryKeyObject{owner, access};
    s.handles.insert(handle);
    return handle;
}

bool isLasting(const KeyNode& node) { return !node.isVolatile; }

// Copies text into a caller's buffer whose size counts the terminator.
DWORD copyName(const std::string& text, char* buffer, DWORD* length) {
    if (!buffer || !length) return ERROR_INVALID_PARAMETER;
    // The capacity is read before the same variable receives the length without terminator. "Run"
    // with a size of 3 gives ERROR_MORE_DATA and a length of 3, so the caller must add one to get
    // a large enough buffer.
    const DWORD size = *length;
    *length = static_cast<DWORD>(text.size());
    if (text.size() + 1 > size) return ERROR_MORE_DATA;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return 0;
}

}  // namespace

DWORD RegCreateKeyExA(HKEY key, const char* subKey, const char* className, DWORD options,
                     DWORD access, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    DWORD rights = 0;
    if (DWORD error = nodeOf(s, key, 0, node, &rights)) return error;
    const bool wantVolatile = (options & REG_OPTION_VOLATILE) != 0;
    // Top of the chain this call creates; it decides the disposition and is what gets detached to
    // undo the call.
    std::shared_ptr<KeyNode> firstCreated;
    for (const std::string& part : splitPath(subKey)) {
        auto child = findChild(*node, part);
        if (!child) {
            // Tested for the first missing key alone; the others go under keys this same call has
            // made.
            if (!firstCreated && (rights & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
            // Keys created here share the options, so only the first can
            // meet a volatile parent with lasting options.
            if (node->isVolatile && !wantVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
            child = std::make_shared<KeyNode>();
            child->name = part;
            child->isVolatile = wantVolatile;
            insertChild(*node, child);
            if (!firstCreated) firstCreated = child;
        }
        node = child.get();
    }
    if (firstCreated) {
        // Everything below a created key is new as well, so node is new here and an existing key's
        // class is not changed.
        node->className = className ? className : "";
        if (isLasting(*firstCreated)) {
            if (DWORD error = save(s)) {
                // With A present and A\B\C asked for, firstCreated is B, and detaching it takes C
                // along.
                detachChild(*firstCreated);
                return error;
            }
        }
    }
    if (disposition) *disposition = firstCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(s, node, access);
    return 0;
}

DWORD RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, DWORD access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, 0, node)) return error;
    // Follows the path without creating anything; *result is written once every component was
    // found.
    for (const std::string& part : splitPath(subKey)) {
        auto child = findChild(*node, part);
        if (!child) return ERROR_FILE_NOT_FOUND;
        node = child.get();
    }
    *result = newHandle(s, node, access);
    return 0;
}

DWORD RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return 0;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // Erasing comes first, so a handle that is not in the set, such as one closed before, is
    // reported and not deleted. Deleting the handle may free the node of a key deleted earlier.
    if (!s.handles.erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return 0;
}

DWORD RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size != 0) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_SET_VALUE, node)) return error;
    const std::string valueName = name ? name : "";
    Value value{valueName, type, std::vector<BYTE>(data, data + size)};
    std::optional<Value> previous;
    std::size_t position = node->values.size();
    auto existing = findValue(*node, valueName);
    if (existing != node->values.end()) {
        position = static_cast<std::size_t>(existing - node->values.begin());
        previous = *existing;
        // Replacing keeps the spelling and place of the first setting: writing "COLOR" over
        // "Color" changes type and data while the name stays "Color".
        value.name = existing->name;
        *existing = std::move(value);
    } else {
        node->values.push_back(std::move(value));
    }
    if (isLasting(*node)) {
        if (DWORD error = save(s)) {
            // An overwritten value goes back to its index; a new one was appended, so it is the
            // last and is popped.
            if (previous)
                node->values[position] = std::move(*previous);
            else
                node->values.pop_back();
            return error;
        }
    }
    return 0;
}

DWORD RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_QUERY_VALUE, node)) return error;
    auto value = findValue(*node, name ? name : "");
    if (value == node->values.end()) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    if (!size) return 0;
    // The capacity must be saved before *size is overwritten with the needed length. With 4 bytes
    // stored and a size of 2, the caller gets 4 and ERROR_MORE_DATA.
    const DWORD bufferSize = *size;
    *size = needed;
    if (!data) return 0;
    if (bufferSize < needed) return ERROR_MORE_DATA;
    if (needed) std::memcpy(data, value->data.data(), needed);
    return 0;
}

DWORD RegDeleteKeyA(HKEY key, const char* subKey) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    const std::vector<std::string> parts = splitPath(subKey);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, parts.empty() ? DELETE : 0, node)) return error;
    for (const std::string& part : parts) {
        auto child = findChild(*node, part);
        if (!child) return ERROR_FILE_NOT_FOUND;
        node = child.get();
    }
    if (!node->parent || !node->children.empty()) return ERROR_ACCESS_DENIED;
    KeyNode* parent = node->parent;
    // Keeps the node alive once detached, for the flag set below and for putting it back when the
    // save fails.
    std::shared_ptr<KeyNode> held = findChild(*parent, node->name);
    detachChild(*node);
    if (isLasting(*node)) {
        if (DWORD error = save(s)) {
            insertChild(*parent, held);
            return error;
        }
    }
    // Set after the save has succeeded, so that other handles on this key see ERROR_KEY_DELETED
    // for a deletion that stands.
    node->deleted = true;
    return 0;
}

DWORD RegDeleteValueA(HKEY key, const char* name) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_SET_VALUE, node)) return error;
    auto value = findValue(*node, name ? name : "");
    if (value == node->values.end()) return ERROR_FILE_NOT_FOUND;
    // Kept as an index because erase invalidates the iterator; the undo returns the value to the
    // same place in the enumeration order.
    const std::size_t position = static_cast<std::size_t>(value - node->values.begin());
    Value removed = std::move(*value);
    node->values.erase(value);
    if (isLasting(*node)) {
        if (DWORD error = save(s)) {
            node->values.insert(node->values.begin() + static_cast<std::ptrdiff_t>(position),
                                std::move(removed));
            return error;
        }
    }
    return 0;
}

DWORD RegQueryInfoKeyA(HKEY key, char* className, DWORD* classLength, DWORD* subKeys,
                      DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength,
                      DWORD* securityDescriptorLength) {
    if (className && !classLength) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_QUERY_VALUE, node)) return error;
    DWORD longestName = 0, longestClass = 0, longestValueName = 0, longestData = 0;
    for (const auto& child : node->children) {
        longestName = std::max(longestName, static_cast<DWORD>(child->name.size()));
        longestClass = std::max(longestClass, static_cast<DWORD>(child->className.size()));
    }
    for (const Value& v : node->values) {
        longestValueName = std::max(longestValueName, static_cast<DWORD>(v.name.size()));
        longestData = std::max(longestData, static_cast<DWORD>(v.data.size()));
    }
    if (subKeys) *subKeys = static_cast<DWORD>(node->children.size());
    if (maxSubKeyLength) *maxSubKeyLength = longestName;
    if (maxClassLength) *maxClassLength = longestClass;
    if (values) *values = static_cast<DWORD>(node->values.size());
    if (maxValueNameLength) *maxValueNameLength = longestValueName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptorLength) *securityDescriptorLength = 0;
    // Copied last because copyName can fail, and the outputs above must be filled by then.
    if (className) return copyName(node->className, className, classLength);
    if (classLength) *classLength = static_cast<DWORD>(node->className.size());
    return 0;
}

DWORD RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameLength, char* className,
                   DWORD* classLength) {
    if (className && !classLength) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_ENUMERATE_SUB_KEYS, node)) return error;
    // The index refers to the current list. After sub-key 0 is deleted the former 1 becomes 0, so
    // a loop that deletes as it goes should keep asking for 0 or run downward.
    if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
    const KeyNode& child = *node->children[index];
    DWORD error = copyName(child.name, name, nameLength);
    if (className) {
        const DWORD classError = copyName(child.className, className, classLength);
        if (!error) error = classError;
    } else if (classLength) {
        *classLength = static_cast<DWORD>(child.className.size());
    }
    return error;
}

DWORD RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* type, BYTE* data,
                   DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    KeyNode* node = nullptr;
    if (DWORD error = nodeOf(s, key, KEY_QUERY_VALUE, node)) return error;
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = node->values[index];
    // No early return on an error: the type and data size are filled in as well, so one failed
    // call tells the caller both sizes.
    DWORD error = copyName(value.name, name, nameLength);
    if (type) *type = value.type;
    if (dataSize) {
        const DWORD bufferSize = *dataSize;
        const DWORD needed = static_cast<DWORD>(value.data.size());
        *dataSize = needed;
        if (data) {
            if (bufferSize < needed)
                error = ERROR_MORE_DATA;
            else if (needed)
                std::memcpy(data, value.data.data(), needed);
        }
    }
    return error;
}

void setRegistryFile(const std::string& hostPath) {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    for (auto& root : s.roots) {
        // Flags the keys before the reset, as handles keep their nodes alive past it. Those
        // handles stay listed and must still be closed.
        if (root) markDeleted(*root);
        root.reset();
    }
    s.file = hostPath;
    s.fileChosen = true;
    s.loaded = false;
}

std::string registryFile() {
    Store& s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    // The text is copied into the return value before the guard releases the lock.
    return chosenFile(s);
}

}  // namespace platform
