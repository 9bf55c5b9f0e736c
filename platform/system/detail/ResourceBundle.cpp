// Resource bundles: UTF-8 JSON files read with picojson into the resource
// tables. A bundle is data only; the files it names must lie inside its own
// folder.
#include "platform/system/detail/ResourceBundle.h"

#include <picojson.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/text/CodePage.h"
#include "platform/system/Debug.h"
#include "platform/system/Resources.h"

namespace platform::detail {
namespace {

// One name a bundle may write and the bits it stands for. Look-ups go from name to value only, so
// names may share a value: WS_GROUP and WS_MINIMIZEBOX are both 0x00020000, and which one is meant
// depends on the window. Low control styles are often kinds rather than single bits, so joining
// two can give a third: BS_DEFPUSHBUTTON | BS_CHECKBOX is 0x1 | 0x2 = 0x3, which is
// BS_AUTOCHECKBOX.
struct StyleName {
    const char* name;
    DWORD value;
};

// The style names a bundle may use: window, dialog and control styles and
// the menu item flags.
constexpr StyleName kStyleNames[] = {
    {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_TOPMOST", 0x8}, {"WS_EX_ACCEPTFILES", 0x10},
    {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80}, {"WS_EX_WINDOWEDGE", 0x100},
    {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400}, {"WS_EX_STATICEDGE", 0x20000},
    {"WS_EX_APPWINDOW", 0x40000}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40}, {"DS_MODALFRAME", 0x80},
    {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200}, {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
    {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2}, {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4}, {"BS_3STATE", 0x5}, {"BS_AUTO3STATE", 0x6}, {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9}, {"BS_LEFTTEXT", 0x20}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    {"ES_LEFT", 0x0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", 0x4},
    {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", 0x20}, {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80}, {"ES_NOHIDESEL", 0x100}, {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000}, {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_ICON", 0x3}, {"SS_BLACKRECT", 0x4},
    {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7}, {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC}, {"SS_BITMAP", 0xE},
    {"SS_ETCHEDHORZ", 0x10}, {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100}, {"SS_CENTERIMAGE", 0x200}, {"SS_SUNKEN", 0x1000}, {"SS_ENDELLIPSIS", 0x4000},
    {"SS_PATHELLIPSIS", 0x8000},
    {"CBS_SIMPLE", 0x1}, {"CBS_DROPDOWN", 0x2}, {"CBS_DROPDOWNLIST", 0x3}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_SORT", 0x100}, {"CBS_HASSTRINGS", 0x200}, {"CBS_NOINTEGRALHEIGHT", 0x400},
    {"CBS_DISABLENOSCROLL", 0x800},
    {"LBS_NOTIFY", 0x1}, {"LBS_SORT", 0x2}, {"LBS_NOREDRAW", 0x4}, {"LBS_MULTIPLESEL", 0x8},
    {"LBS_HASSTRINGS", 0x40}, {"LBS_USETABSTOPS", 0x80}, {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_EXTENDEDSEL", 0x800}, {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_NOSEL", 0x4000},
    {"LBS_STANDARD", 0x00A00003},
    {"TBS_HORZ", 0x0}, {"TBS_AUTOTICKS", 0x1}, {"TBS_VERT", 0x2}, {"TBS_TOP", 0x4}, {"TBS_LEFT", 0x4},
    {"TBS_BOTTOM", 0x0}, {"TBS_RIGHT", 0x0}, {"TBS_BOTH", 0x8}, {"TBS_NOTICKS", 0x10},
    {"TBS_ENABLESELRANGE", 0x20}, {"TBS_FIXEDLENGTH", 0x40}, {"TBS_NOTHUMB", 0x80}, {"TBS_TOOLTIPS", 0x100},
    {"PBS_SMOOTH", 0x1}, {"PBS_VERTICAL", 0x4}, {"PBS_MARQUEE", 0x8},
    {"LVS_ICON", 0x0}, {"LVS_REPORT", 0x1}, {"LVS_SMALLICON", 0x2}, {"LVS_LIST", 0x3},
    {"LVS_SINGLESEL", 0x4}, {"LVS_SHOWSELALWAYS", 0x8}, {"LVS_SORTASCENDING", 0x10},
    {"LVS_SORTDESCENDING", 0x20}, {"LVS_SHAREIMAGELISTS", 0x40}, {"LVS_NOLABELWRAP", 0x80},
    {"LVS_AUTOARRANGE", 0x100}, {"LVS_EDITLABELS", 0x200}, {"LVS_OWNERDATA", 0x1000},
    {"LVS_NOSCROLL", 0x2000}, {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", 0x8000},
    {"TVS_HASBUTTONS", 0x1}, {"TVS_HASLINES", 0x2}, {"TVS_LINESATROOT", 0x4}, {"TVS_EDITLABELS", 0x8},
    {"TVS_DISABLEDRAGDROP", 0x10}, {"TVS_SHOWSELALWAYS", 0x20}, {"TVS_CHECKBOXES", 0x100},
    {"TVS_TRACKSELECT", 0x200}, {"TVS_SINGLEEXPAND", 0x400}, {"TVS_FULLROWSELECT", 0x1000},
    {"MF_STRING", 0x0}, {"MF_GRAYED", 0x1}, {"MF_DISABLED", 0x2}, {"MF_CHECKED", 0x8},
    {"MF_POPUP", 0x10}, {"MF_MENUBARBREAK", 0x20}, {"MF_MENUBREAK", 0x40}, {"MF_SEPARATOR", 0x800},
    {"MF_DEFAULT", 0x1000}, {"MF_RIGHTJUSTIFY", 0x4000},
};

// Only spaces and tabs go, so a line break inside a style text stays part of its token and makes
// the look-up fail. The result is a view into the caller's text and lives no longer than it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The bits of one token, either a number or a name from kStyleNames; nothing when it is neither. A
// leading digit decides for a number, since no style name starts with one.
std::optional<DWORD> styleValue(std::string_view token) {
    if (token.empty()) return std::nullopt;
    if (token[0] >= '0' && token[0] <= '9') {
        int base = 10;
        std::size_t at = 0;
        // More than two characters are asked for, so a bare "0x" is read as decimal and fails at
        // the x. A leading zero alone does not mean octal: "010" is 10.
        if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
            base = 16;
            at = 2;
        }
        unsigned long long value = 0;
        for (; at < token.size(); ++at) {
            const char c = token[at];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else return std::nullopt;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            // Tested after each digit, so value is at most 0xFFFFFFFF before the next step and the
            // 64-bit product cannot overflow, however long the token is.
            if (value > 0xFFFFFFFFull) return std::nullopt;
        }
        return static_cast<DWORD>(value);
    }
    for (const StyleName& entry : kStyleNames) {
        if (token == entry.name) return entry.value;
    }
    return std::nullopt;
}

void debugLine(const std::string& bundle, const std::string& what) {
    const std::string line = "resource bundle " + bundle + ": " + what + "\n";
    // The line is UTF-8, while OutputDebugStringA takes the ANSI code page; a line that does not
    // convert goes out as it is.
    OutputDebugStringA(fromUtf8(CP_ACP, line).value_or(line).c_str());
}

// A JSON number that is a whole number within [low, high].
bool wholeNumber(const picojson::value& value, double low, double high, long long& out) {
    if (!value.is<double>()) return false;
    const double number = value.get<double>();
    // The range is tested before the cast, because turning a double outside the range of long long
    // into one is undefined. 3.0 passes and 3.5 does not; out is left alone on a refusal.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high) return false;
    out = static_cast<long long>(number);
    return true;
}

// The number of a string's name ("#" and 0 to 65535); nothing for any
// other name.
std::optional<UINT> stringId(const std::string& name) {
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    unsigned long id = 0;
    const char* end = name.data() + name.size();
    // from_chars takes no blank and, for an unsigned type, no sign; stop must reach the end, so
    // "#12" gives 12 while "#12a" and "#-1" give nothing. A number too large for id comes back as
    // a problem.
    const auto [stop, problem] = std::from_chars(name.data() + 1, end, id);
    if (problem != std::errc{} || stop != end || id > 65535) return std::nullopt;
    return static_cast<UINT>(id);
}

// JSON has no comments, so a key that starts with "//" serves as one; the readers skip such a
// member along with its value.
bool isComment(const std::string& key) { return key.rfind("//", 0) == 0; }

// The key of a template: a number is an integer name, anything else a
// text name.
std::string nameKey(const std::string& key) {
    // "101" becomes "#101"; "#101" is not all digits and stays as it is, so both keys give the
    // same name. Six digits or more remain a text name.
    const bool number = !key.empty() && key.size() <= 5 &&
                        key.find_first_not_of("0123456789") == std::string::npos;
    return number ? "#" + key : key;
}

// Reads the members of one bundle. Every refusal is a debug line.
class BundleReader {
public:
    // One reader serves one bundle: module is what every entry is added to, and path is both the
    // file to read and, by its folder, the limit for the files it names.
    BundleReader(HMODULE module, std::filesystem::path path) : module_(module), path_(std::move(path)) {}

    // True means that the bundle as a whole was usable, not that every entry was taken: a bad
    // entry is reported and left out. False comes from a file that cannot be opened (without a
    // debug line), text that is not JSON, a bad codePage, or a root or known member of the wrong
    // type.
    bool read() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return false;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        picojson::value root;
        std::string error;
        // parse hands back its error as a text, empty when all went well. An out-of-range number
        // such as 1e999 is thrown instead, and the catch turns it into the same kind of text for
        // the single test below.
        try {
            error = picojson::parse(root, text);
        } catch (const std::overflow_error&) {
            // picojson takes no number beyond a double's range.
            error = "a number is out of range";
        }
        if (!error.empty()) {
            refuse("not JSON: " + error);
            return false;
        }
        if (!root.is<picojson::object>()) {
            refuse("the bundle must be a JSON object");
            return false;
        }
        const auto& members = root.get<picojson::object>();
        // picojson keeps an object in a std::map, so members come in the order of their keys, not
        // of the file. This first pass sets the code page before any table is read, wherever
        // codePage stands.
        for (const auto& [key, value] : members) {
            if (isComment(key)) continue;
            if (key == "codePage") {
                long long codePage = 0;
                // wholeNumber comes first because it fills codePage and bounds it for the cast. 0
                // is CP_ACP, not a code page of its own, and is refused by itself.
                if (!wholeNumber(value, 0, 65001, codePage) || !isSupportedCodePage(static_cast<UINT>(codePage)) ||
                    codePage == 0) {
                    refuse("codePage must be 932, 936, 1252 or 65001");
                    return false;
                }
                setModuleCodePage(module_, static_cast<UINT>(codePage));
            } else if (key != "dialogs" && key != "menus" && key != "strings" && key != "version" &&
                       key != "resources") {
                refuse("unknown member \"" + key + "\" left out");
            }
        }
        // Each member that is there must have its type before anything is
        // taken from the bundle.
        const char* objects[] = {"dialogs", "menus", "strings", "version"};
        for (const char* name : objects) {
            const auto found = members.find(name);
            if (found != members.end() && !found->second.is<picojson::object>()) {
                refuse(std::string(name) + " must be an object");
                return false;
            }
        }
        const auto files = members.find("resources");
        if (files != members.end() && !files->second.is<picojson::array>()) {
            refuse("resources must be an array");
            return false;
        }
        // get needs the type that was checked above. From here on each reader drops single bad
        // entries and goes on.
        if (auto it = members.find("dialogs"); it != members.end()) readDialogs(it->second.get<picojson::object>());
        if (auto it = members.find("menus"); it != members.end()) readMenus(it->second.get<picojson::object>());
        if (auto it = members.find("strings"); it != members.end()) readStrings(it->second.get<picojson::object>());
        if (auto it = members.find("version"); it != members.end()) readVersion(it->second.get<picojson::object>());
        if (files != members.end()) readFiles(files->second.get<picojson::array>());
        return true;
    }

private:
    void refuse(const std::string& what) const { debugLine(path_.filename().string(), what); }

    bool readRect(const picojson::value& value, short& x, short& y, short& cx, short& cy) const {
        if (!value.is<picojson::array>()) return false;
        const auto& numbers = value.get<picojson::array>();
        if (numbers.size() != 4) return false;
        long long v[4];
        for (int i = 0; i < 4; ++i) {
            if (!wholeNumber(numbers[static_cast<std::size_t>(i)], -32768, 32767, v[i])) return false;
        }
        x = static_cast<short>(v[0]);
        y = static_cast<short>(v[1]);
        cx = static_cast<short>(v[2]);
        cy = static_cast<short>(v[3]);
        // A position may be negative but a size may not: [-5, 0, 100, 20] passes, [0, 0, -1, 20]
        // does not. The outputs are already written by then, so the caller must drop them on
        // false.
        return cx >= 0 && cy >= 0;
    }

    // A style member: a text of names or a number.
    bool readStyle(const picojson::object& object, const char* member, DWORD start, DWORD& out) const {
        const auto found = object.find(member);
        if (found == object.end()) {
            out = start;
            return true;
        }
        long long number = 0;
        // A number can only add bits to start; taking one away needs the text form. With start
        // 0x50000000, "NOT WS_VISIBLE" gives 0x40000000, while the number 0 gives 0x50000000
        // again.
        if (wholeNumber(found->second, 0, 4294967295.0, number)) {
            out = start | static_cast<DWORD>(number);
            return true;
        }
        if (!found->second.is<std::string>()) return false;
        const auto parsed = parseStyle(found->second.get<std::string>(), start);
        if (!parsed) return false;
        out = *parsed;
        return true;
    }

    bool readText(const picojson::object& object, const char* member, std::string& out) const {
        const auto found = object.find(member);
        if (found == object.end()) return true;
        if (!found->second.is<std::string>()) return false;
        out = found->second.get<std::string>();
        return true;
    }

    // Gives the text of the problem, or nothing when the item is good: a set result means failure,
    // and the half-filled item is then to be dropped. readDialog and readMenuItems report the same
    // way.
    std::optional<std::string> readItem(const picojson::value& value, DialogItemTemplate& item) const {
        if (!value.is<picojson::object>()) return "an item must be an object";
        const auto& object = value.get<picojson::object>();
        const auto id = object.find("id");
        long long number = 0;
        // -1 is allowed because Win32 gives it (IDC_STATIC) to controls that need no id of their
        // own. The test for end must stand before the one that reads id->second.
        if (id == object.end() || !wholeNumber(id->second, -1, 65535, number)) return "an item needs an id (-1 to 65535)";
        item.id = static_cast<int>(number);
        const auto className = object.find("class");
        if (className == object.end() || !className->second.is<std::string>() ||
            className->second.get<std::string>().empty()) {
            return "item " + std::to_string(item.id) + " needs a class";
        }
        item.className = className->second.get<std::string>();
        const auto rect = object.find("rect");
        if (rect == object.end() || !readRect(rect->second, item.x, item.y, item.cx, item.cy))
            return "item " + std::to_string(item.id) + ": rect must be four numbers (x, y, width, height)";
        // Controls are visible children unless the style takes that away.
        if (!readStyle(object, "style", 0x40000000 | 0x10000000, item.style))
            return "item " + std::to_string(item.id) + ": bad style";
        if (!readStyle(object, "exStyle", 0, item.exStyle)) return "item " + std::to_string(item.id) + ": bad exStyle";
        if (!readText(object, "text", item.text)) return "item " + std::to_string(item.id) + ": text must be a text";
        return std::nullopt;
    }

    // Fills dialog from one JSON value. Any problem, even in a single item or in the font, ends
    // the reading, so a dialog is taken whole or not at all.
    std::optional<std::string> readDialog(const picojson::value& value, DialogTemplate& dialog) const {
        if (!value.is<picojson::object>()) return "must be an object";
        const auto& object = value.get<picojson::object>();
        const auto rect = object.find("rect");
        if (rect == object.end() || !readRect(rect->second, dialog.x, dialog.y, dialog.cx, dialog.cy))
            return "rect must be four numbers (x, y, width, height)";
        if (!readStyle(object, "style", 0, dialog.style)) return "bad style";
        if (!readStyle(object, "exStyle", 0, dialog.exStyle)) return "bad exStyle";
        if (!readText(object, "caption", dialog.caption)) return "caption must be a text";
        // The font may be missing, but one that is given needs both face and size; weight and
        // italic keep the template's defaults when absent.
        if (const auto font = object.find("font"); font != object.end()) {
            if (!font->second.is<picojson::object>()) return "font must be an object";
            const auto& fontObject = font->second.get<picojson::object>();
            const auto face = fontObject.find("face");
            const auto size = fontObject.find("size");
            long long points = 0;
            if (face == fontObject.end() || !face->second.is<std::string>() || size == fontObject.end() ||
                !wholeNumber(size->second, 1, 72, points)) {
                return "font needs a face and a size in points (1 to 72)";
            }
            dialog.fontFace = face->second.get<std::string>();
            dialog.pointSize = static_cast<WORD>(points);
            if (const auto weight = fontObject.find("weight"); weight != fontObject.end()) {
                long long w = 0;
                if (!wholeNumber(weight->second, 0, 1000, w)) return "font weight must be 0 to 1000";
                dialog.weight = static_cast<WORD>(w);
            }
            if (const auto italic = fontObject.find("italic"); italic != fontObject.end()) {
                if (!italic->second.is<bool>()) return "font italic must be true or false";
                dialog.italic = italic->second.get<bool>();
            }
            // Added after the style was read, so a style text cannot take the bit away from a
            // dialog that has a font.
            dialog.style |= 0x40;  // DS_SETFONT
        }
        // An empty array will do, but the member itself must be there.
        const auto items = object.find("items");
        if (items == object.end() || !items->second.is<picojson::array>()) return "items must be an array";
        for (const picojson::value& itemValue : items->second.get<picojson::array>()) {
            DialogItemTemplate item;
            if (auto problem = readItem(itemValue, item)) return problem;
            dialog.items.push_back(std::move(item));
        }
        return std::nullopt;
    }

    void readDialogs(const picojson::object& dialogs) const {
        for (const auto& [key, value] : dialogs) {
            if (isComment(key)) continue;
            DialogTemplate dialog;
            if (auto problem = readDialog(value, dialog)) {
                refuse("dialog " + key + " left out: " + *problem);
                continue;
            }
            addDialogTemplate(module_, nameKey(key).c_str(), std::move(dialog));
        }
    }

    // Fills items from an array and calls itself for each entry that has items of its own. The
    // first problem comes straight back up through all levels, so one bad entry refuses the whole
    // menu.
    std::optional<std::string> readMenuItems(const picojson::value& value, std::vector<MenuItemTemplate>& items,
                                             int depth) const {
        // The bound keeps the recursion from running down the stack. The top list is depth 0, so
        // lists at depths 0 to 16 are taken, 17 levels in all.
        if (depth > 16) return "menus nest too deep";
        if (!value.is<picojson::array>()) return "menu items must be an array";
        for (const picojson::value& entry : value.get<picojson::array>()) {
            if (!entry.is<picojson::object>()) return "a menu item must be an object";
            const auto& object = entry.get<picojson::object>();
            MenuItemTemplate item;
            if (const auto separator = object.find("separator"); separator != object.end()) {
                if (!separator->second.is<bool>()) return "separator must be true or false";
                if (separator->second.get<bool>()) item.flags |= 0x800;  // MF_SEPARATOR
            }
            // The flags found so far are both start and result; start is passed by value, so this
            // adds to the separator bit instead of losing it.
            if (!readStyle(object, "flags", item.flags, item.flags)) return "bad menu flags";
            if (!readText(object, "text", item.text)) return "menu text must be a text";
            // Having items is what makes a popup, so the flag need not be written in the bundle. A
            // popup's id is not looked at.
            if (const auto sub = object.find("items"); sub != object.end()) {
                item.flags |= 0x10;  // MF_POPUP
                if (auto problem = readMenuItems(sub->second, item.items, depth + 1)) return problem;
            } else if ((item.flags & 0x800) == 0) {
                // The test above looks at the bit, not at the separator member, so an entry whose
                // flags say MF_SEPARATOR needs no id either.
                const auto id = object.find("id");
                long long number = 0;
                if (id == object.end() || !wholeNumber(id->second, 0, 65535, number))
                    return "menu item \"" + item.text + "\" needs an id (0 to 65535) or items";
                item.id = static_cast<UINT>(number);
            }
            items.push_back(std::move(item));
        }
        return std::nullopt;
    }

    void readMenus(const picojson::object& menus) const {
        for (const auto& [key, value] : menus) {
            if (isComment(key)) continue;
            MenuTemplate menu;
            // menu is local to the turn, so whatever was filled before a problem goes away with it
            // and the next key starts afresh.
            if (auto problem = readMenuItems(value, menu.items, 0)) {
                refuse("menu " + key + " left out: " + *problem);
                continue;
            }
            addMenuTemplate(module_, nameKey(key).c_str(), std::move(menu));
        }
    }

    void readStrings(const picojson::object& strings) const {
        for (const auto& [key, value] : strings) {
            if (isComment(key)) continue;
            // nameKey first puts the "#" before a plain number, so "7" and "#7" both give 7.
            // "70000" becomes "#70000" and is refused by stringId's limit; a word is refused for
            // lacking the "#".
            const std::optional<UINT> id = stringId(nameKey(key));
            if (!id || !value.is<std::string>()) {
                refuse("string " + key + " left out: needs a number (0 to 65535) and a text");
                continue;
            }
            addString(module_, *id, value.get<std::string>());
        }
    }

    void readVersion(const picojson::object& fields) const {
        for (const auto& [key, value] : fields) {
            if (isComment(key)) continue;
            if (!value.is<std::string>()) {
                refuse("version field " + key + " left out: must be a text");
                continue;
            }
            // The field name goes on as it stands, without nameKey, so no field is refused here
            // for its name.
            addVersionField(module_, key, value.get<std::string>());
        }
    }

    // A file named by the bundle: relative, inside the bundle's folder.
    std::optional<std::filesystem::path> containedFile(const std::string& name) const {
        const std::filesystem::path relative(name);
        // Checked as text before the disk is asked. A backslash or colon is refused on every host,
        // so "art\logo.bmp" and "C:logo.bmp" fail alike wherever the bundle is loaded.
        if (name.empty() || relative.is_absolute() || relative.has_root_name() ||
            name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
            return std::nullopt;
        // Whole parts are compared: "a..b.bmp" is allowed, while "art/../logo.bmp" is refused
        // although it would end up inside.
        for (const auto& part : relative) {
            if (part == "..") return std::nullopt;
        }
        std::error_code ec;
        // weakly_canonical resolves links and also takes a path whose end does not exist, so a
        // missing file can get through here and is refused when readFiles opens it.
        const auto folder = std::filesystem::weakly_canonical(path_.parent_path(), ec);
        if (ec) return std::nullopt;
        const auto file = std::filesystem::weakly_canonical(folder / relative, ec);
        if (ec) return std::nullopt;
        // A link inside the folder may not lead out of it either.
        const auto [end, at] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
        // The file's path must start with all the parts of the folder's. Comparing parts rather
        // than text keeps /data/pack2/a.bmp from counting as inside /data/pack.
        if (end != folder.end()) return std::nullopt;
        return file;
    }

    void readFiles(const picojson::array& files) const {
        for (const picojson::value& entry : files) {
            if (!entry.is<picojson::object>()) {
                refuse("a resources entry must be an object");
                continue;
            }
            const auto& object = entry.get<picojson::object>();
            const auto type = object.find("type");
            const auto id = object.find("id");
            const auto file = object.find("file");
            long long number = 0;
            if (type == object.end() || !type->second.is<std::string>() || id == object.end() ||
                !wholeNumber(id->second, 0, 65535, number) || file == object.end() ||
                !file->second.is<std::string>()) {
                refuse("a resources entry needs a type, an id (0 to 65535) and a file");
                continue;
            }
            std::string typeName = type->second.get<std::string>();
            if (typeName == "RCDATA") typeName = RT_RCDATA;
            else if (typeName == "BITMAP") typeName = RT_BITMAP;
            else if (typeName == "ICON") typeName = "#14";   // a whole icon file
            else if (typeName == "CURSOR") typeName = "#1";  // a whole cursor file
            const std::string& fileName = file->second.get<std::string>();
            const auto where = containedFile(fileName);
            if (!where) {
                refuse("file \"" + fileName + "\" left out: it must lie inside the bundle's folder");
                continue;
            }
            // Opens the resolved path, not fileName, which is relative to the bundle's folder and
            // not to the working directory.
            std::ifstream in(*where, std::ios::binary);
            if (!in) {
                refuse("file \"" + fileName + "\" left out: it cannot be read");
                continue;
            }
            std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A bitmap resource is a packed DIB: a .bmp file without its
            // 14-byte file header.
            if (typeName == RT_BITMAP && bytes.size() >= 14 && bytes[0] == 'B' && bytes[1] == 'M')
                bytes.erase(bytes.begin(), bytes.begin() + 14);
            // A 1078-byte .bmp that starts with "BM" is down to 1064 bytes here; one without that
            // mark goes on whole, and an empty file is passed on as no bytes.
            addResource(module_, typeName.c_str(), static_cast<UINT>(number), std::move(bytes));
        }
    }

    HMODULE module_;
    std::filesystem::path path_;
};

}  // namespace

// Takes the parts from left to right, each adding its bits to start or, after NOT, clearing them.
// With start 0x50000000, "WS_POPUP | NOT WS_VISIBLE" goes to 0xD0000000 and then 0xC0000000. Order
// counts, as a later part can undo an earlier one. An unknown name refuses the whole text, and an
// empty text gives start back.
std::optional<DWORD> parseStyle(std::string_view text, DWORD start) {
    DWORD value = start;
    bool any = false;
    while (true) {
        const std::size_t bar = text.find('|');
        std::string_view token = trimmed(text.substr(0, bar));
        bool remove = false;
        // Tests for the blank as well, so that a name merely starting with NOT is not cut; "not"
        // in small letters is no keyword.
        if (token.rfind("NOT ", 0) == 0) {
            remove = true;
            token = trimmed(token.substr(4));
        }
        if (!token.empty()) {
            const auto bits = styleValue(token);
            if (!bits) return std::nullopt;
            // NOT clears every bit of its value: NOT WS_CAPTION takes 0x00C00000 away, and so
            // WS_BORDER and WS_DLGFRAME with it.
            value = remove ? value & ~*bits : value | *bits;
            any = true;
        } else if (remove || bar != std::string_view::npos) {
            return std::nullopt;  // an empty part
        }
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    if (!any && !trimmed(text).empty()) return std::nullopt;
    return value;
}

// A path that already ends in .json is the bundle itself; for "game.dll" the bundle is "game.json"
// in the same folder. The result of the load is dropped, so the caller does not learn whether
// there was a bundle.
void loadBundleBeside(HMODULE module, const std::string& moduleHostPath) {
    std::filesystem::path bundle(moduleHostPath);
    if (bundle.extension() == ".json") {
        loadResourceBundle(module, bundle.string());
        return;
    }
    bundle.replace_extension(".json");
    std::error_code ec;
    // With ec, a failed look at the disk counts as no file instead of throwing.
    if (std::filesystem::is_regular_file(bundle, ec)) loadResourceBundle(module, bundle.string());
}

}  // namespace platform::detail

namespace platform {

// The reader is a temporary, gone when the call returns; what it read remains only through the add
// functions it called for module.
bool loadResourceBundle(HMODULE module, const std::string& hostPath) {
    return detail::BundleReader(module, hostPath).read();
}

}  // namespace platform
