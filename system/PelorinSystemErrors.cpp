// The system object's load error box, the clearing of the loaded scenario
// and the user-defined entry names.
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "host/FCPelorinKey.h"
#include "platform/kernel/Clock.h"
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
// Their strings in the language module: the code's, then the other one's.
constexpr pf::UINT kLoadErrorTextIds = 2372;
// Codes 0 to 4 take the ids 2372 to 2376, so this one follows directly. A sixth known text would
// run into it, and the ids would have to move.
constexpr pf::UINT kUnknownLoadErrorTextId = 2377;

// The default entry names: 1 the title, every other one quitting.
constexpr char kTitleEntryName[] = "title";
constexpr char kExitEntryName[] = "exit";

// Accepts any index, so a caller must check the range before using it to store a name.
const char* defaultEntryName(int index) { return index == PelorinSystem::kTitleEntry ? kTitleEntryName : kExitEntryName; }

}  // namespace

// Shows a load error and waits until the box is closed. A code outside the table, negative ones
// included, gets the unknown error text; detail, if given, goes on a line of its own.
void PelorinSystem::liteErrorMessage(int code, const char* detail) {
    const int known = static_cast<int>(sizeof kLoadErrorTexts / sizeof kLoadErrorTexts[0]);
    // Code 3, for example, asks for string 2375 and hands over the table's fourth text along with
    // it.
    FCString text = code >= 0 && code < known
                        ? FCResource::loadString(kLoadErrorTextIds + static_cast<pf::UINT>(code), kLoadErrorTexts[code])
                        : FCResource::loadString(kUnknownLoadErrorTextId, kUnknownLoadErrorText);
    if (detail != nullptr) {
        text.append("\n");
        text.append(detail);
    }
    // Loading can fail before there is a view, so the box may have no owner window; MB_TASKMODAL
    // then still blocks the thread's other top-level windows.
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    pf::MessageBoxA(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, text.getText(), kLoadErrorCaption,
                    pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
}

// The records and their count are cleared together, as a count left behind would describe an array
// that is gone.
void PelorinSystem::liteClearScenario() {
    scenario_.liteRecords.reset();
    scenario_.liteRecordCount = 0;
}

// An index outside the range resets all names, which loadEntryName uses by passing -1.
void PelorinSystem::setDefaultEntryName(int index) {
    if (index >= 0 && index < kEntryNames) {
        scenario_.entryNames[index] = defaultEntryName(index);
        return;
    }
    for (int i = 0; i < kEntryNames; ++i) scenario_.entryNames[i] = defaultEntryName(i);
}

// The result is a reference, so the empty name for a bad index is static and outlives the call.
const FCString& PelorinSystem::getEntryName(int index) const {
    static const FCString noName;
    return index >= 0 && index < kEntryNames ? scenario_.entryNames[index] : noName;
}

void PelorinSystem::setEntryName(int index, const char* name) {
    // This check must stay ahead of the default below: setDefaultEntryName would take a bad index
    // as a request to reset all names.
    if (index < 0 || index >= kEntryNames) return;
    if (name == nullptr || *name == '\0')
        setDefaultEntryName(index);
    else
        scenario_.entryNames[index] = name;
}

// Reads what saveEntryName writes: a count, then index and name pairs. From "2,0.exit,1.title" the
// count is 2, field 0 holds the count itself, and fields 1 and 2 hold the pairs.
void PelorinSystem::loadEntryName(const FCString& text) {
    if (text.isEmpty()) return;
    int count = text.toInt();
    if (count <= 0) return;
    // The limit keeps count + 1 fields within the array, whatever number the text claims.
    if (count > kEntryNames) count = kEntryNames;
    FCString fields[kEntryNames + 1];
    splitParam(text, fields, count + 1, ",", true, " \t");
    // The reset comes after the checks, so a text without a usable count leaves the names alone;
    // entries the text doesn't mention end up with their defaults.
    setDefaultEntryName(-1);
    for (int i = 1; i <= count; ++i) {
        FCString parts[2];
        splitParam(fields[i], parts, 2, ".", true, " \t");
        // A pair whose index is not a number is skipped without stopping the rest. If an index
        // occurs twice, the later name stays.
        if (parts[0].isEmpty() || !parts[0].isDigit()) continue;
        const int index = parts[0].toInt();
        if (index >= 0 && index < kEntryNames) scenario_.entryNames[index] = parts[1];
    }
}

// Appends to text without clearing it, so the caller must pass an empty string for loadEntryName
// to find the count at the start.
void PelorinSystem::saveEntryName(FCString& text) const {
    text.appendLong(kEntryNames);
    for (int i = 0; i < kEntryNames; ++i) {
        text.append(",");
        text.appendLong(i);
        text.append(".");
        text.append(scenario_.entryNames[i].getText());
    }
}

// Builds the path from the stored name: with the defaults, entry 1 loads "kbq\title.kbq". A bad
// index returns false without trying to load.
bool PelorinSystem::liteLoadUserDefinedEntry(int index) {
    if (index < 0 || index >= kEntryNames) return false;
    FCString path("kbq\\");
    path.append(scenario_.entryNames[index].getText());
    path.append(".kbq");
    return liteLoad(path.getText(), 0);
}

bool PelorinSystem::isSystemDisableCmd(int id) const {
    constexpr int kPlayVideo = 112;
    constexpr int kEnterMovie = 113;
    return (id == kPlayVideo || id == kEnterMovie) && (getSystemOptionFlags() & kOptionMoviesDisabled) != 0;
}

// Blocks the calling thread until a key is seen, with no time limit, and returns false if that key
// was cancel.
bool PelorinSystem::liteKeyWait() {
    // The first look after 300 ms, then every 100 ms.
    constexpr pf::DWORD kKeyWaitFirst = 300;
    constexpr pf::DWORD kKeyWaitStep = 100;
    pf::Sleep(kKeyWaitFirst);
    FCPelorinKey keys;
    keys.reset(FCPelorinKey::kDirections | FCPelorinKey::kDecide | FCPelorinKey::kCancel | FCPelorinKey::kLetters |
               FCPelorinKey::kFunctionKeys | FCPelorinKey::kDigits);
    // The first look checks the single key states; the later ones rely on poll's result alone.
    // Either way cancel is read at the end from the last poll.
    keys.poll(true);
    bool changed = keys.getDirection() != 0 || keys.getLetter() != 0 || keys.getFunctionKey() != 0 ||
                   keys.isDecide() || keys.isCancel() || keys.isShift() || keys.isCtrl() || keys.getDigit() != 0;
    while (!changed) {
        pf::Sleep(kKeyWaitStep);
        changed = keys.poll() != 0;
    }
    return !keys.isCancel();
}
