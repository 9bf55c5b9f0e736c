// The question whose answers are select items, each on a layer its text
// names: "layer;-;x;y;condition;panel picture".
#include <algorithm>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/PelorinSystemQuestionScene.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// An answer's fields.
constexpr int kSIQuestionFieldLayer = 0;
constexpr int kSIQuestionFieldX = 2;
constexpr int kSIQuestionFieldY = 3;
constexpr int kSIQuestionFieldCondition = 4;
constexpr int kSIQuestionFieldPanel = 5;
// The answer layers' fade in and out, their full level, the full-colour
// layer flag, the columns of a panel strip.
constexpr int kSIQuestionFade = 250;
constexpr int kSIQuestionFullLevel = 16;
constexpr int kSIQuestionFullColour = 0x80;
constexpr int kSIQuestionColumns = 3;
// An answer with this id gets its layer but no panel, so it is seen and cannot be picked.
constexpr int kSIQuestionShowOnlyId = 255;

}  // namespace

// Packs the arguments into QuestionParams; the fields not set here, such as fadeLayer and statId,
// keep their defaults.
int PelorinSystem::execSIQuestion(std::uint32_t flags, int x, int y, int timeLimit, const char* frameImage,
                                  const FCPoint* positions, int positionCount, LocalHolder& holder) {
    QuestionParams params;
    params.flags = flags;
    params.x = x;
    params.y = y;
    params.timeLimit = timeLimit;
    params.frameImage = frameImage;
    params.positions = positions;
    params.positionCount = positionCount;
    return execSIQuestion(params, holder);
}

// Returns the id of the picked answer, or kQuestionCancel, kQuestionTimeout or kQuestionNoAnswers.
int PelorinSystem::execSIQuestion(const QuestionParams& params, LocalHolder& holder) {
    SystemServices::Question* q = questions_.question.get();
    if (q == nullptr || q->count() <= 0) return kQuestionNoAnswers;
    scobjLayerViewport* v = view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    if (viewport == nullptr) return kQuestionNoAnswers;
    const int x = params.x == kParamNotGiven ? 0 : params.x;
    const int y = params.y == kParamNotGiven ? 0 : params.y;

    QuestionScene scene(*this, params);
    std::vector<int> answerLayers;
    const int answers = q->count();
    for (int i = 0; i < answers; ++i) {
        FCString fields[SystemServices::Question::kAnswerFields];
        // A skipped answer leaves its number unused: i still counts it, so later items keep
        // matching their answers.
        if (!q->getAnswerAt(i, fields)) continue;
        const int layer = cmdLid2lid(calcExpression(fields[kSIQuestionFieldLayer], holder));
        if (!scobjLayerViewport::isLayerIndex(layer)) continue;
        FCPoint at(fields[kSIQuestionFieldX].toInt(), fields[kSIQuestionFieldY].toInt());
        const FCString& condition = fields[kSIQuestionFieldCondition];
        // An empty condition or "*" enables the answer; a failed one still shows the panel, but
        // disabled.
        const bool enabled = condition.isEmpty() || condition == "*" || liteCheckConditionEngine(condition, holder);
        const FCString& picture = fields[kSIQuestionFieldPanel];
        // The frame goes on the first answer's layer. That layer is then in use, so answers naming
        // it skip the block below and their x and y are places within the frame.
        if (i == 0 && params.frameImage != nullptr) {
            v->loadLayer(layer, params.frameImage, x, y, -2, 0, -1, FCLayerViewport::kLayerProbeDepth, 0, 0);
            v->showLayer(layer, FCLayerViewport::kNoTransition, 0);
        }
        // A layer not yet in use is made just large enough for one panel: a strip of 300 by 40
        // gives a layer of 100 by 40, placed at the answer's x and y.
        if (!viewport->isLayerInUse(layer)) {
            UxLayerSurface strip;
            if (!strip.load(0, picture.getText(), 0, 0, nullptr)) continue;
            const int w = std::max(strip.width() / kSIQuestionColumns, 1);
            const int h = std::max(strip.height(), 1);
            const bool full = strip.surface24() != nullptr;
            v->createLayer(layer, w, h, 0, 0, w, h, at.x, at.y, w, h, 0, 0, -2, 0, -1,
                           full ? kSIQuestionFullColour : 0);
            {
                FCLock hold(viewport->getViewportLock());
                if (UxLayerSurface* target = v->getLayerSurface(layer)) {
                    if (strip.hasActiveAlpha() && !target->hasAlpha()) target->createAlpha(-1, true, 0);
                    // Only the first third of the strip is copied, as the layer's background; the
                    // panel is put over it afterwards.
                    strip.blt(*target, 0, 0, 0, 0, w, h, -2);
                    if (strip.hasActiveAlpha() && target->hasActiveAlpha())
                        strip.alphaSurface()->blt(*target->alphaSurface(), 0, 0, 0, 0, w, h, FCVSurface::kNoKey);
                    // An 8-bit strip's pixels are palette indices, so its 256 colours must go
                    // along with them.
                    if (strip.surface8() != nullptr) target->setPaletteFromLayer(strip, 0, 256);
                }
            }
            v->showLayer(layer, FCLayerViewport::kNoTransition, 0);
            // The layer itself now stands at the answer's place, so the panel belongs at its
            // corner; keeping x and y would shift it twice.
            at = FCPoint(0, 0);
        }
        // The caller's positions come last and so replace both the text's x and y and the corner
        // set above.
        if (params.positions != nullptr && i < params.positionCount) at = params.positions[i];
        // Answers may share a layer; it is listed once, so that it gets only one fade.
        if (std::find(answerLayers.begin(), answerLayers.end(), layer) == answerLayers.end())
            answerLayers.push_back(layer);
        if (q->getAnswerIdAt(i) == kSIQuestionShowOnlyId) continue;
        // Items count from 1, and questionStep turns them back: item 3 gives position 2, the index
        // used for the answer's id.
        scene.addPanel(picture.getText(), (params.flags & kQuestionHitMasks) != 0, layer, i + 1, at.x, at.y,
                       enabled);
    }
    // finish works on this list, so it must be set before the wait ends.
    scene.ownLayers = answerLayers;
    if (!answerLayers.empty()) {
        const bool companionFirst = params.fadeLayer >= 0 && (params.flags & kQuestionCompanionOut) != 0;
        const auto time = static_cast<pf::DWORD>(correctSkipInt(companionFirst ? 0 : kSIQuestionFade, 0));
        // All the layers share one fade slot: the first opens it, the others are added, and the
        // last call starts them together.
        asyncSubsystem().tmInitFade(kQuestionFadeSlot, time, answerLayers.front(), kSIQuestionFullLevel, 0);
        for (std::size_t k = 1; k < answerLayers.size(); ++k)
            asyncSubsystem().tmPrepareFade(kQuestionFadeSlot, time, answerLayers[k], kSIQuestionFullLevel, 0);
        asyncSubsystem().tmExecFade(kQuestionFadeSlot, false);
    }
    questionCompanionIn(params);
    scene.enter();

    // This stays the result when the wait ends without a choice or a cancel, as on a load request
    // or a quit.
    int result = kQuestionTimeout;
    int extra = 0;
    const int position = questionWait(params, answerLayers, false, result, extra, holder);
    if (position >= 0) result = q->getAnswerIdAt(position);
    const bool release = (params.flags & kQuestionReleaseAnswers) != 0;
    // Released answer layers fade together with the companion; otherwise they stay, and only the
    // companion fades.
    scene.finish(correctSkipInt(kSIQuestionFade, 0), release, release);
    // Thrown only after finish, so the normal fades have run and the modes are already restored.
    if (extra == QuestionScene::kTitle) throw TitleException();
    if (extra == QuestionScene::kQuit) throw ExitException();
    // A load request also ends the wait; it is handled once the question is gone, ahead of the
    // statistics.
    execLoad();
    questionStatistics(params.statId, result, position);
    return result;
}
