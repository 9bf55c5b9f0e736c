// The position editor's loop (action 352): the tool panel, the guide lines
// and the two text areas on the main view, then one input of the view at a
// time turned into the editor's steps: picking a target, dragging and
// keying it, the wheel's sizes and bodies, the panel's buttons, dropped
// resource and scene files, texts from the editor program and the
// thumbnail dragged out to it, until Escape.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/DrawCharacterParams.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "devtools/EditorAids.h"
#include "devtools/PinPoint.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/UxIgnoreDoSkip.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCPathName.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "screens/EdPosRecord.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerViewportHost.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The editor's layers beside those of its operations.
constexpr int kPanel = PelorinSystem::kEdPanelLayer;
constexpr int kInfo = PelorinSystem::kEdInfoLayer;
constexpr int kFrame = PelorinSystem::kEdAttentionLayer;
// Scope's destructor releases this layer together with the editor's other layers if it is in use
// at the end.
constexpr int kFlash = 212;
constexpr int kGuideH = PelorinSystem::kEdGuideHLayer;
constexpr int kGuideV = PelorinSystem::kEdGuideVLayer;
constexpr int kCentreLine = 216;
constexpr int kExplain = 217;
constexpr int kZoomView = PelorinSystem::kEdZoomSnapLayer;
constexpr int kGuideCross = PelorinSystem::kEdGuideCross;
// The tool panel: 132 wide, 140 from the right; the information panel
// below its buttons, 300 down.
constexpr int kPanelWidth = 132;
// Measured to the panel's left edge, so with a width of 132 a strip of 8 columns stays free at the
// right: in a view 1280 wide the panel covers columns 1140 to 1271.
constexpr int kPanelFromRight = 140;
constexpr int kPanelPlane = 128;
constexpr int kInfoTop = 300;
// The limit is compared with the view's height, not the panel's. Above it the information layer
// runs to the bottom edge: height 720 gives 720 - 300 = 420. At 400 or less it is a fixed 100
// high.
constexpr int kInfoTallPanel = 400;
constexpr int kInfoShortHeight = 100;
constexpr int kPanelLevel = 16;
constexpr pf::DWORD kPanelFade = 200;
constexpr char kExplainArea[] = "pa.edExplain";
// "ＭＳ ゴシック" at 14 points.
constexpr char kAreaFont[] = "\x82\x6C\x82\x72 \x83S\x83V\x83" "b\x83N";
constexpr int kAreaFontSize = 14;
constexpr int kAreaFontWeight = 400;
// COLORREF keeps red in the lowest byte, so 0x80FFFF is a light yellow and 0x4040FF a light red.
// The index in this table is the colour slot that makeTextLayer sets, and kWarningColour (2) picks
// the red one.
constexpr pf::COLORREF kAreaColours[] = {0xFFFFFF, 0x80FFFF, 0x4040FF};
// The centre line of the correction mode: 32 wide, its line on columns
// 15 and 16, faded to level 6.
constexpr int kCentreWidth = 32;
constexpr int kCentreColumn = 15;
constexpr int kCentreLevel = 6;
// The buttons: their pictures, places and the kind of button 28.
constexpr int kButtonThumbnail = 9;
constexpr int kButtonCgFolder = 10;
constexpr int kButtonDelete = 18;
constexpr int kButtonFace = 20;
constexpr int kButtonMaskBlack = 21;
constexpr int kButtonMaskHalf = 22;
constexpr int kButtonMaskNone = 23;
constexpr int kButtonSave = 24;
constexpr int kButtonOpen = 25;
constexpr int kPosButtonUndo = PelorinSystem::kEdUndoButton;
constexpr int kPosButtonRedo = PelorinSystem::kEdRedoButton;
constexpr int kButtonGuides = 28;
// One button of the tool panel. The id is the item number that a click reports back to onClick,
// the picture number forms the file name, and x and y count from the panel's own corner.
struct PanelButton {
    int id;
    int picture;
    int x;
    int y;
};
// Ids must stay within 1 to 255, because onClick reads the item from one byte and takes 0 for a
// click beside the buttons.
constexpr PanelButton kButtons[] = {
    {9, 1019, 1, 7},     {10, 1000, 25, 7},   {11, 1001, 1, 31},   {12, 1002, 45, 31},  {13, 1003, 89, 31},
    {14, 1004, 1, 55},   {15, 1005, 45, 55},  {16, 1006, 89, 55},  {17, 1007, 1, 91},   {18, 1008, 1, 115},
    {19, 1009, 1, 139},  {20, 1010, 67, 139}, {21, 1011, 1, 165},  {22, 1012, 45, 165}, {23, 1013, 89, 165},
    {24, 1014, 1, 199},  {25, 1015, 67, 199}, {26, 1016, 1, 223},  {27, 1017, 67, 223}, {28, 1018, 1, 259},
};
// The clipper's mask values of buttons 21 and 22.
constexpr unsigned char kMaskBlack = 0;
constexpr unsigned char kMaskHalf = 128;
// The resize of each picture button (11 to 16) and whether Shift takes
// screen steps.
struct ResizeButton {
    // The type is handed on unchanged as the second argument of action352_resizeCg. onButton
    // searches this table before its own switch, so an id listed here never reaches the switch.
    int id;
    int type;
    bool screenSteps;
};
constexpr ResizeButton kResizeButtons[] = {{11, 5, false}, {12, 6, false}, {13, 7, false},
                                           {14, 1, true},  {15, 0, false}, {16, 2, true}};
// "顔変更は未実装" in colour 2.
constexpr char kFaceChangeMissing[] = "\x8A\xE7\x95\xCF\x8D" "X\x82\xCD\x96\xA2\x8E\xC0\x91\x95";
constexpr int kWarningColour = 2;
// The input wait: the queue kept, drags reported with the pointer
// captured, a click on no layer (the CG's background) reported; 1 s after a key move or a wheel resize commits the clip.
constexpr int kWaitFlags = FCLayerViewport::kWaitKeepQueue | FCLayerViewport::kWaitDrag |
                           FCLayerViewport::kWaitCapture | FCLayerViewport::kWaitClickOnNoLayer;
constexpr int kWaitForever = -1;
constexpr int kCommitWait = 1000;
constexpr int kKeyF11 = 0x7A;
// One less than the hover code. onInput compares it whole, before the test for negative codes and
// the switch on the kind.
constexpr int kPointerOverNothing = FCLayerViewport::kResultHover - 1;
// Drags: two presses within 800 ms lock the picture's drag to one axis;
// the picture follows at most every 150 ms, characters every 80 ms.
constexpr pf::DWORD kAxisLockWindow = 800;
constexpr pf::DWORD kCgDragStep = 150;
constexpr pf::DWORD kCharaDragStep = 80;
// Flags of the loop state.
constexpr unsigned long kLockX = 0x1;
constexpr unsigned long kLockY = 0x2;
// Set by a press that follows another one quickly. The axis is still open then; the first drag
// step that is applied turns this bit into kLockX or kLockY.
constexpr unsigned long kLockPending = 0x80;
constexpr unsigned long kDragGuideH = 0x100;
constexpr unsigned long kDragGuideV = 0x200;
// A key move or wheel step was applied but not committed yet. It goes together with waitTime_ =
// kCommitWait, and onTimeout clears both.
constexpr unsigned long kCommitPending = 0x1000000;
// Undo kinds: entries, picture moves, character moves.
constexpr unsigned long kUndoEntry = 0;
constexpr unsigned long kUndoCg = 1;
constexpr unsigned long kUndoChara = 2;
// Moves: a keep-as-it-is coordinate, the picture's final move of a drag
// (absolute, applied and committed), a key move's steps.
constexpr int kKeep = -12345;
// The steps during a drag pass kEdClipAbsolute alone; the force bit is added for the one step made
// at the release.
constexpr unsigned long kCgDragEnd = PelorinSystem::kEdClipAbsolute | PelorinSystem::kEdClipForce;
constexpr int kStep = 1;
constexpr int kShiftStep = 10;
constexpr unsigned long kCommitFlags = PelorinSystem::kEdResizeCommit | PelorinSystem::kEdResizeForce;
// Wheel steps: the picture's width by 16 (Shift 1, Ctrl to the next 128),
// the zoom snap view's zoom and base by 2.
constexpr int kWheelStep = 16;
constexpr int kWheelFineStep = 1;
constexpr int kWheelCoarse = 128;
constexpr int kZoomStep = 2;
constexpr int kZoomDefault = 24;
constexpr int kBaseDefault = 0;
constexpr unsigned long kBodyChangeTime = 200;
// The message window's enter and leave over 100 ms.
constexpr int kMessageWindowTime = 100;
// The frame window's requests: the editor's window, the viewer texts,
// the popup menu.
constexpr int kViewerTextsRequest = 1026;
constexpr int kPopupMenuRequest = 1536;
// Dropped files.
// "リソースフォルダ以下にない画像データを直接ドロップすることはできません。"
constexpr char kPosDropOutsideWarning[] =
    "\x83\x8A\x83\\\x81[\x83X\x83t\x83H\x83\x8B\x83_\x88\xC8\x89\xBA\x82\xC9\x82\xC8\x82\xA2\x89\xE6\x91\x9C\x83" "f"
    "\x81[\x83^\x82\xF0\x92\xBC\x90\xDA\x83h\x83\x8D\x83" "b\x83v\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xC5\x82"
    "\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
constexpr char kResourceFolder[] = "res\\g\\";
constexpr char kSceneFolder[] = "posit\\";
// A character picture's file number is the character times 10000 plus the body: 120034 is
// character 12, body 34.
constexpr int kCharaNumberBase = 10000;
// "  補正Ｘ座標: " of the correction mode.
constexpr char kCorrectionLabel[] = "  \x95\xE2\x90\xB3\x82w\x8D\xC0\x95W: ";
// Character layers (script bands) and the drawn characters' layers.
constexpr int kCharaBands[][2] = {{24, 35}, {38, 49}, {52, 63}, {66, 77}, {80, 91}};
constexpr int kFirstDrawLayer = 144;
constexpr int kLastDrawLayer = 153;

// Reads the key's state at this moment, as clicks and drops bring no modifiers with them. Key and
// wheel inputs use the modifiers the view recorded instead. The high bit means the key is down
// now.
bool shiftDown() { return (pf::GetAsyncKeyState(pf::VK_SHIFT) & 0x8000) != 0; }

// Both ends of a band belong to it, and the gaps between bands do not: 35 and 38 are character
// layers, 36 and 37 are not.
bool isCharaLayer(int layer) {
    return std::any_of(std::begin(kCharaBands), std::end(kCharaBands),
                       [layer](const int (&band)[2]) { return layer >= band[0] && layer <= band[1]; });
}

// Changes the bytes a to z alone and ignores the locale. The results are for comparing paths, so
// both sides of a comparison have to pass through here.
std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The text must be longer than the start: a path equal to the folder itself, with no file name
// after it, does not match.
bool startsWith(const std::string& text, const std::string& start) {
    return text.size() > start.size() && text.compare(0, start.size(), start) == 0;
}

// The file's title (its name without the extension) as a number.
int fileTitleNumber(const std::string& path) {
    // Both kinds of slash end a folder. Traced for "EV\0123.gyu": the name is "0123.gyu", the
    // title "0123" and the result 123.
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    // Base 10 is given outright so that leading zeros are not read as octal. A title that does not
    // start with a number gives 0.
    return static_cast<int>(std::strtol(name.c_str(), nullptr, 10));
}

// A folder of the game (relative ones under the game's folder, the current
// one, from which the game reads its resources; a game beside the program
// may lie in a folder of its own), upper case, with a backslash at its end.
std::string gameFolder(const FCString& relative) {
    std::string folder = relative.getText();
    // An absolute folder is taken as it is; a relative one is put behind the current folder, so
    // the result depends on the current folder at the time of the call.
    if (!FCPathName::isAbsolutePath(relative)) folder = FCPathName(FCPathName::kCurrentFolder, true).getPath() + folder;
    // The closing backslash makes a later prefix test stop at a folder boundary: "RES\G\" does not
    // match a path in "RES\G2\".
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return upper(folder);
}

// The editor's state while it runs.
class PosEditSession {
public:
    // Sets up the whole screen, so run() can start at once; the destructors of scope_ and buttons_
    // undo it. The session keeps references to the system and the viewport, which must outlive it.
    PosEditSession(PelorinSystem& system, FCLayerViewport& viewport, const char* dragText, LocalHolder* holder);
    PosEditSession(const PosEditSession&) = delete;
    PosEditSession& operator=(const PosEditSession&) = delete;

    // Until Escape.
    void run();

private:
    // ---- Screen furniture ----
    void readViewerTexts();
    void makePanel();
    void makeButtons();
    void makeTextLayer(int lid, const char* name, const FCRect& rect, int level);
    void makeCentreLine();
    void chooseMask(int chosen);
    bool guidesShown() { return ed_stage::guidesShown(system_); }
    void showGuides(bool show);
    bool correctionMode() { return viewport_.isLayerInUse(kCentreLine); }
    void explain(const FCString& text);
    void showCorrection();

    // ---- The loop's inputs ----
    bool onInput(int code);
    void onTimeout();
    void onCancel();
    void onPointer();
    void onPress();
    void onDrag(bool final);
    void onRelease();
    void followGuides();
    void onClick(int code);
    void pickOrDropGuide(int layer);
    void select(int layer);
    void selectCg();
    void selected();
    bool onKey(int key, int modifiers);
    void onArrow(int dx, int dy, bool ctrl);
    void onF11(bool shift);
    void onWheel(bool up, int modifiers);
    void onButton(int id);
    void onDrop();
    void dropFile(const std::string& path, bool& warned);
    void onExchange();
    void onDragOutEnded();
    void moved(int result);

    PelorinSystem& system_;
    FCLayerViewport& viewport_;
    // A copy, so the text stays valid for the whole session whatever happens to the action's
    // parameters. It is sent when a thumbnail is dropped on a window.
    const std::string dragText_;
    // The register context of the action's caller, which the console's
    // commands read while the editor waits.
    LocalHolder* const holder_;
    // Asked for once at the start. When it is null, onDrop empties the list of dropped files
    // without acting on them.
    const pf::HWND editor_;
    // Every way out passes here: the view's modes back, the clipper, the
    // editor's layers and print areas gone, the ignore-skip guard dropped.
    struct Scope {
        Scope(PelorinSystem& system, FCLayerViewport& viewport);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        PelorinSystem& system;
        FCLayerViewport& viewport;
        // Being a member, it is destroyed after the body of ~Scope has run, so the guard still
        // holds while the layers and print areas are released.
        UxIgnoreDoSkip ignoreSkip;
    } scope_;
    // The panel's buttons, which leave the panel before they go (also
    // when the start is cut short).
    struct Buttons {
        // buttons_ has to stay declared after scope_. Members are destroyed in reverse order, so
        // the buttons leave the panel while its layer still exists, and ~Scope releases the layer
        // afterwards.
        explicit Buttons(FCLayerViewport& v) : viewport(v) {}
        ~Buttons();
        Buttons(const Buttons&) = delete;
        Buttons& operator=(const Buttons&) = delete;
        FCLayerViewport& viewport;
        std::vector<std::unique_ptr<FCLayerSelectItem>> items;
    } buttons_;
    // Points into buttons_.items, which owns the object. It is null until makeButtons has run, and
    // stays null if the panel layer could not be made, so its users test it.
    FCLSIConditionPanel* guideButton_ = nullptr;
    // What the keys, the wheel and drags act on: the picture, a character or a drawn character.
    // select() and selectCg() set the ids of the other kinds to -1.
    EdTarget target_;
    // The picture on show, where a negative number means none; selectCg refuses to select it then.
    // Undo, redo, a dropped picture and texts from the editor program replace the number.
    int pictureId_ = -1;
    // Passed to every resize. It is cleared when the picture is dragged or moved by key, when a
    // guide moves and when a new picture is dropped, so that the next resize does not work from a
    // point of the earlier layout.
    PinPoint pin_;
    // Stays at kWaitForever except while a commit is pending. run() passes it to each wait anew,
    // so an input that comes in between starts the full second again.
    int waitTime_ = kWaitForever;
    unsigned long flags_ = 0;
    // The drag: where the target stood, where the pointer was pressed,
    // when the last step was applied and when the last press came.
    FCRect dragStart_;
    FCPoint pressPoint_;
    pf::DWORD lastStep_ = 0;
    pf::DWORD lastPress_ = 0;
    // True while a drag has a valid starting rectangle. onDrag does nothing without it, so a press
    // with no target, or on a target with no layer, moves nothing.
    bool pressed_ = false;
    // Tells a real lastPress_ from its initial 0. Without it the first press could count as the
    // second of a pair if the system clock itself were still below 800 ms.
    bool havePress_ = false;
    // A guide picked up: the pointer then and the guides' places.
    FCPoint pickPoint_;
    // A point made of two guides: x is the left edge of the vertical guide's layer, y the top of
    // the horizontal guide's layer.
    FCPoint guideStart_;
    int centreOffset_ = 0;
};

// ---- Scope ----

PosEditSession::Scope::Scope(PelorinSystem& s, FCLayerViewport& v)
    : system(s), viewport(v), ignoreSkip(&s.asyncSubsystem()) {
    // What is switched on here, ~Scope switches off again: the input mode, the exchange mode and
    // the window's acceptance of files.
    viewport.addWaitOptions(FCLayerViewport::kInputModeSelect);
    viewport.setEditorExchangeMode(true);
    if (viewport.getHwnd() != nullptr) pf::DragAcceptFiles(viewport.getHwnd(), pf::TRUE);
}

// File drops and the exchange mode are turned off before the input queue is flushed, so no new
// input of those kinds can come in behind the flush and reach the code that runs after the editor.
PosEditSession::Scope::~Scope() {
    if (viewport.getHwnd() != nullptr) pf::DragAcceptFiles(viewport.getHwnd(), pf::FALSE);
    viewport.setEditorExchangeMode(false);
    viewport.clearWaitOptions(FCLayerViewport::kInputModeSelect);
    viewport.flushInput();
    system.action352_destroyClipper();
    if (scobjLayerViewport* view = system.view()) {
        // Some of these layers exist only in certain modes, such as the centre line and the zoom
        // view, so each is tested before it is released.
        for (int lid : {kPanel, kInfo, kFrame, kFlash, kGuideH, kGuideV, kCentreLine, kExplain, kZoomView})
            if (viewport.isLayerInUse(lid)) view->releaseLayer(lid, true);
    }
    system.setEdZoomSnap(false);
    for (const char* name : {PelorinSystem::kEdInfoArea, kExplainArea}) {
        scobjPrintArea area(name, 1);
        area.release();
    }
    // A thumbnail window still dragged took the game's window away.
    if (const pf::HWND top = pf::GetAncestor(viewport.getHwnd(), pf::GA_ROOT))
        if (pf::IsWindowVisible(top) == 0) pf::ShowWindow(top, pf::SW_SHOWNA);
}

// ---- Start and end ----

PosEditSession::PosEditSession(PelorinSystem& system, FCLayerViewport& viewport, const char* dragText,
                               LocalHolder* holder)
    : system_(system),
      viewport_(viewport),
      dragText_(dragText != nullptr ? dragText : ""),
      holder_(holder),
      editor_(reinterpret_cast<pf::HWND>(system.callTolmaq(editor_aids::kEditorWindowRequest, 0))),
      scope_(system, viewport),
      buttons_(viewport) {
    // The order of the following calls matters: the panel layer must exist before makeButtons,
    // which returns without doing anything when it is missing.
    readViewerTexts();
    system_.action352_initEdEffect();
    makePanel();
    makeButtons();
    editor_aids::makeGuideLine(system_, viewport_, kGuideH, true, kGuideCross);
    editor_aids::makeGuideLine(system_, viewport_, kGuideV, false, kGuideCross);
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    const int infoHeight = height > kInfoTallPanel ? height - kInfoTop : kInfoShortHeight;
    // The information layer is 2 columns inside the panel on both sides: it starts at left + 2 and
    // is 132 - 4 = 128 wide.
    const int left = width - kPanelFromRight;
    // Created at level 0, that is invisible, so that the fade below can bring it up together with
    // the panel. The explanation layer gets its full level at once and takes no part in the fade.
    makeTextLayer(kInfo, PelorinSystem::kEdInfoArea,
                  FCRect(left + 2, kInfoTop, left + 2 + kPanelWidth - 4, kInfoTop + infoHeight), 0);
    makeTextLayer(kExplain, kExplainArea, FCRect(0, 0, width / 4, height), kPanelLevel);
    system_.asyncSubsystem().tmFade(kPanelFade, kPanel, kPanelLevel, kInfo, kPanelLevel);
    system_.action352_ctrlUndo();
    system_.action352_info(target_, pictureId_, nullptr, -1);
}

PosEditSession::Buttons::~Buttons() {
    // The view's lock is held until all buttons are out, so the layer's item list cannot change
    // under the loop.
    FCLock hold(viewport.getViewportLock());
    // If the panel is already gone there is nothing to take the buttons out of, and getLayer must
    // not be asked for it.
    if (!viewport.isLayerInUse(kPanel)) return;
    FCLayerSurface* panel = viewport.getLayer(kPanel);
    for (const auto& button : items)
        if (button->getLayer() == panel) panel->removeSelectItem(button->getIndex());
}

void PosEditSession::readViewerTexts() {
    FCString texts;
    // The address of a local string travels as the message parameter, so the request must be
    // answered before the call returns. With no answer the string stays empty and both viewer
    // texts become empty too.
    system_.callTolmaq(kViewerTextsRequest, reinterpret_cast<pf::LPARAM>(&texts));
    const std::string all = texts.getText();
    // The text is a path, a tab and an argument template. " view.exe \t-f x " gives "view.exe" and
    // "-f x". Without a tab the whole text is the path and the template is empty.
    const std::size_t tab = all.find('\t');
    const auto trimmed = [](std::string part) {
        const std::size_t first = part.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        // At least one character is not blank at this point, so find_last_not_of must find one and
        // the length is 1 or more.
        return part.substr(first, part.find_last_not_of(" \t") - first + 1);
    };
    const std::string path = trimmed(all.substr(0, tab));
    const std::string arguments = tab == std::string::npos ? std::string() : trimmed(all.substr(tab + 1));
    system_.setEdViewer(FCString(path.c_str()), FCString(arguments.c_str()));
}

void PosEditSession::makePanel() {
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    // Full colour: the buttons' pictures bring palettes of their own, which
    // an 8-bit panel would not take.
    system_.billboard(kPanel, 0, 0, width - kPanelFromRight, 0, kPanelWidth, height, 0, 1, 0, editor_aids::kNoColour,
                      UxAdvSystem::kBillboardFullColour, 0, nullptr);
    // The billboard may not have come about. The later steps test for the layer in the same way,
    // so the editor then runs without a panel.
    if (!viewport_.isLayerInUse(kPanel)) return;
    FCLock hold(viewport_.getViewportLock());
    viewport_.getLayer(kPanel)->getSurface().createAlpha(-2, true, kPanelPlane);
}

void PosEditSession::makeButtons() {
    if (!viewport_.isLayerInUse(kPanel)) return;
    for (const PanelButton& entry : kButtons) {
        FCString file;
        // Picture 1019 gives "tools\posit\1019.gyu", a relative path.
        file.appendFormat("tools\\posit\\%04d.gyu", entry.picture);
        // A button whose picture is missing is still created and placed, without an image, so the
        // item numbers and the enabling below work regardless.
        const bool present = FCFileUty::isFile(file.getText());
        std::unique_ptr<FCLayerSelectItem> item;
        // Button 28 is a switch that keeps a state, which showGuides and onButton read; the other
        // buttons are plain ones.
        if (entry.id == kButtonGuides) {
            auto toggle = std::make_unique<FCLSIConditionPanel>();
            if (present) toggle->loadImage(file.getText(), 2, editor_aids::kNoColour);
            guideButton_ = toggle.get();
            item = std::move(toggle);
        } else {
            auto button = std::make_unique<FCLSIPanel2>();
            if (present) button->loadImage(file.getText(), 0, editor_aids::kNoColour);
            item = std::move(button);
        }
        FCLock hold(viewport_.getViewportLock());
        // The view gets a plain pointer while buttons_.items below takes the ownership. The object
        // itself stays where it is when the unique_ptr is moved into the vector, so the pointer
        // remains valid.
        viewport_.setSelectItem(kPanel, entry.id, item.get(), entry.x, entry.y, 0);
        buttons_.items.push_back(std::move(item));
    }
    // The switch starts at 1 to agree with the guide lines, which the constructor makes right
    // after the buttons.
    if (guideButton_ != nullptr) guideButton_->setState(1, true);
    // Nothing is selected at the start, so the buttons that act on a picture and those that act on
    // a character begin disabled.
    for (int id = PelorinSystem::kEdCgButtonFirst; id < PelorinSystem::kEdCgButtonFirst + PelorinSystem::kEdCgButtons;
         ++id)
        viewport_.disableSelectItem(kPanel, id);
    for (int id = PelorinSystem::kEdCharaButtonFirst;
         id < PelorinSystem::kEdCharaButtonFirst + PelorinSystem::kEdCharaButtons; ++id)
        viewport_.disableSelectItem(kPanel, id);
    // No clipper has been created yet, so the mask buttons start with "none" as the choice.
    chooseMask(kButtonMaskNone);
}

void PosEditSession::makeTextLayer(int lid, const char* name, const FCRect& rect, int level) {
    const int w = static_cast<int>(rect.getWidth());
    const int h = static_cast<int>(rect.getHeight());
    // An 8-bit layer, the only kind a print area prints into: the glyphs
    // go in as levels of the text colour's entries over index 0, which
    // the layer leaves transparent.
    {
        // The lock covers the creation alone; its scope ends before the print area is fetched and
        // set up.
        FCLock hold(viewport_.getViewportLock());
        viewport_.createLayer(lid, w, h, 0, 0, w, h, static_cast<int>(rect.getLeft()), static_cast<int>(rect.getTop()),
                              w, h, 0, 0, 0, level, -1, 0);
    }
    scobjPrintArea handle(name, 1);
    FCPrintArea* area = handle.getArea();
    // Without an area or a view the layer stays in place but carries no text. explain() makes the
    // same test for its area.
    if (area == nullptr || system_.view() == nullptr) return;
    area->setArea(FCRect(0, 0, w, h));
    area->setPrintPos(0, 0);
    area->setBackgroundIndex(0);
    area->setGlyphMode(true);
    area->setFont(kAreaFontSize, kAreaFontWeight, 0, 0, 0, kAreaFont);
    // Slot numbers follow the table's order, so a new colour has to go at its end to keep the
    // present numbers.
    for (int slot = 0; slot < static_cast<int>(std::size(kAreaColours)); ++slot)
        area->setTextColor(slot, kAreaColours[slot]);
    handle.linkTo("hit");
    system_.view()->attachPrintArea(lid, &handle);
    viewport_.showLayer(lid, FCLayerViewport::kNoTransition, level);
}

void PosEditSession::makeCentreLine() {
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    // The layer is centred on the view: for a width of 1280 its left edge is at 640 - 16 = 624,
    // which puts line columns 15 and 16 on screen columns 639 and 640.
    system_.billboard(kCentreLine, 0, 0, width / 2 - kCentreWidth / 2, 0, kCentreWidth, height, 0,
                      UxAdvSystem::kBillboardAtOnce, 0, 0, 0, 0, nullptr);
    if (!viewport_.isLayerInUse(kCentreLine)) return;
    {
        FCLock hold(viewport_.getViewportLock());
        UxLayerSurface& surface = viewport_.getLayer(kCentreLine)->getSurface();
        // Two palette entries are enough: index 0 fills the layer and index 1 draws the line.
        surface.setPaletteColor(0, 0, 0, 0);
        surface.setPaletteColor(1, 255, 255, 255);
        surface.fill(0, nullptr, nullptr);
        // The right edge is exclusive, so 15 to 17 covers the two columns 15 and 16.
        const FCRect line(kCentreColumn, 0, kCentreColumn + 2, height);
        surface.fill(1, &line, nullptr);
    }
    system_.asyncSubsystem().tmFade(kPanelFade, kCentreLine, kCentreLevel);
}

void PosEditSession::chooseMask(int chosen) {
    // The chosen button is the disabled one of the three, and no variable holds the choice.
    // select() reads it back by asking whether the black mask's button is enabled, so the buttons
    // must not be enabled or disabled elsewhere.
    for (int id : {kButtonMaskBlack, kButtonMaskHalf, kButtonMaskNone}) {
        FCLock hold(viewport_.getViewportLock());
        FCLayerSurface* panel = viewport_.isLayerInUse(kPanel) ? viewport_.getLayer(kPanel) : nullptr;
        if (panel == nullptr) return;
        const bool enabled = id != chosen;
        // A button already in the right state is skipped, so choosing the same mask twice changes
        // nothing.
        if (panel->isSelectItemEnabled(id) == enabled) continue;
        if (enabled)
            viewport_.enableSelectItem(kPanel, id);
        else
            viewport_.disableSelectItem(kPanel, id);
    }
}

void PosEditSession::showGuides(bool show) {
    // Showing or hiding the guides ends a guide drag. Otherwise a guide hidden while it follows
    // the pointer would go on moving unseen.
    flags_ &= ~(kDragGuideH | kDragGuideV);
    for (int lid : {kGuideH, kGuideV}) {
        if (!viewport_.isLayerInUse(lid)) continue;
        if (show)
            viewport_.showLayer(lid, FCLayerViewport::kNoTransition, kPanelLevel);
        else
            viewport_.hideLayer(lid, 0);
    }
    // The G key comes here without touching the switch, so its state is brought into line. After a
    // click on the switch the two already agree and setState is not called.
    if (guideButton_ != nullptr && guideButton_->getState() != (show ? 1 : 0)) guideButton_->setState(show ? 1 : 0, true);
}

void PosEditSession::explain(const FCString& text) {
    scobjPrintArea handle(kExplainArea, 1);
    FCPrintArea* area = handle.getArea();
    if (area == nullptr) return;
    // Clearing comes first, so an empty text simply wipes the area; leaving the correction mode
    // uses it that way.
    area->clear(FCPrintArea::kClearRefresh);
    if (!text.isEmpty()) area->print(text.getText(), nullptr, nullptr, nullptr, 0);
}

void PosEditSession::showCorrection() {
    FCRect line;
    ed_stage::layerRect(system_, kCentreLine, line);
    FCString text(kCorrectionLabel);
    // The distance from the line's middle to the view's centre, positive when the line lies to the
    // left. For a width of 1280 the line starts at 624: 640 - (624 + 16) = 0. Ten steps to the
    // right give -10.
    text.appendLong(viewport_.getClientWidth() / 2 - static_cast<int>(line.getLeft() + line.getWidth() / 2));
    explain(text);
}

// ---- The loop ----

void PosEditSession::run() {
    for (;;) {
        // A command typed on the debug console wakes the wait as well: it
        // is answered here, and the wait goes on.
        const int code = viewport_.waitInput(waitTime_, kWaitFlags, 0, 0, nullptr, system_.consoleQueueEvent());
        if (code == FCLayerViewport::kResultExtraEvent) {
            system_.runConsoleQueue(holder_);
            continue;
        }
        // onInput returns false for Escape and for nothing else, so this is the loop's one regular
        // way out.
        if (!onInput(code)) return;
    }
}

bool PosEditSession::onInput(int code) {
    // The codes compared whole come before the test for negative values and the switch on the
    // kind, either of which could lose them.
    if (code == FCLayerViewport::kResultTimeout) {
        onTimeout();
        return true;
    }
    if (code == FCLayerViewport::kResultRightClick) {
        onCancel();
        return true;
    }
    if (code == editor_aids::kDropOnNothing) {
        onDrop();
        return true;
    }
    // The pointer over no layer.
    if (code == kPointerOverNothing) {
        onPointer();
        return true;
    }
    // Other negative results carry no layer or key that could be decoded; they are passed over and
    // the wait goes on.
    if (code < 0) return true;
    // The kind lies in the upper bits and the data below it. Kind 0 is a click, with the layer in
    // bits 8 to 15 and the item in bits 0 to 7.
    switch (code & editor_aids::kKindMask) {
    case 0:
        onClick(code);
        break;
    case FCLayerViewport::kResultHover:
        onPointer();
        break;
    case FCLayerViewport::kResultKey:
        // The low byte is the virtual key. The modifiers are fetched from the view, which keeps
        // them apart from the code.
        return onKey(code & 0xFF, viewport_.getKeyModifiers());
    case FCLayerViewport::kResultCode:
        if ((code & 0xFFFF) == FCLayerViewport::kExchangeCode) onExchange();
        if ((code & 0xFFFF) == FCLayerViewport::kDragEndedCode) onDragOutEnded();
        break;
    case FCLayerViewport::kResultWheelTowards:
        // Bit 0 of a wheel code holds the direction; the kind itself is the same for both.
        onWheel((code & 1) != 0, viewport_.getKeyModifiers());
        break;
    case FCLayerViewport::kResultDrop:
        onDrop();
        break;
    default:
        break;
    }
    return true;
}

void PosEditSession::onTimeout() {
    // Key moves and wheel steps are applied at once but committed here, after a quiet second. A
    // run of ten quick wheel steps therefore ends in one commit instead of ten.
    if ((flags_ & kCommitPending) != 0) {
        system_.action352_resizeCg(target_, -1, 0, kCommitFlags, &pin_);
        flags_ &= ~kCommitPending;
    }
    // Without this reset the loop would wake up every second with nothing to do.
    waitTime_ = kWaitForever;
}

void PosEditSession::onCancel() {
    if (shiftDown()) {
        // With Shift held the right click or the space bar asks the frame window for its popup
        // menu and leaves the panels as they are.
        system_.callTolmaq(kPopupMenuRequest, 1);
        return;
    }
    // The first argument is true when the panels are hidden now, so the call asks for the opposite
    // of the present state.
    system_.action352_showInfo((flags_ & PelorinSystem::kEdPanelsHidden) != 0, flags_);
}

// ---- The pointer ----

void PosEditSession::onPointer() {
    // Pointer inputs serve two kinds of dragging: with the button held, which moves the target,
    // and a guide picked up by a click, which follows the pointer in the default case with no
    // button held.
    switch (viewport_.getDragPhase()) {
    case FCLayerViewport::kDragStarted:
        onPress();
        break;
    case FCLayerViewport::kDragMoving:
        onDrag(false);
        break;
    case FCLayerViewport::kDragEnded:
        onRelease();
        break;
    default:
        followGuides();
        break;
    }
}

void PosEditSession::onPress() {
    // An axis lock lasts for one drag; the next press starts free again.
    flags_ &= ~(kLockX | kLockY | kLockPending);
    const pf::DWORD now = pf::timeGetTime();
    pressPoint_ = viewport_.getPressPoint();
    pressed_ = false;
    if (target_.isCgTarget()) {
        // The picture's drag is reckoned from the clip rectangle, not from a layer's place on the
        // screen, which is why onDrag subtracts the pointer's movement.
        dragStart_ = system_.getClipRect();
        // The subtraction is unsigned, so it still gives the right interval when the millisecond
        // clock wraps round to 0. Holding Shift at the second press prevents the lock.
        if (havePress_ && now - lastPress_ < kAxisLockWindow && !shiftDown()) flags_ |= kLockPending;
        // The undo entry is prepared at the press, before the first step changes anything, so it
        // holds the place where the drag began.
        system_.action352_prepareUndo(target_, pictureId_, kUndoCg);
        pressed_ = true;
    } else if (target_.isCharaTarget() || target_.isDrawTarget()) {
        int layer = -1;
        // A drawn character's layer comes from its slot, an ordinary one's from the character
        // manager. If neither is found, layer stays -1.
        if (target_.isDrawTarget()) {
            if (const DrawCharacterParams* slot = system_.getDrawCharacterParams(target_.drawIndex))
                layer = slot->getCurrentLid();
        } else if (PelorinCharacterManager* manager = ed_stage::characters(system_)) {
            if (PelorinAdvCharacter* character = manager->chara(target_.charaId)) layer = character->layer();
        }
        // When the layer has no rectangle, pressed_ becomes false: the drag is ignored and no undo
        // entry is prepared.
        pressed_ = ed_stage::layerRect(system_, layer, dragStart_);
        if (pressed_) system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
    }
    lastPress_ = now;
    havePress_ = true;
    lastStep_ = now;
}

void PosEditSession::onDrag(bool final) {
    if (!pressed_) return;
    // Movement is counted from the press, not from the last step, so steps skipped by the time
    // limit lose nothing and rounding cannot add up.
    const pf::DWORD now = pf::timeGetTime();
    const FCPoint point = viewport_.getPointerPoint();
    const int dx = point.x - pressPoint_.x;
    const int dy = point.y - pressPoint_.y;
    if (target_.isCgTarget()) {
        // The last step of a drag is exempt from the limit; otherwise the picture could stop short
        // of the point where the button was released.
        if (!final && now - lastStep_ < kCgDragStep) return;
        if ((flags_ & kLockPending) != 0) {
            flags_ &= ~kLockPending;
            // The larger movement wins: dx = 40 and dy = -12 set kLockY, so the picture moves
            // sideways only. Equal movements count as sideways.
            flags_ |= std::abs(dx) >= std::abs(dy) ? kLockY : kLockX;
        }
        // The clip is a window onto the picture, so it moves against the pointer: with a start at
        // 100, dragging 30 to the right gives 70 and the picture appears to follow the hand.
        const int x = (flags_ & kLockX) != 0 ? static_cast<int>(dragStart_.getLeft())
                                             : static_cast<int>(dragStart_.getLeft()) - dx;
        const int y = (flags_ & kLockY) != 0 ? static_cast<int>(dragStart_.getTop())
                                             : static_cast<int>(dragStart_.getTop()) - dy;
        system_.action352_moveCg(target_, x, y, final ? kCgDragEnd : PelorinSystem::kEdClipAbsolute);
        lastStep_ = now;
        if (!final) system_.action352_info(target_, pictureId_, nullptr, -1);
        return;
    }
    if (!final && now - lastStep_ < kCharaDragStep) return;
    // Characters follow the pointer sideways only; kKeep leaves the vertical place alone. Their
    // rectangle is a place on the screen, so dx is added here where the picture's branch subtracts
    // it.
    const int moved = system_.action352_moveChara(target_, static_cast<int>(dragStart_.getLeft()) + dx, kKeep,
                                                  PelorinSystem::kEdMoveAbsolute | PelorinSystem::kEdMoveAttention);
    lastStep_ = now;
    if (moved > 0 && !final) system_.action352_info(target_, pictureId_, nullptr, -1);
}

void PosEditSession::onRelease() {
    if (pressed_) {
        // Applies the final position before the notification, which must report the place where
        // the target ended up.
        onDrag(true);
        system_.action352_updateNotify(target_, pictureId_);
        if (target_.isCgTarget()) pin_.clear();
    }
    pressed_ = false;
}

void PosEditSession::followGuides() {
    if ((flags_ & (kDragGuideH | kDragGuideV)) == 0) return;
    const FCPoint point = viewport_.getPointerPoint();
    const int width = viewport_.getClientWidth();
    const int height = viewport_.getClientHeight();
    if ((flags_ & kDragGuideH) != 0) {
        // The clamp keeps y + kGuideCross within 0 to height - 1, so the guide cannot be lost
        // outside the view, while its layer may stick out by up to kGuideCross.
        const int y = std::clamp(guideStart_.y + point.y - pickPoint_.y, -kGuideCross, height - 1 - kGuideCross);
        viewport_.moveLayer(kGuideH, 0, y, nullptr);
    }
    if ((flags_ & kDragGuideV) != 0) {
        const int x = std::clamp(guideStart_.x + point.x - pickPoint_.x, -kGuideCross, width - 1 - kGuideCross);
        viewport_.moveLayer(kGuideV, x, 0, nullptr);
    }
    pin_.clear();
}

// ---- Clicks ----

void PosEditSession::onClick(int code) {
    // Example: code 0x1205 is item 5 on layer 18 (0x12). The shift binds tighter than the mask.
    const int layer = code >> 8 & 0xFF;
    const int item = code & 0xFF;
    // The panel's buttons come first, so they work while a guide is being carried and when Shift
    // is held. Item 0 is the panel's bare surface and falls through to the tests below.
    if (layer == kPanel && item > 0) {
        onButton(item);
        return;
    }
    if (shiftDown()) {
        system_.action352_createThumbnailWindow();
        return;
    }
    // While a guide is carried, a click on any layer puts it down; otherwise the click must hit
    // one of the guides. Hidden guides never take a click.
    if (guidesShown() && ((flags_ & (kDragGuideH | kDragGuideV)) != 0 || layer == kGuideH || layer == kGuideV)) {
        pickOrDropGuide(layer);
        return;
    }
    select(layer);
}

void PosEditSession::pickOrDropGuide(int layer) {
    if ((flags_ & (kDragGuideH | kDragGuideV)) != 0) {
        // Both bits go together, so two guides picked up at the cross are also put down together.
        flags_ &= ~(kDragGuideH | kDragGuideV);
        if (system_.isEdZoomSnap()) system_.action352_zoomSnap(PelorinSystem::kEdZoomRecentre);
        return;
    }
    const FCPoint point = viewport_.getPointerPoint();
    FCRect horizontal;
    FCRect vertical;
    ed_stage::layerRect(system_, kGuideH, horizontal);
    ed_stage::layerRect(system_, kGuideV, vertical);
    // At the cross both guides are picked up.
    if (layer == kGuideH || horizontal.containsPoint(point)) flags_ |= kDragGuideH;
    if (layer == kGuideV || vertical.containsPoint(point)) flags_ |= kDragGuideV;
    pickPoint_ = point;
    // Places are kept as they were at the pick-up, and followGuides adds the pointer's whole
    // movement since then.
    guideStart_ = FCPoint(static_cast<int>(vertical.getLeft()), static_cast<int>(horizontal.getTop()));
}

void PosEditSession::select(int layer) {
    if (isCharaLayer(layer)) {
        FCLock hold(viewport_.getViewportLock());
        // A disabled button is the chosen one, see chooseMask. With the black mask chosen, a click
        // on a character selects the picture instead.
        const bool maskBlackChosen =
            viewport_.isLayerInUse(kPanel) && !viewport_.getLayer(kPanel)->isSelectItemEnabled(kButtonMaskBlack);
        if (maskBlackChosen) {
            selectCg();
            return;
        }
    }
    if (layer == kPanel) return;
    if (isCharaLayer(layer)) {
        PelorinCharacterManager* manager = ed_stage::characters(system_);
        int i = 0;
        for (PelorinAdvCharacter* c = manager != nullptr ? manager->initEnterIte(i) : nullptr; c != nullptr;
             c = manager->nextEnterIte(i)) {
            if (c->layer() != layer) continue;
            // A click on the character already selected stops here, so it does not reset the undo
            // kind or redraw the frame.
            if (target_.isChara(c->id(), c->getBid(), c->getFid(), -1)) return;
            target_.cgId = -1;
            target_.charaId = c->id();
            target_.bodyId = c->getBid();
            target_.faceId = c->getFid();
            target_.position = c->nowPosition();
            target_.drawIndex = -1;
            selected();
            return;
        }
        return;
    }
    // Drawn characters have no entry in the character manager's list; they are found through their
    // slots.
    if (layer >= kFirstDrawLayer && layer <= kLastDrawLayer) {
        for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
            const DrawCharacterParams* slot = system_.getDrawCharacterParams(i);
            // A slot has two layers, and a click on either one selects it.
            if (slot == nullptr || (slot->lid0 != layer && slot->lid1 != layer)) continue;
            if (target_.isChara(slot->character, slot->body, slot->face, i)) return;
            target_.cgId = -1;
            target_.charaId = slot->character;
            target_.bodyId = slot->body;
            target_.faceId = slot->face;
            target_.position = slot->pos;
            target_.drawIndex = i;
            selected();
            return;
        }
        return;
    }
    // Layer 0 stands for the picture. Layers that none of the tests above names leave the target
    // as it is.
    if (layer <= 0) selectCg();
}

void PosEditSession::selectCg() {
    if (target_.isCg(pictureId_) || pictureId_ < 0) return;
    target_.cgId = pictureId_;
    target_.charaId = -1;
    target_.drawIndex = -1;
    selected();
}

void PosEditSession::selected() {
    // Without the reset, a move of the new target could be taken for a continuation of the same
    // kind of move on the old one.
    system_.resetUndoKind();
    system_.action352_changeTarget(target_, kFrame, nullptr, nullptr);
    system_.action352_info(target_, pictureId_, nullptr, -1);
}

// ---- Keys and the wheel ----

bool PosEditSession::onKey(int key, int modifiers) {
    const bool shift = (modifiers & LayerViewportHost::kInputShift) != 0;
    const bool ctrl = (modifiers & LayerViewportHost::kInputCtrl) != 0;
    // Arrow keys move by 1, with Shift by 10; the same step serves the target, the guides and the
    // centre line.
    const int step = shift ? kShiftStep : kStep;
    switch (key) {
    case pf::VK_ESCAPE:
        return false;
    case pf::VK_SPACE:
        onCancel();
        break;
    case pf::VK_LEFT:
    case 'A':
        onArrow(-step, 0, ctrl);
        break;
    case pf::VK_RIGHT:
    case 'D':
        onArrow(step, 0, ctrl);
        break;
    case pf::VK_UP:
    case 'W':
        onArrow(0, -step, ctrl);
        break;
    case pf::VK_DOWN:
    case 'S':
        onArrow(0, step, ctrl);
        break;
    case pf::VK_DELETE:
        onButton(kButtonDelete);
        break;
    case 'G':
        showGuides(!guidesShown());
        break;
    case 'I': {
        // A reference into the system's own state, so the assignments below take effect directly
        // and action352_zoomSnap finds the new values.
        PelorinSystem::EdZoomSnap& z = system_.edZoomSnap();
        if (system_.isEdZoomSnap() && (z.zoom != kZoomDefault || z.base != kBaseDefault)) {
            z.zoom = kZoomDefault;
            z.base = kBaseDefault;
            system_.action352_zoomSnap(0);
        }
        break;
    }
    case 'L':
        // The existence of the centre line's layer is the mode itself; no flag is kept beside it.
        // Creating or releasing the layer switches the mode.
        if (correctionMode()) {
            if (system_.view() != nullptr) system_.view()->releaseLayer(kCentreLine, true);
            explain(FCString());
        } else {
            makeCentreLine();
            centreOffset_ = 0;
        }
        break;
    case 'X':
        if (system_.isShowMessageWindow())
            system_.leaveMessage(false, kMessageWindowTime);
        else
            system_.enterMessage(kMessageWindowTime, 0, PelorinSystem::kMessageFadeSlot);
        break;
    case 'Z':
        if (system_.isEdZoomSnap()) {
            if (system_.view() != nullptr && viewport_.isLayerInUse(kZoomView)) system_.view()->releaseLayer(kZoomView, true);
            system_.setEdZoomSnap(false);
            system_.sendEdPos(pictureId_);
        } else {
            system_.action352_zoomSnap(PelorinSystem::kEdZoomShow);
        }
        break;
    case kKeyF11:
        onF11(shift);
        break;
    default:
        break;
    }
    return true;
}

void PosEditSession::onArrow(int dx, int dy, bool ctrl) {
    // Arrow keys are offered in a fixed order: to the centre line in the correction mode, with
    // Ctrl to the guides if they are shown, and then to the target. With hidden guides, Ctrl makes
    // no difference.
    if (correctionMode()) {
        if (dx == 0) return;
        FCRect line;
        ed_stage::layerRect(system_, kCentreLine, line);
        viewport_.moveLayer(kCentreLine, static_cast<int>(line.getLeft()) + dx, 0, nullptr);
        showCorrection();
        return;
    }
    if (ctrl && guidesShown()) {
        // A sideways key moves the vertical guide and an up or down key the horizontal one, since
        // the caller sets just one of dx and dy. Unlike followGuides, this does not clamp.
        const int lid = dx != 0 ? kGuideV : kGuideH;
        FCRect guide;
        ed_stage::layerRect(system_, lid, guide);
        viewport_.moveLayer(lid, static_cast<int>(guide.getLeft()) + dx, static_cast<int>(guide.getTop()) + dy,
                            nullptr);
        pin_.clear();
        return;
    }
    // Stays -1 when nothing is selected, and moved() then neither notifies nor starts the commit
    // wait.
    int result = -1;
    if (target_.isCgTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoCg);
        result = system_.action352_moveCg(target_, dx, dy, 0);
        pin_.clear();
    } else if (target_.isCharaTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
        result = system_.action352_moveChara(target_, dx, dy,
                                             PelorinSystem::kEdMoveFraction | PelorinSystem::kEdMoveAttention);
    } else if (target_.isDrawTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
        result = system_.action352_moveChara(target_, dx, dy, PelorinSystem::kEdMoveAttention);
    }
    moved(result);
}

void PosEditSession::moved(int result) {
    // Zero and negative results mean that nothing moved, so a key pressed at the limit does not
    // put off a pending commit.
    if (result <= 0) return;
    system_.action352_updateNotify(target_, pictureId_);
    flags_ |= kCommitPending;
    waitTime_ = kCommitWait;
}

void PosEditSession::onF11(bool shift) {
    if (correctionMode()) {
        viewport_.moveLayer(kCentreLine, viewport_.getClientWidth() / 2 - kCentreWidth / 2, 0, nullptr);
        showCorrection();
        return;
    }
    if (target_.isCharaTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
        // With Shift x is set to 0 as a fraction; without it x is kept. The vertical coordinate is
        // set to 0 in both cases, while a drawn character below keeps its own.
        const int x = shift ? 0 : kKeep;
        const unsigned long flags = PelorinSystem::kEdMoveAbsolute | PelorinSystem::kEdMoveAttention |
                                    (shift ? PelorinSystem::kEdMoveFraction : 0);
        if (system_.action352_moveChara(target_, x, 0, flags) > 0) system_.action352_updateNotify(target_, pictureId_);
    } else if (target_.isDrawTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
        const unsigned long flags =
            PelorinSystem::kEdMoveAbsolute | PelorinSystem::kEdMoveDrawPlace | PelorinSystem::kEdMoveAttention;
        if (system_.action352_moveChara(target_, shift ? 0 : kKeep, kKeep, flags) > 0)
            system_.action352_updateNotify(target_, pictureId_);
    } else if (target_.isCgTarget()) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoCg);
        // The same resize as button 15, type 0, committed at once.
        system_.action352_resizeCg(target_, 0, 0, PelorinSystem::kEdResizeCommit, &pin_);
    }
}

void PosEditSession::onWheel(bool up, int modifiers) {
    const bool shift = (modifiers & LayerViewportHost::kInputShift) != 0;
    const bool ctrl = (modifiers & LayerViewportHost::kInputCtrl) != 0;
    // While the zoom view is open it takes the wheel, and the target's size or body is not
    // changed.
    if (system_.isEdZoomSnap()) {
        PelorinSystem::EdZoomSnap& z = system_.edZoomSnap();
        const int zoom = z.zoom;
        const int base = z.base;
        // With Shift the wheel moves the base, which stops at 0 from below; otherwise the zoom,
        // which stops at 1. From zoom 2 a step down would give 0 and is held at 1.
        if (shift)
            z.base = std::min(z.base + (up ? kZoomStep : -kZoomStep), 0);
        else
            z.zoom = std::max(z.zoom + (up ? kZoomStep : -kZoomStep), 1);
        // At a limit nothing changes, and the view is not drawn again.
        if (z.zoom != zoom || z.base != base) system_.action352_zoomSnap(0);
        return;
    }
    PelorinCharacterManager* manager = ed_stage::characters(system_);
    if (target_.isCharaTarget() || target_.isDrawTarget()) {
        PelorinAdvCharacter* character = manager != nullptr ? manager->chara(target_.charaId) : nullptr;
        if (character == nullptr) return;
        system_.action352_prepareUndo(target_, pictureId_, kUndoChara);
        const int body = character->getNextBlockBody(target_.bodyId, up ? 1 : -1);
        // The next body may not exist, or may be the present one when there is no other; the
        // character is then left alone.
        if (!character->isValidBodyId(body) || body == target_.bodyId) return;
        // A face number belongs to its body. If the new body lacks the present face, face 0 is
        // taken.
        const int face = character->isValidFaceId(body, target_.faceId) ? target_.faceId : 0;
        if (target_.isDrawTarget()) {
            const DrawCharacterParams* slot = system_.getDrawCharacterParams(target_.drawIndex);
            if (slot == nullptr) return;
            UxEdPosChara entry;
            entry.init(target_.drawIndex, target_.charaId, body, face, slot->pos);
            // init() takes the slot's position number but not its coordinates, which are copied by
            // hand so that the character changes body in place.
            entry.x1 = slot->x;
            entry.y1 = slot->y;
            system_.action352_enterDrawChara(target_, entry, kBodyChangeTime);
        } else {
            system_.action352_enterChara(target_, target_.charaId, body, face, target_.position, kBodyChangeTime, -1);
        }
        system_.action352_attention(kFrame, target_, 0);
        system_.action352_updateNotify(target_, pictureId_);
        return;
    }
    if (!target_.isCgTarget()) return;
    system_.action352_prepareUndo(target_, pictureId_, kUndoCg);
    int step = shift ? kWheelFineStep : kWheelStep;
    if (ctrl) {
        const int width = static_cast<int>(system_.getClipRect().getWidth());
        // The step is the distance up to the next multiple of 128: at width 1000 the remainder is
        // 104 and the step 24, which leads to 1024. On a multiple the step is the full 128.
        step = width % kWheelCoarse == 0 ? kWheelCoarse : kWheelCoarse - width % kWheelCoarse;
    }
    // No commit flag is passed, so this is a provisional size; onTimeout commits it once the wheel
    // has rested for a second.
    system_.action352_resizeCg(target_, 3, up ? step : -step, 0, &pin_);
    flags_ |= kCommitPending;
    waitTime_ = kCommitWait;
}

// ---- Buttons ----

void PosEditSession::onButton(int id) {
    for (const ResizeButton& entry : kResizeButtons) {
        if (entry.id != id) continue;
        // Shift matters for buttons 14 and 16 alone, the two with screenSteps set.
        const unsigned long steps = entry.screenSteps && shiftDown() ? PelorinSystem::kEdResizeScreenSteps : 0;
        system_.action352_resizeCg(target_, entry.type, 0, PelorinSystem::kEdResizeCommit | steps, &pin_);
        return;
    }
    switch (id) {
    case kButtonThumbnail:
        system_.action352_createThumbnailWindow();
        break;
    case kButtonCgFolder: {
        FCString folder;
        // A numbered picture opens the folder its own file lies in; for a lower number, including
        // -1 for none, the event folder is used.
        if (pictureId_ >= UxAdvSystem::kFirstPicture) {
            FCString file;
            system_.createCgFilename(file, pictureId_);
            const std::string name = file.getText();
            const std::size_t cut = name.find_last_of('\\');
            // The folder keeps its closing backslash. A name with no backslash gives an empty
            // folder.
            folder = name.substr(0, cut == std::string::npos ? 0 : cut + 1).c_str();
        } else {
            system_.getFolder(UxAdvSystem::kFolderEvent, folder, pictureId_, 0);
        }
        system_.action352_openFolder(folder.getText());
        break;
    }
    case 17:
    case 19: {
        FCString folder;
        // With no character selected both ids go in as -1, because the target's body number may
        // still be left from an earlier selection.
        const bool chara = target_.charaId >= 0;
        system_.getFolder(UxAdvSystem::kFolderCharacter, folder, chara ? target_.charaId : -1,
                          chara ? target_.bodyId : -1);
        system_.action352_openFolder(folder.getText());
        break;
    }
    case kButtonDelete:
        // The target is set up afresh only after a successful deletion, since it still names the
        // character that is gone.
        if (system_.action352_deleteChara(target_, pictureId_)) system_.action352_initTarget(target_, pictureId_, nullptr, nullptr);
        break;
    case kButtonFace:
        system_.action352_info(target_, pictureId_, kFaceChangeMissing, kWarningColour);
        break;
    case kButtonMaskBlack:
    case kButtonMaskHalf:
        // The old clipper goes first, so that changing from one mask to the other does not leave
        // two in place.
        system_.action352_destroyClipper();
        system_.action352_createClipper(id == kButtonMaskBlack ? kMaskBlack : kMaskHalf);
        chooseMask(id);
        break;
    case kButtonMaskNone:
        system_.action352_destroyClipper();
        chooseMask(id);
        break;
    case kButtonSave:
        system_.action352_saveScene(target_, pictureId_);
        break;
    case kButtonOpen:
        system_.action352_loadScene(target_, pictureId_);
        break;
    case kPosButtonUndo:
    case kPosButtonRedo:
        // Undo and redo return the picture number that belongs to the restored state. It must be
        // stored before the notification below, which passes it on.
        pictureId_ = id == kPosButtonUndo ? system_.action352_undoEdPos(target_, pictureId_)
                                       : system_.action352_redoEdPos(target_, pictureId_);
        system_.action352_changeTarget(target_, kFrame, nullptr, nullptr);
        system_.action352_updateNotify(target_, pictureId_);
        break;
    case kButtonGuides:
        // The switch has its new state by the time the click arrives, so the state is read here
        // and not flipped again.
        showGuides(guideButton_ != nullptr && guideButton_->getState() != 0);
        break;
    default:
        break;
    }
}

// ---- Files dropped, texts from the editor program ----

void PosEditSession::onDrop() {
    std::vector<std::string> paths;
    {
        // Names are copied out and the list emptied under the input lock. The files are handled
        // after it is released, as that can take long or open a message box.
        FCLock hold(viewport_.input().getLock());
        FCXListIterator<FCString> walk(&viewport_.getDroppedNames());
        while (const FCString* name = walk.next()) paths.emplace_back(name->getText());
        viewport_.clearDroppedNames();
    }
    // Only with an editor program, which sends the files.
    if (editor_ == nullptr) return;
    // Shared by all files of one drop, so dropping twenty unsuitable files brings up one warning.
    bool warned = false;
    for (const std::string& path : paths) dropFile(path, warned);
}

void PosEditSession::dropFile(const std::string& path, bool& warned) {
    FCString userFolder;
    system_.getFolder(UxAdvSystem::kFolderUserData, userFolder, 0, 0);
    FCString resources(kResourceFolder);
    const std::string scenes = gameFolder(userFolder) + kSceneFolder;
    const std::string pictures = gameFolder(resources);
    // The folder is in upper case as well, so the comparison ignores case. The file calls below
    // still get the path as it was dropped.
    const std::string name = upper(path);
    if (startsWith(name, pictures + "EV\\")) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoEntry);
        const int id = fileTitleNumber(path);
        const FCRect clip = system_.getClipRect();
        // With Shift held the new picture takes over the present clip rectangle. Otherwise, or
        // when that is empty, four zeros are passed.
        const bool overClip = shiftDown() && !clip.isEmpty();
        pictureId_ = system_.action352_enterCg(target_, id, overClip ? static_cast<int>(clip.getLeft()) : 0,
                                               overClip ? static_cast<int>(clip.getTop()) : 0,
                                               overClip ? static_cast<int>(clip.getWidth()) : 0,
                                               overClip ? static_cast<int>(clip.getHeight()) : 0);
        pin_.clear();
    } else if (startsWith(name, pictures + "CH\\")) {
        system_.action352_prepareUndo(target_, pictureId_, kUndoEntry);
        const int n = fileTitleNumber(path);
        // File 120034.gyu enters character 120034 / 10000 = 12 with body 120034 % 10000 = 34 and
        // face 0, at no given position.
        system_.action352_enterChara(target_, n / kCharaNumberBase, n % kCharaNumberBase, 0, EdTarget::kNoPosition,
                                     kBodyChangeTime, -1);
    } else if (startsWith(name, pictures + "SY\\")) {
        // Files from this folder are passed over without a warning.
        return;
    } else if (startsWith(name, scenes)) {
        system_.action352_enterScene(path.c_str(), target_, pictureId_, nullptr, nullptr);
        return;
    } else {
        // A file from any other place is tried as a scene first; the warning comes only when that
        // fails, and once per drop.
        if (!system_.action352_enterScene(path.c_str(), target_, pictureId_, nullptr, nullptr) && !warned) {
            pf::MessageBoxA(viewport_.getDisplayHwnd(), kPosDropOutsideWarning, editor_aids::kWarningCaption,
                            pf::MB_OK | pf::MB_ICONWARNING);
            warned = true;
        }
        return;
    }
    // Reached for event and character pictures alone, as the other branches return before it.
    system_.action352_attention(kFrame, target_, 0);
    system_.action352_check(target_, nullptr, nullptr);
    system_.action352_updateNotify(target_, pictureId_);
}

void PosEditSession::onExchange() {
    // An exchange code with any other value is passed over.
    if (viewport_.getLastCodeValue() != 1) return;
    FCUlvex* owner = system_.scenarioPtr()->getOwner();
    if (owner == nullptr) return;
    const FCString text = owner->getEditorText();
    // The entry must be prepared before setEdPos replaces the layout, so that the text can be
    // undone as one step.
    system_.action352_prepareUndo(target_, pictureId_, kUndoEntry);
    pictureId_ = system_.setEdPos(0x3, text.getText(), pictureId_);
    system_.action352_info(target_, pictureId_, nullptr, -1);
}

void PosEditSession::onDragOutEnded() {
    const pf::HWND target = editor_aids::dragOutTarget(system_, viewport_);
    const pf::DWORD ticks = pf::timeGetTime();
    pf::LRESULT answer = 0;
    if (target != nullptr) answer = editor_aids::sendLocalText(target, dragText_, ticks);
    // Dragging the thumbnail hid the game's window, so it is shown again here, whether or not the
    // drag ended on a window that takes the text.
    if (const pf::HWND top = pf::GetAncestor(viewport_.getHwnd(), pf::GA_ROOT)) pf::ShowWindow(top, pf::SW_SHOWNA);
    // The receiver asks for the layout through its answer to the first text. Any other answer ends
    // the exchange, and the clipboard is not touched.
    if (answer != editor_aids::kWantsMore) return;
    FCString text;
    system_.getEdPos(text, pictureId_);
    editor_aids::putTextOnClipboard(editor_aids::kLayoutTextFormat, text.getText());
    // SendMessage returns once the receiver has handled the message, so the layout text stays on
    // the clipboard until it has been read. With a posted message the call below could come too
    // early.
    pf::SendMessageA(target, editor_aids::kSecondTextMessage, 0, 0);
    editor_aids::putOnClipboard(0, nullptr, 0);
}

}  // namespace

int PelorinSystem::action352(ActionParams* params) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return kActionNothing;
    // A call without parameters is allowed: the drag text is then empty and the holder null. The
    // session lives on the stack, so returning from here takes down the whole editor screen.
    PosEditSession session(*this, *viewport, params != nullptr ? params->s0 : nullptr,
                           params != nullptr ? params->holder : nullptr);
    session.run();
    return kActionNothing;
}

void PelorinSystem::setEdViewer(const FCString& path, const FCString& argumentTemplate) {
    // Stored in the system and not in the session, so both texts outlast the editor's loop.
    editor_.viewerPath = path;
    editor_.viewerTemplate = argumentTemplate;
}
