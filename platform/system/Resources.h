// Resources of a module found by type and number. Each module's resources
// live in tables in memory that its resource bundle fills when the module is
// loaded; tests fill them directly.
//
// A resource bundle is a UTF-8 JSON file beside the module's file: the
// bundle of "lang_jp.dll" is "lang_jp.json", the program's own bundle is its
// file name with ".json" (read on the first look-up of a program resource).
// A bundle is data only: it holds dialog templates, menus, strings, version
// fields and files of other resource types named relative to the bundle's
// folder (bundles/sample.json shows and explains the format). Texts are kept
// as UTF-8 and converted to the code page the caller asks for.
//
// A resource type is a name ("HXV") or, for the predefined types, a number
// written as "#" and its decimal value, as Windows spells integer types in
// text. A resource name is an integer resource (MAKEINTRESOURCEA) or a text;
// a text of "#" and a number stands for that number, any other text is
// compared without case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Module.h"
#include "platform/kernel/Types.h"

namespace platform {

// Predefined resource types. Bundles keep cursors as whole cursor files
// under "#1" (RT_CURSOR) and icons as whole icon files under "#14"
// (RT_GROUP_ICON), as the cursor services read them.
inline constexpr const char* RT_BITMAP = "#2";  // a packed DIB (header, colour entries, pixels)
inline constexpr const char* RT_RCDATA = "#10";

// Integer resource names.
inline const char* MAKEINTRESOURCEA(WORD id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

// One control of a dialog template. Rectangles are in dialog units.
struct DialogItemTemplate {
    int id = 0;              // -1 for items that are never addressed
    std::string className;   // "BUTTON", "EDIT", "SysListView32" ...
    DWORD style = 0;         // WS_CHILD and, unless the bundle says otherwise, WS_VISIBLE included
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string text;
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontFace;    // empty: the dialog manager's default font
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    std::vector<DialogItemTemplate> items;
};

// Menu item flags of a template (the MF_ values of platform/controls/Menu.h).
struct MenuItemTemplate {
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    std::vector<MenuItemTemplate> items;  // the items of a pop-up (MF_POPUP)
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

// Copies the bytes of the resource into data. False, data untouched, when
// the module has no resource of that type and number or the type is null.
bool findResource(HMODULE module, const char* type, UINT id, std::vector<BYTE>& data);

// Adds a resource to the module's table, replacing one of the same type and
// number.
void addResource(HMODULE module, const char* type, UINT id, std::vector<BYTE> data);

// Drops every resource of the module, of every kind.
void removeResources(HMODULE module);

// A dialog template with its texts converted to the code page (0: the
// active one; the face name is always code page 932, as fonts take it).
// False when the module has none of that name.
bool findDialogTemplate(HMODULE module, const char* name, UINT codePage, DialogTemplate& out);
void addDialogTemplate(HMODULE module, const char* name, DialogTemplate dialog);  // texts in UTF-8

// The same for menus.
bool findMenuTemplate(HMODULE module, const char* name, UINT codePage, MenuTemplate& out);
void addMenuTemplate(HMODULE module, const char* name, MenuTemplate menu);  // texts in UTF-8

// LoadStringA: copies at most size - 1 bytes of the string (active code
// page) and a terminator; returns the bytes copied, 0 when there is no such
// string. A size of 0 is refused (0) rather than handing out the text.
int LoadStringA(HMODULE module, UINT id, char* buffer, int size);
void addString(HMODULE module, UINT id, std::string utf8);

// A field of the module's version record ("FileVersion", "CompanyName",
// "LegalCopyright", "InternalName" ...) in the code page; false when the
// module has no such field.
bool findVersionField(HMODULE module, const char* field, UINT codePage, std::string& out);
void addVersionField(HMODULE module, std::string field, std::string utf8);

// The code page the bundle of the module declares (its texts' natural
// code page); the active code page when it declares none.
UINT moduleCodePage(HMODULE module);

// Reads a bundle (host path) into the module's tables. Bad JSON, or a
// member of the wrong type at the top, refuses the whole bundle; a template,
// menu or file entry that is wrong is refused alone (it counts as missing).
// Each refusal writes a debug line. False when the file cannot be read or
// is refused whole.
bool loadResourceBundle(HMODULE module, const std::string& hostPath);

}  // namespace platform
