// The system object's snapshot settings: the parameter text of the player's
// or the game's choice, the destination folder of each folder kind, the
// write check of that folder and the path of the next shot.
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/UxDriveInfo.h"
#include "foundation/UxTime.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/LastError.h"
#include "platform/system/SpecialFolders.h"
#include "system/PelorinSystem.h"

namespace {

using Snap = PelorinSnapshotSettings;

// The user setting that keeps the text of a folder kind above 0.
constexpr char kSnapSettingKey[] = "snapshot";
// The fields of the parameter text, and the extended form's mark.
constexpr int kSnapFields = 18;
constexpr int kSnapExtended = -2;
// What "*" in a pattern stands for, and the patterns of an empty field.
constexpr char kSnapTokens[] = "$Y$$M$$D$.$h$$m$$s$.$ms$";
constexpr char kSnapPngPattern[] = "$Y$$M$$D$.$h$$m$$s$.$ms$.png";
constexpr char kSnapGyuPattern[] = "$Y$$M$$D$.$h$$m$$s$.$ms$.gyu";
// The write probe's name after the folder, and how often a probe name that
// someone else took in the meantime is tried again with a new one.
constexpr char kSnapProbeSuffix[] = "_%unique%";
constexpr int kSnapProbeTries = 4;

// The field without the blanks and tabs at its end (split took those at
// its start).
void snapTrimEnd(FCString& field) {
    std::string text = field.getText();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    field = text.c_str();
}

void snapAddBackslash(FCString& folder) {
    const int length = folder.getLength();
    if (length == 0 || folder.getText()[length - 1] != '\\') folder.append("\\");
}

// A name that stays inside the folder it is put under: not absolute, no
// drive, no parent step.
bool snapIsInsideName(const char* name) {
    const std::string text = name != nullptr ? name : "";
    if (text.empty()) return true;
    if (text[0] == '\\' || text[0] == '/' || text.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Makes a new file under a unique name beside the folder's shots and
// deletes it: the write check's result for the probe.
int snapProbeWrite(const FCString& folder) {
    for (int attempt = 0; attempt < kSnapProbeTries; ++attempt) {
        FCString probe(folder.getText());
        probe.append(kSnapProbeSuffix);
        if (!FCFileUty::makeUniqueName(probe, false)) return Snap::kWriteFileFailed;
        const pf::HANDLE file = pf::CreateFileA(probe.getText(), pf::GENERIC_READ | pf::GENERIC_WRITE,
                                                pf::FILE_SHARE_READ, pf::CREATE_NEW, pf::FILE_ATTRIBUTE_NORMAL);
        if (file != pf::INVALID_HANDLE_VALUE) {
            pf::CloseHandle(file);
            pf::DeleteFileA(probe.getText());
            return Snap::kWriteOk;
        }
        const pf::DWORD error = pf::GetLastError();
        if (error == pf::ERROR_ACCESS_DENIED) return Snap::kWriteFileDenied;
        if (error != pf::ERROR_FILE_EXISTS) return Snap::kWriteFileFailed;
    }
    return Snap::kWriteFileFailed;
}

bool snapLowSpace(const FCString& folder) {
    UxDriveInfo drive;
    if (!drive.set(FCPathName(folder.getText()), UxDriveInfo::kReadFreeSpace)) return false;
    return drive.getFreeBytesAvailable() < Snap::kMinFreeBytes;
}

}  // namespace

void PelorinSystem::ssInit() {
    snapshots_.settings.folderKind = Snap::kFolderAsGiven;
    snapshots_.settings.fillColor = 0;
    snapshots_.settings.format = 0;
    snapshots_.settings.bound = 0;
    snapshots_.settings.flags = 0;
    snapshots_.settings.shutterSound = -1;
    snapshots_.settings.coverLayer = -1;
    snapshots_.settings.coverX = snapshots_.settings.coverY = 0;
    snapshots_.settings.coverWidth = snapshots_.settings.coverHeight = 0;
    snapshots_.settings.coverTime = 300;
    snapshots_.settings.writeCheck = Snap::kWriteUnchecked;
}

void PelorinSystem::ssPrepare(const FCString& setting) {
    ssInit();
    snapshots_.settings.subFolder.clear();
    snapshots_.settings.folder.clear();
    snapshots_.settings.pattern.clear();

    FCString text(setting.getText());
    FCString fields[kSnapFields];
    text.split(fields, kSnapFields, ",", FCString::kSplitKeepEmpty | FCString::kSplitCursorToStart, " \t");
    for (FCString& field : fields) snapTrimEnd(field);

    const bool extended = fields[0].toInt() == kSnapExtended;
    // The short form's fields sit one place before the extended form's
    // from the width on; its folder and pattern follow the format.
    const int base = extended ? 2 : 0;
    const FCString& patternField = fields[extended ? 10 : 7];
    snapshots_.settings.width = fields[base].toInt();
    snapshots_.settings.height = fields[base + 1].toInt();
    // The margin colour is written as the Windows colour value the
    // settings dialog stores (FF8000 as 33023), and used as it is.
    snapshots_.settings.fillColor = static_cast<std::uint32_t>(fields[base + 2].toULong()) & 0xFFFFFF;
    if (fields[base + 3].toInt() == 1) snapshots_.settings.flags |= Snap::kKeepAspectRatio;
    snapshots_.settings.bound = fields[base + 4].toInt();
    snapshots_.settings.format = fields[base + 5].toInt();
    if (extended) {
        snapshots_.settings.folderKind = fields[1].toInt();
        snapshots_.settings.subFolder = fields[8].getText();
        snapshots_.settings.folder = fields[9].getText();
        ssGetDestFolder(snapshots_.settings.folder, snapshots_.settings.folderKind,
                        snapshots_.settings.subFolder.getText());
        if (!fields[11].isEmpty()) snapshots_.settings.coverLayer = fields[11].toInt();
        snapshots_.settings.coverX = fields[12].toInt();
        snapshots_.settings.coverY = fields[13].toInt();
        snapshots_.settings.coverWidth = fields[14].toInt();
        snapshots_.settings.coverHeight = fields[15].toInt();
        snapshots_.settings.coverTime = fields[16].toInt();
        snapshots_.settings.shutterSound = fields[17].isEmpty() ? -1 : fields[17].toInt();
    } else {
        snapshots_.settings.folder = fields[6].getText();
        snapshots_.settings.coverTime = 0;
    }

    if (patternField.isEmpty()) {
        snapshots_.settings.pattern =
            snapshots_.settings.format == Snap::kFormatPng ? kSnapPngPattern : kSnapGyuPattern;
    } else {
        snapshots_.settings.pattern = patternField.getText();
        snapshots_.settings.pattern.replace("*", kSnapTokens);
    }
    snapshots_.settings.flags |= Snap::kReplaceTokens | Snap::kPrepared;

    if (snapshots_.settings.folderKind > 0) {
        saveUserSettings(kSnapSettingKey, setting.getText(), 0);
        flushUserSettings();
    }
    snapshots_.settings.writeCheck = Snap::kWriteUnchecked;
}

bool PelorinSystem::ssGetDestFolder(FCString& folder, int kind, const char* name) {
    const bool underSpecial =
        kind == Snap::kFolderMyPictures || kind == Snap::kFolderCommonPictures || kind == Snap::kFolderUserData;
    if (underSpecial && !snapIsInsideName(name)) {
        folder.clear();
        return false;
    }
    if (kind == Snap::kFolderMyPictures || kind == Snap::kFolderCommonPictures) {
        // The user's and the shared pictures are one folder here; either way
        // the name goes inside it.
        std::string pictures;
        const int csidl = kind == Snap::kFolderMyPictures ? pf::CSIDL_MYPICTURES : pf::CSIDL_COMMON_PICTURES;
        if (!pf::SHGetSpecialFolderPathA(csidl, pictures)) {
            folder.clear();
            return false;
        }
        folder = pictures.c_str();
        snapAddBackslash(folder);
        folder.append(name != nullptr ? name : "");
        snapAddBackslash(folder);
    } else if (kind == Snap::kFolderUserData) {
        folder.clear();
        getFolder(kFolderUserData, folder, 0, 0);
        folder.append(name != nullptr ? name : "");
        snapAddBackslash(folder);
    } else if (kind == Snap::kFolderGiven) {
        snapAddBackslash(folder);
    }
    return true;
}

int PelorinSystem::ssCheckWrite() {
    int& stored = snapshots_.settings.writeCheck;
    if (stored != Snap::kWriteUnchecked && stored != Snap::kWriteLowSpace) return stored;
    if (!ssIsPrepare()) return Snap::kWriteNotPrepared;
    const FCString& folder = snapshots_.settings.folder;
    if (!folder.isEmpty() && (FCFileUty::exists(folder.getText()) || FCFileUty::createFolder(folder.getText()))) {
        stored = snapProbeWrite(folder);
        if (stored == Snap::kWriteOk && snapLowSpace(folder)) stored = Snap::kWriteLowSpace;
    } else {
        // An empty folder is one that a refused sub-folder name left.
        stored = !folder.isEmpty() && pf::GetLastError() == pf::ERROR_ACCESS_DENIED ? Snap::kWriteFolderDenied
                                                                                   : Snap::kWriteFolderFailed;
    }
    return stored;
}

bool PelorinSystem::ssMakeShotPath(FCString& out, const pf::SYSTEMTIME& now) {
    FCString name(snapshots_.settings.pattern.getText());
    if (ssIsReplaceFilename()) {
        UxTime time;
        time.set(now);
        time.format(name, "$Y$", "$M$", "$D$", "$h$", "$m$", "$s$", "$ms$", '0');
    }
    std::string path = std::string(snapshots_.settings.folder.getText()) + name.getText();
    if (!FCFileUty::exists(path.c_str())) {
        out = path.c_str();
        return true;
    }
    // A counter before the extension of the name part.
    const std::size_t nameStart = path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) dot = path.size();
    FCString pattern((path.substr(0, dot) + ".%id%" + path.substr(dot)).c_str());
    if (!FCFileUty::makeUniqueName(pattern, true, now)) return false;
    out = pattern.getText();
    return true;
}
