// The wait of a question, shared by both presentations: the player's input
// read as a choice, a cancel, a time-out, or handed to the key and button
// handling of the waits and the delayed actions.
#include <algorithm>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "system/PelorinSystem.h"
#include "system/PelorinSystemQuestionScene.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The input wait's options, and those with flicks (system flag 6).
constexpr int kQuestionOptions = 0x87;
constexpr int kQuestionFlickOptions = 0x9F;
constexpr int kQuestionFlickFlag = 6;
// The kinds of the wait's results (their high half).
constexpr int kQuestionKindKey = 0x20000;
constexpr int kQuestionKindWheel = 0x80000;
// The number keys: "1" on the main keys and on the number pad.
constexpr int kQuestionMainOne = 49;
constexpr int kQuestionPadOne = 97;
// Local flags: the wheel opens the in-window history, clicks on the
// control layers go to the right-button handling.
constexpr int kQuestionQuickLogFlag = 2;
constexpr int kQuestionControlClickFlag = 4;
constexpr int kQuestionControlFirst = 161;
constexpr int kQuestionControlLast = 164;

}  // namespace

bool PelorinSystem::questionStep(int input, const QuestionParams& params, const std::vector<int>& answerLayers,
                                 bool numberKeys, int& position, int& result, int& extra, LocalHolder& holder) {
    const int answers = questions_.question != nullptr ? questions_.question->count() : 0;
    if (input == FCLayerViewport::kResultBreak) {
        extra = QuestionScene::kQuit;
        return true;
    }
    if (input == FCLayerViewport::kResultTimeout) {
        if (params.timeLimit > 0) {
            result = kQuestionTimeout;
            return true;
        }
        return false;
    }
    const int kind = input >= FCLayerViewport::kResultHover ? (input & 0x7FFF0000) : 0;
    const int low = input & 0xFFFF;
    int decided = 0;
    bool interpret = false;
    int answer = kActionNothing;
    if (kind == FCLayerViewport::kResultHover || kind == FCLayerViewport::kResultExtraEvent) {
        // Flicks come with the actions; the extra event means nothing here.
    } else if (kind == kQuestionKindKey) {
        const int key = input & 0xFF;
        int n = -1;
        if (key >= kQuestionMainOne && key < kQuestionMainOne + kQuestionAnswers) n = key - kQuestionMainOne;
        if (key >= kQuestionPadOne && key < kQuestionPadOne + kQuestionAnswers) n = key - kQuestionPadOne;
        if (numberKeys && n >= 0 && n < answers) {
            position = n;
            return true;
        }
        answer = defaultKeyAction(pressedKey(key), getSituation(), decided, &holder);
        interpret = true;
    } else if (kind == kQuestionKindWheel) {
        if (low == 1) {
            if (checkLocalFlag(kQuestionQuickLogFlag)) {
                history();
            } else {
                history2(kParamNotGiven, kParamNotGiven);
            }
        }
    } else if (input == FCLayerViewport::kResultRightClick) {
        answer = defaultRButtonInterface(-1, -1, getSituation(), nullptr, &holder);
        if (defaultRetInterpret(getSituation(), answer, decided, extra) < 0 && (params.flags & kQuestionRightCancel) != 0) {
            result = kQuestionCancel;
            return true;
        }
    } else if (kind == 0 && input >= 0) {
        const int layer = input >> 8;
        const int item = input & 0xFF;
        if (std::find(answerLayers.begin(), answerLayers.end(), layer) != answerLayers.end() && item >= 1 &&
            item <= answers) {
            position = item - 1;
            return true;
        }
        if (checkLocalFlag(kQuestionControlClickFlag) && layer >= kQuestionControlFirst &&
            layer <= kQuestionControlLast) {
            answer = defaultRButtonInterface(layer, item, getSituation(), nullptr, &holder);
        } else {
            answer = defaultLButtonInterface(layer, item, getSituation(), nullptr, &holder);
        }
        interpret = true;
    }
    // A property control (a result of 0 to 15) comes with the control
    // panel.
    if (interpret) defaultRetInterpret(getSituation(), answer, decided, extra);
    runDelayedActions(decided, extra, &holder);
    return extra != 0 || isLoadRequest();
}

int PelorinSystem::questionWait(const QuestionParams& params, const std::vector<int>& answerLayers, bool numberKeys,
                                int& result, int& extra, LocalHolder& holder) {
    const int options = checkSystemFlag(kQuestionFlickFlag) ? kQuestionFlickOptions : kQuestionOptions;
    const int timeout = params.timeLimit > 0 ? params.timeLimit : -1;
    int position = -1;
    for (;;) {
        const int input = hitwaitInput(timeout, options);
        if (questionStep(input, params, answerLayers, numberKeys, position, result, extra, holder)) break;
    }
    return position;
}
