#include "system/PelorinSystem.h"

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCString.h"
#include "platform/kernel/SystemTime.h"

namespace {

constexpr char kEmptySlotTime[] = "--/--/-- --:--:--";
constexpr char kMemoGap[] = "       ";

void appendTitleNumber(FCString& out, int value, int width) { out.appendLong(value, 10, width, '0'); }

}  // namespace

int PelorinSystem::createSaveTitleCallback(PelorinSaveDataControl* control, FCString& out, int kind, int slot) {
    if (control == nullptr || !control->isValid(kind, slot)) return -1;
    appendTitleNumber(out, slot, 3);
    out.append(" ");
    if (!control->isUsed(kind, slot)) {
        out.append(kEmptySlotTime);
        return 0;
    }
    const PelorinSaveDataControl::Item& item = control->getItem(kind, slot);
    pf::SYSTEMTIME time{};
    PelorinSaveDataControl::key2time(time, item.key);
    appendTitleNumber(out, time.wYear % 100, 2);
    out.append("/");
    appendTitleNumber(out, time.wMonth, 2);
    out.append("/");
    appendTitleNumber(out, time.wDay, 2);
    out.append(" ");
    appendTitleNumber(out, time.wHour, 2);
    out.append(":");
    appendTitleNumber(out, time.wMinute, 2);
    out.append(":");
    appendTitleNumber(out, time.wSecond, 2);
    out.append(kMemoGap);
    out.append(item.value.getText());
    return 1;
}
