/*
 * Keeps a report list view and a parallel set of cell arrays in step. The control holds the texts,
 * while rows_ owns one array per row with kinds, colours, images and progress, and the item value
 * of each inserted row is the address of its array. Lookups go from an item index through rowOf to
 * getCell; writes are turned into a control record by buildItem and sent by writeNewRow for a new
 * row or sendCell for an existing cell. The order matters: attach first, then insert columns,
 * since a row is refused while there are none, then write column 0 of a row before its other
 * cells.
 */
#include "widgets/UxListViewControl.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Debug.h"
#include "platform/windows/Painting.h"
#include "platform/windows/WindowMessages.h"

namespace {

constexpr const char* kUnderConstruction = "UxListViewControl said \"underconstruction.\"\n";

// The list messages take their structures by address in the LPARAM; the same cast turns a row
// array's address into the item value.
pf::LPARAM listRecord(const void* record) { return reinterpret_cast<pf::LPARAM>(record); }

}  // namespace

// The system colours are read once here, so a later change of the user's colours does not reach
// these members; windowColour_ is what setRowBackground falls back to.
UxListViewControl::UxListViewControl()
    : shadowColour_(pf::GetSysColor(pf::COLOR_BTNSHADOW)),
      highlightColour_(pf::GetSysColor(pf::COLOR_HIGHLIGHT)),
      windowColour_(pf::GetSysColor(pf::COLOR_WINDOW)) {}

UxListViewControl::~UxListViewControl() {
    for (FCImageList& list : images_) list.destroy();
    header_.unsubclass();
    unsubclass();
}

void UxListViewControl::attach(pf::HWND dialog, int item) {
    UxViewControl::attach(dialog, item);
    afterAttach();
}

void UxListViewControl::attach(pf::HWND parent, pf::HWND control) {
    UxViewControl::attach(parent, control);
    afterAttach();
}

// Both attach overloads end here, because the header can only be bound once the base class has set
// control_. When it found no control, nothing is touched.
void UxListViewControl::afterAttach() {
    if (!control_) return;
    addExStyle(pf::LVS_EX_FULLROWSELECT);
    header_.attachToList(control_);
}

// ---- Styles and image lists ----

void UxListViewControl::addExStyle(pf::DWORD bits) {
    if (!control_) return;
    // The set message is sent with a mask of 0, which replaces the whole extended style, so the
    // current bits are read first and merged; sending the new bits alone would switch off the
    // others.
    const auto style = static_cast<pf::DWORD>(pf::SendMessageA(control_, pf::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    pf::SendMessageA(control_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<pf::LPARAM>(style | bits));
}

void UxListViewControl::removeExStyle(pf::DWORD bits) {
    if (!control_) return;
    const auto style = static_cast<pf::DWORD>(pf::SendMessageA(control_, pf::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    pf::SendMessageA(control_, pf::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<pf::LPARAM>(style & ~bits));
}

// The bounds check also guards the index into images_, whose three slots match LVSIL_NORMAL to
// LVSIL_STATE. The control is handed only the handle, and the list object stays in its slot until
// reset or the destructor destroys it.
bool UxListViewControl::loadImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow, int which) {
    if (!control_ || which < pf::LVSIL_NORMAL || which > pf::LVSIL_STATE) return false;
    FCImageList& list = images_[which];
    if (!list.load(bitmapId, imageWidth, mask, grow)) return false;
    pf::SendMessageA(control_, pf::LVM_SETIMAGELIST, static_cast<pf::WPARAM>(which), listRecord(list.getHandle()));
    return true;
}

bool UxListViewControl::loadNormalImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow) {
    return loadImageList(bitmapId, imageWidth, mask, grow, pf::LVSIL_NORMAL);
}

bool UxListViewControl::loadSmallImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow) {
    return loadImageList(bitmapId, imageWidth, mask, grow, pf::LVSIL_SMALL);
}

bool UxListViewControl::loadStateImageList(int bitmapId, int imageWidth, pf::COLORREF mask, int grow) {
    return loadImageList(bitmapId, imageWidth, mask, grow, pf::LVSIL_STATE);
}

// ---- Columns ----

int UxListViewControl::insertColumns(const UxLVColumn* definitions, int start) {
    // The percent bit is taken from element 0 even when start is higher. The scan begins at start
    // and stops at the first negative width, so start must not lie beyond that terminator.
    if (!control_ || !definitions || !definitions[0].isValid() || start < 0) return 0;
    const bool percent = definitions[0].isPercent();
    const int room = getWidth() - 2;
    int inserted = 0;
    int used = 0;
    for (int i = start; definitions[i].isValid(); ++i) {
        const UxLVColumn& definition = definitions[i];
        int width = definition.getWidth();
        // The last column of a percentage array ignores its own number and takes what is left,
        // which absorbs the rounding of the others. With a width of 402 room is 400, so columns of
        // 30 and 70 become 120 and 400 - 120 - 2 = 278 pixels.
        if (percent) width = definitions[i + 1].isValid() ? width * room / 100 : room - used - 2;
        pf::LVCOLUMNA column{};
        column.mask = pf::LVCF_FMT | pf::LVCF_WIDTH | pf::LVCF_TEXT | pf::LVCF_SUBITEM;
        column.fmt = definition.isCentred() ? pf::LVCFMT_CENTER : pf::LVCFMT_LEFT;
        column.cx = width;
        column.pszText = const_cast<char*>(definition.getTitle().getText());
        column.iSubItem = i;
        // A refused column ends the loop, since the following ones would no longer land at their
        // own index; the result counts those already in.
        if (insertColumn(i, column) < 0) break;
        used += width;
        ++inserted;
    }
    return inserted;
}

int UxListViewControl::insertColumn(int index, const pf::LVCOLUMNA& column) {
    if (!control_) return -1;
    const int at = static_cast<int>(pf::SendMessageA(control_, pf::LVM_INSERTCOLUMNA, static_cast<pf::WPARAM>(index),
                                                     listRecord(&column)));
    // The index used from here on is the one the control answers, which can be lower than the one
    // asked for when that lies past the last column.
    if (at < 0) return -1;
    // Rows filled before the column came grow a cell in its place.
    for (auto& [key, row] : rows_) {
        // The new cell goes to the column's own index so that the later cells move along with
        // their columns: cells A, B with a column inserted at 1 become A, default, B. A row
        // shorter than the index gets the cell at its end.
        const auto place = static_cast<std::size_t>(at) <= row->size() ? row->begin() + at : row->end();
        row->insert(place, UxLVCDATA());
    }
    return at;
}

bool UxListViewControl::setColumnWidth(int column, int width) {
    if (!control_) return false;
    // The 16-bit cast keeps the sign, so the special widths -1 and -2 arrive intact; a pixel width
    // has to fit into 16 bits as well.
    return pf::SendMessageA(control_, pf::LVM_SETCOLUMNWIDTH, static_cast<pf::WPARAM>(column),
                            static_cast<pf::LPARAM>(static_cast<std::int16_t>(width))) != 0;
}

int UxListViewControl::getColumnCount() const {
    if (!control_) return 0;
    return header_.getItemCount();
}

// ---- Rows and their cell arrays ----

UxLVCRow* UxListViewControl::adopt(std::unique_ptr<UxLVCRow> row) {
    // The address is taken before the pointer is moved. It serves as map key and as item value,
    // and moving the unique_ptr leaves the array where it is.
    UxLVCRow* record = row.get();
    rows_.emplace(record, std::move(row));
    return record;
}

void UxListViewControl::release(UxLVCRow* row) { rows_.erase(row); }

// The item value is only compared with the keys of rows_ and is dereferenced after a match. An
// item added without a cell array, or one carrying a foreign value, therefore gives null instead
// of a wild read.
UxLVCRow* UxListViewControl::rowOf(int item) const {
    if (!control_ || item < 0) return nullptr;
    pf::LVITEMA record{};
    record.mask = pf::LVIF_PARAM;
    record.iItem = item;
    if (pf::SendMessageA(control_, pf::LVM_GETITEMA, 0, listRecord(&record)) == 0) return nullptr;
    const auto found = rows_.find(reinterpret_cast<const UxLVCRow*>(record.lParam));
    return found == rows_.end() ? nullptr : found->second.get();
}

UxLVCDATA* UxListViewControl::getCell(int item, int column) const {
    UxLVCRow* row = rowOf(item);
    if (!row || row->empty()) return nullptr;
    // Callers that mean one exact cell must check the column themselves, because a column outside
    // the range yields the first cell and not null.
    if (column < 0 || column >= getColumnCount()) return &row->front();
    if (static_cast<std::size_t>(column) >= row->size()) return nullptr;
    return &(*row)[static_cast<std::size_t>(column)];
}

bool UxListViewControl::isValidCell(int item, int column) const {
    return control_ && item >= 0 && item < getItemCount() && column >= 0 && column < getColumnCount();
}

// Turns a cell into the record for the control, or refuses it. The item is not compared with the
// row count, because an insertion may name the position after the last row.
bool UxListViewControl::buildItem(pf::LVITEMA& out, int item, int column, const UxLVCDATA& cell) const {
    if (item < 0 || column < 0 || column >= getColumnCount()) return false;
    out = pf::LVITEMA{};
    out.iItem = item;
    out.iSubItem = column;
    switch (cell.kind) {
    case UxLVCDATA::kText:
        out.mask = pf::LVIF_TEXT;
        out.pszText = const_cast<char*>(cell.text ? cell.text : "");
        if (column == 0 && cell.image >= 0) {
            out.mask |= pf::LVIF_IMAGE;
            out.iImage = cell.image;
        }
        return true;
    case UxLVCDATA::kProgress:
        // The mask stays 0 for a progress cell: the control's own text is left alone, and the bar
        // is drawn from the cell record.
        return true;
    case UxLVCDATA::kReserved:
        pf::OutputDebugStringA(kUnderConstruction);
        return false;
    default:
        return false;
    }
}

// The record goes into the row's own cell (unless it is that cell), then to
// the control; the row keeps no text pointer.
bool UxListViewControl::sendCell(int item, int column, const UxLVCDATA& cell, UxLVCDATA& stored) {
    pf::LVITEMA record{};
    if (!buildItem(record, item, column, cell)) return false;
    // The text is copied so that the record gets a writable buffer of its own, which lives until
    // the message returns.
    std::string text = record.pszText ? record.pszText : "";
    // The row is updated before the message goes out, so custom draw or a notification running
    // during it already meets the new cell.
    if (&stored != &cell) stored = cell;
    stored.text = nullptr;
    if (record.mask & pf::LVIF_TEXT) record.pszText = text.data();
    return pf::SendMessageA(control_, pf::LVM_SETITEMA, 0, listRecord(&record)) != 0;
}

// Creates the array with one cell per present column; those after column 0 stay of kind kNone
// until they are written.
int UxListViewControl::writeNewRow(int item, const UxLVCDATA& cell) {
    const int columns = getColumnCount();
    pf::LVITEMA record{};
    if (columns <= 0 || !buildItem(record, item, 0, cell)) return -1;
    auto row = std::make_unique<UxLVCRow>(static_cast<std::size_t>(columns));
    (*row)[0] = cell;
    (*row)[0].text = nullptr;
    record.mask |= pf::LVIF_PARAM;
    record.lParam = listRecord(row.get());
    // The array is registered before the insertion because the control can send notifications
    // while inserting, and rowOf must already know the value then. If the insertion fails, the
    // array is released again.
    UxLVCRow* kept = adopt(std::move(row));
    const int at = static_cast<int>(pf::SendMessageA(control_, pf::LVM_INSERTITEMA, 0, listRecord(&record)));
    if (at < 0) release(kept);
    return at;
}

// Column 0 inserts a row each time, even where one exists at that position; updateCell is the way
// to rewrite column 0 of an existing row. The early answer without a control follows the same
// split, -1 for a row and 0 for a cell.
int UxListViewControl::insertOrSetCell(int item, int column, const UxLVCDATA& cell) {
    if (!control_) return column == 0 ? -1 : 0;
    if (column == 0) return writeNewRow(item, cell);
    if (column < 0 || column >= getColumnCount()) return 0;
    return updateCell(item, column, cell) ? 1 : 0;
}

bool UxListViewControl::updateCell(int item, int column, const UxLVCDATA& cell) {
    // Without this check getCell would hand back the first cell for a bad column.
    if (!control_ || column < 0 || column >= getColumnCount()) return false;
    UxLVCDATA* stored = getCell(item, column);
    if (!stored) return false;
    return sendCell(item, column, cell, *stored);
}

int UxListViewControl::setCellText(int item, int column, const char* text, pf::LONG textColour, pf::LONG backColour,
                                   int image, int userData) {
    // Starts from a default cell, so writing over an existing cell this way also drops its earlier
    // colours, image and progress settings; changeCellText starts from the stored cell instead.
    UxLVCDATA cell;
    cell.kind = UxLVCDATA::kText;
    cell.text = text ? text : "";
    if (textColour != -1) cell.textColour = static_cast<pf::COLORREF>(textColour);
    if (backColour != -1) cell.backColour = static_cast<pf::COLORREF>(backColour);
    if (image >= 0) cell.image = image;
    cell.userData = userData;
    return insertOrSetCell(item, column, cell);
}

int UxListViewControl::setCellInt(int item, int column, int value, pf::LONG textColour, pf::LONG backColour, int image,
                                  int userData) {
    // The temporary string lives until the call has returned, which is long enough because the row
    // does not keep the pointer.
    return setCellText(item, column, std::to_string(value).c_str(), textColour, backColour, image, userData);
}

int UxListViewControl::setCellUInt(int item, int column, pf::ULONG value, pf::LONG textColour, pf::LONG backColour,
                                   int image, int userData) {
    return setCellText(item, column, std::to_string(value).c_str(), textColour, backColour, image, userData);
}

bool UxListViewControl::changeCellText(int item, int column, const char* text, pf::LONG textColour,
                                       pf::LONG backColour, int image) {
    UxLVCDATA* stored = getCell(item, column);
    if (!stored || !isValidCell(item, column)) return false;
    FCString current;
    if (!text) {
        // The row holds no text, so the current one is fetched from the control. It lies in
        // current, declared outside this block because text points into it until sendCell is done.
        getCellText(item, column, current);
        text = current.getText();
    }
    // Working on a copy keeps the user value and whatever the arguments leave open, and the row
    // stays unchanged if buildItem refuses the cell.
    UxLVCDATA cell = *stored;
    cell.kind = UxLVCDATA::kText;
    cell.progressFlag = false;
    cell.text = text;
    if (textColour != -1) cell.textColour = static_cast<pf::COLORREF>(textColour);
    if (backColour != -1) cell.backColour = static_cast<pf::COLORREF>(backColour);
    if (image == -2) cell.image = -1;
    if (image >= 0) cell.image = image;
    return sendCell(item, column, cell, *stored);
}

bool UxListViewControl::changeCellInt(int item, int column, int value, pf::LONG textColour, pf::LONG backColour,
                                      int image) {
    return changeCellText(item, column, std::to_string(value).c_str(), textColour, backColour, image);
}

bool UxListViewControl::changeCellUInt(int item, int column, pf::ULONG value, pf::LONG textColour,
                                       pf::LONG backColour, int image) {
    return changeCellText(item, column, std::to_string(value).c_str(), textColour, backColour, image);
}

bool UxListViewControl::getCellText(int item, int column, FCString& out) const {
    if (!isValidCell(item, column)) return false;
    std::vector<char> buffer(kTextBufferSize);
    for (;;) {
        pf::LVITEMA record{};
        record.iSubItem = column;
        record.pszText = buffer.data();
        record.cchTextMax = static_cast<int>(buffer.size());
        const auto length = static_cast<std::size_t>(
            pf::SendMessageA(control_, pf::LVM_GETITEMTEXTA, static_cast<pf::WPARAM>(item), listRecord(&record)));
        // A length that fills the buffer may mean a cut text, so only a shorter one is accepted. A
        // text of 600 characters gives 511 in the first 512 bytes, then fits after doubling to
        // 1024.
        if (length < buffer.size() - 1) {
            buffer[std::min(length, buffer.size() - 1)] = '\0';
            out = buffer.data();
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

int UxListViewControl::getCellInt(int item, int column) const {
    FCString text;
    // A result of 0 does not tell a real 0 from an invalid cell; callers that care use
    // getCellText.
    return getCellText(item, column, text) ? text.toInt() : 0;
}

pf::ULONG UxListViewControl::getCellUInt(int item, int column) const {
    FCString text;
    return getCellText(item, column, text) ? text.toULong() : 0;
}

// ---- Progress cells and colours ----

bool UxListViewControl::setProgressCell(int item, int column, bool showText, const char* format,
                                        const char* zeroText) {
    UxLVCDATA* stored = getCell(item, column);
    if (!stored || !isValidCell(item, column)) return false;
    // The copy keeps colours and user value, while the progress restarts at 0 even if the cell
    // already was a progress cell.
    UxLVCDATA cell = *stored;
    cell.kind = UxLVCDATA::kProgress;
    cell.progressFlag = true;
    cell.showText = showText;
    cell.progress = 0;
    cell.format = format ? format : "";
    cell.zeroText = zeroText ? zeroText : "";
    return sendCell(item, column, cell, *stored);
}

int UxListViewControl::getProgress(int item, int column) const {
    const UxLVCDATA* cell = isValidCell(item, column) ? getCell(item, column) : nullptr;
    return cell && cell->kind == UxLVCDATA::kProgress ? cell->progress : 0;
}

int UxListViewControl::addProgress(int item, int column, int delta) {
    UxLVCDATA* cell = isValidCell(item, column) ? getCell(item, column) : nullptr;
    if (!cell) return 0;
    // The sum is formed in long long so that a huge delta cannot overflow before it is clamped: 95
    // + 10 gives 100, and 5 - 20 gives 0.
    const long long sum = static_cast<long long>(cell->progress) + delta;
    cell->progress = static_cast<int>(sum < 0 ? 0 : sum > 100 ? 100 : sum);
    redrawCell(item, column);
    return cell->progress;
}

bool UxListViewControl::toTextCell(int item, int column, const char* text, int image) {
    UxLVCDATA* cell = isValidCell(item, column) ? getCell(item, column) : nullptr;
    if (!cell) return false;
    cell->progressFlag = false;
    cell->kind = UxLVCDATA::kText;
    bool written = true;
    // Without a text only the kind changes, and the text the control still holds for this cell
    // shows again; image is then ignored.
    if (text) {
        UxLVCDATA changed = *cell;
        changed.text = text;
        if (image == -2) changed.image = -1;
        if (image >= 0) changed.image = image;
        written = sendCell(item, column, changed, *cell);
    }
    redrawCell(item, column);
    return written;
}

void UxListViewControl::setRowBackground(int item, pf::LONG colour) {
    UxLVCRow* row = rowOf(item);
    if (!row) return;
    // The colour is stored in each cell of the row, so a cell colour set earlier is overwritten,
    // and a cell written later can differ again.
    const pf::COLORREF back = colour == -1 ? windowColour_ : static_cast<pf::COLORREF>(colour);
    for (UxLVCDATA& cell : *row) cell.backColour = back;
    redrawCell(item, -1);
}

void UxListViewControl::redrawCell(int item, int column) {
    pf::RECT area{};
    if (!getCellRect(area, item, column, pf::LVIR_BOUNDS)) return;
    // The area is invalidated without erasing the background, and UpdateWindow paints it at once
    // instead of waiting for the message loop, so progress stays visible during a long task.
    pf::InvalidateRect(control_, &area, 0);
    pf::UpdateWindow(control_);
}

bool UxListViewControl::getCellRect(pf::RECT& out, int item, int column, int code) const {
    if (!control_) return false;
    pf::RECT area{};
    // The rectangle is input as well as output: the message reads the wanted part from left and,
    // for a cell, the column from top. A local one is used so that out stays unchanged on failure.
    area.left = code;
    area.top = column;
    const pf::UINT message = column >= 0 ? pf::LVM_GETSUBITEMRECT : pf::LVM_GETITEMRECT;
    if (pf::SendMessageA(control_, message, static_cast<pf::WPARAM>(item), listRecord(&area)) == 0) return false;
    out = area;
    return true;
}

bool UxListViewControl::deleteItem(int item) {
    if (!control_) return false;
    // The array must be looked up before the deletion, since afterwards the index belongs to the
    // next row. It is freed only once the control has let go of the item.
    UxLVCRow* row = rowOf(item);
    if (pf::SendMessageA(control_, pf::LVM_DELETEITEM, static_cast<pf::WPARAM>(item), 0) == 0) return false;
    if (row) release(row);
    return true;
}

void UxListViewControl::reset() {
    if (!control_) return;
    // Every array goes, also those of rows the control lost some other way.
    pf::SendMessageA(control_, pf::LVM_DELETEALLITEMS, 0, 0);
    // The arrays go after the items, so no item is left pointing at a freed one.
    rows_.clear();
    // Counting down keeps the remaining indexes valid while columns disappear; without a header
    // the count is -1 and the loop does not run.
    for (int column = getColumnCount() - 1; column >= 0; --column)
        pf::SendMessageA(control_, pf::LVM_DELETECOLUMN, static_cast<pf::WPARAM>(column), 0);
    // The lists are destroyed too, so a reused control needs its images loaded again.
    for (FCImageList& list : images_) list.destroy();
}
