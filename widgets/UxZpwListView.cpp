// UxZpw: exchanging the table with a two-column list view. These members
// live with the list view they fill, so that the settings table itself needs
// nothing above foundation/.
#include "foundation/UxZpw.h"
#include "widgets/UxListViewControl.h"

namespace {

constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;
constexpr pf::LONG kDefaultColour = -1;
constexpr int kNoImage = -1;

}  // namespace

void UxZpw::toListView(UxListViewControl& list, bool append) const {
    int row = append ? list.getItemCount() : 0;
    for (const auto& [key, value] : table_) {
        const int at = list.setCellText(row, kKeyColumn, key.getText(), kDefaultColour, kDefaultColour, kNoImage, 0);
        if (at < 0) return;
        list.setCellText(at, kValueColumn, value.getText(), kDefaultColour, kDefaultColour, kNoImage, 0);
        row = at + 1;
    }
}

void UxZpw::fromListView(const UxListViewControl& list, bool keep, int firstRow, const char* skipValue) {
    if (!keep && !table_.empty()) {
        table_.clear();
        fileCurrent_ = false;
    }
    for (int row = firstRow < 0 ? 0 : firstRow; row < list.getItemCount(); ++row) {
        FCString key;
        if (!list.getCellText(row, kKeyColumn, key)) continue;
        FCString value;
        list.getCellText(row, kValueColumn, value);
        if (skipValue && value == skipValue) continue;
        store(key, value);
    }
}
