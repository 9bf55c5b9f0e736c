/*
 * Stores an action's id, values and text, and compares two actions. setFromString splits a text
 * and passes the fields through set, so a fifth field of "*" or "NULL" also ends as no text.
 */
#include "system/PelorinAction.h"

#include <cstring>

#include "system/PelorinSystem.h"

void PelorinAction::set(int id, int p0, int p1, int p2, int p3, const char* text) {
    id_ = id;
    params_[0] = p0;
    params_[1] = p1;
    params_[2] = p2;
    params_[3] = p3;
    if (text == nullptr || std::strcmp(text, "*") == 0 || std::strcmp(text, "NULL") == 0)
        text_ = "";
    else
        text_ = text;
}

bool PelorinAction::operator==(const PelorinAction& other) const {
    if (id_ != other.id_) return false;
    for (int i = 0; i < kParams; ++i) {
        if (params_[i] != other.params_[i]) return false;
    }
    // The lengths are compared first, so memcmp reads no further than either text reaches.
    return text_.getLength() == other.text_.getLength() &&
           std::memcmp(text_.getText(), other.text_.getText(), static_cast<std::size_t>(text_.getLength())) == 0;
}

void PelorinAction::setFromString(int id, const char* text, const char* separator) {
    set(id, 0, 0, 0, 0, nullptr);
    // The id with zero parameters is already stored, so the early returns leave no old values
    // behind. "3,10,0,7,a,b" would give the values 3, 10, 0, 7 and the text "a,b".
    if (text == nullptr) return;
    constexpr int kFields = kParams + 1;
    FCString fields[kFields];
    PelorinSystem::splitParam(FCString(text), fields, kFields, separator, true, " \t");
    if (fields[0].isEmpty() || std::strcmp(fields[0].getText(), "*") == 0) return;
    set(id, fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].getText());
}
