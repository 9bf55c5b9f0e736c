// SystemServices: what the system object reaches of the folders above
// system/. The command handlers are members of PelorinSystem that
// commands/ defines, theme by theme; commands/ installs the filler that
// puts their rows into a system object's command table at start-up, so
// that system/ links and runs without them (every command then keeps the
// default handler and does nothing). screens/ installs the maker of the
// control panel each system object owns (LocalCtrl); without it a system
// object has no control panel, and what it would ask of one is skipped.
// screens/ also makes the state of the system object's don't-show-again
// dialogs (InfoDialogState), which it keeps in a widgets/ class; the
// system object only holds it.
// screens/ also installs the maker of the system sound-effect table; a
// system object without one has no table (every system sound is -1).
// devtools/ installs the debug console's reading loop, which the console
// thread runs, and its command handlers; without them an opened console
// ends at once and a command answers nothing.
// system object without one has no table (every system sound is -1), and
// the maker of the question object; without one QUESTION finds no answers.
// screens/ also makes the containers of the select items that the
// select-item managers own (SelectItem); without its maker the select-item
// commands create nothing. The select views (SelectView) are screens/'
// too; without their maker the system object makes none.
// thread runs; without it an opened console ends at once. It also installs
// the zoom snap and the maker of the dramatic HTML recording's page
// writer; without them ZOOMSNAP draws nothing and nothing is recorded.
// screens/ makes the layouts of the built-in save and load screens
// (SaveDataView); without its maker the screens are not defined. It
// also makes the two CG gallery managers each system object owns (CgMode);
// without its maker there are none and CGMODE does nothing.
//
// The hooks follow the shape of the other services hooks: a plain function
// pointer in an atomic, installX returns the hook it replaced (null: none;
// null takes it away), and the accessor does nothing when none is
// installed.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FCString;
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "adv/sound/SoundInfo.h"
#include "system/PelorinAction.h"

class FCLayerSelectItem;
class FCLayerSurface;
class FCLayerViewport;
class FCPrintArea;
class FCScenario;
class FCVSurface;
class LocalHolder;
class PelorinDialogParam;
class PelorinExtensionParam;
class PelorinSelectView;
class PelorinSystem;
struct PelorinActionParams;
class SelectItemManager;
class UxAdvSystem;
class UxSurfaceCache;
class UxSystemSE;
class scobjLayerViewport;
class FCTreeViewControl;
class PelorinShortcutParam;

class SystemServices {
public:
    // Puts the command handlers' rows into the system's table, over the
    // default handler in every slot.
    using CommandRowsFiller = void (*)(PelorinSystem& system);

    static CommandRowsFiller installCommandRowsFiller(CommandRowsFiller filler);
    // The developer tools' rows (devtools/: the debug commands), put in
    // after the filler's; a hook of their own, so that neither folder
    // replaces the other's.
    static CommandRowsFiller installToolCommandRowsFiller(CommandRowsFiller filler);
    // The installed fillers' rows, the tools' last; nothing without them.
    static void fillCommandRows(PelorinSystem& system);

    // The control panel of the skip, auto and log buttons, as the system
    // object calls it. It counts as present once created.
    class LocalCtrl {
    public:
        virtual ~LocalCtrl() = default;
        virtual void create(PelorinSystem& system) = 0;
        virtual bool isCreated() const = 0;
        // The panel's layers and effects gone; no longer present.
        virtual void destroy() = 0;
        virtual void defParts(int a, int b, const char* s0, const char* s1, int c, int d, int e) = 0;
        // The button's state set (mode) and, with update, shown.
        virtual void cnSkip(int mode, bool update) = 0;
        virtual void cnAuto(int mode, bool update) = 0;
        virtual void cnLog(int mode, bool update) = 0;
        // A skip or auto mode of the panel is on.
        virtual bool isMode() const = 0;
        virtual void destroyCtrlEffect(int id) = 0;
        virtual void popProp(int a, int b, int c) = 0;
        virtual void initControlPosition() = 0;
        virtual void initView() = 0;
        // The panel's hide count lowered (enter) or raised (leave); on the
        // change to shown (hidden) its layers fade in (out) in the fade
        // slot. Flags bit 0 only prepares the fade and returns slot + 16,
        // flags 2 completes a prepared one; 1 or 2 when the count change
        // shows or hides nothing; -1 without a panel, as here.
        virtual int enter(int /*time*/, int /*flags*/, int /*fadeSlot*/) { return -1; }
        virtual int leave(int /*time*/, int /*flags*/, int /*fadeSlot*/) { return -1; }
        // The hide count is 0 or less.
        virtual bool isShown() const { return false; }
        // The skip (auto) toggle is on; false without such a control.
        virtual bool isSkip() const { return false; }
        virtual bool isAuto() const { return false; }
        // The popup billboards of the controls hidden.
        virtual void clearBillboard() {}
        // An event for the panel's buttons (1: a restored game resumes).
        virtual void notify(int /*event*/, int /*value*/) {}
        // The controls switched into and out of question mode while a
        // question waits.
        virtual void enterQuestion() {}
        virtual void leaveQuestion() {}
        // The first control whose key 1 or key 2 is the key; -1 for none.
        virtual int key2index(int /*key*/) const { return -1; }
        // What the mouse-button fallbacks ask of the controls: the first
        // control whose item is the click-map value (-1 none), a control's
        // left and right actions (false for an index outside 0 to 15), its
        // left and right click sounds (-1 none), whether it takes part in
        // the left/right exchange of local flag 4, and its property menu
        // run: the action chosen there (-1: none) with its four values and
        // text; flags go to the actions the menu runs at once.
        virtual int menu2index(int /*item*/) const { return -1; }
        virtual bool getActionL(PelorinAction& /*out*/, int /*index*/) const { return false; }
        virtual bool getActionR(PelorinAction& /*out*/, int /*index*/) const { return false; }
        virtual int index2wavL(int /*index*/) const { return -1; }
        virtual int index2wavR(int /*index*/) const { return -1; }
        virtual bool isLRChangeTarget(int /*index*/) const { return false; }
        virtual int prop(int /*index*/, int& /*p0*/, int& /*p1*/, int& /*p2*/, int& /*p3*/, FCString& /*s0*/,
                         int /*flags*/, LocalHolder& /*holder*/) {
            return -1;
        }
        // While a recollection runs: the save control, whose property menu
        // stays shut; -1 otherwise.
        virtual int recollectionControlId() const { return -1; }

        // The controls as the script defines them, by index 0 to 15 (any
        // other index is ignored). createControl_0: the control's select
        // item, layer and flags.
        virtual void createControl_0(int /*index*/, int /*item*/, int /*layer*/, std::uint32_t /*flags*/) {}
        // Its base picture and widget picture (null: none) with their
        // places, its kind (0 button, 1 toggle, 2 slider), its two sounds
        // and its left and right actions.
        virtual void createControl_1(int /*index*/, const char* /*file*/, int /*x*/, int /*y*/, const char* /*file2*/,
                                     int /*x2*/, int /*y2*/, int /*kind*/, int /*wavL*/, int /*wavR*/,
                                     const PelorinAction& /*left*/, const PelorinAction& /*right*/) {}
        // Its menu: layer, background, items picture, opening animation
        // (null: none), and its two keys.
        virtual void createControl_2(int /*index*/, int /*menuLayer*/, const char* /*bgFile*/, int /*bgX*/,
                                     int /*bgY*/, const char* /*itemsFile*/, int /*itemsX*/, int /*itemsY*/,
                                     const char* /*animFile*/, int /*key1*/, int /*key2*/) {}
        // Menu part 0 to 8: picture (null: the part is left as it is),
        // place, select item, action id, widget type and parameter text.
        virtual void createControl_3(int /*index*/, int /*part*/, const char* /*file*/, int /*x*/, int /*y*/,
                                     int /*item*/, int /*action*/, int /*widgetType*/, const char* /*params*/) {}
        // Its popup picture on a layer (0 or below: none).
        virtual void setPopup(int /*index*/, int /*layer*/, const char* /*file*/, int /*x*/, int /*y*/) {}
        // Its widget built and faded in over the time; its layer and
        // widget gone after a fade out over the time, the control undefined.
        virtual void instantiateControl(int /*index*/, int /*time*/) {}
        virtual void destroyControl(int /*index*/, int /*time*/) {}
        // A toggle's state set from outside (the mute-all action): its
        // select item shows on or off, redrawn with update.
        virtual void setControlState(int /*index*/, bool /*on*/, bool /*update*/) {}

        // The system object that owns the panel, handed over once it is
        // made (its sound-effect table holds the control sounds).
        virtual void setSystem(PelorinSystem& /*system*/) {}
        // Recollection keeps the save controls disabled; the save (load)
        // controls disabled and enabled again, nesting.
        virtual void enterRecollection() {}
        virtual void leaveRecollection() {}
        virtual void disableSaveControl() {}
        virtual void enableSaveControl() {}
        virtual void disableLoadControl() {}
        virtual void enableLoadControl() {}
        // The control layers' place, alpha and input saved, changed (from
        // the text "index.x.y.alpha.options;..." or the saved states) and
        // restored (action 344).
        virtual void pushProp() {}
        virtual void changeProp(int /*time*/, int /*moveSlot*/, int /*fadeSlot*/, const char* /*text*/) {}
        // A control's effect: a layer object made, given its animation and
        // triggers, registered with the widget and unregistered (action
        // 281); destroyCtrlEffect above deletes it.
        virtual void createCtrlEffect(int /*index*/, UxAdvSystem* /*owner*/, int /*layer*/, std::uint32_t /*flags*/,
                                      int /*x*/, int /*y*/, const char* /*file*/, int /*value*/) {}
        virtual void prepareCtrlEffectAction(int /*index*/, int /*kind*/, std::uint32_t /*triggers*/, int /*slot*/,
                                             const char* /*file*/, int /*value2*/, int /*value3*/,
                                             const char* /*file2*/) {}
        virtual void enterCtrlEffect(int /*index*/) {}
        virtual void leaveCtrlEffect(int /*index*/) {}
        // The control sounds, slots 0-99 of the system's sound-effect
        // table: a list of slots from first (subSeparators, when given,
        // split a word into its sound and random alternatives), one slot's
        // sound, its mute bit, and the sound a slot yields (-1 none).
        virtual void setCtrlSound(int /*first*/, const char* /*list*/, const char* /*separators*/,
                                  const char* /*subSeparators*/) {}
        virtual void setCtrlSound(int /*slot*/, int /*soundId*/) {}
        virtual void setCtrlSoundMute(int /*slot*/, bool /*mute*/) {}
        virtual int getCtrlSound(int /*slot*/) const { return -1; }
    };
    using LocalCtrlMaker = std::unique_ptr<LocalCtrl> (*)();
    static LocalCtrlMaker installLocalCtrlMaker(LocalCtrlMaker maker);
    // A new control panel; null without a maker.
    static std::unique_ptr<LocalCtrl> makeLocalCtrl();

    // The help screen over its layout file (null when the game has none),
    // and the backlog screen in layout 0 to 3 with its file and the two
    // values of the caller. The system object runs the frame around them.
    using HelpScreen = void (*)(PelorinSystem& system, const char* layoutFile);
    using BacklogScreen = void (*)(PelorinSystem& system, int layout, const char* layoutFile, int a, int b);
    static HelpScreen installHelpScreen(HelpScreen screen);
    static BacklogScreen installBacklogScreen(BacklogScreen screen);
    static void runHelpScreen(PelorinSystem& system, const char* layoutFile);
    static void runBacklogScreen(PelorinSystem& system, int layout, const char* layoutFile, int a, int b);

    // The state of the system object's don't-show-again dialogs: which
    // ids are suppressed and how they were answered. Made with the system
    // object and read only by the maker's folder.
    class InfoDialogState {
    public:
        virtual ~InfoDialogState() = default;
    };
    using InfoDialogStateMaker = std::unique_ptr<InfoDialogState> (*)();
    static InfoDialogStateMaker installInfoDialogStateMaker(InfoDialogStateMaker maker);
    // A new state; null without a maker.
    static std::unique_ptr<InfoDialogState> makeInfoDialogState();
    // The system sound-effect table (100 slots) as the system object and
    // its commands use it.
    class SystemSETable {
    public:
        virtual ~SystemSETable() = default;
        // The slot's sound, its mute switch, its description and its
        // choices ("id,name" pairs separated by ";"); null leaves the
        // description or the choices empty. Slots outside 0 to 99 are
        // ignored.
        virtual void setSlot(int slot, int soundId, bool muted, const char* description, const char* choices) = 0;
        // Every slot: flags 0, no sound, no choices; the descriptions stay.
        virtual void clearSlots() = 0;
        // The sound to play; -1 when muted or not defined.
        virtual int getSlotSoundId(int slot) const = 0;
        // The table itself, which the engine manager hands to the game's
        // sound-effect dialog.
        virtual UxSystemSE* systemSE() = 0;
    };
    using SystemSEMaker = std::unique_ptr<SystemSETable> (*)();
    static SystemSEMaker installSystemSEMaker(SystemSEMaker maker);
    // A new table; null without a maker.
    static std::unique_ptr<SystemSETable> makeSystemSE();

    // ---- Debug console ----
    // The console's reading loop: runs on the console thread until the
    // system object's console is asked to end or its input ends.
    using ConsoleLoop = void (*)(PelorinSystem& system);
    static ConsoleLoop installConsoleLoop(ConsoleLoop loop);
    // The installed loop; returns at once without one.
    static void runConsoleLoop(PelorinSystem& system);
    // A console command's handler by its family (PelorinSystem::kConsoleGet
    // and the others, kConsoleHelp), on the scenario thread: the first and
    // second argument; the answer appended to out.
    using ConsoleCommand = void (*)(PelorinSystem& system, int family, const FCString& first, const FCString& second,
                                    FCString& out);
    static ConsoleCommand installConsoleCommand(ConsoleCommand command);
    // The installed handler; without one the answer stays empty.
    static void runConsoleCommand(PelorinSystem& system, int family, const FCString& first, const FCString& second,
                                  FCString& out);
    // The social posting client as the system object uses it for one piece
    // of work: the login of a user, or a token kept from an earlier one.
    // Texts are in the active code page; none of them holds a password.
    class SocialClient {
    public:
        // The results of login: 0, 4 no connection, 6 refused.
        static constexpr int kLoginOk = 0;
        static constexpr int kLoginNoConnection = 4;
        static constexpr int kLoginRejected = 6;

        virtual ~SocialClient() = default;
        // True when the service gave a token; otherwise lastError says why
        // and message is the text for the user.
        virtual bool login(const char* userName, const char* password) = 0;
        virtual int lastError() const = 0;
        virtual const char* message() const = 0;
        // A token kept from an earlier login, which signs what follows.
        virtual void setAccessToken(const char* token, const char* secret) = 0;
        virtual const char* accessToken() const = 0;
        virtual const char* accessTokenSecret() const = 0;
        virtual const char* userId() const = 0;
        virtual const char* screenName() const = 0;
        // The service's configuration (its limits) fetched; nothing is
        // sent by a client that has no such request.
        virtual void getConfiguration() {}
        // The token set by setAccessToken tried on a signed request: true
        // only when the service refused it (401); a client without such a
        // request sends nothing.
        virtual bool tokenRefused() { return false; }
        // The timeline of the kind (0 public, 1 home, 2 the user's, 3 the
        // mentions), count posts asked for, merged into the system
        // object's stored posts of the user in use (at most limit kept, the
        // lowest ids dropped) and their time refreshed: the number of new
        // posts; -1 when none came, and from a client without timelines,
        // which sends nothing.
        virtual int updateTimeline(PelorinSystem& /*system*/, int /*kind*/, int /*count*/, int /*limit*/) {
            return -1;
        }
    };
    // The login dialog over the main view's window: true with the user
    // name and the password that the player confirmed; false when the
    // player cancelled, and without a dialog.
    using SocialLoginDialog = bool (*)(PelorinSystem& system, FCString& userName, FCString& password);
    static SocialLoginDialog installSocialLoginDialog(SocialLoginDialog dialog);
    static bool runSocialLoginDialog(PelorinSystem& system, FCString& userName, FCString& password);
    // A client configured for the game class (its service and consumer
    // key from the user's own configuration); null when the game has none.
    using SocialClientMaker = std::unique_ptr<SocialClient> (*)(const char* gameClass);
    static SocialClientMaker installSocialClientMaker(SocialClientMaker maker);
    // A new client; null without a maker or a configuration.
    static std::unique_ptr<SocialClient> makeSocialClient(const char* gameClass);
    // ---- Questions ----

    // The look of a question, which DEFSELECT sets: the frame picture and
    // its default position, the answer rectangle relative to the frame
    // (left, top, right, bottom), the text offsets, the line step, the
    // panel pictures (one for all, or one per answer), the two text
    // colours (0xRRGGBB), three values the presentation keeps for itself,
    // and the font of the answers.
    struct QuestionStyle {
        static constexpr int kPanels = 9;
        // flags: every answer has its own panel picture.
        static constexpr std::uint32_t kPanelPerAnswer = 0x1;
        int x = 0;
        int y = 0;
        FCString frame;
        FCRect rect;
        int textX = 0;
        int textY = 0;
        std::uint32_t flags = 0;
        // The answers' pitch: the style font's line height once DEFSELECT
        // gives one.
        int lineStep = 20;
        FCString panels[kPanels];
        std::uint32_t colours[2] = {0xFFFFFF, 0x000000};
        std::uint32_t extra[3] = {};
        FontProperty font;
        // Panel picture i, or picture 0 when it is missing (or i is out of
        // range).
        const FCString& panel(int i) const {
            return i > 0 && i < kPanels && !panels[i].isEmpty() ? panels[i] : panels[0];
        }
    };
    // The question object the system object holds: its answers (an id and
    // a text each, in the order added), its style, and the print area its
    // answers are printed through.
    class Question {
    public:
        // The answers' fields split by getAnswerAt.
        static constexpr int kAnswerFields = 6;
        virtual ~Question() = default;
        // No answers; the caption and the note kept (null: empty).
        virtual void init(const char* caption, const char* note) = 0;
        virtual const FCString& caption() const = 0;
        // The answer appended (a null text adds none); the count.
        virtual int addAnswer(int id, const char* text) = 0;
        virtual int count() const = 0;
        // The id at the list position; -1 out of range.
        virtual int getAnswerIdAt(int position) const = 0;
        // The list position of the id; -1 when no answer has it.
        virtual int findAnswer(int id) const = 0;
        bool hasAnswer(int id) const { return findAnswer(id) >= 0; }
        // The text at the position split at ";" into kAnswerFields fields
        // (spaces before each skipped, empty fields kept); false out of
        // range.
        virtual bool getAnswerAt(int position, FCString* fields) const = 0;
        // The style's font on the print area, which waits through the
        // scenario's hit-wait object of that name.
        virtual void initPrintArea(const char* hitName) = 0;
        // The answer texts in list order into the layer's picture, the
        // first at (x, y), each next lineStep lower, in colour slot 1 (text)
        // and 2 (outline).
        virtual void printAnswers(FCLayerSurface& layer, int x, int y, int lineStep) = 0;
        virtual QuestionStyle& style() = 0;
    };
    using QuestionMaker = std::unique_ptr<Question> (*)();
    static QuestionMaker installQuestionMaker(QuestionMaker maker);
    // A new question object; null without a maker.
    static std::unique_ptr<Question> makeQuestion();
    // ---- Select items ----

    // The parameters of the system object's slider callback
    // (PelorinSystem::SiMoveCallback): the system object, the words (the
    // kind, a script layer id, the scale mode, a value of the kind, a
    // fourth value) and a text.
    // The thirteen values a horizontal slider is made with: its size, value
    // and range, the two end places of its knob, the knob's picture, frame
    // count, hot spot and colour key.
    struct SliderValues {
        int width = 0;
        int height = 0;
        int value = 0;
        int min = 0;
        int max = 0;
        int minX = 0;
        int minY = 0;
        int maxX = 0;
        int maxY = 0;
        FCString knobFile;
        int frameCount = 1;
        int hotX = 0;
        int knobKey = -1;
    };
    struct MoveCallbackParams {
        static constexpr int kWords = 8;
        PelorinSystem* system = nullptr;
        std::int32_t words[kWords] = {};
        FCString text;
    };

    // One created select item and its kind code, as the select-item
    // managers own it; screens/ makes it (SelectItemContainer). It starts
    // empty (no widget, state 0, kind 0); a create operation releases the
    // widget held and makes a new one of its kind, and answers it (null,
    // and the container empty, when the picture does not load). A part
    // that the widget does not have is left alone.
    class SelectItem {
    public:
        // The kind codes.
        static constexpr int kPanel = 1;
        static constexpr int kToggle = 0xC002;
        static constexpr int kConditionPanel = 0xC003;
        static constexpr int kCheck = 0xC008;
        static constexpr int kSlider = 0xC00C;
        static constexpr int kLevelPanel = 0xC010;

        virtual ~SelectItem() = default;
        // Lists find a container by its identity.
        bool operator==(const SelectItem& other) const { return this == &other; }

        virtual int getKind() const = 0;
        // The kind of a container that holds no widget.
        virtual void setKind(int kind) = 0;
        virtual int getState() const = 0;
        virtual void setState(int state) = 0;
        // The widget; null when there is none.
        virtual FCLayerSelectItem* getItem() const = 0;
        // The widget deleted (it leaves its layer); state and kind 0.
        virtual void release() = 0;
        // The number of the widget's layer; -1 without widget or layer.
        virtual int getLayer() const = 0;
        // The widget's select id; -1 without widget.
        virtual int getIndex() const = 0;

        // A three-state panel; kind kPanel.
        virtual FCLayerSelectItem* createPanel(const char* file, int transparent) = 0;
        // The same panel with its strip taken from the strips of a page:
        // the cache's picture of the id, loaded from the file the first
        // time, so that the buttons of a page that show one picture decode
        // it once. A container without a use for the cache loads the file
        // as createPanel does.
        virtual FCLayerSelectItem* createPanelFrom(UxSurfaceCache& /*strips*/, int /*stripId*/, const char* file,
                                                   int transparent) {
            return createPanel(file, transparent);
        }
        // A two-state panel whose click mode the owner sets; kind kToggle.
        virtual FCLayerSelectItem* createToggle(const char* file, int transparent) = 0;
        virtual FCLayerSelectItem* createConditionPanel(const char* file, int transparent, int states) = 0;
        virtual FCLayerSelectItem* createCheck(const char* file, int transparent, int checked) = 0;
        virtual FCLayerSelectItem* createLevelPanel(const char* file, int levels, int first, int low, int high) = 0;
        // A horizontal slider whose track is drawn filled left of its knob;
        // kind kSlider.
        virtual FCLayerSelectItem* createSlider(const SliderValues& values) = 0;

        // The hit mask from a column of the widget's strip (the key -1:
        // the column's top-left colour).
        virtual void setMaskFromImage(int column, int key) = 0;
        // The event's sound (event 0 to 7; the word: channel in the low
        // 16 bits, volume in the high 16), the file (null: the channel's
        // loaded sound) and the player.
        virtual void setSound(int event, int word, const char* file, FCScenario* player) = 0;
        // The text the widget prints into the area while it has the focus.
        virtual void setMessage(FCPrintArea* area, const char* text) = 0;
        // A state panel's click mode.
        virtual int getClickMode() const = 0;
        virtual void setClickMode(int mode) = 0;
        // Every move of a slider calls PelorinSystem::SiMoveCallback with
        // the parameters.
        virtual void setMoveCallback(const MoveCallbackParams& params) = 0;
        // A slider's track from the picture file with its colour key; the
        // slider is attached first.
        virtual void setSliderBackground(const char* file, int key) = 0;
        // The owner's value the widget keeps.
        virtual void setParam(int param) = 0;
        // The widget's 8-bit picture, whose colour table a layer can take:
        // a panel's, a state panel's, a check box's or a level panel's
        // strip, a slider's track; null for none. A container whose widget
        // has none answers null.
        virtual const FCVSurface* getPicture() const { return nullptr; }
        // The widget's billboard 0, shown while it has the focus: the
        // picture file drawn at (x, y) of the target layer's picture. A
        // container whose widget shows no billboards keeps nothing.
        virtual void setFocusBillboard(FCLayerSurface& /*target*/, int /*x*/, int /*y*/, const char* /*file*/) {}
        // A slider's style flags ORed in; nothing for another widget.
        virtual void addSliderFlags(std::uint32_t /*flags*/) {}
    };
    using SelectItemMaker = std::unique_ptr<SelectItem> (*)();
    static SelectItemMaker installSelectItemMaker(SelectItemMaker maker);
    // A new, empty container; null without a maker.
    static std::unique_ptr<SelectItem> makeSelectItem();

    // A select view as the system object holds it (screens/'
    // PelorinSelectView): its id, mode, result registers and select-item
    // manager.
    class SelectView {
    public:
        // The view modes of the save and load screens.
        static constexpr int kSaveMode = 1;
        static constexpr int kLoadMode = 2;

        virtual ~SelectView() = default;
        // Lists find a view by its identity.
        bool operator==(const SelectView& other) const { return this == &other; }

        // -1 while the view is not defined.
        virtual int getId() const = 0;
        // The view undefined: id -1, the definition emptied, the state
        // words 0.
        virtual void clear() = 0;
        virtual void setMode(int mode) = 0;
        virtual int getMode() const = 0;
        // The five script registers of a selection's result (code, item,
        // page, x, y).
        virtual void setResultRegisters(int code, int item, int page, int x, int y) = 0;
        // The save slots' items of the page in the view's save mode
        // (PelorinSystem::initSaveSelectItems).
        virtual void initSaveSelectItems() = 0;
        virtual SelectItemManager& getManager() = 0;

        // The run fades of show and hide, and the fade kind of a view's
        // own show.
        static constexpr int kViewFadeSlot = 8;
        // The view (re)built from the layout file with the id (result
        // registers none); false, the view unchanged, when the file is
        // missing or lies outside the game's folder.
        virtual bool loadLayout(int id, const char* file) = 0;
        // The view (re)built from a definition text with the id.
        virtual void createFromText(int id, const FCString& text) = 0;
        // The option word; the system screens set its bits 8 to 11.
        virtual void setOption(std::uint32_t option) = 0;
        // The "layers.show" time (-1 the system's) and mode (1: behind a
        // snapshot cover).
        virtual void getLayersShow(int& time, int& mode) const = 0;
        // True while the view's layers exist (state bit 0).
        virtual bool hasLayers() const = 0;
        // The layers, pictures and items built (nothing when they exist);
        // viewFades: the caller fades the whole view in afterwards, so the
        // layers show without fades of their own; every position moves by
        // (dx, dy).
        virtual void createLayers(LocalHolder& holder, bool viewFades, int dx, int dy) = 0;
        // The items released and the layers freed; state bit 0 cleared.
        // The number of item containers the list released; 0 when the
        // layers did not exist.
        virtual int destroyLayers() = 0;
        // The layers shown over the fade time in the fade slot; a page of 0
        // or more limits select input to that page.
        virtual int show(int fadeTime, int fadeSlot, int page) = 0;
        virtual int hide(int fadeTime, int fadeSlot) = 0;
        // The input loop: the timeout in ms (-1 none), the run flags and an
        // optional start action; answers the loop's result code.
        virtual int exec(LocalHolder* holder, unsigned long timeout, unsigned long runFlags,
                         const char* startAction) = 0;
        // The items of every layer (conditions included) created into the
        // manager, without layers.
        virtual void prepareItems(LocalHolder& holder, SelectItemManager& manager) = 0;

        // What the configuration screen asks of its view: the definition's
        // show settings ("layers.show": fade time, -1 for system register
        // 21; mode; the cover's value and name), the record of the sound
        // state the view keeps, the loop prints of a page started (page,
        // old page) and a page's input handed back (-1: the current one).
        virtual void getLayersShow(int& time, int& mode, std::uint32_t& value, FCString& name) const = 0;
        virtual ::SoundInfo& getSoundInfo() = 0;
        virtual void changePageLoopPrints(int /*page*/, int /*oldPage*/) {}
        virtual void changePage(int /*page*/) {}

        // What the save and load screens ask of their view (its modes 1 and
        // 2). The save the screen starts on, in the view's numbering: the
        // latest save when the layout asks for it, else the given one; the
        // page that shows it made current (its tab disabled); the list of
        // the current page printed into the information area, the slots'
        // panels, the marks and the memo buttons brought in line; the
        // target mark placed beside the target save; input outside the
        // slot, page and memo layers locked and unlocked; the information
        // area released.
        virtual int startSlot(int lastSlot) { return lastSlot; }
        virtual void selectPageTab(int /*page*/) {}
        virtual int findPageOfItem(int /*item*/) const { return -1; }
        virtual void printSaveList() {}
        virtual void drawMarks() {}
        virtual void refreshPageItems() {}
        virtual int getTargetIndex() const { return -1; }
        virtual void setTargetIndex(int /*index*/) {}
        virtual void updateTargetMark() {}
        virtual void lockSaveInput() {}
        virtual void unlockSaveInput() {}
        virtual void releaseInfoArea() {}

        // What the mouse-button fallbacks ask of a view: the action bound
        // to item of viewport layer layer (null when none), the out value
        // its actions write, and the view as the actions take it.
        virtual const PelorinAction* getItemAction(int /*layer*/, int /*item*/) const { return nullptr; }
        virtual int* getOutValue() { return nullptr; }
        virtual PelorinSelectView* asPelorinView() { return nullptr; }
    };
    using SelectViewMaker = std::unique_ptr<SelectView> (*)(PelorinSystem& owner);
    static SelectViewMaker installSelectViewMaker(SelectViewMaker maker);
    // A new, empty view of the system object; null without a maker.
    static std::unique_ptr<SelectView> makeSelectView(PelorinSystem& owner);

    // ---- Zoom snap and the dramatic HTML recording ----
    // The zoom snap of devtools/ (PelorinSystem::zoomSnap): the selected
    // layers rendered into the target layer and drawn there in zoom steps
    // about the anchor. Nothing without it.
    using ZoomSnap = void (*)(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end,
                              int curve, int selectLayer, unsigned selectFlags, int steps, int drawValue);
    static ZoomSnap installZoomSnap(ZoomSnap hook);
    static void runZoomSnap(PelorinSystem& system, int layer, int anchorX, int anchorY, int start, int end, int curve,
                            int selectLayer, unsigned selectFlags, int steps, int drawValue);
    // The page writer of the dramatic HTML recording (devtools/'
    // PelorinDramaticHtml): one page a scene below its folder, with
    // message, picture and scene-change blocks, every text escaped.
    class DramaticHtml {
    public:
        virtual ~DramaticHtml() = default;
        // The folder (a full path; made with its parents) taken; false,
        // with none taken, when it cannot be made.
        virtual bool create(const char* folder) = 0;
        // The pages' style sheet written into the folder.
        virtual bool writeCss() = 0;
        // A new page titled with the scene's name (image counter 0).
        virtual void enterHtml(const char* title) = 0;
        // Appends kind 0 the next image's full path (extension null:
        // "jpg"), 1 its file name, 2 the image folder; false without a
        // page.
        virtual bool getImageFilename(FCString& out, const char* extension, int kind) = 0;
        // A picture block of the next image; the counter advances.
        virtual void htmlCgBlock() = 0;
        virtual void htmlCmdChange(const char* scenario) = 0;
        virtual void htmlCmdMessage(int voiceId, const char* name, const char* message) = 0;
        // The page ended; written to its file (true when it was).
        virtual void leaveHtml() = 0;
        virtual bool writeHtml() = 0;
    };
    // A writer without a folder yet.
    using DramaticHtmlMaker = std::unique_ptr<DramaticHtml> (*)();
    static DramaticHtmlMaker installDramaticHtmlMaker(DramaticHtmlMaker maker);
    // A new writer; null without a maker.
    static std::unique_ptr<DramaticHtml> makeDramaticHtml();

    // ---- Social posting state ----
    // The system object's social posting state (its settings, stored post
    // lists and modes), a record of web/ that the system object holds:
    // made and loaded when the scenario starts, saved when the system
    // object goes.
    class SocialState {
    public:
        virtual ~SocialState() = default;
        virtual void load(PelorinSystem& system) = 0;
        virtual void save(PelorinSystem& system) = 0;
        // Another user logged in: the stored posts of the previous user
        // (when there was one) saved and the new user's loaded. Nothing in
        // a state that stores no user's posts.
        virtual void switchUser(PelorinSystem& /*system*/, const char* /*previousUser*/, const char* /*userName*/) {}
        // The remembered accounts (a token and secret a user's login gave,
        // never a password). The user's token; with an empty user the one
        // who logged in last, whose name comes back too. False when none.
        virtual bool rememberedAccount(PelorinSystem& /*system*/, FCString& /*userName*/, FCString& /*token*/,
                                       FCString& /*secret*/) {
            return false;
        }
        // The user's token remembered, or the user forgotten; stored at once.
        virtual void rememberAccount(PelorinSystem& /*system*/, const char* /*userName*/, const char* /*token*/,
                                     const char* /*secret*/) {}
        virtual void forgetAccount(PelorinSystem& /*system*/, const char* /*userName*/) {}
    };
    using SocialStateMaker = std::unique_ptr<SocialState> (*)();
    static SocialStateMaker installSocialStateMaker(SocialStateMaker maker);
    // A new state; null without a maker.
    static std::unique_ptr<SocialState> makeSocialState();

    // ---- Action rows ----
    // An action's handler: the record of the call (never null); it answers
    // one of the action result codes.
    using ActionRow = int (*)(PelorinSystem& system, PelorinActionParams* params);
    // The handler of an action id; null for an id without one. The system
    // object reads them once, when it fills its action table.
    using ActionRows = ActionRow (*)(int id);
    static ActionRows installActionRows(ActionRows rows);
    // The row of the id; null without rows or without a row for it (the
    // system object then answers that there was nothing to do).
    static ActionRow actionRow(int id);
    // A folder's rows installed ahead of the rows that were in place, which
    // answer every id the folder has no row for, so that the folders'
    // start-ups may run in any order. `own` is the folder's installed rows,
    // `earlier` where it keeps the rows it found; installed again, a folder
    // does not become its own fallback.
    static void chainActionRows(ActionRows own, std::atomic<ActionRows>& earlier);
    // The row of the id in the rows kept in `earlier`; null without them, or
    // when a ring of chained folders comes back to these rows while asking.
    static ActionRow earlierActionRow(const std::atomic<ActionRows>& earlier, int id);

    // ---- Extension modules ----
    // The system object's extension manager (actions/' PelorinExtensions),
    // which action 350 makes on the first load and the system object owns
    // and deletes, the modules with it.
    class Extensions {
    public:
        virtual ~Extensions() = default;
        // The slot (0 to 9) holds a module.
        virtual bool isLoaded(int slot) const = 0;
    };

    // ---- Save and load screens ----
    // A save or load screen's layout as the script gives it: the pages and
    // slots per page, the five layers (background, memo buttons, slot list,
    // page tabs, mark; the main viewport's), the four pictures with their
    // places, the list's area, the memo limit with the first memo's
    // rectangle and the step, the slot, page and memo button strips with
    // their first place and step, the exit button, and the list's font.
    struct SaveDataPicture {
        FCString name;
        int x = 0;
        int y = 0;
    };
    struct SaveDataButtons {
        FCString name;
        int dx = 0;
        int dy = 0;
        int ax = 0;
        int ay = 0;
    };
    struct SaveDataDefinition {
        int pages = 0;
        int items = 0;
        int lidBg = -1;
        int lidMemo = -1;
        int lidStr = -1;
        int lidPage = -1;
        int lidMark = -1;
        SaveDataPicture bg;
        SaveDataPicture page;
        SaveDataPicture memo;
        SaveDataPicture mark;
        int itemX = 0;
        int itemY = 0;
        int itemWidth = 0;
        int itemHeight = 0;
        int memoLimit = 0;
        int memoX = 0;
        int memoY = 0;
        int memoWidth = 0;
        int memoHeight = 0;
        int memoAx = 0;
        int memoAy = 0;
        SaveDataButtons itemButtons;
        SaveDataButtons pageButtons;
        SaveDataButtons memoButtons;
        SaveDataPicture exit;
        FontProperty font;
    };
    // The layout of the built-in save or load screen (screens/'
    // PelorinSaveDataViewParam), which the screen commands fill and the
    // system object's save and load screens build from. Layers are the
    // main viewport's; positions of the buttons are on their layers.
    class SaveDataView {
    public:
        virtual ~SaveDataView() = default;
        // The screen is defined when it has at least one page.
        virtual int numberOfPage() const = 0;
        // The layout can be shown: defined, with slot and page counts its
        // buttons' ids and the slot-used flags can take.
        virtual bool isValid() const { return numberOfPage() > 0; }
        // One page button's own place (DEFLOAD's page override); nothing
        // for a page outside the layout.
        virtual void setSIPagePos(int /*page*/, int /*x*/, int /*y*/) {}
        virtual int numberOfItem() const = 0;
        virtual int lidBg() const = 0;
        virtual int lidMemo() const = 0;
        virtual int lidStr() const = 0;
        virtual int lidPage() const = 0;
        virtual int lidMark() const = 0;
        // The memo limit in bytes (twice the characters).
        virtual int memoLength() const = 0;
        // The strips of the slot, memo, page and exit buttons (three looks
        // side by side).
        virtual const FCString& siItemName() const = 0;
        virtual const FCString& siMemoName() const = 0;
        virtual const FCString& siPageName() const = 0;
        virtual const FCString& siExitName() const = 0;
        // The height of one row of the slot list (the slot buttons' step).
        virtual int itemAy() const = 0;
        // The font of the slot list.
        virtual const FontProperty& font() const = 0;
        // The list's area at the screen position (x, y; -12345 takes the
        // background's position).
        virtual void getItemArea(FCRect& rect, int x, int y) const = 0;
        // The page that shows a slot index; 0 for one before the first or
        // past the last page.
        virtual int getPage(int index) const = 0;
        // The memo text rectangle of item i in viewport coordinates (over
        // the list layer where it stands now).
        virtual void getMemoArea(FCRect& rect, FCLayerViewport& viewport, int item) const = 0;
        // The target mark's place for a slot index.
        virtual void getMarkerPosition(int index, int& x, int& y) const = 0;
        // The screen's layers at (x, y); background and mark shown, memo,
        // page and list at level 0.
        virtual void createLayers(scobjLayerViewport& view, int x, int y) = 0;
        // The buttons as select items 10 + i, 70 + i, 40 + p and 99 (null
        // entries are left out).
        virtual void attachSelectItems(FCLayerViewport& viewport, FCLayerSelectItem* const* items,
                                       FCLayerSelectItem* const* memos, FCLayerSelectItem* const* pages,
                                       FCLayerSelectItem* exit) = 0;
        virtual void destroyLayers(scobjLayerViewport& view) = 0;
        // The background picture, on which its animation ends.
        virtual const FCString& bgName() const = 0;
        // The background's delta animation exists; its file name.
        virtual bool isAnime() = 0;
        virtual const FCString& bgAnimeName() = 0;
        // The whole layout as a script defines it (DEFSAVE, DEFLOAD).
        virtual void define(const SaveDataDefinition& /*definition*/) {}
    };
    using SaveDataViewMaker = std::unique_ptr<SaveDataView> (*)();
    static SaveDataViewMaker installSaveDataViewMaker(SaveDataViewMaker maker);
    // A new, undefined layout; null without a maker.
    static std::unique_ptr<SaveDataView> makeSaveDataView();

    // ---- The built-in configuration screen ----
    // Its layout (screens/' PelorinConfigViewParam), which defConfig fills
    // and the configuration screen builds from: four layers of the main
    // viewport (the page's background and picture, the menu's background
    // and picture), the menu with its page buttons and exit, the pages'
    // pictures and, per page, a fixed table of item definitions (24, 10,
    // 60 and 4 items): kind, picture, place, action (or value), four action
    // parameters and a list of further values. An item outside its table
    // is ignored, and reads as undefined.
    class ConfigView {
    public:
        static constexpr int kPages = 4;
        // The item kinds.
        static constexpr int kUndefined = -1;
        static constexpr int kPicture = 0;
        static constexpr int kPanel = 1;
        static constexpr int kToggle = 2;
        static constexpr int kCheck = 3;
        static constexpr int kSlider = 4;

        virtual ~ConfigView() = default;
        // Defined once create has given the layers.
        virtual bool isValid() const = 0;
        virtual void create(int mainBg, int main, int menuBg, int menu) = 0;
        // The menu: page count, background and its place, the menu picture
        // and its offset from the background.
        virtual void createMenu(int count, const char* bgFile, int x, int y, const char* menuFile, int mx, int my) = 0;
        // which 0: the page buttons' strip, the first button's place and
        // the step; 1: the exit button and its place.
        virtual void prepareMenu(int which, const char* file, int x, int y, int ax, int ay) = 0;
        virtual void createSubMenu(const char* file, int x, int y) = 0;
        virtual void preparePage(int page, const char* file, int x, int y) = 0;
        virtual void prepareItem(int page, int index, int kind, const char* file, int x, int y, int action) = 0;
        // The same; page 1 keeps the action and its parameters, other pages
        // action 0.
        virtual void prepareItem(int page, int index, int kind, const char* file, int x, int y, int action, int p1,
                                 int p2, int p3, int p4) = 0;
        // A slider's knob picture and its eleven values (size, track, knob,
        // range and key step); the item itself comes from prepareItem.
        virtual void prepareSlider(int page, int index, int w, int h, const char* knobFile, int t1, int t2, int t3,
                                   int t4, int k1, int k2, int min, int max, int step) = 0;
        virtual void appendList(int page, int index, int value) = 0;
        // The second check box of a voice group on the page's picture.
        virtual void enableBeforeCb() = 0;
        virtual bool isBeforeCb() const = 0;

        virtual bool isDefinedItem(int page, int index) const = 0;
        // 0 for an undefined item.
        virtual int getParam(int page, int index) const = 0;
        virtual int getX(int page, int index) const = 0;
        virtual int getY(int page, int index) const = 0;
        // The item's list; null when it has none.
        virtual const std::vector<int>* getList(int page, int index) const = 0;
        // The item's rectangle from its picture (one look of it); false for
        // an undefined item or one without a picture.
        virtual bool getRect(int page, int index, FCRect& out) const = 0;
        virtual int lidMainBg() const = 0;
        virtual int lidMain() const = 0;
        virtual int lidMenuBg() const = 0;
        virtual int lidMenu() const = 0;
        virtual int getMenuPage() const = 0;
        // The backgrounds' delta animations; empty without one.
        virtual const FCString& animeMenuName() const = 0;
        virtual const FCString& animeSubMenuName() const = 0;
        // The backgrounds' pictures, on which their animations end.
        virtual const FCString& bgMenuName() const = 0;
        virtual const FCString& bgSubMenuName() const = 0;

        // The menu background and picture into their layers (opaque, level
        // 16, hidden).
        virtual void createMenuLayers(scobjLayerViewport& view) = 0;
        // The sub-menu background and the page's picture (level 0).
        virtual void createSubMenuLayers(scobjLayerViewport& view, int page) = 0;
        // One page button per page (the strip's thirds its looks) and the
        // exit button, attached to the menu background layer as firstId + p
        // and exitId; null entries where a picture does not load.
        virtual void createMenuItems(FCLayerViewport& viewport, std::vector<std::unique_ptr<FCLayerSelectItem>>& buttons,
                                     std::unique_ptr<FCLayerSelectItem>& exit, int firstId, int exitId) = 0;
        // The item's widget attached to the layer as the id at the item's
        // place; null for an undefined item (a panel also when its picture
        // is missing) or a picture that does not load.
        virtual std::unique_ptr<FCLayerSelectItem> createTogglePanel(FCLayerViewport& viewport, int page, int index,
                                                                     int layer, int id) = 0;
        virtual std::unique_ptr<FCLayerSelectItem> createCheckBox(FCLayerViewport& viewport, int page, int index,
                                                                  int layer, int id, bool checked) = 0;
        virtual std::unique_ptr<FCLayerSelectItem> createPanel(FCLayerViewport& viewport, int page, int index,
                                                               int layer, int id) = 0;
        // The value is held in the slider's range.
        virtual std::unique_ptr<FCLayerSelectItem> createSlider(FCLayerViewport& viewport, int page, int index,
                                                                int layer, int id, int value) = 0;
    };
    using ConfigViewMaker = std::unique_ptr<ConfigView> (*)();
    static ConfigViewMaker installConfigViewMaker(ConfigViewMaker maker);
    // A new, undefined layout; null without a maker.
    static std::unique_ptr<ConfigView> makeConfigView();

    // ---- The position editor ----
    // devtools/' position editor (PelorinSystem::edit) over the rectangle
    // of the main viewport (x, y, width, height); it returns when the
    // editor is closed. Nothing without it.
    using PositionEditor = void (*)(PelorinSystem& system, int x, int y, int width, int height);
    static PositionEditor installPositionEditor(PositionEditor editor);
    static void runPositionEditor(PelorinSystem& system, int x, int y, int width, int height);

    // ---- The CG gallery managers ----
    // screens/' CgModeManager as the CG-mode command drives it: its three
    // definition parts (0 the CG lists, 1 the entries with their unlock
    // numbers, 2 the page placements), its layout, the page of thumbnails
    // it shows and its gallery run. The system object owns two, made with
    // it; without a maker it has none and CGMODE does nothing.
    class CgMode {
    public:
        // What a gallery run starts from: the start value (the select id
        // clicked on the page), the billboard layer dissolved as the
        // gallery opens (-1: none, the gallery's own effect time), the
        // transition kind and the time.
        struct StartRecord {
            int start = 0;
            int layer = -1;
            int kind = 9;
            int time = 300;
        };

        virtual ~CgMode() = default;
        // All three definition parts hold entries.
        virtual bool isDefined() const = 0;
        // One part (0, 1 or 2) read from the text's lines; any other part
        // number does nothing.
        virtual void parseDefinition(int part, const FCString& text) = 0;
        // The system object of the last definition.
        virtual void setOwner(PelorinSystem& system) = 0;
        // The entries of part 1 and whether one is open: it has no unlock
        // numbers, or one of them names a CG seen at least once (false
        // outside the table).
        virtual int getEntryCount() const = 0;
        virtual bool isItemOpen(PelorinSystem& system, int entry) const = 0;
        // The console's lines of the entries from to to: "tid:" and the
        // number, then "invalid id", or open or closed with the CG numbers
        // that open it, each marked seen (1) or not (0).
        virtual void describeItem(FCString& text, PelorinSystem& system, int from, int to) const = 0;
        // Page -1 removes the thumbnails of the page shown from their
        // manager; a page of the table with a slot 0 to 7 first removes the
        // page shown, then shows this one in managers[slot].
        virtual void showPage(int page, PelorinSystem& system, int slot, SelectItemManager* managers) = 0;
        // The loop of the layout type (0 ring, 1 paged; no loop for any
        // other); its result.
        virtual int run(PelorinSystem& system, const StartRecord& start) = 0;
        // The layout file (null or missing: the built-in layout).
        virtual void loadLayout(const char* file) = 0;
        // The help picture's place and the ring's place while it shows.
        virtual void setHelpPositions(int x, int y, int ringX, int ringY) = 0;
        // The script layer id of the gallery's first layer.
        virtual void setStartLayer(int lid) = 0;
        // Ring part 0 to 8 from "x;y;file".
        virtual void setRingPart(int part, const FCString& text) = 0;
        // "x;y;ring x;ring y;file".
        virtual void setHelp(const FCString& text) = 0;
        // "width;height;" four "x;y" (top, right, bottom, left) ";file".
        virtual void setNumber(const FCString& text) = 0;
        // "page;file": the picture drawn with the page (the first one kept).
        virtual void setNumberedText(const FCString& text) = 0;
        // The viewport layers made transparent before a page is shown.
        virtual void setLayerSlots(const std::vector<int>& slots) = 0;
    };
    using CgModeMaker = std::unique_ptr<CgMode> (*)();
    static CgModeMaker installCgModeMaker(CgModeMaker maker);
    // A new manager with the built-in layout; null without a maker.
    static std::unique_ptr<CgMode> makeCgMode();

    // ---- The jump-back backlog's state ----
    // What backlogs 2 and 3 keep from their first opening to the end of the
    // system object: the row pictures, the rows and the last index shown.
    class JumpBacklogState {
    public:
        virtual ~JumpBacklogState() = default;
        // The pictures and the open print area freed, the rows forgotten.
        virtual void release() = 0;
    };
    using JumpBacklogStateMaker = std::unique_ptr<JumpBacklogState> (*)();
    static JumpBacklogStateMaker installJumpBacklogStateMaker(JumpBacklogStateMaker maker);
    // A new, empty state; null without a maker.
    static std::unique_ptr<JumpBacklogState> makeJumpBacklogState();

    // ---- Script dialogs ----
    // screens/' dialog loop (PelorinSystem::showDialog): the definition
    // shown as it stands with the flags, the timeout (ms, -1 none) and the
    // fade slot; the pressed button's value, -1 cancelled, -2 timed out.
    // Without it no dialog shows and every one answers -1.
    using UserDialog = int (*)(PelorinSystem& system, const PelorinDialogParam& dialog, int flags, int timeout,
                               int fadeSlot);
    static UserDialog installUserDialog(UserDialog dialog);
    static int runUserDialog(PelorinSystem& system, const PelorinDialogParam& dialog, int flags, int timeout,
                             int fadeSlot);

    // ---- The position editor's history ----
    // The undo and redo stacks of the position editor (devtools/'
    // EdUndoHistory) that each system object owns from its first step on;
    // they live as long as the system object. Without a maker there is no
    // history and undo and redo do nothing.
    class EdHistoryStore {
    public:
        virtual ~EdHistoryStore() = default;
    };
    using EdHistoryStoreMaker = std::unique_ptr<EdHistoryStore> (*)();
    static EdHistoryStoreMaker installEdHistoryStoreMaker(EdHistoryStoreMaker maker);
    // Empty stacks; null without a maker.
    static std::unique_ptr<EdHistoryStore> makeEdHistoryStore();

    // ---- The binding editor's action tree ----
    // actions/' tree of the actions a binding may run (PelorinSystem::
    // setActionTree), which the key-definition dialog of screens/ fills its
    // tree with: from the action list file (null: the built-in tree), the
    // parameter texts of its items into params, the binding's item
    // selected (true when one was). Without it the tree stays as it is and
    // the answer is false.
    using ActionTreeFiller = bool (*)(PelorinSystem& system, FCTreeViewControl& tree, PelorinShortcutParam& binding,
                                      unsigned long flags, const char* file, std::map<int, FCString>& params);
    static ActionTreeFiller installActionTreeFiller(ActionTreeFiller filler);
    static bool fillActionTree(PelorinSystem& system, FCTreeViewControl& tree, PelorinShortcutParam& binding,
                               unsigned long flags, const char* file, std::map<int, FCString>& params);
};
