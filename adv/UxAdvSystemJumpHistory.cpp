// The adventure system's jump history: the database load, the records of
// printed messages and the debug dump (the history itself is JumpHistory).
#include "adv/UxAdvSystem.h"

int UxAdvSystem::loadHistoryDB(FCString& file, std::uint32_t key) {
    return jumpHistory_.loadDatabase(file.getText(), key);
}

void UxAdvSystem::setJumpHistoryData(int entry, LocalHolder* registers) { jumpHistory_.append(entry, registers); }

const UxAdvSystem::HistoryData* UxAdvSystem::historyIndex2HistoryData(int i) const {
    const HistoryItem* item = jumpHistory_.getItem(i);
    return item != nullptr ? jumpHistory_.getData(item->entry) : nullptr;
}

void UxAdvSystem::testJumpHistory() {
    FCString path;
    getFolder(kFolderUserData, path, -1, -1);
    path.append(kJumpHistoryDumpFile);
    jumpHistory_.dump().saveText(path.getText());
}
