// FCDialogBase: what every dialog of the engine keeps: its template (a
// number or a name), its window, parent, procedure and user parameter, two
// text slots, a result value, the code page of its rich-edit items and the
// items anchored to its edges; and the helpers that dialog procedures call
// on its items, the placement of the dialog and the anchors' layout.
//
// The item helpers act on the dialog's window once its procedure attached
// it. An item id without a control acts on nothing: texts read as empty,
// setters do nothing. A text helper's result is the text slot, valid until
// the next helper call. Rich-edit items are read and written in the
// dialog's code page when it is not 0 (class names beginning "RICHEDIT").
//
// The dialogs that have no template to run yet are headless: "creating"
// one gives it a window that exists only as a flag, and its items are
// texts kept by id. What a user would do (press a button) arrives as a
// command queued with postCommand and delivered when the dialog's messages
// are pumped.
#pragma once

#include <deque>
#include <map>

#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

class FCDialogBase {
public:
    // An item anchored to the dialog's edges, measured in client
    // coordinates when it was registered. Lists find a record by its item.
    struct POS_ {
        int item = 0;
        int flags = 0;
        int left = 0;    // item left - client left
        int top = 0;     // item top - client top
        int right = 0;   // item right - client right (0 or less)
        int bottom = 0;  // item bottom - client bottom (0 or less)
        int width = 0;
        int height = 0;

        bool operator==(const POS_& other) const { return item == other.item; }
        bool operator>(const POS_& other) const { return item > other.item; }
    };

    explicit FCDialogBase(int templateId, int codePage = 0);
    FCDialogBase(const char* templateName, int codePage);
    virtual ~FCDialogBase();

    FCDialogBase(const FCDialogBase&) = delete;
    FCDialogBase& operator=(const FCDialogBase&) = delete;

    // Anchor flags: keep the right margin (with kStretchWidth the width
    // grows instead), keep the bottom margin (with kStretchHeight the
    // height grows instead); kChangeFlags, at registration, changes the
    // flags of an item registered already.
    static constexpr int kKeepRight = 1;
    static constexpr int kStretchWidth = 2;
    static constexpr int kKeepBottom = 4;
    static constexpr int kStretchHeight = 8;
    static constexpr int kChangeFlags = 0x80;

    // moveByFlags: the x bits (the y bits are the same shifted by 8).
    static constexpr int kMoveProportional = 0x80;  // x times the dialog's width / 256
    static constexpr int kMoveFromCursor = 0x01;
    static constexpr int kMoveFromStart = 0x02;     // from the reference's left
    static constexpr int kMoveFromEnd = 0x04;       // from the reference's right
    static constexpr int kMoveBefore = 0x08;        // with kMoveFromStart: right edge x left of it
    static constexpr int kMoveInsideReference = 0x10000;  // kept on the reference's monitor
    static constexpr int kMoveInsideOwn = 0x20000;        // kept on the dialog's monitor

    int getTemplateId() const { return templateId_; }
    // The template as DialogBoxParamA takes it: the name, or the number in
    // integer-resource form.
    const char* getTemplate() const;
    // The dialog's window; null until its procedure attached it.
    pf::HWND getWindow() const { return window_; }
    // A headless dialog's window, or a real one that exists.
    bool hasWindow() const;
    pf::HWND getParent() const { return parent_; }
    int getCodePage() const { return codePage_; }
    void setCodePage(int codePage) { codePage_ = codePage; }
    int getResult() const { return result_; }
    void setResult(int result) { result_ = result; }
    FCString& getText() { return text_; }
    FCString& getSecondText() { return secondText_; }

    // Stores the parent, the procedure and its parameter for the run.
    void setup(pf::HWND parent, pf::DLGPROC procedure, void* parameter);
    // Keeps a dialog's window and the caller's parameter (on WM_INITDIALOG
    // of a procedure that keeps its own record in DWLP_USER).
    void attach(pf::HWND window, pf::LPARAM parameter);

    // ---- Texts ----
    // Whether the control is read and written as rich text in the code page.
    static bool isRichEditItem(pf::HWND control, int codePage);
    // Sets an item's text of a dialog window: EM_SETTEXTEX {flags, code
    // page} by the rich-edit rule, else SetDlgItemTextA.
    static pf::LRESULT setItemTextIn(pf::HWND dialog, int codePage, int item, const char* text, pf::DWORD flags);
    pf::LRESULT setItemText(int codePage, int item, const char* text, pf::DWORD flags);
    // The dialog's code page, keeping the undo; of a headless dialog, the
    // text kept for the item while it has its window.
    void setItemText(int item, const char* text);
    // At most 65,535 bytes, in CR LF lines for rich edits.
    const FCString& getItemText(int codePage, int item);
    const FCString& getItemText(int item);
    // An item's text of any dialog window.
    const FCString& text(pf::HWND dialog, int item);
    const FCString& textList(int item, int index);
    // A combo box entry into out; with a negative index or an entry that
    // cannot be read, out is the default (empty when null) and false.
    bool textCb(FCString& out, int item, int index, const char* fallback);
    int textCbInt(int item, int index, int fallback);
    // The value left-padded with "0" to width, found as a prefix
    // (CB_FINDSTRING); the index or CB_ERR.
    int findCbNumber(int item, int value, int width);
    int textInt(int item);
    pf::DWORD textUInt(int item);
    void setInt(int item, int value, bool isSigned);
    void setItemDouble(int item, double value);
    // With toLineFeeds every CR LF becomes LF.
    void getItemTextTo(int item, FCString& out, bool toLineFeeds);
    // With toCrLf every LF is set as CR LF; the caller's text is left as
    // it was.
    void setItemTextFrom(int item, const FCString& text, bool toCrLf);
    bool hasText(int item);
    // Every id of 0 or more has text; negative ids are skipped.
    bool haveText(int count, const int* ids);
    bool haveText(int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1, int id6 = -1,
                  int id7 = -1, int id8 = -1, int id9 = -1);

    // ---- Buttons, enabling, combo boxes, trackbars ----
    // The ten-id forms skip ids below 0 and change an item only when its
    // state differs.
    int getCheck(int item);
    void setCheck(int item, bool flag);
    void uncheck(int item);
    void uncheckItems(int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1, int id6 = -1,
                      int id7 = -1, int id8 = -1, int id9 = -1);
    void checkRadio(int item, int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1,
                    int id6 = -1, int id7 = -1, int id8 = -1, int id9 = -1);
    // The position (0-9) of the first checked id; -1 when none.
    int getCheckedIndex(int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1, int id6 = -1,
                        int id7 = -1, int id8 = -1, int id9 = -1);
    // ids end with a negative value: the first checked id, -1 when none.
    int getCheckedId(const int* ids);
    // From ids[position] on, the first checked id, position left on it; -1
    // with position on the terminator when none.
    int getNextCheckedId(int& position, const int* ids);
    void enable(int item, bool flag);
    void disable(int item) { enable(item, false); }
    bool isEnabled(int item);
    bool isDisabled(int item) { return !isEnabled(item); }
    void showItem(int item);
    void hideItem(int item);
    bool isVisible(int item);
    void enableItems(int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1, int id6 = -1,
                     int id7 = -1, int id8 = -1, int id9 = -1);
    void disableItems(int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1, int id6 = -1,
                      int id7 = -1, int id8 = -1, int id9 = -1);
    void enableByCheck(int check, int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1,
                       int id6 = -1, int id7 = -1, int id8 = -1, int id9 = -1);
    void disableByCheck(int check, int id0, int id1 = -1, int id2 = -1, int id3 = -1, int id4 = -1, int id5 = -1,
                        int id6 = -1, int id7 = -1, int id8 = -1, int id9 = -1);
    // Both lists end with a negative value. The condition: every check box
    // checked (flags bit 0) or at least one (without it), inverted by bit
    // 7; the targets are enabled when it holds, else disabled. Nothing when
    // either list is empty.
    void enableByChecks(const int* checks, const int* targets, int flags);
    int getCurSelCb(int item);
    void setCurSelCb(int item, int index);
    int addStringCb(int item, const char* text);
    void resetContentCb(int item);
    void setTrackRange(int item, int minimum, int maximum, int page);
    int getTrackPos(int item);
    void setTrackPos(int item, int position);
    void setForeground();

    // ---- Rich-edit formats ----
    // Fills a CHARFORMAT (60 bytes); an argument of -1 is not used. Effects
    // bits 1 bold, 2 italic, 4 underline, 8 strike-out; size in points;
    // colour 0xRRGGBB; a face of 32 bytes or more is not used. Mask 0: the
    // mask of what was used.
    static void makeCharFormat(pf::CHARFORMATA& out, int size, int weight, int effects, int colour, int charset,
                               const char* face, pf::DWORD mask);
    // The same in a CHARFORMAT2 with the weight, applied by setCharFormat.
    pf::LRESULT setItemCharFormat(int item, int option, int size, int weight, int effects, int colour, int charset,
                                  const char* face, pf::DWORD mask);
    // The option's second byte 1 clears, 2 sets the dual-font option; its
    // low byte is the selection flags. 0 without the item.
    pf::LRESULT setCharFormat(int item, pf::CHARFORMATA& format, int option);
    // The format for all of a rich-edit item's text.
    void setItemCharFormat(int item, const pf::CHARFORMATA& format);
    // Or-ed with the current mask when add is set; 0 without the item.
    pf::LRESULT setEventMask(int item, pf::DWORD mask, bool add);

    // ---- Placement (the dialog keeps its size) ----
    void moveByFlags(int flags, int x, int y, pf::HWND reference);
    // -1: centred on that axis of the parent; x is put 4 pixels right and
    // rounded down to a multiple of 8. Clamped into the work area of the
    // monitor it falls on.
    void centerOnParent(int x, int y, bool clamp);
    // Relative to the parent's top-left; a width or height of 0 or less
    // keeps the dialog's. Clamped into the monitor it falls on.
    void placeAt(int x, int y, int width, int height, bool clamp);
    // At the cursor plus (dx, dy); clamped into the parent's rectangle.
    void moveToCursor(bool clamp, int dx, int dy);
    // Gives the keyboard focus to the default push button; false (the focus
    // left alone) when there is none.
    bool focusDefaultButton();

    // ---- Anchors ----
    // Registers or re-measures the item; with kChangeFlags an item
    // registered already only takes the flags. True when a record was added.
    bool addAnchor(int item, int flags);
    // Moves and sizes every anchored item for the current client area.
    void layoutAnchors();

    // Queues the command of a button press (IDOK, IDCANCEL, an item id) for
    // a headless dialog; the next pump delivers it to onCommand.
    void postCommand(int id);

protected:
    // The headless window appears and goes.
    void openWindow(pf::HWND parent);
    void closeWindow();
    // Delivers the queued commands while the headless window exists.
    void deliverCommands();
    // A delivered command; the base ignores it.
    virtual void onCommand(int id);
    pf::HWND item(int id) const;
    static int countIds(const int* ids);

    pf::HWND window_ = nullptr;
    int templateId_ = 0;
    const char* templateName_ = nullptr;
    pf::HWND parent_ = nullptr;
    pf::LPARAM userParameter_ = 0;
    pf::DLGPROC procedure_ = nullptr;
    FCString text_;
    int result_ = 0;
    FCString secondText_;
    int codePage_ = 0;
    FCXList<POS_> anchors_;
    FCString title_;  // a headless dialog's caption

private:
    bool hasWindow_ = false;
    std::map<int, FCString> items_;
    std::deque<int> commands_;
};
