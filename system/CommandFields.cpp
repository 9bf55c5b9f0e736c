#include "system/CommandFields.h"

#include "system/CMD_DATA.h"
#include "system/PelorinSystem.h"

CommandFields::CommandFields(const FCString& text, int count, const char* separators, bool restInLast,
                             const char* skip) {
    if (count <= 0) return;
    fields_ = std::make_unique<FCString[]>(static_cast<std::size_t>(count));
    count_ = count;
    filled_ = PelorinSystem::splitParam(text, fields_.get(), count, separators, restInLast, skip);
}

const FCString& CommandFields::text(int index) const {
    if (index < 0 || index >= count_) return CMD_DATA::emptyText();
    return fields_[index];
}
