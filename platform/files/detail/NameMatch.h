// File names compared the way Windows compares them: without regard to case.
#pragma once

#include "platform/kernel/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether two UTF-8 file names are equal when each character is taken in
// upper case. Case follows the simple Unicode mapping (ASCII, accented Latin,
// Greek, Cyrillic, full-width Latin letters ...); kana and kanji have no
// case. Bytes that are not valid UTF-8 only match themselves.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The entry of a folder whose name equals `name` without regard to case; the
// first in byte order when several do (so the choice never depends on the
// order the disk lists them in). The folder is given as an open descriptor,
// which stays open and unmoved. None when nothing matches or the folder
// cannot be read.
std::optional<std::string> findNameIgnoringCase(int folderFd, std::string_view name);

// What a name in a folder is, looked at without following links.
enum class EntryKind { None, File, Folder, Link, Other };

// Looks a UTF-8 name up in an open host folder: the exact spelling first,
// then without regard to case (the first match in byte order). diskName
// receives the name as the disk spells it, or the name itself when nothing
// matches.
EntryKind findEntry(int folderFd, const std::string& name, std::string& diskName);

}  // namespace platform
