// What the screen, save and mode action tests share: a started system
// object whose load screen is a stand-in, script dialogs answered from a
// table, and the on-screen controls of the maker the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace actions_test {

// The load screen as the actions see it: the context it was opened in, its
// answer, and an exception when asked for.
class ScreenTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    int load(int /*x*/, int /*y*/, int /*option*/) override {
        ++loadCalls;
        loadContext = getSituation();
        if (loadThrows) throw ExitScenarioException();
        return loadAnswer;
    }
    // Action 108 stood in for while standIn108 is set: its values noted,
    // then an exception or kActionAdvance.
    struct SelectCall {
        int p0, p1, p2, p3;
        std::string s0;
        bool holder;
        bool shown;
    };
    using PelorinSystem::action;
    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
               PelorinSelectView* view, LocalHolder* holder) override {
        if (id != 108 || !standIn108) return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
        SystemServices::SelectView* shownView = getSelectViewPtr(a);
        selectCalls.push_back({a, b, c, d, text != nullptr ? text : "", holder != nullptr,
                               shownView != nullptr && shownView->hasLayers()});
        if (throw108) throw ExitScenarioException();
        return PelorinSystem::kActionAdvance;
    }
    bool standIn108 = false;
    bool throw108 = false;
    std::vector<SelectCall> selectCalls;
    int loadCalls = 0;
    int loadContext = -1;
    int loadAnswer = PelorinSystem::kActionNothing;
    bool loadThrows = false;
};

// The script dialogs' answers by dialog id (none: cancelled), and the ids
// asked, in order.
inline std::map<int, int>& dialogAnswers() {
    static std::map<int, int> answers;
    return answers;
}
inline std::vector<int>& dialogsAsked() {
    static std::vector<int> asked;
    return asked;
}
inline int answerDialog(PelorinSystem&, const PelorinDialogParam& dialog, int, int, int) {
    dialogsAsked().push_back(dialog.dialogId());
    const auto found = dialogAnswers().find(dialog.dialogId());
    return found != dialogAnswers().end() ? found->second : -1;
}
// The values of a test dialog's first and second button.
constexpr int kDialogFirst = 11;
constexpr int kDialogSecond = 12;

// The controls' maker in place before the system object is made.
struct CtrlMakerFirst {
    explicit CtrlMakerFirst(SystemServices::LocalCtrlMaker maker)
        : previousCtrl(SystemServices::installLocalCtrlMaker(maker)) {}
    ~CtrlMakerFirst() { SystemServices::installLocalCtrlMaker(previousCtrl); }
    SystemServices::LocalCtrlMaker previousCtrl;
};

class SystemActionsTest : private CtrlMakerFirst, public kbq_test::PelorinLoadFixture {
protected:
    // Registers up to the message frame's (77), which switching a window
    // style writes.
    static constexpr int kActionRegisters = 100;

    explicit SystemActionsTest(SystemServices::LocalCtrlMaker maker = &UxLocalCtrl::make)
        : CtrlMakerFirst(maker),
          previousRows_(SystemServices::installActionRows(nullptr)),
          previousDialog_(SystemServices::installUserDialog(&answerDialog)) {
        dialogAnswers().clear();
        dialogsAsked().clear();
        ActionsStartup::install();
        scenario_->init(kClassName, kActionRegisters, 256, 200, 0, "U:\\");
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] {
            pelorin_.reset();
            auto system = std::make_unique<ScreenTestPelorin>(*scenario_, 800, 600, 0);
            test_ = system.get();
            pelorin_ = std::move(system);
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
    }
    ~SystemActionsTest() override {
        onScenario([&] { pelorin_.reset(); });
        SystemServices::installUserDialog(previousDialog_);
        SystemServices::installActionRows(previousRows_);
    }

    // The action with the context flags; its out value in out_ (-999 when
    // untouched).
    int runWith(int flags, int aid, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr,
                LocalHolder* holder = nullptr, PelorinSelectView* view = nullptr) {
        int result = 0;
        out_ = -999;
        onScenario([&] { result = pelorin_->action(aid, flags, p0, p1, p2, p3, s0, &out_, view, holder); });
        return result;
    }
    int run(int aid, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        return runWith(0, aid, p0, p1, p2, p3, s0);
    }
    template <class F>
    void on(F f) {
        onScenario([&] { f(*pelorin_); });
    }
    // A two-button script dialog of the id.
    void defineDialog(int id) {
        on([&](PelorinSystem& s) {
            PelorinDialogParam dialog;
            dialog.create(id, 2, -1, -1);
            dialog.setSelectItem(0, kDialogFirst, 0, 0, "b.png");
            dialog.setSelectItem(1, kDialogSecond, 60, 0, "b.png");
            s.addDialog(dialog);
        });
    }
    bool inUse(int layer) {
        bool used = false;
        on([&](PelorinSystem& s) {
            FCLayerViewport& viewport = *s.view()->getViewport();
            FCLock hold(viewport.getViewportLock());
            used = viewport.isLayerInUse(layer);
        });
        return used;
    }
    UxLocalCtrl& panel() { return *dynamic_cast<UxLocalCtrl*>(pelorin_->localCtrlObject()); }

    SystemServices::ActionRows previousRows_;
    SystemServices::UserDialog previousDialog_;
    ScreenTestPelorin* test_ = nullptr;
    int out_ = -999;
};

}  // namespace actions_test
