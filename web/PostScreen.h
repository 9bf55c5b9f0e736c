// PostScreen: the social posting screen (action 351). A select view (view
// 110) laid out by the screen's settings file shows a column of post
// blocks, a scroll bar, timeline and filter buttons and the posts' own
// buttons, whose action 80 carries a screen command. One object an
// opening: it sets the screen up, runs its input loop on the scenario
// thread until the player closes it, and takes it down again on every way
// out, exceptions included.
//
// The layout must give at least one block (the scroll bar stands on the
// first block's layer); a layout without blocks is refused before anything
// is shown. What a post asks to open or play is checked first: links only
// as web addresses through the system's question, scenes only when their
// scenario lies in the game's "kbq\" folder.
#pragma once

#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "foundation/FCString.h"
#include "host/scobjPrintArea.h"
#include "system/SystemServices.h"

class FCLayerViewport;
class LocalHolder;
class PelorinSelectView;
class PelorinSocialState;
class PelorinSystem;
struct PelorinActionParams;
class UxZpw;

class PostScreen {
public:
    static constexpr int kActionScreen = 351;
    // The action id of the screen's own buttons.
    static constexpr int kActionCommand = 80;
    static constexpr int kViewId = 110;
    // The only result of the screen.
    static constexpr int kResult = 4096;
    // The settings file when the action names none.
    static constexpr char kDefaultSettings[] = "res\\c\\posts.zpw";
    // The refresh after a post: this long after it was scheduled, looked
    // at this often.
    static constexpr pf::DWORD kRefreshDelay = 2000;
    static constexpr int kRefreshLook = 100;
    // The opening compose dialog's delay after the screen is shown.
    static constexpr int kComposeDelay = 50;

    // The row of 351; null for any other id.
    static SystemServices::ActionRow row(int id);
    // The screen: s0 the settings file (empty or "*": kDefaultSettings),
    // p0 its unscramble key (0: a plain file), p1 bits 0-3 the view's
    // message-window mode; always kResult.
    static int action351(PelorinSystem& system, PelorinActionParams* params);

    PostScreen(PelorinSystem& system, PelorinSelectView& view, PelorinSocialState& state);
    PostScreen(const PostScreen&) = delete;
    PostScreen& operator=(const PostScreen&) = delete;

    // The screen's command (p0 of action 80) with the block or item (p1),
    // the filter dialog's switch (p2) and the group text.
    void command(int code, int p1, int p2, FCString& group);

private:
    // ---- Start-up, loop and closing (PostScreen.cpp) ----
    // The opening: layers, print areas, blocks, the first print and the
    // scroll bar; then the view shown, the sound state kept, input outside
    // the screen's layers locked and the opening compose planned.
    void build(LocalHolder& holder, int messageWindowMode, bool viewFades, const UxZpw& settings);
    void show(int fadeTime);
    void run();
    // One input of the wait: false when the screen closes.
    bool step(int input);
    void timedOut();
    bool key(int code);
    void scroll(int delta);
    // Item 0 of the layers: the block under the pointer, its thumbnail.
    void thumbnailClick();
    void itemAction(int layer, int item);
    // Every way out: input flushed, the view hidden, the account store
    // saved, scroll bar, input lock, blocks, print areas and layers gone.
    void close(int fadeTime) noexcept;
    // The normal end after close: the sound state and the sound files.
    void restoreSound();

    void scheduleRefresh();
    void cancelRefresh();

    // ---- Commands (PostScreenCommands.cpp) ----
    void request(int mode, int subMode, int item, FCString& group);
    void filterRequest(int index, int item, FCString& group);
    void playContent(int block);
    void playScene(int block);
    void openAddress(const FCString& address);
    void changeAccount();

    PelorinSystem& system_;
    PelorinSelectView& view_;
    PelorinSocialState& state_;
    FCLayerViewport* viewport_ = nullptr;
    // The layers as the layout names them (script ids) and the CG layer as
    // a viewport index.
    int blockLid_ = -2;
    int printLid_ = -2;
    int cgLayer_ = -2;
    FCString group_;
    scobjPrintArea first_;
    scobjPrintArea second_;
    UxAdvSystem::SoundInfo sound_;
    int timeout_ = -1;
    bool composeDue_ = false;
    bool refreshDue_ = false;
    pf::DWORD refreshAt_ = 0;
    bool closed_ = false;
    // A command ended the screen (a posted scene started).
    bool closing_ = false;
};
