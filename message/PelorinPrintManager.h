// PelorinPrintManager: the part of the system object that puts messages on
// the screen. It owns three print areas of the main layer viewport: the
// message area "pa.message", the ruby area "pa.rubi" (the small reading
// text above or beside a ruby base) and the name area "pa.name". It keeps
// the fonts and colours of the three, the writing direction, the
// line-break sets, the wait mark, the link blocks of the current message,
// the group window layers and the message history ring with its pending
// entry.
//
// Colours: a FontProperty holds 0x00RRGGBB, the print areas' colour slots
// 0x00BBGGRR; every copy from a FontProperty into a slot exchanges red and
// blue and drops the top byte. The message area's text goes in slot 0, the
// ruby's in slot 7.
//
// Every set-up operation does nothing while the area it touches does not
// exist. Everything runs on the scenario thread; the render thread draws
// the areas under each area's own lock.
//
// The families that keep state of their own do so in parts the manager
// owns, each handed the small PrintManagerContext: the wait mark
// (PrintWaitMark), the name plate and shadows (PrintNamePlate), the link
// blocks and auto-link table (PrintLinkBlocks), the history ring, pending
// entry and history mode (MessageHistory) and the group windows
// (PrintGroupWindows); the manager's members of those families forward to
// them.
//
// The manager owns its areas, surfaces and sockets, so it is not copied.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "foundation/FontProperty.h"
#include "foundation/UxPairInt.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "message/MessageHistory.h"
#include "message/PrintLinkBlock.h"
#include "message/PrintGroupWindows.h"
#include "message/PrintLinkBlocks.h"
#include "message/PrintManagerContext.h"
#include "message/PrintNamePlate.h"
#include "message/PrintWaitMark.h"
#include "platform/kernel/Types.h"
#include "viewport/FCHitret.h"

class FCPrintArea;
class FCVSurface;
class PelorinLogViewParam;
class PelorinMessageParam;
class UxLayerSurface;
struct BacklogBlockDraw;
class PelorinPrintParam;
class PrintBlock;
class UxPrintData;
class PelorinResManager;
class UxAdvSystem;
class UxAnimationArea;
class scobjLayerViewport;
class scobjPrintArea;

// The characters that may not begin a line unless a game names others:
// code page 932 text ending in 60 user-defined characters.
extern const char* const g_pDefaultKinsoku;
// Its two parts in code page 932: the punctuation, closing brackets, small
// kana and long marks; the 60 user-defined characters (F040 onwards) of the
// game's own font.
extern const char g_kinsokuMarks[];
extern const char g_kinsokuUserCharacters[];

class PelorinPrintManager : public AdvServices::PrintManager {
public:
    // The creation record, filled by the system object.
    struct RPM_CREATE_ {
        UxAdvSystem* owner = nullptr;
        // The ring's entries and the snapshot block size (0 or less: no
        // snapshots).
        int historyCount = 0;
        int saveBlockSize = 0;
        const FontProperty* messageFont = nullptr;
        // The wait mark: its layer, picture, cell count and cell pattern.
        int markId = 143;
        const char* markFile = nullptr;
        int markCount = 10;
        const char* markPattern = nullptr;
        // The hit-return object's wait.
        FCHitret::WaitCallback hitwaitCallback = nullptr;
    };

    // Bits of the flag word.
    static constexpr pf::ULONG kNoPrintName = 0x1;
    static constexpr pf::ULONG kExpandPrint = 0x2;
    static constexpr pf::ULONG kDisableAutoLink = 0x8;
    static constexpr pf::ULONG kFixedEnterPosition = 0x10;
    static constexpr pf::ULONG kTopBaseHitMark = 0x20;
    static constexpr pf::ULONG kNewPrinting = 0x80;
    // The colour slot of the ruby text.
    static constexpr int kRubiSlot = 7;
    // The hit-return object's name and kind.
    static constexpr char kHitName[] = "hit";
    static constexpr int kHitKind = 106;
    static constexpr char kMessageAreaName[] = "pa.message";
    static constexpr char kRubiAreaName[] = "pa.rubi";
    static constexpr char kNameAreaName[] = "pa.name";

    PelorinPrintManager();
    // destroy, the name plate's pieces and saved pixels, destroyName, then
    // the members.
    ~PelorinPrintManager() override;
    PelorinPrintManager(const PelorinPrintManager&) = delete;
    PelorinPrintManager& operator=(const PelorinPrintManager&) = delete;

    // 0x00RRGGBB to 0x00BBGGRR and back; the top byte is dropped.
    static pf::ULONG exchangeRedBlue(pf::ULONG colour);

    // The print manager the system owns, when it is one of these.
    static PelorinPrintManager* of(UxAdvSystem& system);

    // ---- Life cycle ----

    // The font, the owner's view and read marks, the history ring (and the
    // snapshot pool), the wait mark, the hit-return object "hit", then the
    // message and ruby areas.
    void create(const RPM_CREATE_& params);
    // The name area "pa.name" with that font (made anew).
    void createName(const FontProperty& font);
    // The message and ruby areas and the wait mark gone.
    void destroy();
    void destroyName();
    bool isValid() const { return messageArea_ != nullptr; }
    FCPrintArea* getPrintAreaPtr() const;
    FCPrintArea* getRubiAreaPtr() const;
    FCPrintArea* getNameAreaPtr() const;
    // A name given to printEx goes into the name area of its own: the area
    // is in use and bound to its layer.
    bool hasNameArea() const;
    scobjPrintArea* messageArea() const { return messageArea_.get(); }
    const FontProperty& prop() const { return prop_; }
    const FontProperty& rubiProp() const { return rubiProp_; }
    const FontProperty& nameProp() const { return nameProp_; }
    UxAdvSystem* owner() const { return owner_; }
    // The owner's main view; null without an owner.
    scobjLayerViewport* view() const { return viewport_; }
    // The owner's print socket; -1 without an owner.
    int printSocket() const;

    // ---- Flags ----

    void noPrintName(bool on) { setBits(kNoPrintName, on); }
    bool isNoPrintName() const { return (flags_ & kNoPrintName) != 0; }
    void enableRubi() { setBits(kExpandPrint, true); }
    void disableRubi() { setBits(kExpandPrint, false); }
    bool isRubi() const { return (flags_ & kExpandPrint) != 0; }
    void setExpandPrint(bool on) { setBits(kExpandPrint, on); }
    bool isExpandPrint() const { return isRubi(); }
    void setDisableAutoLink(bool on) { setBits(kDisableAutoLink, on); }
    bool isDisableAutoLink() const { return (flags_ & kDisableAutoLink) != 0; }
    void setFixedEnterPosition(int x, int y);
    void clearFixedEnterPosition();
    bool isFixedEnterPosition() const { return (flags_ & kFixedEnterPosition) != 0; }
    int fixedEnterX() const { return fixedEnterX_; }
    int fixedEnterY() const { return fixedEnterY_; }
    void setTopBaseHitMark(bool on) { setBits(kTopBaseHitMark, on); }
    bool isTopBaseHitMark() const { return (flags_ & kTopBaseHitMark) != 0; }
    void setNewPrinting(bool on) { setBits(kNewPrinting, on); }
    // The bit, and the message area can print timed (it draws into an
    // 8-bit layer picture).
    bool isNewPrinting() const;
    pf::ULONG flags() const { return flags_; }

    // ---- Set-up ----

    // The message font and area, then the ruby font and area (the ruby
    // keeps the message face unless a default ruby face is set).
    void setProperty(const FontProperty& font);
    void setNameProperty(const FontProperty& font);
    // The first argument is the name font.
    void setProperty(const FontProperty& nameFont, const FontProperty& messageFont);
    // Weight or line pitch below 0 keep theirs; nothing when all three are
    // unchanged.
    void size(int size, int weight, int linePitch);
    // Pitch and family or character set below 0 keep theirs; a null face
    // keeps it; nothing when nothing changes. The layout flags reach the
    // area at the next setProperty.
    void style(pf::ULONG flags, int pitchAndFamily, int charset, const char* face);
    // FontProperty order; -1 keeps a colour; the ruby colours default to
    // the message colours of the same call.
    void color(pf::ULONG text, pf::ULONG outline, pf::ULONG rubiText, pf::ULONG rubiOutline);
    // Slot 0 to 7 of the message area, each colour unless -1, stored as
    // given (0x00BBGGRR).
    void setSectionColor(int slot, pf::ULONG text, pf::ULONG outline);
    void setFlag(pf::ULONG bits, bool add);
    void clearFlag(pf::ULONG bits);
    void setCharWait(pf::ULONG ms) { charWait_ = ms; }
    pf::ULONG charWait() const { return charWait_; }
    void setPlayerId(int id) { playerId_ = id; }
    int playerId() const { return playerId_; }
    // Stored for the next create or setProperty; colours 0x00BBGGRR.
    void setRubi(int size, int space, pf::ULONG color, pf::ULONG outlineColor);
    int rubiSize() const { return rubiSize_; }
    int rubiSpace() const { return rubiSpace_; }
    void setDefaultRubiName(const char* face);
    bool getDefaultRubiName(FCString& out) const;
    // The message area's start offset (0, space), or (space, 0) in the
    // vertical directions; with home the print position goes to the start.
    void setInitRubiSpace(int space, bool home);
    void setDecoSpace(int index, int value);
    void enableKinsoku(const char* text, bool lineEnd) override;
    void disableKinsoku(bool lineEnd) override;
    // The message and ruby areas onto the layer (palette drawing for an
    // 8-bit one); a rectangle when width and height are above 0; the start
    // offset, and the print position to the start.
    void layer(int layer, int startX, int startY, int x, int y, int width, int height);
    void layerName(int layer, int x, int y, int width, int height);
    void validName() { validName_ = true; }
    void invalidName() { validName_ = false; }
    bool isValidNameArea() const { return validName_; }
    int messageLayer() const { return messageLayer_; }
    int nameLayer() const { return nameLayer_; }
    // The font chooser; a confirmed choice applies its face, character set
    // and pitch and family through setProperty, a cancelled one nothing.
    void chooseFont(pf::HWND window);
    void postPrint(PelorinPrintParam* /*param*/) {}
    // The entries of the history ring, counted by walking it.
    int numberOfItem();
    // Untimed: direction 1 for all three areas; timed: the name direction
    // and the message direction (other codes count as 1). The print
    // positions go to their starts.
    void setDir(bool timed, int nameDirection, int messageDirection);

    // ---- The wait mark and the hit-wait (PelorinPrintManagerMark.cpp) ----

    // The mark's cell picture: its slot in the animation area and the time
    // of one cell while the reader is waited for.
    static constexpr int kMarkSlot = PrintWaitMark::kSlot;
    static constexpr int kMarkCellTime = PrintWaitMark::kCellTime;
    // The extended-animation slot of the scheduler that animates the mark.
    static constexpr int kMarkAnimationSlot = PrintWaitMark::kAnimationSlot;
    // A saved mark names at most this many cells; more is not a mark of
    // this game (save data is outside input).
    static constexpr int kMaxMarkCells = PrintWaitMark::kMaxCells;

    // A layer of 0 or more becomes the mark's layer (a different old one is
    // released); without a layer nothing happens. The animation is made
    // from the file's cells anew, the layer made at one cell's size with the
    // first cell drawn. A file that does not exist makes no animation, but
    // the count, file and pattern are kept for the save data.
    void createMark(int layer, int count, const char* file, const char* pattern);
    // The animation gone (its animation slot ended first when it runs); the
    // layer stays.
    void destroyMark();
    // "0;" fixed "," x "," y "," count "," file "," pattern.
    void saveMark(FCString& out) const;
    // The mark of a saved state, unless it names the current file; a count
    // outside 1 to kMaxMarkCells, an empty, absolute or ".." file name keeps
    // the current mark.
    void loadMark(const FCString& in);
    // The mark shown at the end of the printed text (or at the fixed place)
    // and animated; leaveHitwait hides it. Each does nothing twice.
    void enterHitwait();
    void leaveHitwait();
    bool isEnter() const { return mark_.isEnter(); }
    int markLayer() const { return mark_.layer(); }
    int markCount() const { return mark_.count(); }
    const FCString& markFile() const { return mark_.file(); }
    const FCString& markPattern() const { return mark_.pattern(); }
    UxAnimationArea* markArea() const { return mark_.area(); }

    // ---- Clearing and line breaks ----

    // 0x1 clears the name too (with a name area in use), 0x2 the group
    // layers; a time (or 0x4) fades the text out, else it is cleared at
    // once. The print position goes to its start.
    void clear2(pf::ULONG clearFlags, pf::ULONG time) override;
    // "\n" into the message area; with toHistory a line break in the
    // history.
    void ret(bool toHistory) override;
    // The message layer (and the name layer) fade to 0 in the fade slot,
    // not waited for; leaveClear waits, clears the text and brings the
    // layers back to 16.
    void enterClear(pf::ULONG time, bool withName, int fadeSlot, bool group) override;
    void leaveClear(int fadeSlot, bool group) override;

    // ---- Window placement and group windows (PelorinPrintManagerGroups.cpp;
    // see PrintGroupWindows) ----

    // No base layer.
    static constexpr int kNoBaseLayer = PrintGroupWindows::kNoBaseLayer;
    // The fade slot of the copies and the window's fades.
    static constexpr int kGroupFadeSlot = PrintGroupWindows::kFadeSlot;

    // Group mode off first; a count above 0 switches it on with that many
    // layers from firstLayer, the free list from the last layer down (only
    // ids 0 to 223).
    void enableGroupLayer(int count, int firstLayer, int bgBaseLayer);
    // Every layer in use released, both lists emptied, group mode off.
    void disableGroupLayer();
    bool isGroup() const { return groups_.isGroup(); }
    bool isUseBgBase() const { return groups_.isUseBgBase(); }
    const FCNQue<int>& getViewGroupLayers() const { return groups_.getViewGroupLayers(); }
    const FCNQue<int>& getUnusedGroupLayers() const { return groups_.getUnusedGroupLayers(); }
    // (layer, current level) of every group layer in use, appended.
    void setGroupLayers(FCNList<UxPairInt>& out);
    // Every group layer in use into the fade slot, to level 0 in time ms.
    void setPrepareFadeGroupLayers(int slot, pf::ULONG time);
    // Every group layer in use into the scheduler's show-hide batch.
    void setShowHideGroupLayers(bool show);
    // The count - 1 oldest copies kept, the next one faded out over time
    // in the group fade slot and released, the kept ones put back at the
    // end; nothing unless group mode is on and count is 1 to the copies
    // in use.
    void clearShadow(int count, pf::ULONG time);
    // Every copy hidden and released.
    void clearShadow();
    // The window brought to (x, y) before a message: in group mode with
    // more than one layer a copy stays behind, else the window slides.
    // With stayIfVisible a window on the screen that has copies stays.
    void prePrint(int x, int y, bool stayIfVisible, PelorinMessageParam* param);
    // ---- Print sockets (PelorinPrintManagerSocket.cpp) ----

    // The set's layers for the socket through PelorinMessageParam's
    // createLayer and showLayer, with the set's own socket layers.
    bool createSocketLayers(PelorinMessageParam& param, scobjLayerViewport* viewport, int socketId,
                            bool keepWindowPosition, bool show, int level) override;
    void showSocketLayers(PelorinMessageParam& param, UxAsyncSubsystem* scheduler, bool useWindow, bool fromZero,
                          bool keepText) override;

    // ---- Printing (PelorinPrintManagerPrint.cpp) ----

    // Print flags: record in the history, no markup, the flagged-message
    // colour of system register 23, the history entry without snapshot.
    static constexpr pf::ULONG kPrintRecord = 0x1;
    static constexpr pf::ULONG kPrintNoMarkup = 0x2;
    static constexpr pf::ULONG kPrintFlaggedColour = 0x4;
    static constexpr pf::ULONG kPrintNoSnapshot = 0x10;
    // The character wait that takes the manager's own.
    static constexpr pf::ULONG kDefaultWait = 0xFFFFFFFF;
    // The layout flag that puts each line against the far edge.
    static constexpr pf::DWORD kFlushFarEdge = 0x2000;

    // One message: the name into the name area, the text (its markup read
    // unless told otherwise) into the message area, timed through print
    // slot 0 while timed printing is on, else character by character; the
    // pending history entry and the read mark. Nothing without a message
    // area or a text.
    void printEx(int messageId, int cid, const char* name, const char* text, pf::ULONG printFlags,
                 pf::ULONG charWait, const char* historyName);
    // Timed printing of a text through the job, line by line, with the
    // automatic page break; true when the reader skipped with a key.
    bool printSub(const char* text, UxPrintData& job, pf::ULONG wait);
    // The prepared line aligned and shown through print slot 0 (true when
    // skipped); with overflow the automatic page break instead. A line
    // shown at once (wait 0, or the scheduler skipping) is drawn on the
    // calling thread without waiting for a frame.
    bool printSub(UxPrintData& job, bool overflow, pf::ULONG wait);
    // Untimed printing; x and y receive where the first character went.
    void printSub(const char* text, pf::ULONG wait, int& x, int& y);
    void printSub(const char* text, pf::ULONG wait);
    // The message area's print position is at its direction's start.
    bool isFirstPrint() const;

    // ---- Link blocks and the auto-link table (PelorinPrintManagerLink.cpp) ----

    void appendPlbList(PrintLinkBlock* block) { links_.appendPlbList(block); }
    void clearPlbList() { links_.clearPlbList(); }
    bool isValidPlb() const { return links_.isValidPlb(); }
    // The link under a screen point; null when none.
    PrintLinkBlock* getPlb(int x, int y);
    void correctLinkArea(FCRect& r1, FCRect& r2, FCRect& r3);
    void initAutoLinkDB() { links_.initAutoLinkDB(); }
    // A word already in the table keeps its first value.
    void appendAutoLinkDB(const FCString& word, const FCString& value);
    bool isAutoLinkDB() const { return links_.isAutoLinkDB(); }
    // Lines of word, tab, value; lines starting with ";" (and empty ones)
    // skipped; without add the table is emptied first.
    void createAutoLinkDB(FCString& text, bool add);
    // -1 to 7; other values are ignored.
    void setColorSectionForAutoLink(int slot);
    int colorSectionForAutoLink() const { return links_.colorSectionForAutoLink(); }
    // One line a block: each rectangle as "left,top,widthxheight : ", then
    // the type, " : ", the target and a line feed.
    void plbInformation(FCString& out);
    // The link block of a word printed from (xs, ys) to (xe, ye) in the
    // message area, by its direction; none when no region results.
    // Auto-links keep off the area's right edge; full width is the area's.
    void makeLinkBlock(int type, int id, const char* target, int xs, int ys, int xe, int ye, bool autoLink);
    // The table's value of a word as type, id (0 when missing) and target.
    bool findAutoLink(const char* word, int& type, int& id, FCString& target) const;

    // ---- History ----

    // cid -1 is a line-break request for the newest entry; otherwise the
    // entry goes into the ring at once, with a snapshot of the engine state
    // in a block of the pool when the pool exists and the flags allow one
    // (an entry whose state does not fit its block carries kNoSnapshot).
    void setHistory(int vid, int cid, const char* name, const char* message, pf::ULONG flags);
    // The pending entry (a pending one is flushed first).
    void setHistoryRequest(int vid, int cid, const char* name, const char* message, pf::ULONG flags);
    // The pending entry into the ring, when its cid is 0 or more.
    void flushDelayHistoryData();
    void clearDelayHistoryData() { history_.clearDelayHistoryData(); }
    bool isExistDelayHistoryData() const { return history_.isExistDelayHistoryData(); }
    const MessageContainer& getNowMessage() const { return history_.getNowMessage(); }
    MCRingBuffer& historyData() { return history_.ring(); }
    const MCRingBuffer& historyData() const { return history_.ring(); }
    // The load marker: a system entry "< load start - " + name + " >"
    // without snapshot.
    void setHistoryLoadMarker(const char* name);

    // ---- History mode (PelorinPrintManagerHistoryView.cpp) ----
    // The message window shows one old entry at a time. Colours of enter
    // and leave are 0x00RRGGBB; enterHistory2 takes 0x00BBGGRR.

    // The ids of the entry, or of the entry at the ring's cursor when null;
    // false when there is none.
    bool getHistoryId(int& cid, int& vid, MessageContainer* entry);
    // The newest entry; in history mode the newest that is not a system
    // entry, null when a load marker comes first.
    MessageContainer* getLatestHistory();
    // Enter history mode: the hit wait left (its state kept), the four
    // colours saved and the history colours applied, the window and name
    // cleared, the cursor before the newest entry.
    void enterHistory(pf::ULONG colour, pf::ULONG edgeColour);
    void enterHistory2(pf::ULONG colour, pf::ULONG edgeColour);
    // enterHistory without saving or changing a colour.
    void enterHistory3();
    // The next newer or older entry that is not a system entry, drawn;
    // false outside history mode or when there is none.
    bool nextHistory();
    bool prevHistory();
    // Leave history mode: colour -1 restores the saved colours, another
    // value becomes the text colour; then the pending entry or else the
    // newest entry is drawn, and the hit wait comes back when it was on.
    void leaveHistory(pf::ULONG colour);
    void leaveHistory2() { leaveHistory(kNoColour); }
    // leaveHistory without any colour change.
    void leaveHistory3();
    bool isEnterHistory() const { return history_.isEnterHistory(); }
    // The newest entry redrawn in the message window; true when one was.
    bool printHistory();
    // An entry's text into the area (the backlog's renderers): with flag
    // 0x1 and an entry holding markup, as plain text
    // (PrintBlock::plainText), else unchanged. Nothing without both.
    static void printHistorySub(scobjPrintArea* area, MessageContainer* entry, pf::ULONG flags);

    // ---- The name plate and character shadows (PelorinPrintManagerNamePlate.cpp) ----
    // The plate under the speaker's name grows with the name: a left cap,
    // one middle piece per two bytes and a right cap, drawn into a layer
    // over the pixels saved when the plate was set.

    // The pieces loaded from the three picture files; the rectangle and
    // layer kept; the layer's pixels under the rectangle (and its alpha)
    // saved anew in an 8-bit picture with an alpha plane of levels.
    void setNameBgExpand(int layer, const FCRect& rect, const char* left, const char* middle, const char* right);
    // The plate for a name of length bytes: the rectangle restored (from
    // the saved pixels, else filled with 0, alpha too), then the left cap,
    // (length + 1) / 2 middle pieces and the right cap from the
    // rectangle's top-left; length 0 only restores. Nothing without
    // pieces, without the layer's picture or while a print socket is in
    // use.
    void drawNameBgExpand(int length);
    // The pieces gone; the rectangle empty.
    void clearNameBgExpand();
    // The saved pixels gone.
    void clearBackupNameBgExpand();
    bool isEnableNameBgExpand() const { return namePlate_.isEnableNameBgExpand(); }
    bool isEnableBackupNameBgExpand() const { return namePlate_.isEnableBackupNameBgExpand(); }
    const FCRect& nameBgRect() const { return namePlate_.rect(); }
    int nameBgLayer() const { return namePlate_.layer(); }
    // Area 0 the message area, 1 the name area (only while the name area
    // is in use); other areas do nothing. The area's characters get a
    // shadow of the value at the offset, or lose it.
    void setCharShadow(int area, pf::ULONG value, int dx, int dy);
    void clearCharShadow(int area);

    // ---- Backlog drawing (PelorinPrintManagerBacklog.cpp) ----

    // A speaker's name framed as the backlog's eight-column label:
    // "[" + name centred in eight single-byte columns + "]  ", a longer
    // name cut to its first eight bytes; empty for an empty name.
    static FCString historyNameLabel(const char* name);

    // ---- The backlog's list pages (PelorinPrintManagerBacklogList.cpp) ----

    // A character id's colour slot of the print areas (0 to 7).
    using HistorySections = std::map<int, int>;

    // Texts of the page buttons: newer page, back to the newest, older page.
    static constexpr char kHistoryNextButton[] = "\x81\x40\x81\xa4\x8e\x9f\x82\xd6\x81\xa4";
    static constexpr char kHistoryBackButton[] = "\x81\x40\x81\xa4\x96\xdf\x82\xe9\x81\xa4";
    static constexpr char kHistoryPrevButton[] = "\x81\x40\x81\xa2\x91\x4f\x82\xd6\x81\xa2";

    // A page of the history into an 8-bit destination, newest at the
    // bottom, with a button line at the bottom and, on a full page, at the
    // top. top is the number of newest entries skipped and comes back as
    // the start of the next page; voiceIds (and charIds) get one slot per
    // text line, -1 unless the line's entry has a voice to replay (the
    // button slots: 1 or 0 at the bottom, 0 at the top). True when an
    // entry was drawn. The fixed style prints the stored text in fixed
    // fonts and colours; the other style takes them from the view
    // parameters and reduces markup.
    // The look of a list page: the fixed style or the view parameters'.
    struct HistoryListStyle;
    bool printHistory(FCVSurface& destination, int& top, int* const voiceIds, int count, bool palette);
    bool printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int count, bool palette);
    bool printHistory(FCVSurface& destination, int& top, int* const voiceIds, int* const charIds, int count,
                      bool palette, PelorinLogViewParam& view);
    bool printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int* const charIds, int count,
                      bool palette, PelorinLogViewParam& view);
    bool printHistory(FCVSurface& destination, int& top, int* const voiceIds, int count, bool palette,
                      PelorinLogViewParam& view);
    bool printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int count, bool palette,
                      PelorinLogViewParam& view);

    // The layout-driven page: the screen's own print areas, a colour slot
    // per character from sections (0 when absent), plain names, no
    // buttons; entries without name and message are passed over. -1 when
    // nothing was drawn, 0 when the walk ended, 1 when the page is full
    // (top then names the first entry of the next page). charIds gets
    // 0x10000000 added on an entry's top line.
    int printHistory(UxLayerSurface& destination, int& top, int* const voiceIds, int* const charIds, int count,
                     bool palette, scobjPrintArea& message, scobjPrintArea& name, const HistorySections* sections);
    static constexpr int kHistoryTopLine = 0x10000000;

    // ---- The backlog's block renderer (PelorinPrintManagerBacklogBlock.cpp) ----

    // Flags of the block renderer: move the contents of blocks that stay
    // visible, the blocks' layers draw through their palettes (left
    // alone), and the bits of which any asks for a full redraw.
    static constexpr pf::ULONG kBlockMoveContents = 0x1;
    static constexpr pf::ULONG kBlockPaletteLayers = 0x2;
    static constexpr pf::ULONG kBlockFullRedraw = 0x7F80;

    // Fills the blocks with history entries, block 0 the newest shown and
    // each next block the entry before. A full redraw counts the entries
    // (BacklogBlockDraw's item count) and starts at the newest; otherwise
    // the scroll, cut back by BacklogBlockDraw::limitScroll, moves the
    // first block's entry (scroll 0: nothing is drawn). Each block's index
    // is its entry's position from the oldest, which becomes a ring slot
    // only when the entry is fetched. The areas are attached to each
    // block's layer in turn and detached at the end.
    void printHistory(int blockCount, BacklogBlockDraw* const blocks, scobjPrintArea& message, scobjPrintArea& name,
                      pf::ULONG flags, int scroll, const HistorySections* sections);
    // The message of the entry that block n of the last page of blocks
    // shows (moved in or printed); empty for a block past the oldest entry,
    // one never drawn or one outside the page. A copy, kept when the page
    // is drawn, so that it can be read under the viewport lock that the
    // renderer's callers hold while the ring is left alone.
    FCString backlogBlockText(int n) const;

private:
    void setBits(pf::ULONG bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
    // A print area of the name: the rectangle, position and background of
    // a new area, linked with "hit", grey-level glyphs.
    std::unique_ptr<scobjPrintArea> makeArea(const char* name);
    // The font's layout flags, font, line pitch (when above 0) and its
    // colours into the slot.
    static void applyFont(FCPrintArea& area, const FontProperty& font, int slot);
    // The ruby font from the message font (face reset at creation), then
    // the ruby area's font, line pitch (plus extra when above 0) and slot.
    void makeRubiFont(bool resetFace);
    void applyRubiArea(int extraPitch);
    static void releaseArea(std::unique_ptr<scobjPrintArea>& area);
    // The blocks of a message, timed or character by character.
    void printBlocks(FCXList<PrintBlock>& blocks, UxPrintData& job, pf::ULONG wait, bool hideRubi);
    void printBlocksDirect(FCXList<PrintBlock>& blocks, pf::ULONG wait);
    // The job's prepared characters drawn at once under the viewport lock
    // of the scheduler's view, and their rectangle marked for the next frame.
    void printAtOnce(UxPrintData& job);
    // A ruby piece of timed printing; false when the reader skipped.
    bool printRubiBlock(const PrintBlock& block, UxPrintData& job, UxPrintData& rubiJob, pf::ULONG wait,
                        bool hideRubi);
    // The block renderer's steps: the contents of blocks moved by the
    // scroll, the areas onto a block's layer, one block filled from the
    // entry at a position.
    void moveBacklogBlocks(int blockCount, BacklogBlockDraw* blocks, int scroll);
    void attachBacklogLayer(int layer, scobjPrintArea& message, scobjPrintArea& name, bool paletteLayers);
    void drawBacklogBlock(BacklogBlockDraw& block, int position, scobjPrintArea& message, scobjPrintArea& name,
                          const HistorySections* sections);
    // A block past the oldest entry: its rectangles cleared, its mark
    // disabled, no entry (its vid stays, so that the page can scroll back).
    void emptyBacklogBlock(BacklogBlockDraw& block, scobjPrintArea& message, scobjPrintArea& name);
    // The page's messages kept for backlogBlockText.
    void keepBacklogPage(int blockCount, const BacklogBlockDraw* blocks);
    bool printHistoryList(FCVSurface& destination, int& top, int* voiceIds, int* charIds, int count, bool palette,
                          const HistoryListStyle& style);
    // Whether a character's lines offer their voice; unknown characters
    // count as voiced when asked.
    bool isVoicedCharacter(int cid, bool unknownVoiced);
    // Whether the next older entry than the ring's cursor has the same
    // name; the cursor stays.
    bool sameNameOlder(const MessageContainer& entry);
    // The colour value that keeps (enter) or restores (leave) colours.
    static constexpr pf::ULONG kNoColour = MessageHistory::kNoColour;
    MessageContainer* getNextHistory() { return history_.getNextHistory(); }
    MessageContainer* getPrevHistory() { return history_.getPrevHistory(); }
    // The blocks both forms treat alike (colours and font styles); false
    // for another kind.
    bool applyStyleBlock(const PrintBlock& block);

    UxAdvSystem* owner_ = nullptr;
    scobjLayerViewport* viewport_ = nullptr;
    PelorinResManager* resManager_ = nullptr;
    std::unique_ptr<scobjPrintArea> messageArea_;
    FontProperty prop_;
    pf::ULONG charWait_ = 0;
    int playerId_ = 0;
    int messageLayer_ = -1;
    int fixedEnterX_ = 0;
    int fixedEnterY_ = 0;
    pf::ULONG flags_ = 0;
    std::unique_ptr<scobjPrintArea> nameArea_;
    FontProperty nameProp_;
    int nameLayer_ = -1;
    bool validName_ = false;
    std::unique_ptr<scobjPrintArea> rubiArea_;
    FontProperty rubiProp_;
    int rubiSize_ = 0;
    int rubiSpace_ = 0;
    FCString defaultRubiName_;
    pf::ULONG rubiColor_ = 0xFFFFFFFF;
    pf::ULONG rubiOutlineColor_ = 0xFFFFFFFF;
    // The wait mark.
    PrintWaitMark mark_{PrintManagerContext{*this}};
    // The name plate and the character shadows.
    PrintNamePlate namePlate_{PrintManagerContext{*this}};
    // The link blocks and the auto-link table.
    PrintLinkBlocks links_{PrintManagerContext{*this}};
    // The history ring, the pending entry and history mode.
    MessageHistory history_{PrintManagerContext{*this}};
    // The window placement and the group windows.
    PrintGroupWindows groups_{PrintManagerContext{*this}};
    // The text that printSub shows, for the page break's debug line.
    const char* printingText_ = nullptr;
    // The message each block of the last page of blocks shows.
    std::vector<FCString> backlogPage_;
};
