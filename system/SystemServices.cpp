/*
 * Lets callers use screens, dialogs and objects whose code is plugged in at run time, through one
 * process-wide function pointer per service. An install call swaps the pointer atomically and
 * hands back the one before it; the matching make, run or fill call loads the pointer and forwards
 * its arguments. With nothing installed, a make call gives null and a run call does nothing,
 * reporting false or -1 where it has a result. Action rows go further: several providers can be
 * linked, each keeping the one installed before it, and a lookup passes down that chain without
 * going round in circles.
 */
#include "system/SystemServices.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The hooks are constant-initialized to null, before any dynamic initializer runs. An install made
// from another file's static initializer is therefore not overwritten later.
std::atomic<SystemServices::CommandRowsFiller> commandRowsFillerHook{nullptr};
// A hook of its own, so that installing the tool rows does not push out the ordinary filler.
std::atomic<SystemServices::CommandRowsFiller> toolCommandRowsFillerHook{nullptr};
std::atomic<SystemServices::LocalCtrlMaker> localCtrlMakerHook{nullptr};
std::atomic<SystemServices::HelpScreen> helpScreenHook{nullptr};
std::atomic<SystemServices::BacklogScreen> backlogScreenHook{nullptr};
std::atomic<SystemServices::InfoDialogStateMaker> infoDialogStateMakerHook{nullptr};
std::atomic<SystemServices::SystemSEMaker> systemSEMakerHook{nullptr};
std::atomic<SystemServices::ConsoleLoop> consoleLoopHook{nullptr};
std::atomic<SystemServices::ConsoleCommand> consoleCommandHook{nullptr};
std::atomic<SystemServices::SocialClientMaker> socialClientMakerHook{nullptr};
std::atomic<SystemServices::QuestionMaker> questionMakerHook{nullptr};
std::atomic<SystemServices::SelectItemMaker> selectItemMakerHook{nullptr};
std::atomic<SystemServices::SelectViewMaker> selectViewMakerHook{nullptr};
std::atomic<SystemServices::ZoomSnap> zoomSnapHook{nullptr};
std::atomic<SystemServices::DramaticHtmlMaker> dramaticHtmlMakerHook{nullptr};
std::atomic<SystemServices::SocialStateMaker> socialStateMakerHook{nullptr};
std::atomic<SystemServices::ActionRows> actionRowsHook{nullptr};
std::atomic<SystemServices::SaveDataViewMaker> saveDataViewMakerHook{nullptr};

}  // namespace

// The returned filler is null on the first install. A caller that replaces a filler for a while
// can put it back by installing the returned value, and installing null switches the service off.
SystemServices::CommandRowsFiller SystemServices::installCommandRowsFiller(CommandRowsFiller filler) {
    return commandRowsFillerHook.exchange(filler);
}

SystemServices::CommandRowsFiller SystemServices::installToolCommandRowsFiller(CommandRowsFiller filler) {
    return toolCommandRowsFillerHook.exchange(filler);
}

// Runs both fillers when both are set, the ordinary one first, so the tool filler works on a
// system that already has the other rows. Either may be missing without stopping the other.
void SystemServices::fillCommandRows(PelorinSystem& system) {
    // The hook is loaded once into a local, and both the test and the call use that copy. Reading
    // the atomic twice would let an install on another thread put null between them. The other
    // forwarding calls follow the same pattern.
    const CommandRowsFiller filler = commandRowsFillerHook.load();
    if (filler != nullptr) filler(system);
    const CommandRowsFiller tools = toolCommandRowsFillerHook.load();
    if (tools != nullptr) tools(system);
}

SystemServices::LocalCtrlMaker SystemServices::installLocalCtrlMaker(LocalCtrlMaker maker) {
    return localCtrlMakerHook.exchange(maker);
}

// Ownership of the new object passes to the caller, who must test for null before using it, since
// null is the answer when no maker is installed.
std::unique_ptr<SystemServices::LocalCtrl> SystemServices::makeLocalCtrl() {
    const LocalCtrlMaker maker = localCtrlMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::HelpScreen SystemServices::installHelpScreen(HelpScreen screen) {
    return helpScreenHook.exchange(screen);
}

SystemServices::BacklogScreen SystemServices::installBacklogScreen(BacklogScreen screen) {
    return backlogScreenHook.exchange(screen);
}

// Gives no sign of whether a screen was shown: with no hook it returns at once, otherwise it
// returns when the hook does.
void SystemServices::runHelpScreen(PelorinSystem& system, const char* layoutFile) {
    const HelpScreen screen = helpScreenHook.load();
    if (screen != nullptr) screen(system, layoutFile);
}

// The values are handed on as they came, with no range or null check here, so the installed screen
// has to cope with whatever the callers pass.
void SystemServices::runBacklogScreen(PelorinSystem& system, int layout, const char* layoutFile, int a, int b) {
    const BacklogScreen screen = backlogScreenHook.load();
    if (screen != nullptr) screen(system, layout, layoutFile, a, b);
}

SystemServices::InfoDialogStateMaker SystemServices::installInfoDialogStateMaker(InfoDialogStateMaker maker) {
    return infoDialogStateMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::InfoDialogState> SystemServices::makeInfoDialogState() {
    const InfoDialogStateMaker maker = infoDialogStateMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::SystemSEMaker SystemServices::installSystemSEMaker(SystemSEMaker maker) {
    return systemSEMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::SystemSETable> SystemServices::makeSystemSE() {
    const SystemSEMaker maker = systemSEMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::ConsoleLoop SystemServices::installConsoleLoop(ConsoleLoop loop) {
    return consoleLoopHook.exchange(loop);
}

// The loop runs on the calling thread, and control comes back only when the installed function
// returns.
void SystemServices::runConsoleLoop(PelorinSystem& system) {
    const ConsoleLoop loop = consoleLoopHook.load();
    if (loop != nullptr) loop(system);
}

SystemServices::ConsoleCommand SystemServices::installConsoleCommand(ConsoleCommand command) {
    return consoleCommandHook.exchange(command);
}

// With no command installed, out is left as it was rather than emptied. A caller that reuses the
// same string must clear it first or it may take old text for an answer.
void SystemServices::runConsoleCommand(PelorinSystem& system, int family, const FCString& first,
                                       const FCString& second, FCString& out) {
    const ConsoleCommand command = consoleCommandHook.load();
    if (command != nullptr) command(system, family, first, second, out);
}

SystemServices::SocialClientMaker SystemServices::installSocialClientMaker(SocialClientMaker maker) {
    return socialClientMakerHook.exchange(maker);
}

// gameClass goes to the maker unchecked, so a null name reaches it as null.
std::unique_ptr<SystemServices::SocialClient> SystemServices::makeSocialClient(const char* gameClass) {
    const SocialClientMaker maker = socialClientMakerHook.load();
    return maker != nullptr ? maker(gameClass) : nullptr;
}

namespace {

std::atomic<SystemServices::SocialLoginDialog> socialLoginDialogHook{nullptr};

}  // namespace

SystemServices::SocialLoginDialog SystemServices::installSocialLoginDialog(SocialLoginDialog dialog) {
    return socialLoginDialogHook.exchange(dialog);
}

bool SystemServices::runSocialLoginDialog(PelorinSystem& system, FCString& userName, FCString& password) {
    const SocialLoginDialog dialog = socialLoginDialogHook.load();
    // False covers both a missing dialog and one that returned false. The && skips the call when
    // there is no dialog, and the two strings then keep what the caller put in them.
    return dialog != nullptr && dialog(system, userName, password);
}

SystemServices::QuestionMaker SystemServices::installQuestionMaker(QuestionMaker maker) {
    return questionMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::Question> SystemServices::makeQuestion() {
    const QuestionMaker maker = questionMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::SelectItemMaker SystemServices::installSelectItemMaker(SelectItemMaker maker) {
    return selectItemMakerHook.exchange(maker);
}

// The result can be moved straight into SelectItemManager::append, which takes ownership and
// ignores a null container.
std::unique_ptr<SystemServices::SelectItem> SystemServices::makeSelectItem() {
    const SelectItemMaker maker = selectItemMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::SelectViewMaker SystemServices::installSelectViewMaker(SelectViewMaker maker) {
    return selectViewMakerHook.exchange(maker);
}

// Unlike the makers without arguments, this one receives the owning system by reference, so the
// caller needs a live PelorinSystem before it can ask for a view.
std::unique_ptr<SystemServices::SelectView> SystemServices::makeSelectView(PelorinSystem& owner) {
    const SelectViewMaker maker = selectViewMakerHook.load();
    return maker != nullptr ? maker(owner) : nullptr;
}

SystemServices::ZoomSnap SystemServices::installZoomSnap(ZoomSnap hook) { return zoomSnapHook.exchange(hook); }

// Nine of the arguments are plain numbers next to each other, so the compiler will not notice two
// that change places. Their order here must match the order in the hook's type and in its
// implementation.
void SystemServices::runZoomSnap(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end,
                                 int curve, int selectLayer, unsigned selectFlags, int steps, int drawValue) {
    const ZoomSnap hook = zoomSnapHook.load();
    if (hook != nullptr)
        hook(system, layer, anchorX, anchorY, start, end, curve, selectLayer, selectFlags, steps, drawValue);
}

SystemServices::DramaticHtmlMaker SystemServices::installDramaticHtmlMaker(DramaticHtmlMaker maker) {
    return dramaticHtmlMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::DramaticHtml> SystemServices::makeDramaticHtml() {
    const DramaticHtmlMaker maker = dramaticHtmlMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

SystemServices::SocialStateMaker SystemServices::installSocialStateMaker(SocialStateMaker maker) {
    return socialStateMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::SocialState> SystemServices::makeSocialState() {
    const SocialStateMaker maker = socialStateMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

// Replaces the current provider outright. A provider that wants the earlier rows to stay reachable
// has to keep the returned pointer, which chainActionRows does for it.
SystemServices::ActionRows SystemServices::installActionRows(ActionRows rows) { return actionRowsHook.exchange(rows); }

// Only the provider installed last is asked. Rows of earlier providers are found only if that one
// passes the id on, for instance through earlierActionRow.
SystemServices::ActionRow SystemServices::actionRow(int id) {
    const ActionRows rows = actionRowsHook.load();
    return rows != nullptr ? rows(id) : nullptr;
}

// Makes own the first provider asked and stores the one it displaced in earlier. If A installs and
// then B, A's earlier is null and B's is A, so an id that B does not know can go on to A.
void SystemServices::chainActionRows(ActionRows own, std::atomic<ActionRows>& earlier) {
    const ActionRows previous = installActionRows(own);
    // Installing the same provider twice in a row returns own itself. Storing that would make the
    // provider its own predecessor and lose the real one, so earlier keeps its value.
    if (previous != own) earlier = previous;
}

// Asks the provider kept in earlier for the row, giving null when there is none or when this chain
// is already being asked. If A keeps B and B keeps A, an unknown id goes from A to B, back to A,
// and stops there as A's chain is found in asking.
SystemServices::ActionRow SystemServices::earlierActionRow(const std::atomic<ActionRows>& earlier, int id) {
    // The chains this thread is asking now: installed in turns (web/, then
    // actions/, then web/ again), two folders may keep each other.
    thread_local std::vector<const std::atomic<ActionRows>*> asking;
    // Chains are told apart by the address of their atomic, not by the function stored in it. A
    // provider must therefore pass the same object each time, the one it gave to chainActionRows.
    if (std::find(asking.begin(), asking.end(), &earlier) != asking.end()) return nullptr;
    const ActionRows rows = earlier.load();
    if (rows == nullptr) return nullptr;
    // Entered before the call, because rows may come back into this function for the same chain.
    // The null return above comes earlier, so nothing is left in the list on that path.
    asking.push_back(&earlier);
    const ActionRow row = rows(id);
    // Nested lookups have removed their own entries by now, so the last one is the entry added
    // above. Without this the next lookup on this thread would take the chain for one in progress
    // and give null.
    asking.pop_back();
    return row;
}

SystemServices::SaveDataViewMaker SystemServices::installSaveDataViewMaker(SaveDataViewMaker maker) {
    return saveDataViewMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::SaveDataView> SystemServices::makeSaveDataView() {
    const SaveDataViewMaker maker = saveDataViewMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

namespace {

std::atomic<SystemServices::ConfigViewMaker> configViewMakerHook{nullptr};

}  // namespace

SystemServices::ConfigViewMaker SystemServices::installConfigViewMaker(ConfigViewMaker maker) {
    return configViewMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::ConfigView> SystemServices::makeConfigView() {
    const ConfigViewMaker maker = configViewMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

namespace {

std::atomic<SystemServices::PositionEditor> positionEditorHook{nullptr};

}  // namespace

SystemServices::PositionEditor SystemServices::installPositionEditor(PositionEditor editor) {
    return positionEditorHook.exchange(editor);
}

// Position and size go through as given, and any outcome of the editing has to come back by way of
// system, since the call returns nothing.
void SystemServices::runPositionEditor(PelorinSystem& system, int x, int y, int width, int height) {
    const PositionEditor editor = positionEditorHook.load();
    if (editor != nullptr) editor(system, x, y, width, height);
}

namespace {

std::atomic<SystemServices::CgModeMaker> cgModeMakerHook{nullptr};

}  // namespace

SystemServices::CgModeMaker SystemServices::installCgModeMaker(CgModeMaker maker) {
    return cgModeMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::CgMode> SystemServices::makeCgMode() {
    const CgModeMaker maker = cgModeMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

namespace {

std::atomic<SystemServices::JumpBacklogStateMaker> jumpBacklogStateMakerHook{nullptr};

}  // namespace

SystemServices::JumpBacklogStateMaker SystemServices::installJumpBacklogStateMaker(JumpBacklogStateMaker maker) {
    return jumpBacklogStateMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::JumpBacklogState> SystemServices::makeJumpBacklogState() {
    const JumpBacklogStateMaker maker = jumpBacklogStateMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

namespace {

std::atomic<SystemServices::UserDialog> userDialogHook{nullptr};

}  // namespace

SystemServices::UserDialog SystemServices::installUserDialog(UserDialog dialog) {
    return userDialogHook.exchange(dialog);
}

int SystemServices::runUserDialog(PelorinSystem& system, const PelorinDialogParam& dialog, int flags, int timeout,
                                  int fadeSlot) {
    const UserDialog hook = userDialogHook.load();
    // -1 stands for no dialog installed, which a caller can tell from an answer only as long as
    // the hook does not return -1 itself.
    return hook != nullptr ? hook(system, dialog, flags, timeout, fadeSlot) : -1;
}

namespace {

std::atomic<SystemServices::EdHistoryStoreMaker> edHistoryStoreMakerHook{nullptr};

}  // namespace

SystemServices::EdHistoryStoreMaker SystemServices::installEdHistoryStoreMaker(EdHistoryStoreMaker maker) {
    return edHistoryStoreMakerHook.exchange(maker);
}

std::unique_ptr<SystemServices::EdHistoryStore> SystemServices::makeEdHistoryStore() {
    const EdHistoryStoreMaker maker = edHistoryStoreMakerHook.load();
    return maker != nullptr ? maker() : nullptr;
}

namespace {

std::atomic<SystemServices::ActionTreeFiller> actionTreeFillerHook{nullptr};

}  // namespace

SystemServices::ActionTreeFiller SystemServices::installActionTreeFiller(ActionTreeFiller filler) {
    return actionTreeFillerHook.exchange(filler);
}

// The tree, the binding and params are passed by reference for the filler to work on. When no
// filler is installed they stay untouched and the result is false.
bool SystemServices::fillActionTree(PelorinSystem& system, FCTreeViewControl& tree, PelorinShortcutParam& binding,
                                    unsigned long flags, const char* file, std::map<int, FCString>& params) {
    const ActionTreeFiller filler = actionTreeFillerHook.load();
    // The && keeps a null filler from being called; otherwise the filler's own result is returned,
    // so false does not tell which of the two happened.
    return filler != nullptr && filler(system, tree, binding, flags, file, params);
}
