// WebResourceUpdate: the resource update actions of the system object.
// 354 asks the game's update server for the newest archive of a resource
// id; when the server's version is newer than the one recorded in a local
// system register, it downloads the archive into "download\" of the
// user-data folder through one slot of the system's download manager.
// The completion (action354_afterCallback, on the download's worker)
// descrambles the archive's head when a key number is set, checks its MD5
// digest and unpacks it into a fresh folder that is renamed into place
// once every entry is out; adv/'s waitResload later installs that folder.
// 355 shows or hides the download-progress view.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/UxZIP.h"
#include "system/SystemServices.h"

class UxDLMItem;

class WebResourceUpdate {
public:
    static constexpr int kActionUpdate = 354;
    static constexpr int kActionView = 355;

    // What an update archive may hold: refused whole past one of them
    // (unpack status 3). Many small files, none bigger than a movie, and a
    // ratio that flat pictures reach but no archive bomb stays under.
    static constexpr std::uint64_t kMaxEntries = 16384;
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{256} << 20;
    static constexpr std::uint64_t kMaxTotalSize = std::uint64_t{512} << 20;
    static constexpr std::uint64_t kMaxRatio = 500;
    static UxZIP::Limits archiveLimits();

    // Bytes at the head of the archive that a key number descrambles.
    static constexpr int kScrambledLength = 4096;
    // The download view's layer when 355 is given -2.
    static constexpr int kDefaultViewLayer = 207;

    // The row of 354 or 355; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action354(PelorinSystem& system, PelorinActionParams* params);
    static void action354_afterCallback(UxDLMItem& item);
    static int action355(PelorinSystem& system, PelorinActionParams* params);

    // The archive's address: the host and path the server named (key1)
    // under the scheme of the server's own address. False, nothing to
    // fetch, for an empty location or one that holds a scheme, user
    // information, a "\", a blank or a control character, or no host.
    static bool archiveURL(const char* server, const char* location, std::string& out);
    // 32 hexadecimal digits, either case.
    static bool isDigest(const char* text);
    // The number as an unsigned 32-bit value: 0 for an empty or non-numeric
    // text, 0xFFFFFFFF for a larger one.
    static std::uint32_t versionOf(const char* text);
    // Whether n is one of the local system registers (from system register
    // 15 up to the read marks at system register 16), the only place an
    // installed version is kept across starts.
    static bool isLocalRegister(const PelorinSystem& system, int n);

};
