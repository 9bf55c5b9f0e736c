/*
 * Finds the handler of an action id in a table, and each handler turns the call's parameters into
 * calls on the system object. Help, save, load, configuration, backlog, history and the system
 * menu switch skip and auto off before they open. A select view run on demand takes several steps:
 * its text is split into fields, the view is created and shown, the select loop runs as action 108
 * through the system, and the view is hidden and destroyed. The loop needs a holder, so one is
 * made for the run when the caller has none.
 */
#include "actions/ScreenActions.h"

#include <memory>

#include "adv/state/LocalHolder.h"
#include "foundation/UxZpw.h"
#include "host/HostRequests.h"
#include "screens/PelorinSelectView.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

using Row = SystemServices::ActionRow;
constexpr int kScreenDone = PelorinSystem::kActionNothing;
// The screens' default position.
constexpr int kDefaultPosition = PelorinSystem::kParamNotGiven;
// The contexts of 103 and 104 while their screen is open.
constexpr int kScreenContext = 8;
constexpr int kNoContext = 0;
// 107's format in p1 bits 17-18, and the flag word 108 gets.
constexpr int kFormatShift = 17;
constexpr int kFormatBits = 0x3;
// Clears 107's two format bits and leaves the rest: a p1 of 0x40005 means format 2, and 108 gets
// 5.
constexpr int kViewFlagWord = ~(kFormatBits << kFormatShift);
constexpr int kNoFocus = -1;
// The information notices: entries 0-31, system sound slot 0, the
// billboard's layer code, its fade in, hold and fade out, its level.
constexpr int kNoticeSound = 0;
constexpr int kNoticeLayer = 202;
constexpr pf::ULONG kNoticeFadeIn = 200;
constexpr pf::ULONG kNoticeHold = 1000;
constexpr pf::ULONG kNoticeFadeOut = 300;
constexpr int kNoticeLevel = 16;
// 113's window message.
constexpr pf::UINT kSoundEffectListMessage = HostRequests::kSoundEffectList;

// A lone "*" counts as no text, like null and the empty string; null is tested first because the
// later tests read the text.
bool isNoText(const char* text) { return text == nullptr || *text == '\0' || FCString(text) == "*"; }

// The calling select view's id; -1 without one.
int viewIdOf(PelorinSelectView* view) {
    return view != nullptr ? static_cast<SystemServices::SelectView*>(view)->getId() : -1;
}

// The script view of the layout file with the extra layout text over it
// (its keys before the file's).
void createView(PelorinSystem& s, int id, const ScreenActions::ViewRun& run) {
    // The view is first made from the file alone, which is enough without extra text. With extra
    // text the same view is defined a second time, from the merged layout.
    s.rsv_create(id, run.layoutFile.getText());
    if (run.extra.isEmpty()) return;
    SystemServices::SelectView* view = s.getSelectViewPtr(id);
    if (view == nullptr) return;
    FCString fileText;
    // When the name is no relative script file, or the load fails, fileText stays empty and the
    // second definition rests on the extra text alone.
    if (PelorinSystem::isRelativeScriptFile(run.layoutFile.getText())) {
        UxZpw file;
        if (file.load(run.layoutFile.getText())) file.toText(fileText);
    }
    UxZpw layout;
    layout.parse(run.extra, false);
    layout.parse(fileText, true);
    FCString definition;
    layout.toText(definition);
    view->createFromText(id, definition);
}

// The holder of 107's run: the caller's, or one of its own for the run.
class RunHolder {
public:
    // Action 108 returns at once without a holder, so a run called with none gets a temporary one
    // that is deleted with this object. A given holder is only borrowed and must outlive the run.
    RunHolder(PelorinSystem& s, LocalHolder* given) {
        if (given == nullptr) own_ = std::make_unique<LocalHolder>(s, false);
        holder_ = given != nullptr ? given : own_.get();
    }
    LocalHolder& get() { return *holder_; }

private:
    std::unique_ptr<LocalHolder> own_;
    LocalHolder* holder_ = nullptr;
};

// 107's view, destroyed whatever way the run ends.
class ViewScope {
public:
    ViewScope(PelorinSystem& s, int id) : system_(s), id_(id) {}
    ~ViewScope() { system_.rsv_destroy(id_); }
    // A copy would destroy the same view id a second time.
    ViewScope(const ViewScope&) = delete;
    ViewScope& operator=(const ViewScope&) = delete;

private:
    PelorinSystem& system_;
    int id_;
};

int helpScreen(PelorinSystem& s, PelorinActionParams*) {
    ScreenActions::cancelModes(s);
    s.help();
    return kScreenDone;
}

int saveScreen(PelorinSystem& s, PelorinActionParams*) {
    ScreenActions::cancelModes(s);
    return s.save(kDefaultPosition, kDefaultPosition, 0);
}

int backlogScreen(PelorinSystem& s, PelorinActionParams*) {
    ScreenActions::cancelModes(s);
    s.history2(kDefaultPosition, kDefaultPosition);
    return kScreenDone;
}

int windowHistory(PelorinSystem& s, PelorinActionParams*) {
    ScreenActions::cancelModes(s);
    s.history();
    return kScreenDone;
}

int soundEffectList(PelorinSystem& s, PelorinActionParams*) {
    s.sendTolmaq(static_cast<int>(kSoundEffectListMessage), 0, 0, false);
    return PelorinSystem::kActionNothing2;
}

// The ids are searched from the top and the first match wins, so each id should appear once; a new
// action is reachable only with a row here.
const struct ScreenRow {
    int id;
    Row row;
} kScreenRows[] = {
    {101, &helpScreen},
    {102, &saveScreen},
    {103, &ScreenActions::action103},
    {104, &ScreenActions::action104},
    {105, &backlogScreen},
    {106, &windowHistory},
    {107, &ScreenActions::action107},
    {108, &ScreenActions::action108},
    {110, &ScreenActions::action110},
    {113, &soundEffectList},
    {119, &ScreenActions::action119},
    {122, &ScreenActions::action122},
};

}  // namespace

SystemServices::ActionRow ScreenActions::row(int id) {
    for (const ScreenRow& entry : kScreenRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

// Actions 107, 108, 113, 119 and 122 do not call this, so skip and auto stay as they are when
// those run.
void ScreenActions::cancelModes(PelorinSystem& system) {
    system.skipCancel();
    system.autoCancel();
}

// The expression notices of action 260 come through here too, so a change to the layer, times or
// level affects both kinds. The times add up to 1500: 200 in, 1000 held, 300 out.
void ScreenActions::showNotice(PelorinSystem& system, int soundSlot, const char* image, int x, int y) {
    system.viewNotify(system.getSystemSE(soundSlot), kNoticeLayer, image, x, y, kNoticeFadeIn, kNoticeHold,
                      kNoticeFadeOut, kNoticeLevel);
}

ScreenActions::ViewRun ScreenActions::splitViewRun(const char* s0, int format) {
    // The fields of each format in order; -1 ends the list.
    enum Field { kFile, kDx, kDy, kExtra, kShow, kHide, kSelection, kEnd = -1 };
    // Each row needs its kEnd, since unused places are filled with 0, which is kFile. The longest
    // row has seven fields and the end mark, so it fills the array exactly.
    static constexpr int kFields[3][8] = {
        {kFile, kShow, kHide, kSelection, kEnd},
        {kFile, kDx, kDy, kShow, kHide, kSelection, kEnd},
        {kFile, kDx, kDy, kExtra, kShow, kHide, kSelection, kEnd},
    };
    // Format 3, which the two bits can also give, is read as format 0. The text "a,10,20,300,200"
    // means offsets 10 and 20 and times 300 and 200 in format 1, but times 10 and 20 in format 0.
    const int* order = kFields[format == 1 || format == 2 ? format : 0];
    int count = 0;
    while (order[count] != kEnd) ++count;
    FCString text(s0 != nullptr ? s0 : "");
    FCString fields[8];
    text.split(fields, count, ",", true, true, " \t");
    ViewRun run;
    for (int i = 0; i < count; ++i) {
        const FCString& f = fields[i];
        switch (order[i]) {
            case kFile: run.layoutFile = f; break;
            case kDx: run.dx = f.toInt(); break;
            case kDy: run.dy = f.toInt(); break;
            case kExtra: run.extra = f; break;
            case kShow: run.showTime = f.toULong(); break;
            case kHide: run.hideTime = f.toULong(); break;
            case kSelection: run.selection = f; break;
            default: break;
        }
    }
    return run;
}

void ScreenActions::splitSelection(const char* s0, int (&values)[5]) {
    FCString text(s0 != nullptr ? s0 : "");
    FCString fields[5];
    // Only the fields that split reports as filled are read: "3,5" gives 3, 5, 0, 0, 0.
    const int filled = text.split(fields, 5, ",", false, true, " \t");
    for (int i = 0; i < 5; ++i) values[i] = i < filled ? fields[i].toInt() : 0;
}

int ScreenActions::action103(PelorinSystem& s, PelorinActionParams* p) {
    cancelModes(s);
    // The context value 8 equals the flag bit under which actions 252 and 305 remember a font or
    // style without redrawing the window. The scope object holds it until this method returns, so
    // it also covers the hiding of the view below.
    PelorinSystem::ActionContextScope context(s, p->p0 == 1 ? kScreenContext : kNoContext);
    const int result = s.load(kDefaultPosition, kDefaultPosition, 0);
    // The calling view is hidden, with time 0, only after a load that succeeded; with any other
    // answer it stays as it was.
    if (result == PelorinSystem::kActionLoaded && p->view != nullptr) s.rsv_hide(viewIdOf(p->view), 0);
    return result;
}

int ScreenActions::action104(PelorinSystem& s, PelorinActionParams* p) {
    // The layout text counts only with bit 0 of flags set; otherwise config gets null. The pointer
    // still refers to the caller's s0.
    const char* layout = (p->flags & 1) != 0 && !isNoText(p->s0) ? p->s0 : nullptr;
    cancelModes(s);
    PelorinSystem::ActionContextScope context(s, p->p0 == 1 ? kScreenContext : kNoContext);
    return s.config(p->p0, layout, p->holder);
}

int ScreenActions::action107(PelorinSystem& s, PelorinActionParams* p) {
    const int id = p->p0;
    const ViewRun run = splitViewRun(p->s0, (p->p1 >> kFormatShift) & kFormatBits);
    RunHolder holder(s, p->holder);
    createView(s, id, run);
    // Declared after the holder, so it is destroyed before it: the view goes away while the holder
    // it was shown with still exists.
    ViewScope scope(s, id);
    s.rsv_show(id, run.showTime, holder.get(), kNoFocus, run.dx, run.dy);
    // The loop gets the selection field as its s0 and the format bits removed from p1. Its answer
    // is kept until the view is hidden and then becomes this action's answer.
    const int result = s.action(108, p->flags, id, p->p1 & kViewFlagWord, p->p2, p->p3, run.selection.getText(),
                                p->out, p->view, &holder.get());
    s.rsv_hide(id, run.hideTime);
    return result;
}

int ScreenActions::action108(PelorinSystem& s, PelorinActionParams* p) {
    if (p->holder == nullptr) return kScreenDone;
    int values[5];
    splitSelection(p->s0, values);
    s.rsv_select(p->p0, static_cast<unsigned long>(p->p1), static_cast<unsigned long>(p->p2), *p->holder,
                 values[0], values[1], values[2], values[3], values[4]);
    return kScreenDone;
}

int ScreenActions::action110(PelorinSystem& s, PelorinActionParams* p) {
    cancelModes(s);
    if (isNoText(p->s0)) return s.systemMenu(0);
    return s.systemMenu(0, p->s0);
}

int ScreenActions::action119(PelorinSystem& s, PelorinActionParams* p) {
    const int answer = s.dialog(p->p0, p->p1, p->p2, 0);
    // Only a positive p3 names a register, so 0 drops the answer and register 0 cannot be a
    // target. The caller's holder takes precedence over the system's registers.
    if (p->p3 > 0) {
        if (p->holder != nullptr)
            p->holder->setReg(p->p3, answer);
        else
            s.reg(p->p3, answer);
    }
    return PelorinSystem::kActionNothing2;
}

int ScreenActions::action122(PelorinSystem& s, PelorinActionParams* p) {
    auto* ctrl = dynamic_cast<UxLocalCtrl*>(s.localCtrlObject());
    FCString image;
    int x = 0;
    int y = 0;
    if (ctrl == nullptr || !ctrl->getCtrlInfoDialogParam(p->p0, image, x, y) || p->p0 < 0) return kScreenDone;
    // Each coordinate is replaced by itself, and 0 is a real position: an entry at (40, 60) with
    // p1 100 and p2 not given is shown at (100, 60).
    if (p->p1 != kDefaultPosition) x = p->p1;
    if (p->p2 != kDefaultPosition) y = p->p2;
    showNotice(s, kNoticeSound, image.getText(), x, y);
    return kScreenDone;
}
