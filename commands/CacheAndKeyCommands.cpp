// A file read ahead into the system's file cache (PRECACHE) and the
// resource key tables a scenario defines (DEFCRYPTKEY).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "system/PelorinSystem.h"

namespace {

// PRECACHE: the unit of its limit, and the largest read.
constexpr std::uint64_t kPrecacheLimitUnit = 1024 * 1024;
constexpr std::uint64_t kPrecacheBlock = 8 * 1024 * 1024;
// A name under the user-data folder starts with this.
constexpr char kPrecacheUserFolder[] = "%UserFolder%";

// DEFCRYPTKEY's fields (the last the key list) and operations.
constexpr int kCryptKeyFields = 6;
constexpr int kCryptKeyPictureList = 0;
constexpr int kCryptKeyMusicList = 1;
constexpr int kCryptKeyPicture = 10;
constexpr int kCryptKeyMusic = 11;

// The comma-separated numbers of the list.
std::vector<std::uint32_t> cryptKeyList(const FCString& field) {
    // An empty field gives an empty list, but once there is any text each piece counts, even an
    // empty one: "5,,7" gives three entries, so later keys hold their positions.
    std::vector<std::uint32_t> keys;
    const std::string text = field.getText();
    if (text.empty()) return keys;
    // The bound includes the size so that a trailing comma yields a last, empty piece: for "5,"
    // the second pass starts at 2, equal to the size. After the last piece, from is the size plus
    // one, which ends the loop.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t to = text.find(',', from);
        if (to == std::string::npos) to = text.size();
        keys.push_back(FCString(text.substr(from, to - from).c_str()).toULong());
        from = to + 1;
    }
    return keys;
}

}  // namespace

// Gives false for a null name or one that isRelativeScriptFile refuses, leaving out untouched. The
// user-folder prefix is matched case-sensitively and first, and such names go whole to
// userDataFile.
bool PelorinSystem::precachePath(const char* name, FCString& out) {
    if (name == nullptr) return false;
    if (std::strncmp(name, kPrecacheUserFolder, std::strlen(kPrecacheUserFolder)) == 0)
        return userDataFile(name, out);
    if (!isRelativeScriptFile(name)) return false;
    out = getGameFolder();
    const int length = out.getLength();
    // A separator is added only where the folder is not empty and lacks one, so an empty folder
    // leaves a relative path.
    if (length > 0 && out.getText()[length - 1] != '\\' && out.getText()[length - 1] != '/') out.append("\\");
    out.append(name);
    out.replace("/", "\\");
    return true;
}

// The bytes read are dropped; the reading itself is the purpose. It runs to its end before the
// handler returns, and a failure just ends it silently.
void PelorinSystem::cmdPrecache(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    FCString path;
    if (!precachePath(record.strings[0].getText(), path)) return;
    const pf::HANDLE file = pf::CreateFileA(path.getText(), pf::GENERIC_READ, pf::FILE_SHARE_READ,
                                            pf::OPEN_EXISTING, 0);
    if (file == pf::INVALID_HANDLE_VALUE) return;
    pf::INT64 size = 0;
    if (pf::GetFileSizeEx(file, &size) && size > 0) {
        std::uint64_t rest = static_cast<std::uint64_t>(size);
        // Zero or a negative limit means the whole file. The cast comes before the product because
        // a limit of 4096 already gives 2^32, too large for an int. With a limit of 10, a 20 MiB
        // file is read as 8 MiB and then 2 MiB.
        if (record.ints[0] > 0) rest = std::min(rest, static_cast<std::uint64_t>(record.ints[0]) * kPrecacheLimitUnit);
        const std::size_t block = static_cast<std::size_t>(std::min(rest, kPrecacheBlock));
        const std::unique_ptr<char[]> buffer(new char[block]);
        while (rest > 0) {
            const pf::DWORD want = static_cast<pf::DWORD>(std::min<std::uint64_t>(rest, block));
            pf::DWORD got = 0;
            // A short read must end the loop: a read that succeeds with no bytes would leave rest
            // unchanged and repeat forever.
            if (!pf::ReadFile(file, buffer.get(), want, &got) || got < want) break;
            rest -= got;
        }
    }
    pf::CloseHandle(file);
}

void PelorinSystem::cmdDefCryptKey(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    FCString fields[kCryptKeyFields];
    // Field 5 is split again at commas by cryptKeyList, so the list operations depend on the last
    // field keeping its own commas.
    splitParam(record.strings[0], fields, kCryptKeyFields, ",", true);
    switch (fields[0].toInt()) {
    case kCryptKeyPictureList:
        cryptKeys().storePictureKeys(cryptKeyList(fields[5]));
        return;
    case kCryptKeyPicture:
        cryptKeys().storePictureKey(fields[1].toInt(), fields[2].toULong());
        return;
    case kCryptKeyMusicList:
        cryptKeys().setMusicCommon(fields[1].toULong(), fields[2].toULong());
        cryptKeys().storeMusicKeys(cryptKeyList(fields[5]));
        return;
    case kCryptKeyMusic:
        // A track outside the table changes nothing, the common words
        // included.
        if (!PelorinCryptKeys::isMusicTrack(fields[3].toInt())) return;
        cryptKeys().setMusicCommon(fields[1].toULong(), fields[2].toULong());
        cryptKeys().storeMusicKey(fields[3].toInt(), fields[4].toULong());
        return;
    default:
        return;
    }
}
