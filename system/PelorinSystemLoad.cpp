// The system object's scenario loader: KBQ files read whole, deciphered,
// checked against their own length and turned into the record array; the
// interpreter's initial state and the keys.
#include <cstdint>
#include <new>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCHeap.h"
#include "foundation/FCResource.h"
#include "foundation/UxMemoryReader.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "platform/files/PathMap.h"
#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "system/KbqHeader.h"
#include "system/KbqKeys.h"
#include "system/PelorinSystem.h"
#include "viewport/FCVWin.h"

namespace {

constexpr char kKbqFolder[] = "kbq\\";
constexpr char kKbqExtension[] = ".kbq";
constexpr char kKbqSettingsFile[] = "Vantrel.ini";
constexpr char kKbqNoMemoryDetail[] = "loadKbq";
// "は、KBQではありません。"
constexpr char kKbqNotKbqText[] = "\x82\xCD\x81" "AKBQ\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "シナリオ(KBQ)を認識できない可能性があるためロードを中止します。"
constexpr char kKbqTooNewText[] =
    "\x83V\x83i\x83\x8A\x83I(KBQ)\x82\xF0\x94" "F\x8E\xAF\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x89\xC2\x94\x5C\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE9\x82\xBD\x82\xDF\x83\x8D\x81[\x83h\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// Their strings in the language module.
constexpr pf::UINT kKbqNotKbqTextId = 2378;
constexpr pf::UINT kKbqTooNewTextId = 2379;
// The most records a file and its includes may hold together: a scenario
// far beyond any game's, which keeps the record array within bounds
// whatever the headers claim.
constexpr std::int64_t kKbqMostRecords = 1 << 20;

// The file name part of a path: after its last backslash.
const char* kbqFileName(const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at)
        if (*at == '\\') name = at + 1;
    return name;
}

// One file of a scenario being loaded: its path as named, its bytes and
// its parsed header, the cursor standing on its first record.
struct KbqLoadPart {
    FCString path;
    KbqBuffer buffer;
    KbqHeader header;
    UxMemoryReader cursor;
};

// Reads the part's records into the array from the index on; false when a
// record runs past the end of the part's bytes.
bool readKbqRecords(KbqLoadPart& part, CMD_DATA* records, int& index) {
    for (int i = 0; i < part.header.recordCount; ++i, ++index) {
        pf::DWORD code = 0;
        if (!part.cursor.readWords(&code, 1) || !records[index].read(index, code, part.cursor)) return false;
    }
    return true;
}

// The array for a load of count records: the one the caller offers, of
// offered records, when it holds enough, its records past the count
// emptied (each record read is cleared first); else a new one. A scenario
// loaded again and again (every load of a saved game reloads it) thus
// fills the same records: a new array of a large scenario is a fresh
// mapping of the C library's, page-faulted in on every load, and freeing
// the old one's texts returns their heap to the system only to fault it
// in again.
std::unique_ptr<CMD_DATA[]> kbqRecordArray(std::unique_ptr<CMD_DATA[]>& offered, int offeredCount, int count) {
    if (offered != nullptr && offeredCount >= count && count > 0) {
        for (int i = count; i < offeredCount; ++i) offered[i].clear();
        return std::move(offered);
    }
    std::unique_ptr<CMD_DATA[]> records(new (std::nothrow) CMD_DATA[count > 0 ? count : 1]);
    if (!records) throw NotEnoughMemoryException("liteLoad");
    return records;
}

// Whether an include's name is a plain file name, one that stays in the
// kbq folder: no folder separator and no drive or stream colon.
bool kbqPlainName(const FCString& name) {
    const pf::UINT codePage = FCString::getCodePage();
    for (const char* at = name.getText(); *at != '\0'; at = pf::CharNextExA(codePage, at))
        if (*at == '\\' || *at == '/' || *at == ':') return false;
    return true;
}

// Whether the header's record count can be right: every record takes at
// least its 4-byte code word.
bool kbqCountFits(const KbqLoadPart& part) {
    return part.header.recordCount >= 0 &&
           static_cast<unsigned>(part.header.recordCount) <= part.cursor.remaining() / 4;
}

}  // namespace

void PelorinSystem::liteInit() {
    scenario_.subId = 0;
    scenario_.scenarioKey = 0;
    scenario_.engineScenarioKey = 0;
    setLiteDebugMode(0);
    scenario_.liteVersion = 0;
    setSavedQuickLog(kNoSavedQuickLog);
    liteClearScenario();
    char folder[pf::MAX_PATH] = {};
    const pf::DWORD length = pf::GetCurrentDirectoryA(sizeof folder, folder);
    scenario_.gameFolder = length > 0 && length < sizeof folder ? folder : "";
    if (!scenario_.gameFolder.isEmpty() && scenario_.gameFolder.getText()[scenario_.gameFolder.getLength() - 1] != '\\') scenario_.gameFolder.append("\\");
    setDefaultEntryName(-1);
    scenario_.engineScenarioKey = KbqKeys::kEngineScenarioKey;
    loadKeys();
}

void PelorinSystem::loadKeys() {
    const std::uint32_t iniValue = calcIniValue();
    FCDib dib;
    dib.load(pf::MAKEINTRESOURCEA(KbqKeys::kKeyPictureId), getProcessModule(), 0);
    if (dib.getBits() == nullptr) return;
    FCVSurface24 picture;
    picture.createFromDib(dib);
    scenario_.scenarioKey = KbqKeys::scenarioKey(KbqKeys::gatherBits(picture, KbqKeys::kScenarioKeyColumn), iniValue);
    scenario_.subId = KbqKeys::gatherBits(picture, KbqKeys::kSubIdColumn);
}

std::uint32_t PelorinSystem::calcIniValue() const {
    FCString path(scenario_.gameFolder);
    path.append(kKbqSettingsFile);
    return KbqKeys::calcIniValue(path.getText(), scenario_.systemVersion);
}

void PelorinSystem::liteExit() { liteClearScenario(); }

KbqBuffer PelorinSystem::loadKbq(const char* path, pf::DWORD flags) {
    KbqRead outcome = KbqRead::kLoaded;
    return readKbq(path, flags, outcome);
}

KbqBuffer PelorinSystem::loadKbqName(const char* name, pf::DWORD flags) {
    FCString path(scenario_.gameFolder);
    path.append(kKbqFolder);
    path.append(name);
    path.append(kKbqExtension);
    return loadKbq(path.getText(), flags);
}

KbqBuffer PelorinSystem::readKbq(const char* path, pf::DWORD flags, KbqRead& outcome) {
    outcome = KbqRead::kMissing;
    pf::DWORD attributes = 0;
    if (path == nullptr || !FCFileUty::exists(path, &attributes) || (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    FCFile file;
    file.openRead(path);
    const pf::DWORD size = file.getSize();
    // A block of at least one byte, so that an empty file still reads.
    auto* block = static_cast<pf::BYTE*>(FCHeap::malloc(size != 0 ? size : 1, 0));
    if (block == nullptr) {
        outcome = KbqRead::kNoMemory;
        liteErrorMessage(kErrorNoMemory, kKbqNoMemoryDetail);
        return {};
    }
    KbqBuffer buffer(block, size);
    buffer.shrink(file.read(block, size));
    int version = 0;
    UxMemoryReader cursor(buffer.data(), buffer.size());
    KbqHeader header;
    header.parse(cursor, &version);
    KbqKeys::applyBodyCipher(buffer.data(), buffer.size(), version,
                             KbqKeys::keyFor(kbqFileName(path), flags, scenario_.scenarioKey, scenario_.engineScenarioKey));
    outcome = KbqRead::kLoaded;
    return buffer;
}

bool PelorinSystem::liteLoad(const char* path, pf::DWORD flags) {
    if (path == nullptr) path = "";
    // The records of the scenario before, offered to the load to fill again.
    std::unique_ptr<CMD_DATA[]> records = std::move(scenario_.liteRecords);
    int count = records != nullptr ? scenario_.liteRecordCount : 0;
    liteClearScenario();
    scenario_.currentScenarioName = kbqFileName(path);
    reportScenarioName();
    int includes = 0;
    const bool loaded = readScenarioRecords(path, flags, true, records, count, includes, scenario_.liteVersion);
    scenarioPtr()->noteScriptLoad(path, loaded);
    if (!loaded) return false;
    scenario_.liteRecords = std::move(records);
    scenario_.liteRecordCount = count;
    treg(kTregScenarioPath, path);
    if (isTitleEntry(path)) sysLoadCamerae();
    return true;
}

bool PelorinSystem::readScenarioRecords(const char* path, pf::DWORD flags, bool withBoxes,
                                        std::unique_ptr<CMD_DATA[]>& outRecords, int& outCount, int& outIncludes,
                                        int& version) {
    KbqLoadPart parts[1 + KbqHeader::kMaxIncludes];
    int partCount = 0;
    auto fail = [&](int code, const FCString& where, const char* tail) {
        if (!withBoxes) return false;
        FCString detail(where);
        if (tail != nullptr) detail.append(tail);
        liteErrorMessage(code, detail.getText());
        return false;
    };
    // The main file: a missing one (or one without memory, already told)
    // fails, as does any header that is not whole and right.
    {
        KbqLoadPart& main = parts[partCount++];
        main.path = path;
        FCString full(scenario_.gameFolder);
        full.append(path);
        KbqRead outcome = KbqRead::kLoaded;
        main.buffer = readKbq(full.getText(), flags, outcome);
        if (!main.buffer) return outcome == KbqRead::kNoMemory ? false : fail(kErrorNoFile, main.path, nullptr);
        main.cursor.open(main.buffer.data(), main.buffer.size());
        if (!main.header.parse(main.cursor)) {
            if (main.header.isTruncated()) return fail(kErrorNotKbq, main.path, nullptr);
            if (main.header.wrongMagic()) return fail(kErrorNotKbq, main.path, FCResource::loadString(kKbqNotKbqTextId, kKbqNotKbqText).getText());
            if (withBoxes) liteErrorMessage(kErrorTooNew, FCResource::loadString(kKbqTooNewTextId, kKbqTooNewText).getText());
            return false;
        }
        if (!kbqCountFits(main)) return fail(kErrorNotKbq, main.path, nullptr);
    }
    version = parts[0].header.version;
    std::int64_t total = parts[0].header.recordCount;

    // The includes, from the game's "kbq\" folder: an empty name or one of
    // another kind adds nothing; a damaged one fails the load. A missing one
    // fails it as a missing main file does, naming the include (the
    // scenario would run without the blocks it expects), once the records
    // read: a body read with the wrong key lists names that are no files.
    FCString missing;
    FCString names[KbqHeader::kMaxIncludes];
    const int includes = version >= 1 ? parts[0].header.includeNames(names, KbqHeader::kMaxIncludes) : 0;
    for (int i = 0; i < includes; ++i) {
        if (names[i].isEmpty()) continue;
        if (!kbqPlainName(names[i])) return fail(kErrorNotKbq, parts[0].path, nullptr);
        KbqLoadPart& include = parts[partCount];
        include.path = kKbqFolder;
        include.path.append(names[i].getText());
        include.path.append(kKbqExtension);
        FCString full(scenario_.gameFolder);
        full.append(include.path.getText());
        KbqRead outcome = KbqRead::kLoaded;
        include.buffer = readKbq(full.getText(), flags, outcome);
        if (!include.buffer) {
            if (outcome == KbqRead::kNoMemory) return false;
            if (missing.isEmpty()) missing = include.path;
            continue;
        }
        include.cursor.open(include.buffer.data(), include.buffer.size());
        if (!include.header.parse(include.cursor)) {
            if (include.header.isTruncated()) return fail(kErrorNotKbq, include.path, nullptr);
            if (include.header.wrongMagic()) {
                include.buffer.reset();
                continue;
            }
            if (withBoxes) liteErrorMessage(kErrorTooNew, FCResource::loadString(kKbqTooNewTextId, kKbqTooNewText).getText());
            return false;
        }
        if (!kbqCountFits(include)) return fail(kErrorNotKbq, include.path, nullptr);
        total += include.header.recordCount;
        ++partCount;
    }
    if (total > kKbqMostRecords) return fail(kErrorNotKbq, parts[0].path, nullptr);

    const int count = static_cast<int>(total);
    std::unique_ptr<CMD_DATA[]> records = kbqRecordArray(outRecords, outCount, count);
    int index = 0;
    for (int i = 0; i < partCount; ++i)
        if (!readKbqRecords(parts[i], records.get(), index)) return fail(kErrorNotKbq, parts[i].path, nullptr);
    if (!missing.isEmpty()) return fail(kErrorNoFile, missing, nullptr);
    for (KbqLoadPart& part : parts) part.buffer.reset();
    outRecords = std::move(records);
    outCount = count;
    outIncludes = includes;
    return true;
}

void PelorinSystem::reportScenarioName() {
    if (!isLiteDebugMode()) return;
    const FCUlvex* owner = scenarioPtr()->getOwner();
    const pf::HWND host = owner != nullptr ? owner->getHost().getHwnd() : nullptr;
    if (host == nullptr) return;
    pf::SendMessageA(host, HostRequests::kHostRequest, HostRequests::kScenarioPath,
                     reinterpret_cast<pf::LPARAM>(scenario_.currentScenarioName.getText()));
}

bool PelorinSystem::isTitleEntry(const char* path) const {
    if (path == nullptr) return false;
    FCString name(kbqFileName(path));
    const char* dot = nullptr;
    for (const char* at = name.getText(); *at != '\0'; ++at)
        if (*at == '.') dot = at;
    if (dot != nullptr) name = std::string(name.getText(), static_cast<std::size_t>(dot - name.getText())).c_str();
    FCString title(getEntryName(kTitleEntry));
    name.toLower();
    title.toLower();
    return name == title;
}
