#include "web/WebResourceUpdate.h"

#include <cctype>
#include <string>

#include "adv/AdvServices.h"
#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "foundation/UxCrypt.h"
#include "foundation/UxMD5.h"
#include "foundation/UxZpw.h"
#include "platform/files/FileOps.h"
#include "platform/system/Debug.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "web/UxDLMItem.h"
#include "web/UxDownloadManager.h"
#include "web/WebDownloads.h"

namespace {

constexpr int kUpdateDone = PelorinSystem::kActionNothing;
// p1 of 354: wait for the slot only, or keep p2 as the key number.
constexpr int kUpdateWaitOnly = -1;
constexpr int kUpdateKeyNumber = -2;
// What 354 posts: the request token and the reply's keys.
constexpr int kUpdateToken = 1;
constexpr char kKeyLocation[] = "key1";
constexpr char kKeyDigest[] = "key2";
constexpr char kKeyVersion[] = "key3";
// Where the archive and its unpacked folder lie below the user-data
// folder (where adv/'s installer takes them from).
constexpr char kDownloadFolder[] = "download\\";
constexpr char kArchivePrefix[] = "$resload";
constexpr char kArchiveExtension[] = ".zip";
constexpr char kUnpackPrefix[] = "resload";
// The fresh folder an archive is unpacked into before it is renamed.
constexpr char kUnpackingSuffix[] = ".unpacking";
constexpr pf::DWORD kZipBuffer = 65536;
constexpr int kDigestDigits = 32;
// 355: p1 show, hide, toggle; the download view's slot.
constexpr int kViewShow = 0;
constexpr int kViewHide = 1;
constexpr int kViewToggle = -1;
constexpr int kViewSlot = 0;
constexpr int kDefaultLayerId = -2;

// "[action354] 更新のバージョンを記録するレジスタがローカルシステムレジスタにありません\nREGISTER:"
constexpr char kUpdateRegisterOutside[] =
    "[action354] \x8d\x58\x90\x56\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xf0\x8b\x4c\x98\x5e\x82\xb7"
    "\x82\xe9\x83\x8c\x83\x57\x83\x58\x83\x5e\x82\xaa\x83\x8d\x81\x5b\x83\x4a\x83\x8b\x83\x56\x83\x58\x83\x65\x83\x80"
    "\x83\x8c\x83\x57\x83\x58\x83\x5e\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\nREGISTER:";

bool networkAllowed(const PelorinSystem& system) {
    return system.isEnabledConnectToServer() && system.isValidClientId();
}

std::string userDownloadFolder(const PelorinSystem& system) {
    FCString user;
    system.getFolder(UxAdvSystem::kFolderUserData, user, -1, -1);
    std::string folder = user.getText();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + kDownloadFolder;
}

// Staging folders are the update's own: a failure to remove one is left
// for the next update, never put to the player.
int quietRemoveError(pf::DWORD /*kind*/, pf::DWORD /*error*/, const char* /*path*/, int /*reserved*/,
                     void* /*user*/) {
    return FCFileUty::kAnswerSkip;
}

void removeUpdateFolder(const std::string& folder) {
    if (FCFileUty::exists(folder.c_str())) FCFileUty::remove((folder + "\\").c_str(), true, nullptr, &quietRemoveError);
}

std::string withoutTrailingSeparator(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

// The item's digest against the file's, without regard to letter case.
bool digestMatches(UxDLMItem& item) {
    const FCString& expected = item.getInfo().digest;
    if (!WebResourceUpdate::isDigest(expected.getText())) return false;
    UxMD5 md5;
    if (!md5.digestFile(item.getPath().getText(), UxMD5::kFileBlockSize)) return false;
    const char* actual = md5.getHexText();
    for (int i = 0; i < kDigestDigits; ++i) {
        if (std::tolower(static_cast<unsigned char>(actual[i])) !=
            std::tolower(static_cast<unsigned char>(expected.getText()[i])))
            return false;
    }
    return true;
}

// Every entry into a fresh folder beside the target, which then takes the
// target's place; nothing of a refused or failed archive stays.
bool unpackInto(const char* archive, const std::string& target) {
    const std::string staging = target + kUnpackingSuffix;
    removeUpdateFolder(staging);
    if (pf::CreateDirectoryA(staging.c_str()) == 0) return false;
    UxZIP zip(kZipBuffer);
    zip.setLimits(WebResourceUpdate::archiveLimits());
    zip.setArchivePath(archive);
    if (!zip.extract((staging + "\\").c_str())) {
        removeUpdateFolder(staging);
        return false;
    }
    // An earlier update of the id that was never installed gives way.
    removeUpdateFolder(target);
    if (!FCFileUty::move(staging.c_str(), target.c_str(), false)) {
        removeUpdateFolder(staging);
        return false;
    }
    return true;
}

}  // namespace

UxZIP::Limits WebResourceUpdate::archiveLimits() {
    UxZIP::Limits limits;
    limits.entries = kMaxEntries;
    limits.entrySize = kMaxEntrySize;
    limits.totalSize = kMaxTotalSize;
    limits.ratio = kMaxRatio;
    return limits;
}

SystemServices::ActionRow WebResourceUpdate::row(int id) {
    if (id == kActionUpdate) return &WebResourceUpdate::action354;
    if (id == kActionView) return &WebResourceUpdate::action355;
    return nullptr;
}

bool WebResourceUpdate::isDigest(const char* text) {
    if (text == nullptr) return false;
    int digits = 0;
    for (; text[digits] != '\0'; ++digits) {
        if (std::isxdigit(static_cast<unsigned char>(text[digits])) == 0) return false;
    }
    return digits == kDigestDigits;
}

bool WebResourceUpdate::isLocalRegister(const PelorinSystem& system, int n) {
    const int count = system.sreg(UxAdvSystem::kRegReadMarkBase) - system.sreg(UxAdvSystem::kRegLocalBase);
    return n >= 0 && n < count;
}

std::uint32_t WebResourceUpdate::versionOf(const char* text) {
    std::uint64_t value = 0;
    for (const char* c = text; c != nullptr && std::isdigit(static_cast<unsigned char>(*c)) != 0; ++c) {
        value = value * 10 + static_cast<std::uint64_t>(*c - '0');
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

bool WebResourceUpdate::archiveURL(const char* server, const char* location, std::string& out) {
    if (server == nullptr || location == nullptr || *location == '\0') return false;
    const std::string where = location;
    if (where.find("://") != std::string::npos) return false;
    for (const char c : where) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == ' ' || u < 0x20 || u == 0x7F) return false;
    }
    const std::string host = where.substr(0, where.find_first_of("/?#"));
    if (host.empty() || host.find('@') != std::string::npos) return false;
    // The scheme of the server's address decides (https stays https).
    const std::string address = server;
    const std::size_t colon = address.find("://");
    std::string scheme = colon != std::string::npos ? address.substr(0, colon) : "http";
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    out = scheme + "://" + where;
    return true;
}

int WebResourceUpdate::action354(PelorinSystem& system, PelorinActionParams* p) {
    if (!networkAllowed(system)) return kUpdateDone;
    if (p->p1 == kUpdateKeyNumber) {
        system.waitResload(-1, true, -1);
        WebDownloads::setKeyNumber(system, p->p2);
        return kUpdateDone;
    }
    system.waitResload(p->p0, true, -1);
    if (p->p1 == kUpdateWaitOnly) return kUpdateDone;
    if (!isLocalRegister(system, p->p3)) {
        // Past the local registers lie the read marks, which the system
        // object writes back at every block entry and at the end: a version
        // kept there would be lost (and would spoil a mark while it lasted),
        // so that the update came again at every start.
        FCString line(kUpdateRegisterOutside);
        line.appendLong(p->p3);
        line.append("\n");
        pf::OutputDebugStringA(line.getText());
        return kUpdateDone;
    }
    const auto installed = static_cast<std::uint32_t>(system.loc_sreg(p->p3));

    FCString clientId;
    system.appendClientId(clientId, "");
    FCString reply;
    const bool answered =
        UxAdvSystem::callServerApi(reply, p->s0, {{"token", std::to_string(kUpdateToken)},
                                                  {"aid", std::to_string(p->p1)},
                                                  {"rid", std::to_string(p->p2)},
                                                  {"user", clientId.getText()}});
    FCString location;
    FCString digest;
    FCString version;
    if (answered) {
        UxZpw keys;
        keys.parse(reply, false);
        keys.get(location, kKeyLocation);
        keys.get(digest, kKeyDigest);
        keys.get(version, kKeyVersion);
    }
    const std::uint32_t offered = versionOf(version.getText());
    std::string url;
    // Only a newer version, from an address of the server's own kind, with
    // a digest to check it by.
    if (!(installed < offered) || !archiveURL(p->s0, location.getText(), url) || !isDigest(digest.getText()))
        return kUpdateDone;

    const std::string folder = userDownloadFolder(system);
    FCFileUty::createFolder(folder.c_str());
    const std::string id = std::to_string(p->p2);
    const std::string archive = folder + kArchivePrefix + id + kArchiveExtension;
    UxDLMItemInfo info;
    info.folder = (folder + kUnpackPrefix + id + "\\").c_str();
    info.digest = digest;
    info.keyNumber = WebDownloads::keyNumber(system);
    info.scrambledLength = kScrambledLength;
    info.version = offered;
    info.versionRegister = p->p3;
    info.unpackStatus = UxDLMItemInfo::kNotProcessed;
    AdvServices::DownloadManager* downloads = system.getDownloadManger();
    UxDownloadManager* manager = downloads != nullptr ? downloads->manager() : nullptr;
    // A busy slot or a bad slot number simply starts nothing.
    if (manager != nullptr)
        manager->start(p->p0, url.c_str(), archive.c_str(), 0, &WebResourceUpdate::action354_afterCallback, &info);
    return kUpdateDone;
}

void WebResourceUpdate::action354_afterCallback(UxDLMItem& item) {
    UxDLMItemInfo& info = item.getInfo();
    const char* archive = item.getPath().getText();
    if (info.keyNumber != 0 &&
        !UxCrypt::decryptFile(archive, info.keyNumber, static_cast<pf::DWORD>(info.scrambledLength))) {
        info.unpackStatus = UxDLMItemInfo::kUnpackFailed;
        return;
    }
    if (!digestMatches(item)) {
        info.unpackStatus = UxDLMItemInfo::kDigestMismatch;
        return;
    }
    info.unpackStatus = unpackInto(archive, withoutTrailingSeparator(info.folder.getText()))
                            ? UxDLMItemInfo::kUnpacked
                            : UxDLMItemInfo::kUnpackFailed;
}

int WebResourceUpdate::action355(PelorinSystem& system, PelorinActionParams* p) {
    if (!networkAllowed(system)) return kUpdateDone;
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    int mode = p->p1;
    if (mode == kViewToggle) mode = scheduler.isValidTmDownloadView(kViewSlot) ? kViewHide : kViewShow;
    if (mode == kViewHide) {
        scheduler.tmExitDownloadView(kViewSlot);
    } else if (mode == kViewShow && !scheduler.isValidTmDownloadView(kViewSlot)) {
        const int layer = system.cmdLid2lid(p->p2 == kDefaultLayerId ? kDefaultViewLayer : p->p2);
        AdvServices::DownloadManager* downloads = system.getDownloadManger();
        scheduler.tmInitDownloadView(kViewSlot, layer, downloads != nullptr ? downloads->manager() : nullptr);
        scheduler.tmExecDownloadView(kViewSlot);
    }
    return kUpdateDone;
}
