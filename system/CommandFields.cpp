#include "system/CommandFields.h"

#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"

namespace {

// The text of a field before the split fills it: an empty text of the
// default block, shared, so that making the fields allocates nothing.
const FCString& blankField() {
    static const FCString blank;
    return blank;
}

}  // namespace

CommandFields::CommandFields(const FCString& text, int count, const char* separators, bool restInLast,
                             const char* skip) {
    if (count <= 0) return;
    fields_.assign(static_cast<std::size_t>(count), blankField());
    count_ = count;
    filled_ = PelorinSystem::splitParam(text, fields_.data(), count, separators, restInLast, skip);
}

const FCString& CommandFields::text(int index) const {
    if (index < 0 || index >= count_) return CMD_DATA::emptyText();
    return fields_[static_cast<std::size_t>(index)];
}
