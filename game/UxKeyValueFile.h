// UxKeyValueFile: the placement file of the game program ("config.zpw" in
// the user folder), a table of keys and values. It reads and writes the
// file in the settings-file grammar of UxZpw (first key wins, ";" comments,
// blanks around "=", values up to a TAB, blocks over several lines), so
// that the keys the engine keeps in the same file survive a save whatever
// their form, and saves by writing a new file that replaces the old one.
#pragma once

#include "foundation/FCString.h"
#include "foundation/UxZpw.h"

class UxKeyValueFile {
public:
    UxKeyValueFile();

    // Keeps the full path and reads the file when it exists; whether it
    // exists.
    bool load(const char* path);
    // True and the value when the key exists.
    bool getText(const char* key, FCString& text) const;
    // The value as a number (decimal, "0x" hexadecimal, "0b" binary), or
    // the default.
    int getInt(const char* key, int defaultValue) const;
    // Whether the value's number is not 0, or the default.
    bool getBool(const char* key, bool defaultValue) const;
    // The value, or the default; valid until the next call.
    const FCString& getString(const char* key, const char* defaultValue);
    // Set or insert; false (nothing changed) when no path is kept.
    bool setText(const char* key, const char* value);
    bool setInt(const char* key, int value);
    // Writes every entry to the kept path through a new file that replaces
    // the old one; false without a path or when the file cannot be written
    // (the old file then stays as it was).
    bool save();

    const FCString& getPath() const { return path_; }

private:
    FCString path_;
    FCString scratch_;
    UxZpw table_;
};
