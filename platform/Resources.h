// Resources of a module found by type and number (FindResource, LoadResource,
// LockResource, SizeofResource in one call). Each module's resources live in
// a table in memory that the resource bundles beside the program fill when
// they are read; tests fill it directly. A resource type is a name ("HXV")
// or, for the predefined types, a number written as "#" and its decimal
// value, as Windows spells integer types in text.
#pragma once

#include <vector>

#include "platform/Module.h"
#include "platform/Types.h"

namespace platform {

// Bitmaps: a packed DIB (header, colour entries, pixels).
inline constexpr const char* RT_BITMAP = "#2";

// Copies the bytes of the resource into data. False, data untouched, when
// the module has no resource of that type and number or the type is null.
bool findResource(HMODULE module, const char* type, UINT id, std::vector<BYTE>& data);

// Adds a resource to the module's table, replacing one of the same type and
// number.
void addResource(HMODULE module, const char* type, UINT id, std::vector<BYTE> data);

// Drops every resource of the module.
void removeResources(HMODULE module);

}  // namespace platform
