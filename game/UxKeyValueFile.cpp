/*
 * Keeps an in-memory table of keys and values tied to one full path: load sets the path and fills
 * the table, the setters change only the table, and save is what writes it to disk.
 */
#include "game/UxKeyValueFile.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"

UxKeyValueFile::UxKeyValueFile() {
    // The table is written only by save.
    table_.flags = 0;
}

// The path is kept even when the file does not exist, so after false the empty table can still be
// filled and saved. A null or empty path leaves none, and then the setters and save return false.
bool UxKeyValueFile::load(const char* path) {
    path_ = path != nullptr && path[0] != '\0' ? FCPathName(path).getPath() : FCString();
    table_.clear();
    if (path_.isEmpty() || !FCFileUty::exists(path_.getText())) return false;
    table_.load(path_.getText());
    table_.flags = 0;
    return true;
}

bool UxKeyValueFile::getText(const char* key, FCString& text) const {
    return table_.get(text, key);
}

int UxKeyValueFile::getInt(const char* key, int defaultValue) const {
    int value = defaultValue;
    table_.getInt(value, key);
    return value;
}

bool UxKeyValueFile::getBool(const char* key, bool defaultValue) const {
    int value = 0;
    return table_.getInt(value, key) ? value != 0 : defaultValue;
}

// Found values and defaults share the one scratch_ string, so two results cannot be held by
// reference side by side.
const FCString& UxKeyValueFile::getString(const char* key, const char* defaultValue) {
    if (!table_.get(scratch_, key)) scratch_ = defaultValue != nullptr ? defaultValue : "";
    return scratch_;
}

bool UxKeyValueFile::setText(const char* key, const char* value) {
    if (path_.isEmpty()) return false;
    table_.set(key, value != nullptr ? value : "");
    return true;
}

bool UxKeyValueFile::setInt(const char* key, int value) {
    if (path_.isEmpty()) return false;
    table_.setInt(key, value);
    return true;
}

bool UxKeyValueFile::save() {
    if (path_.isEmpty()) return false;
    try {
        return table_.save(path_.getText(), false);
    } catch (const Diagnostic&) {
        // The file box has told the player; the old file is untouched.
        return false;
    }
}
