// QUESTION and the question on its frame picture: the record read into the
// question object and a QuestionParams, the answers shown as panels on
// layers 155 and 156, the statistics of the choice.
#include <algorithm>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/TmAsyncDelta.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/FCReg.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/PelorinSystemQuestionScene.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// QUESTION's fields of variant 2 and up (one tab-separated text).
constexpr int kQuestionFields = 30;
constexpr int kQuestionFieldFlags = 1;
constexpr int kQuestionFieldTime = 2;
// First of a run with one field per answer: it ends before kQuestionFieldX at 12, which leaves
// room for nine ids. The texts run beside it from 14 to 22, so answer k has its id in 3 + k and
// its text in 14 + k.
constexpr int kQuestionFieldIds = 3;
constexpr int kQuestionFieldX = 12;
constexpr int kQuestionFieldY = 13;
constexpr int kQuestionFieldTexts = 14;
constexpr int kQuestionFieldCaption = 23;
constexpr int kQuestionFieldFrame = 24;
constexpr int kQuestionFieldStatId = 25;
constexpr int kQuestionFieldCompanion = 26;
constexpr int kQuestionFieldFadeTime = 27;
constexpr int kQuestionFieldPreset = 28;
constexpr int kQuestionFieldNoAnswer = 29;
// Variants 0 and 1: the slots.
constexpr int kQuestionSlotRightCancel = 1;
constexpr int kQuestionSlotTime = 2;
// Index into the record's ints, while the caption's 9 indexes its strings, behind the answer texts
// that start at string 0.
constexpr int kQuestionSlotIds = 3;
constexpr int kQuestionSlotX = 12;
constexpr int kQuestionSlotY = 13;
constexpr int kQuestionSlotCaption = 9;
// The default companion fade and the pause after a choice.
constexpr int kQuestionDefaultFadeTime = 250;
constexpr pf::DWORD kQuestionAfterChoice = 500;
// The select layout file: its default count of positions and the most it
// may give (one per answer).
constexpr int kQuestionLayoutDefaultNumber = 8;
constexpr int kQuestionLayoutMostNumber = PelorinSystem::kQuestionAnswers;
// Fades: the frame's own fade-in, the companion's fade-out at the end, the
// answer text's fade after the frame's delta entrance and the pause before
// it.
constexpr int kQuestionFadeIn = 250;
constexpr int kQuestionCompanionOutTime = 250;
constexpr int kQuestionDeltaTextFade = 500;
constexpr int kQuestionDeltaPause = 300;
constexpr int kQuestionFullLevel = 16;
// Layer 156's colour 0 (the transparent green) and its draw mode.
constexpr int kQuestionKeyRed = 0;
constexpr int kQuestionKeyGreen = 255;
constexpr int kQuestionKeyBlue = 0;
// An answer id shown but never chosen.
constexpr int kQuestionShowOnlyId = 255;

bool questionIsBlank(char c) { return c == ' ' || c == '\t'; }

// The text after leading blanks and tabs.
const char* questionSkipBlanks(const char* p) {
    while (*p != '\0' && questionIsBlank(*p)) ++p;
    return p;
}

// The select layout's item split at ",": blanks and tabs before a field
// skipped, a run of commas one separator, nothing trimmed from the end.
int questionSplitLayout(const char* text, FCString* fields, int count) {
    // Only commas that touch make one separator: "1,,2" gives two fields, but "1, ,2" gives three
    // with the middle one empty. A comma at the end adds a last empty field, and an empty text
    // still counts as one field.
    int n = 0;
    const char* p = text;
    while (n < count) {
        p = questionSkipBlanks(p);
        const char* end = p;
        while (*end != '\0' && *end != ',') ++end;
        fields[n] = "";
        fields[n++].append(p, static_cast<int>(end - p));
        if (*end == '\0') break;
        while (*end == ',') ++end;
        p = end;
    }
    return n;
}

// The frame picture's name with the extension ".dlt".
FCString questionDeltaName(const FCString& frame) {
    const char* text = frame.getText();
    const char* dot = nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '.') dot = p;
        // A dot before a folder separator belongs to the folder's name. "art.v\frame" therefore
        // becomes "art.v\frame.dlt", while "art\frame.bmp" becomes "art\frame.dlt".
        if (*p == '\\' || *p == '/') dot = nullptr;
    }
    FCString name;
    name.append(text, dot != nullptr ? static_cast<int>(dot - text) : frame.getLength());
    name.append(".dlt");
    return name;
}

}  // namespace

void PelorinSystem::cmdQuestion(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    cmdQuestionEngine(record, holder);
}

void PelorinSystem::initQuestion(const char* caption) {
    if (questions_.question == nullptr) return;
    questions_.question->init(caption, nullptr);
    questions_.question->initPrintArea("hit");
}

void PelorinSystem::prepareQuestion(int id, const char* text) {
    if (questions_.question != nullptr) questions_.question->addAnswer(id, text);
}

// Items count from 1 here but from 0 in the file, so item 1 reads "item.0". Without a layout file
// the frame becomes "*"; with a file that lacks the item, the caller's frame stays. Both cases
// leave x and y at 0 and positions empty.
void PelorinSystem::questionLayout(int item, int& x, int& y, FCString& frame, std::vector<FCPoint>& positions) {
    x = 0;
    y = 0;
    positions.clear();
    if (!FCFileUty::exists(kSelectLayout)) {
        frame = "*";
        return;
    }
    UxZpw layout;
    layout.load(kSelectLayout);
    int number = kQuestionLayoutDefaultNumber;
    layout.getInt(number, "maxNumber");
    // Keeps the field count computed below at 3 or more and the positions at no more than one per
    // answer.
    number = std::clamp(number, 0, kQuestionLayoutMostNumber);
    FCString key("item.");
    key.appendLong(item - 1);
    FCString value;
    if (!layout.get(value, key.getText())) return;
    // An item holds x, y and the frame picture, then one pair of numbers per position; a number of
    // 8 makes 19 fields.
    std::vector<FCString> fields(static_cast<std::size_t>(2 * number + 3));
    const int count = questionSplitLayout(value.getText(), fields.data(), static_cast<int>(fields.size()));
    if (count > 0) x = fields[0].toInt();
    if (count > 1) y = fields[1].toInt();
    if (count > 2) frame = fields[2];
    for (int k = 0; k < number; ++k) {
        const int at = 3 + 2 * k;
        // Half a pair is dropped. With 6 fields the first position takes fields 3 and 4, and field
        // 5, which has no partner, ends the loop.
        if (at + 1 >= count) break;
        positions.emplace_back(fields[static_cast<std::size_t>(at)].toInt(),
                               fields[static_cast<std::size_t>(at + 1)].toInt());
    }
}

// Brings both record forms down to one QuestionParams plus the answers held by the shared question
// object. The result goes into register target on every normal return: the no-answer value when
// nothing can be asked, the preset when it is among the answers, otherwise what the player's
// question returns.
void PelorinSystem::cmdQuestionEngine(CMD_DATA& record, LocalHolder& holder) {
    // A load replay ends here: the question waits for the player.
    clearLoadIndex();
    int target = 0;
    QuestionParams params;
    FCString frame("*");
    std::vector<FCPoint> positions;
    int preset = kParamNotGiven;
    FCString noAnswer("0");
    // Variants 0 and 1 keep their values in separate ints and strings; from variant 2 on,
    // everything is in one tab-separated string. The variant tests further down let each later
    // form add fields without changing how older records read.
    if (record.variant() < 2) {
        target = record.ints[0];
        if (record.ints[kQuestionSlotRightCancel] != 0) params.flags |= kQuestionRightCancel;
        params.timeLimit = record.ints[kQuestionSlotTime];
        // Variant 0 has no place of its own, so x and y stay as QuestionParams sets them.
        if (record.variant() >= 1) {
            params.x = record.ints[kQuestionSlotX];
            params.y = record.ints[kQuestionSlotY];
        }
        const FCString& caption = record.strings[kQuestionSlotCaption];
        initQuestion(caption == "*" ? "" : caption.getText());
        for (int k = 0; k < kQuestionAnswers; ++k) {
            const int id = record.ints[kQuestionSlotIds + k];
            if (id > 0) prepareQuestion(id, record.strings[k].getText());
        }
    } else {
        FCString fields[kQuestionFields];
        // These defaults go in before the split, which writes to the same array; set after it,
        // they would overwrite what the record gives.
        fields[kQuestionFieldStatId] = "-1";
        fields[kQuestionFieldCompanion] = "-2";
        fields[kQuestionFieldFadeTime].appendLong(kQuestionDefaultFadeTime);
        fields[kQuestionFieldNoAnswer] = "0";
        splitParam(record.strings[0], fields, kQuestionFields, "\t", false);
        target = fields[0].toInt();
        // Variant 2 has a plain switch here, later variants a set of bits. A field of "4" thus
        // gives flags 1 in variant 2 and flags 4 from variant 3 on.
        params.flags = record.variant() >= 3 ? static_cast<std::uint32_t>(fields[kQuestionFieldFlags].toULong())
                                             : (fields[kQuestionFieldFlags].toInt() != 0 ? 1u : 0u);
        params.timeLimit = fields[kQuestionFieldTime].toInt();
        params.x = fields[kQuestionFieldX].toInt();
        params.y = fields[kQuestionFieldY].toInt();
        frame = fields[kQuestionFieldFrame];
        // With this x the record's y is the layout's item number. questionLayout takes the item by
        // value, so it can write the real y over params.y while still using the number.
        if (params.x == kQuestionFromLayout) questionLayout(params.y, params.x, params.y, frame, positions);
        const FCString& caption = fields[kQuestionFieldCaption];
        initQuestion(caption == "*" ? "" : caption.getText());
        for (int k = 0; k < kQuestionAnswers; ++k) {
            const int id = fields[kQuestionFieldIds + k].toInt();
            if (id <= 0) continue;
            const char* text = questionSkipBlanks(fields[kQuestionFieldTexts + k].getText());
            // A text such as "[a] Yes" has "a" tested as the condition and "Yes" shown as the
            // answer. An answer whose condition fails is not added at all, so those after it move
            // up a row and their positions count without it.
            if ((params.flags & kQuestionConditional) != 0 && *text == '[') {
                const char* start = text;
                while (*start == '[' || questionIsBlank(*start)) ++start;
                const char* close = start;
                while (*close != '\0' && *close != ']') ++close;
                FCString condition;
                condition.append(start, static_cast<int>(close - start));
                const char* rest = close;
                while (*rest == ']' || questionIsBlank(*rest)) ++rest;
                if (!liteCheckConditionEngine(condition, holder)) continue;
                text = rest;
            }
            prepareQuestion(id, text);
        }
        if (record.variant() >= 4) {
            params.statId = fields[kQuestionFieldStatId].toInt();
            const int companion = fields[kQuestionFieldCompanion].toInt();
            // A negative number is no layer and is kept as it is, so that the later tests for
            // fadeLayer below 0 still see it; only a real number goes through the layer id
            // conversion.
            params.fadeLayer = companion < 0 ? companion : cmdLid2lid(companion);
            params.fadeTime = fields[kQuestionFieldFadeTime].toInt();
        }
        if (record.variant() >= 5 && !fields[kQuestionFieldPreset].isEmpty())
            preset = liteStr2Value(fields[kQuestionFieldPreset], holder);
        if (record.variant() >= 6 && (params.flags & kQuestionConditional) != 0)
            noAnswer = fields[kQuestionFieldNoAnswer];
    }
    // Tested after both record forms, since unused ids and failed conditions can leave no answer
    // to show. The value stored then is evaluated like any other script value and is 0 unless the
    // record gives another.
    SystemServices::Question* q = questions_.question.get();
    if (q == nullptr || q->count() <= 0) {
        setRegEx(target, liteStr2Value(noAnswer, holder), &holder);
        return;
    }
    // A preset counts only if its answer was really added; otherwise the player is asked as usual.
    // The early return shows no layers, records no statistics and makes no pause.
    if (preset != kParamNotGiven && q->hasAnswer(preset)) {
        setRegEx(target, preset, &holder);
        return;
    }
    // "*" (and nothing) is the question object's own frame picture.
    if (frame != "*" && !frame.isEmpty()) params.frameImage = frame.getText();
    if (!positions.empty()) {
        // Points into the local vector, which must not grow or go away until the question has run.
        params.positions = positions.data();
        params.positionCount = static_cast<int>(positions.size());
    }
    const int result = (params.flags & kQuestionSelectItems) != 0 ? execSIQuestion(params, holder)
                                                                   : execQuestion(params, holder);
    setRegEx(target, result, &holder);
    pf::Sleep(kQuestionAfterChoice);
    autoCancelOnSelect();
    // A skip cancelled on a choice comes with the control panel's skip
    // switch.
    checkMessageSkip(-2);
}

// Fills only the time limit and the cancel flag; place, frame and panels then follow the defaults
// of QuestionParams and the question's style.
int PelorinSystem::execQuestion(int timeLimit, bool rightCancel, LocalHolder& holder) {
    QuestionParams params;
    params.timeLimit = timeLimit;
    params.flags = rightCancel ? kQuestionRightCancel : 0;
    return execQuestion(params, holder);
}

int PelorinSystem::execQuestion(int x, int y, int timeLimit, bool rightCancel, const char* frameImage,
                                const FCPoint* positions, int positionCount, LocalHolder& holder) {
    QuestionParams params;
    params.x = x;
    params.y = y;
    params.timeLimit = timeLimit;
    params.flags = rightCancel ? kQuestionRightCancel : 0;
    params.frameImage = frameImage;
    params.positions = positions;
    params.positionCount = positionCount;
    return execQuestion(params, holder);
}

void PelorinSystem::questionCompanionIn(const QuestionParams& params) {
    if (params.fadeLayer < 0) return;
    const bool out = (params.flags & kQuestionCompanionOut) != 0;
    // A companion that fades out needs no further test. One that fades in under
    // kQuestionCompanionOnNetwork is shown only with the server connection enabled, a client id
    // present and system flag 17 set.
    const bool allowed = out || (params.flags & kQuestionCompanionOnNetwork) == 0 ||
                         (isEnabledConnectToServer() && !getClientId().isEmpty() && checkSystemFlag(17));
    if (!allowed) return;
    const int time = correctSkipInt(params.fadeTime, 0);
    view()->showLayer(params.fadeLayer, FCLayerViewport::kNoTransition, -1);
    asyncSubsystem().tmInitFade(kQuestionFadeSlot, static_cast<pf::DWORD>(time), params.fadeLayer,
                                out ? 0 : kQuestionFullLevel, 0);
    asyncSubsystem().tmExecFade(kQuestionFadeSlot, false);
}

// A chosen answer is recorded by its place counted from 1, not by its id, and a result of 0 or
// less is recorded unchanged. Id 7 chosen at position 2 gives the statistics 3 and the register
// 103.
void PelorinSystem::questionStatistics(int statId, int result, int position) {
    if (statId <= 0) return;
    const int value = result > 0 ? position + 1 : result;
    setSelectStatistics(statId, value);
    // Only a local system register that exists takes the value.
    const int index = sreg(kRegLocalBase) + statId;
    if (index >= 0 && index < scenarioPtr()->getSysReg().getCount()) sreg(index, value + 100);
}

// Builds the frame and text layers, hangs a clickable panel on the frame for each answer that can
// be chosen, brings both layers in and waits. Once the scene is made, each way out goes through
// its finish or its destructor, so a new early exit needs no cleanup of its own.
int PelorinSystem::execQuestion(const QuestionParams& params, LocalHolder& holder) {
    SystemServices::Question* q = questions_.question.get();
    // Both guards stand before the scene is made, so returning here leaves no layer or changed
    // situation behind.
    if (q == nullptr || q->count() <= 0) return kQuestionNoAnswers;
    scobjLayerViewport* v = view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    if (viewport == nullptr) return kQuestionNoAnswers;
    const SystemServices::QuestionStyle& style = q->style();
    const FCString frame = params.frameImage != nullptr ? FCString(params.frameImage) : style.frame;
    const int x = params.x == kParamNotGiven ? style.x : params.x;
    const int y = params.y == kParamNotGiven ? style.y : params.y;
    const FCRect& rect = style.rect;
    int areaX = x + rect.getLeft();
    int areaY = y + rect.getTop();
    int width = rect.getWidth();
    int height = rect.getHeight();
    // A negative text offset makes the text layer larger instead of printing outside it. With
    // textX at -10 and a width of 200, the layer starts 10 further left and is 210 wide, and
    // printAnswers then starts at 0. The same holds for textY and the height.
    if (style.textX < 0) {
        areaX += style.textX;
        width -= style.textX;
    }
    if (style.textY < 0) {
        areaY += style.textY;
        height -= style.textY;
    }

    QuestionScene scene(*this, params);
    // Named before either layer is made, so that an exception during loading still lets the
    // scene's destructor release both.
    scene.ownLayers = {kLayerQuestionFrame, kLayerQuestionText};
    v->loadLayer(kLayerQuestionFrame, frame.getText(), x, y, -2, 0, -1, FCLayerViewport::kLayerProbeDepth, 0, 0);
    v->createLayer(kLayerQuestionText, width, height, 0, 0, width, height, areaX, areaY, width, height, 0, 0, 0, 0,
                   -1, 0);
    {
        FCLock hold(viewport->getViewportLock());
        if (UxLayerSurface* text = v->getLayerSurface(kLayerQuestionText)) {
            text->setPaletteColor(0, kQuestionKeyRed, kQuestionKeyGreen, kQuestionKeyBlue);
            // The two text colours are packed as 0xRRGGBB and go to entries 1 and 2, as entry 0 is
            // the transparent colour. 0xFF8000, for example, is split into 255, 128 and 0.
            for (int k = 0; k < 2; ++k) {
                const std::uint32_t c = style.colours[k];
                text->setPaletteColor(k + 1, static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                      static_cast<int>(c & 0xFF));
            }
            if (text->surface8() != nullptr) text->setNibbleTranslucency();
        }
    }
    const int answers = q->count();
    for (int i = 0; i < answers; ++i) {
        // Such an answer gets no panel and cannot be clicked, but it is still in the question
        // object when the answers are printed. The index i goes on counting it, so later panels
        // stay level with their texts.
        if (q->getAnswerIdAt(i) == kQuestionShowOnlyId) continue;
        const bool own = (style.flags & SystemServices::QuestionStyle::kPanelPerAnswer) != 0;
        // Measured within the frame layer, so x and y are not added here as they are for the text
        // layer's area. Answers beyond the given positions fall back on this row: with lineStep
        // 30, the answer at i = 2 sits 60 below the rectangle's top.
        FCPoint at(rect.getLeft(), rect.getTop() + i * style.lineStep);
        if (params.positions != nullptr && i < params.positionCount) at = params.positions[i];
        // Without kPanelPerAnswer, all answers share the style's first panel picture. Item numbers
        // start at 1, while positions in the question object start at 0.
        scene.addPanel(style.panel(own ? i : 0).getText(), false, kLayerQuestionFrame, i + 1, at.x, at.y, true);
    }
    {
        // The lock is held across the lookup, the printing and the update, because the layer
        // pointer belongs to the viewport.
        FCLock hold(viewport->getViewportLock());
        if (FCLayerSurface* text = viewport->getLayer(kLayerQuestionText)) {
            q->printAnswers(*text, std::max(style.textX, 0), std::max(style.textY, 0), style.lineStep);
            viewport->updateLayer(kLayerQuestionText, 0);
        }
    }

    // The answers take clicks from the moment they are up: a click while
    // they still fade in is queued for the wait, which keeps the queue.
    viewport->acceptInputNow();

    const bool companionFirst = params.fadeLayer >= 0 && (params.flags & kQuestionCompanionOut) != 0;
    // When the companion is to fade out, the question itself comes up with a fade time of 0
    // instead of 250.
    const int fadeIn = correctSkipInt(companionFirst ? 0 : kQuestionFadeIn, 0);
    const FCString delta = questionDeltaName(frame);
    // A delta file beside the frame picture selects the animated entrance; without one, both
    // layers simply fade in.
    if (FCFileUty::exists(delta.getText())) {
        {
            FCLock hold(viewport->getViewportLock());
            // The picture loaded above is wiped before the layer is shown at full level; otherwise
            // the finished frame would be seen before its entrance had run.
            if (FCLayerSurface* layer = viewport->getLayer(kLayerQuestionFrame)) layer->fill(0, nullptr, nullptr);
        }
        v->showLayer(kLayerQuestionFrame, FCLayerViewport::kNoTransition, kQuestionFullLevel);
        v->showLayer(kLayerQuestionText, FCLayerViewport::kNoTransition, 0);
        asyncSubsystem().tmInitDelta(kQuestionDeltaSlot, kLayerQuestionFrame, delta.getText(), 0,
                                     TmAsyncDelta::kFileWait, 0, 0, 0, frame.getText(), 0);
        asyncSubsystem().tmExecDelta(kQuestionDeltaSlot, true, -1);
        // Tells the scene's destructor that a delta has to be ended, should the wait below leave
        // by an exception. It is cleared again once tmExitDelta has returned.
        scene.delta = true;
        wait(correctSkipInt(kQuestionDeltaPause, 0), true, false);
        asyncSubsystem().tmInitFade(kQuestionFadeSlot,
                                    static_cast<pf::DWORD>(correctSkipInt(kQuestionDeltaTextFade, 0)),
                                    kLayerQuestionText, kQuestionFullLevel, 0);
        asyncSubsystem().tmExecFade(kQuestionFadeSlot, false);
        asyncSubsystem().tmExitDelta(kQuestionDeltaSlot, true);
        scene.delta = false;
    } else {
        v->showLayer(kLayerQuestionFrame, FCLayerViewport::kNoTransition, 0);
        v->showLayer(kLayerQuestionText, FCLayerViewport::kNoTransition, 0);
        // One fade slot carries both layers: tmInitFade sets up the first, tmPrepareFade adds the
        // second, and tmExecFade then starts them as one.
        asyncSubsystem().tmInitFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeIn), kLayerQuestionFrame,
                                    kQuestionFullLevel, 0);
        asyncSubsystem().tmPrepareFade(kQuestionFadeSlot, static_cast<pf::DWORD>(fadeIn), kLayerQuestionText,
                                       kQuestionFullLevel, 0);
        asyncSubsystem().tmExecFade(kQuestionFadeSlot, false);
    }
    questionCompanionIn(params);
    // Entered only when everything is set up, directly before the wait, so the question situation
    // covers the time in which the player can choose.
    scene.enter();

    int result = kQuestionTimeout;
    int extra = 0;
    const int position = questionWait(params, {kLayerQuestionFrame}, true, result, extra, holder);
    // A position of 0 or more names the answer taken and replaces whatever result holds. Otherwise
    // result keeps the code left by the wait, which starts out as the timeout.
    if (position >= 0) result = q->getAnswerIdAt(position);
    scene.finish(correctSkipInt(sreg(kSregWindowHideTime), 0), true, false);
    // Thrown only after finish has taken the layers down, so the destructor has nothing left to
    // do. Leaving for the title or quitting also skips the load and the statistics below.
    if (extra == QuestionScene::kTitle) throw TitleException();
    if (extra == QuestionScene::kQuit) throw ExitException();
    execLoad();
    questionStatistics(params.statId, result, position);
    return result;
}
