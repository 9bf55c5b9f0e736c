// The filter words of the social posting screen's filter buttons: the word
// a request uses, and the filter dialog that edits one.
#include <cstdint>

#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostLists.h"
#include "widgets/FCDialog.h"

namespace {

// The bits every request of an index carries besides its stored word.
constexpr pf::ULONG kPostFilterFixed[PelorinSocialState::kFilters] = {
    0, 0, PostLists::kFilterAllKinds, PostLists::kFilterScene, PostLists::kFilterCg, PostLists::kFilterMusic,
    PostLists::kFilterQuestions,
};
constexpr int kPostFilterQuestionIndex = 6;
constexpr pf::ULONG kPostFilterQuestion = 0x200;

// The dialog's controls.
constexpr int kPostFilterAllScenarios = 1021;
constexpr int kPostFilterScenario = 1022;
constexpr int kPostFilterOtherTitles = 1133;
constexpr int kPostFilterReached = 1134;
constexpr int kPostFilterQuestions = 1115;
constexpr int kPostFilterAllKinds = 1118;
constexpr int kPostFilterContentOnly = 1114;
constexpr int kPostFilterUnused = 1108;
// The position is the bit number: entry n is shown from and stored to bit n of the word, so 1122
// is bit 0 and 1113 is bit 3. Reordering the list would change the meaning of words already
// stored.
constexpr int kPostFilterKinds[] = {1122, 1123, 1124, 1113};
// Entry n stands for bit kPostFilterFirstHideBit + n, which gives bits 8 to 13: 1116 is 0x100 and
// 1121 is 0x2000. The control ids are not in sequence, so the order here is what counts.
constexpr int kPostFilterHides[] = {1116, 1117, 1119, 1130, 1120, 1121};
constexpr int kPostFilterFirstHideBit = 8;
// What is left of the word in question mode.
constexpr pf::ULONG kPostFilterQuestionBits =
    PostLists::kFilterScenario | PostLists::kFilterReached | PostLists::kFilterQuestions;
// The indexes with controls, and the indexes of each group.
constexpr int kPostFilterFirstIndex = 2;
constexpr int kPostFilterLastIndex = 8;

// Carries the filter into and out of the modal dialog. The word starts as the stored one, is
// replaced on OK and keeps its old value on cancel.
struct PostFilterDialog {
    PelorinSystem* system;
    int index;
    pf::ULONG word;
};

bool postFilterIn(int index, std::initializer_list<int> indexes) {
    for (int n : indexes) {
        if (n == index) return true;
    }
    return false;
}
// Indexes 7 and 8 leave the kinds and the question mode to the player; for the others the index
// fixes those boxes and they stay disabled.
bool postFilterFree(int index) { return index == 7 || index == 8; }
bool postFilterOtherTitlesUsed(int index) { return postFilterIn(index, {2, 7, 8}); }
bool postFilterQuestionsUsed(int index) { return postFilterIn(index, {6, 7, 8}); }
bool postFilterContentUsed(int index) { return postFilterIn(index, {2, 3, 4, 5, 7, 8}); }
// The kind bit an index stands for (scenes, CGs, music), -1 for none.
int postFilterKindOf(int index) { return index >= 3 && index <= 5 ? index - 3 : -1; }

pf::HWND postFilterMainWindow(const PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

void postFilterEnable(pf::HWND dialog, int item, bool enable) {
    pf::EnableWindow(pf::GetDlgItem(dialog, item), enable ? 1 : 0);
}
bool postFilterChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) != 0; }
void postFilterCheck(pf::HWND dialog, int item, bool on) { pf::CheckDlgButton(dialog, item, on ? 1 : 0); }

// The controls' enabling after the question and all-kinds checks.
void postFilterUpdate(pf::HWND dialog, int index) {
    // The state comes from the check marks alone, so they must be set before this runs;
    // postFilterOpen therefore calls it last.
    const bool question = postFilterChecked(dialog, kPostFilterQuestions);
    const bool free = postFilterFree(index);
    postFilterEnable(dialog, kPostFilterAllKinds, free && !question);
    // Single kinds can be picked only on a free index with neither question mode nor all kinds on.
    // Disabling a box keeps its mark, and postFilterResult still reads it.
    const bool kinds = free && !question && !postFilterChecked(dialog, kPostFilterAllKinds);
    for (int item : kPostFilterKinds) postFilterEnable(dialog, item, kinds);
    const bool content = postFilterContentUsed(index) && !question;
    postFilterEnable(dialog, kPostFilterContentOnly, content);
    for (int item : kPostFilterHides) postFilterEnable(dialog, item, content);
}

// Fills the dialog from the stored word. Kind boxes that the index dictates are checked from the
// index instead, so index 4 shows just the second kind box marked even when the word is 0.
void postFilterOpen(pf::HWND dialog, int index, pf::ULONG word) {
    const bool used = index >= kPostFilterFirstIndex && index <= kPostFilterLastIndex;
    const bool scenario = (word & PostLists::kFilterScenario) != 0;
    postFilterCheck(dialog, kPostFilterAllScenarios, !scenario);
    postFilterCheck(dialog, kPostFilterScenario, scenario);
    postFilterEnable(dialog, kPostFilterAllScenarios, used);
    postFilterEnable(dialog, kPostFilterScenario, used);
    postFilterCheck(dialog, kPostFilterOtherTitles, (word & PostLists::kFilterOtherTitles) != 0);
    postFilterEnable(dialog, kPostFilterOtherTitles, postFilterOtherTitlesUsed(index));
    postFilterCheck(dialog, kPostFilterReached, (word & PostLists::kFilterReached) != 0);
    postFilterEnable(dialog, kPostFilterReached, used);
    // Index 6 counts as question mode even without the bit in its word. The check below also needs
    // postFilterQuestionsUsed, so a question bit in the word of index 3 is not shown.
    const bool question = index == kPostFilterQuestionIndex || (word & PostLists::kFilterQuestions) != 0;
    postFilterCheck(dialog, kPostFilterQuestions, question && postFilterQuestionsUsed(index));
    postFilterEnable(dialog, kPostFilterQuestions, postFilterFree(index));
    const bool allKinds = postFilterFree(index) && (word & PostLists::kFilterAllKinds) != 0;
    postFilterCheck(dialog, kPostFilterAllKinds, index == kPostFilterFirstIndex || allKinds);
    for (int bit = 0; bit < 4; ++bit) {
        const bool on = postFilterFree(index) ? (word & (1u << bit)) != 0 : postFilterKindOf(index) == bit;
        postFilterCheck(dialog, kPostFilterKinds[bit], on);
    }
    postFilterCheck(dialog, kPostFilterContentOnly, (word & PostLists::kFilterContentOnly) != 0);
    for (int n = 0; n < 6; ++n) {
        postFilterCheck(dialog, kPostFilterHides[n], (word & (1u << (kPostFilterFirstHideBit + n))) != 0);
    }
    postFilterEnable(dialog, kPostFilterUnused, false);
    postFilterUpdate(dialog, index);
}

// Rebuilds the word from the check marks, those of disabled boxes included; nothing of the old
// word is carried over. An index outside 2 to 8 gives 0, so OK there stores 0.
pf::ULONG postFilterResult(pf::HWND dialog, int index) {
    if (index < kPostFilterFirstIndex || index > kPostFilterLastIndex) return 0;
    pf::ULONG word = 0;
    if (postFilterChecked(dialog, kPostFilterScenario)) word |= PostLists::kFilterScenario;
    if (postFilterChecked(dialog, kPostFilterReached)) word |= PostLists::kFilterReached;
    // Question mode ends here: the mask keeps the scenario, reached and question bits, and marks
    // still set in the kind and hide boxes are dropped.
    if (postFilterQuestionsUsed(index) && postFilterChecked(dialog, kPostFilterQuestions)) {
        return (word | PostLists::kFilterQuestions) & kPostFilterQuestionBits;
    }
    if (postFilterOtherTitlesUsed(index) && postFilterChecked(dialog, kPostFilterOtherTitles)) {
        word |= PostLists::kFilterOtherTitles;
    }
    if ((index == kPostFilterFirstIndex || postFilterFree(index)) && postFilterChecked(dialog, kPostFilterAllKinds)) {
        word |= PostLists::kFilterAllKinds;
    }
    for (int bit = 0; bit < 4; ++bit) {
        // For indexes 3 to 5 just the index's own bit is taken: index 5 gives kind 2 and so 0x4.
        // Indexes 2 and 6 get no kind bit, because postFilterKindOf returns -1, which no bit
        // equals.
        const bool used = postFilterFree(index) || postFilterKindOf(index) == bit;
        if (used && postFilterChecked(dialog, kPostFilterKinds[bit])) word |= 1u << bit;
    }
    if (postFilterContentUsed(index)) {
        if (postFilterChecked(dialog, kPostFilterContentOnly)) word |= PostLists::kFilterContentOnly;
        for (int n = 0; n < 6; ++n) {
            if (postFilterChecked(dialog, kPostFilterHides[n])) word |= 1u << (kPostFilterFirstHideBit + n);
        }
    }
    return word;
}

}  // namespace

// Joins the stored choice, the fixed bits of the index and the caller's extra by OR, so the dialog
// cannot take a fixed bit away. Without a state, or with an index out of range, extra alone comes
// back.
pf::ULONG PelorinSystem::postGetFilter(int index, pf::ULONG extra) const {
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr || index < 0 || index >= PelorinSocialState::kFilters) return extra;
    pf::ULONG word = state->filters[index];
    if (index == kPostFilterQuestionIndex && isViewAnswerOnQ()) {
        // The 0x200 bit is taken from the stored word only; the fixed bits and extra are joined
        // afterwards and pass through untouched.
        word = (word & ~kPostFilterQuestion) | PostLists::kFilterAnswers;
    }
    return word | kPostFilterFixed[index] | extra;
}

bool PelorinSystem::postSetFilter(int index) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr || index < 0 || index >= PelorinSocialState::kFilters) return false;
    // The dialog is handed the address of this local, which must stay alive until doModal returns.
    PostFilterDialog param{this, index, state->filters[index]};
    FCDialog dialog(kPostFilterTemplate, 0);
    dialog.setup(postFilterMainWindow(*this), &PostFilterProc, &param);
    if (dialog.doModal() != pf::IDOK) return false;
    // Compared before the store, so OK with an unchanged word returns false, just as cancel does.
    const bool changed = param.word != state->filters[index];
    state->filters[index] = param.word;
    return changed;
}

pf::INT_PTR PelorinSystem::PostFilterProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        const auto* param = static_cast<PostFilterDialog*>(box->getParam());
        postFilterOpen(dialog, param->index, param->word);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    FCDialog* box = FCDialog::of(dialog);
    auto* param = box != nullptr ? static_cast<PostFilterDialog*>(box->getParam()) : nullptr;
    const int id = pf::LOWORD(wParam);
    if (param == nullptr) return 0;
    if (id == kPostFilterQuestions || id == kPostFilterAllKinds) {
        postFilterUpdate(dialog, param->index);
        return 1;
    }
    if (id != pf::IDOK && id != pf::IDCANCEL) return 0;
    // The marks are read while the dialog is still open. EndDialog then passes the id on as the
    // modal result, which postSetFilter tests for IDOK.
    if (id == pf::IDOK) param->word = postFilterResult(dialog, param->index);
    pf::EndDialog(dialog, id);
    return 1;
}
