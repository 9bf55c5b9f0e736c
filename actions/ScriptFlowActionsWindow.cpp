// The actions that change how messages are shown: the text margins, the
// font override, the window's transparency, overlay picture, line-break
// rules and style, the click-wait mark, the history colours, automatic
// links and the message colours.
#include "actions/ScriptFlowActions.h"

#include <initializer_list>
#include <utility>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/UxPrintableChar.h"

namespace {

constexpr int kWindowActionDone = PelorinSystem::kActionNothing;
// The caller's context bit of the load and configuration screens: a style
// or font chosen there is only remembered, the window redrawn later.
constexpr int kWindowOnlyRemember = 0x8;
// The local system register that remembers a chosen style whose window has
// no alias.
constexpr int kStyleLocalRegister = 9;

// ---- Transparency (254) ----

// The sources of the value.
constexpr int kFadeFromValue = 0;
constexpr int kFadeFromControl = 1;
constexpr int kFadeFromLowWord = 2;
constexpr int kFadeFromSelectItem = 4;
// The target meaning the window's transparency as a whole.
constexpr int kFadeWholeWindow = -2;
// The flag word: fade now, the conversion, also the window's transparency,
// the control and the form its slider is given the result in.
constexpr int kFadeNow = 0x1;
constexpr int kFadeConversionShift = 4;
constexpr int kFadeConversionBits = 0xF;
constexpr int kFadeInvertedPercent = 2;
constexpr int kFadeAlsoWindow = 0x8000;
constexpr int kFadeControlShift = 16;
constexpr int kFadeControlBits = 0x3F;
constexpr int kFadeFeedbackShift = 22;
constexpr int kFadeFeedbackBits = 0x3;
constexpr int kFadeFeedbackValue = 1;
constexpr int kFadeFeedbackPercent = 2;
// Full scale and the value a missing slider or item gives.
constexpr int kFadeFull = 255;
// The fade level of a shown layer and of a window when none is defined.
constexpr int kFadeFullLevel = 16;
// The message window's layer, and the scheduler's fade slot that fades at
// once.
constexpr int kFadeWindowLayer = 138;
constexpr int kFadeAtOnceSlot = 7;
constexpr int kFadeControls = 16;
constexpr int kFadeLayers = 224;

// ---- Line-break rules (264) ----

constexpr int kRuleMarks = 0x1;
constexpr int kRuleUserCharacters = 0x2;
constexpr int kRuleLetters = 0x4;
constexpr int kRuleDigits = 0x8;
constexpr int kRuleQuotes = 0x10;
constexpr int kRuleLineEnd = 0x10000;
// The code page under which F040 to F0A8 are the game font's own
// characters.
constexpr pf::UINT kRuleUserCodePage = 932;
constexpr char kRuleLetterText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kRuleDigitText[] = "0123456789";
// The four quotation marks "'”’ in code page 932, as the marks are.
constexpr char kRuleQuoteText[] = "\"'\x81\x68\x81\x66";

// ---- Links and colours (347, 349) ----

constexpr int kLinkTable = 0;
constexpr int kLinkSwitch = 1;
constexpr int kLinkSection = 2;
constexpr int kLinkOff = 1;
constexpr int kLinkFirstSection = -1;
constexpr int kLinkLastSection = 7;
constexpr int kColourNumberSet = 0;
constexpr int kColourNumberGet = 1;
constexpr int kColourSections = 2;
constexpr int kColourVoiced = 1;
constexpr int kColourNumberBits = 0x7;
constexpr int kColourSectionEntries = 8;
constexpr pf::ULONG kNoHistoryColour = 0xFFFFFFFF;

bool isNoWindowText(const char* text) { return text == nullptr || *text == '\0' || FCString(text) == "*"; }

// 0xRRGGBB as the system's colour value 0x00BBGGRR; -1 stays the default.
pf::ULONG windowColour(pf::ULONG rgb) {
    return rgb == kNoHistoryColour ? kNoHistoryColour : PelorinPrintManager::exchangeRedBlue(rgb);
}

FCLayerViewport* windowViewport(PelorinSystem& s) {
    scobjLayerViewport* view = s.view();
    return view != nullptr ? view->getViewport() : nullptr;
}

bool isWindowLayerInUse(PelorinSystem& s, int layer) {
    FCLayerViewport* viewport = windowViewport(s);
    if (viewport == nullptr || layer < 0 || layer >= kFadeLayers) return false;
    FCLock hold(viewport->getViewportLock());
    return viewport->isLayerInUse(layer);
}

// The layers in use of the pairs faded to their levels at once; nothing
// when none is.
void fadeWindowLayersAtOnce(PelorinSystem& s, std::initializer_list<std::pair<int, int>> pairs) {
    int layers[2] = {-1, -1};
    int levels[2] = {0, 0};
    int n = 0;
    for (const auto& [layer, level] : pairs) {
        if (n < 2 && isWindowLayerInUse(s, layer)) {
            layers[n] = layer;
            levels[n++] = level;
        }
    }
    if (n == 0) return;
    s.asyncSubsystem().tmFadeEngine(kFadeAtOnceSlot, 0, layers[0], levels[0], layers[1], levels[1], -1, 0, -1, 0);
}

UxLocalCtrl* windowControls(PelorinSystem& s) { return dynamic_cast<UxLocalCtrl*>(s.localCtrlObject()); }

// The value of the source; negative stands for none (a control that is no
// slider, an item without value).
int fadeSourceValue(PelorinSystem& s, const PelorinActionParams& p, bool wholeWindow) {
    switch (p.p0) {
    case kFadeFromControl: {
        UxLocalCtrl* controls = windowControls(s);
        return controls != nullptr ? controls->getSliderValue(p.p1) : -1;
    }
    case kFadeFromLowWord:
        return wholeWindow ? p.p1 & 0xFFFF : p.p1;
    case kFadeFromSelectItem: {
        FCLayerViewport* viewport = windowViewport(s);
        return viewport != nullptr ? viewport->getSelectItemValue(s.cmdLid2lid(p.p1 >> 16), p.p1 & 0xFFFF) : -1;
    }
    default:
        return p.p1;
    }
}

// The source's value converted by bits 4-7 of the flag word; a slider or
// item that gives a negative value stands for opaque.
int fadeValue(PelorinSystem& s, const PelorinActionParams& p, bool wholeWindow) {
    const int raw = fadeSourceValue(s, p, wholeWindow);
    if (raw < 0 && (p.p0 == kFadeFromControl || p.p0 == kFadeFromSelectItem)) return kFadeFull;
    const int conversion = (p.p3 >> kFadeConversionShift) & kFadeConversionBits;
    if (conversion == 0) return raw;
    return applyPercent(raw, kFadeFull, conversion == kFadeInvertedPercent);
}

// The slider of control index, when it is one, moved to the value.
void moveWindowSlider(PelorinSystem& s, int index, int value) {
    if (index < 0 || index >= kFadeControls) return;
    if (UxLocalCtrl* controls = windowControls(s)) controls->setSliderValue(index, value, true);
}

void fadeWholeWindow(PelorinSystem& s, const PelorinActionParams& p) {
    const int value = fadeValue(s, p, true);
    s.setWinFade(value);
    if (p.p0 == kFadeFromLowWord) moveWindowSlider(s, p.p1 >> 16, value);
    if (p.p0 == kFadeFromSelectItem) {
        const int feedback = (p.p3 >> kFadeFeedbackShift) & kFadeFeedbackBits;
        const int control = (p.p3 >> kFadeControlShift) & kFadeControlBits;
        if (feedback != 0)
            moveWindowSlider(s, control,
                             feedback == kFadeFeedbackValue
                                 ? value
                                 : calcPercent(value, kFadeFull, feedback != kFadeFeedbackPercent));
    }
    if ((p.p3 & kFadeNow) == 0) return;
    const PelorinMessageParam* area = s.currentMessageArea();
    if (area == nullptr) return;
    const int level = static_cast<int>(area->flags() & PelorinMessageParam::kFadeMask) * s.getWinFade() / kFadeFull;
    fadeWindowLayersAtOnce(s, {{kFadeWindowLayer, level}});
}

void fadeTargetLayer(PelorinSystem& s, const PelorinActionParams& p) {
    const int target = s.cmdLid2lid(p.p2);
    const int value = fadeValue(s, p, false) & 0xFF;
    if ((p.p3 & kFadeAlsoWindow) != 0) {
        s.setWinFade(value);
        if ((p.p3 & kFadeNow) == 0) return;
        const PelorinMessageParam* area = s.currentMessageArea();
        const int windowLevel =
            area != nullptr ? static_cast<int>(area->flags() & PelorinMessageParam::kFadeMask) : kFadeFullLevel;
        const int level = windowLevel * s.getWinFade() / kFadeFull;
        fadeWindowLayersAtOnce(s, {{target, level}, {kFadeWindowLayer, level}});
    } else if ((p.p3 & kFadeNow) != 0) {
        fadeWindowLayersAtOnce(s, {{target, value * kFadeFullLevel / kFadeFull}});
    }
}

// The rule text of 264: s0, then the sets p1 chooses.
FCString lineBreakRule(const PelorinActionParams& p) {
    FCString rule(isNoWindowText(p.s0) ? "" : p.s0);
    if ((p.p1 & kRuleLineEnd) != 0) return rule;
    if ((p.p1 & kRuleMarks) != 0) rule.append(g_kinsokuMarks);
    if ((p.p1 & kRuleUserCharacters) != 0 && FCString::getCodePage() == kRuleUserCodePage)
        rule.append(g_kinsokuUserCharacters);
    if ((p.p1 & kRuleLetters) != 0) rule.append(kRuleLetterText);
    if ((p.p1 & kRuleDigits) != 0) rule.append(kRuleDigitText);
    if ((p.p1 & kRuleQuotes) != 0) rule.append(kRuleQuoteText);
    return rule;
}

bool isLinkSection(int section) { return section >= kLinkFirstSection && section <= kLinkLastSection; }

// The entries "section.colour.colour" of s0, up to the first empty one.
void setColourSections(PelorinMessageParam& area, const char* text) {
    FCString list(text != nullptr ? text : "");
    FCString entries[kColourSectionEntries];
    const int count = list.split(entries, kColourSectionEntries, ";", false, true);
    for (int i = 0; i < count && !entries[i].isEmpty(); ++i) {
        FCString numbers[3];
        entries[i].split(numbers, 3, ".", false, true);
        area.setColorSection(numbers[0].toInt(), windowColour(numbers[1].toULong()),
                             windowColour(numbers[2].toULong()));
    }
}

}  // namespace

int ScriptFlowActions::action118(PelorinSystem&, PelorinActionParams* p) {
    UxPrintableChar::setCellMargins(p->p0, p->p1, p->p2, p->p3);
    return kWindowActionDone;
}

int ScriptFlowActions::action252(PelorinSystem& s, PelorinActionParams* p) {
    s.setOverrideFontName(p->p0, p->s0);
    if ((p->flags & kWindowOnlyRemember) == 0) s.cmdSetMessageFrame2(-1, 0, -1, nullptr, true);
    return kWindowActionDone;
}

int ScriptFlowActions::action254(PelorinSystem& s, PelorinActionParams* p) {
    // Another source changes nothing.
    if (p->p0 != kFadeFromValue && p->p0 != kFadeFromControl && p->p0 != kFadeFromLowWord &&
        p->p0 != kFadeFromSelectItem)
        return kWindowActionDone;
    if (p->p2 == kFadeWholeWindow)
        fadeWholeWindow(s, *p);
    else
        fadeTargetLayer(s, *p);
    return kWindowActionDone;
}

int ScriptFlowActions::action256(PelorinSystem& s, PelorinActionParams* p) {
    PelorinMessageParam* area = s.findMessageArea(p->p0, false);
    if (area == nullptr) return kWindowActionDone;
    if (isNoWindowText(p->s0) || FCString(p->s0).toInt() == -1)
        area->clearMessageOverlay();
    else
        area->setMessageOverlay(p->s0, p->p1, p->p2);
    return kWindowActionDone;
}

int ScriptFlowActions::action264(PelorinSystem& s, PelorinActionParams* p) {
    PelorinMessageParam* area = s.findMessageArea(p->p0, false);
    if (area == nullptr) return kWindowActionDone;
    const FCString rule = lineBreakRule(*p);
    area->setKinsoku(rule.isEmpty() ? nullptr : rule.getText(), (p->p1 & kRuleLineEnd) != 0);
    return kWindowActionDone;
}

int ScriptFlowActions::action278(PelorinSystem& s, PelorinActionParams* p) {
    if (PelorinPrintManager* printer = PelorinPrintManager::of(s)) printer->setTopBaseHitMark((p->p0 & 1) != 0);
    return kWindowActionDone;
}

int ScriptFlowActions::action305(PelorinSystem& s, PelorinActionParams* p) {
    const PelorinMessageParam* area = s.findMessageArea(p->p0, false);
    if (area != nullptr && area->isAlias()) {
        FCString target(area->alias());
        s.letRegByString(target, p->p0, p->holder);
    } else {
        s.loc_sreg(kStyleLocalRegister, p->p0);
    }
    if ((p->flags & kWindowOnlyRemember) != 0) return kWindowActionDone;
    const int current = s.currentMessageAreaId();
    if (current >= p->p1 && current <= p->p2) s.cmdSetMessageFrame2(p->p0, p->p3, -1, nullptr, true);
    return kWindowActionDone;
}

int ScriptFlowActions::action314(PelorinSystem& s, PelorinActionParams* p) {
    s.setHistoryColor(windowColour(static_cast<pf::ULONG>(p->p0)), p->p1 != 0);
    return kWindowActionDone;
}

int ScriptFlowActions::action347(PelorinSystem& s, PelorinActionParams* p) {
    PelorinPrintManager* printer = PelorinPrintManager::of(s);
    if (printer == nullptr) return kWindowActionDone;
    if (p->p0 == kLinkTable) {
        FCString table(p->s0 != nullptr ? p->s0 : "");
        table.replace("\f", "\n");
        printer->createAutoLinkDB(table, false);
        printer->setDisableAutoLink(p->p1 == kLinkOff);
        if (isLinkSection(p->p2)) printer->setColorSectionForAutoLink(p->p2);
    } else if (p->p0 == kLinkSwitch) {
        printer->setDisableAutoLink(p->p1 == kLinkOff);
    } else if (p->p0 == kLinkSection && isLinkSection(p->p1)) {
        printer->setColorSectionForAutoLink(p->p1);
    }
    return kWindowActionDone;
}

int ScriptFlowActions::action349(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 == kColourNumberSet) {
        if (p->p1 == 0) s.setReadMessageColor(p->p2 & kColourNumberBits);
        if (p->p1 == kColourVoiced) s.setVSDMessageColor(p->p2 & kColourNumberBits);
    } else if (p->p0 == kColourNumberGet) {
        if (p->out != nullptr && (p->p1 == 0 || p->p1 == kColourVoiced))
            *p->out = p->p1 == 0 ? s.getReadMessageColor() : s.getVSDMessageColor();
    } else if (p->p0 == kColourSections) {
        if (PelorinMessageParam* area = s.findMessageArea(p->p1, false)) setColourSections(*area, p->s0);
    }
    return kWindowActionDone;
}
