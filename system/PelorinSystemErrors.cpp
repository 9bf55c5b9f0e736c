// The system object's load error box, the clearing of the loaded scenario
// and the user-defined entry names.
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/MessageBox.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr char kLoadErrorCaption[] = "Vantrel - ERROR";
// The load errors' texts by code (code page 932), then the one for any
// other code.
constexpr const char* kLoadErrorTexts[] = {
    // "エラーはありません"
    "\x83G\x83\x89\x81[\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    // "ファイルが存在しません"
    "\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1",
    // "メモリが足りません"
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    // "ファイルの種類が違います"
    "\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8E\xED\x97\xDE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7",
    // "最新のVantrelをご利用ください"
    "\x8D\xC5\x90V\x82\xCCVantrel\x82\xF0\x82\xB2\x97\x98\x97p\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
};
// "未知のエラーです"
constexpr char kUnknownLoadErrorText[] = "\x96\xA2\x92m\x82\xCC\x83G\x83\x89\x81[\x82\xC5\x82\xB7";

// The default entry names: 1 the title, every other one quitting.
constexpr char kTitleEntryName[] = "title";
constexpr char kExitEntryName[] = "exit";

const char* defaultEntryName(int index) { return index == PelorinSystem::kTitleEntry ? kTitleEntryName : kExitEntryName; }

}  // namespace

void PelorinSystem::liteErrorMessage(int code, const char* detail) {
    const int known = static_cast<int>(sizeof kLoadErrorTexts / sizeof kLoadErrorTexts[0]);
    FCString text(code >= 0 && code < known ? kLoadErrorTexts[code] : kUnknownLoadErrorText);
    if (detail != nullptr) {
        text.append("\n");
        text.append(detail);
    }
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    pf::MessageBoxA(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, text.getText(), kLoadErrorCaption,
                    pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
}

void PelorinSystem::liteClearScenario() {
    liteRecords_.reset();
    liteRecordCount_ = 0;
}

void PelorinSystem::setDefaultEntryName(int index) {
    if (index >= 0 && index < kEntryNames) {
        entryNames_[index] = defaultEntryName(index);
        return;
    }
    for (int i = 0; i < kEntryNames; ++i) entryNames_[i] = defaultEntryName(i);
}

const FCString& PelorinSystem::getEntryName(int index) const {
    static const FCString noName;
    return index >= 0 && index < kEntryNames ? entryNames_[index] : noName;
}
