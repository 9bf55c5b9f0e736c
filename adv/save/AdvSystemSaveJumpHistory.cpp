// The adventure system's jump history: the database load, the records of
// printed messages and the debug dump (the history itself is JumpHistory).
#include "adv/UxAdvSystem.h"
#include "adv/save/AdvSystemSave.h"

int AdvSystemSave::loadHistoryDB(FCString& file, std::uint32_t key) {
    return jumpHistory_.loadDatabase(file.getText(), key);
}

void AdvSystemSave::setJumpHistoryData(int entry, LocalHolder* registers) { jumpHistory_.append(entry, registers); }

const UxAdvSystem::HistoryData* AdvSystemSave::historyIndex2HistoryData(int i) const {
    const HistoryItem* item = jumpHistory_.getItem(i);
    return item != nullptr ? jumpHistory_.getData(item->entry) : nullptr;
}

void AdvSystemSave::testJumpHistory() {
    FCString path;
    context_.system.getFolder(UxAdvSystem::kFolderUserData, path, -1, -1);
    path.append(UxAdvSystem::kJumpHistoryDumpFile);
    jumpHistory_.dump().saveText(path.getText());
}
