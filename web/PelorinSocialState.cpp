// The system object's social posting state: its maker, the stored post
// lists' files and the list of the current mode.
#include "web/PelorinSocialState.h"

#include <iterator>
#include <new>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FileReplacement.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/MessageBox.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The folder of the stored lists in the user-data folder, and their names.
constexpr char kSocialStateFolder[] = "posts\\";
constexpr char kSocialStateFilePrefix[] = "posts";
constexpr char kSocialStateFileExtension[] = ".dat";
constexpr char kSocialStateCaption[] = "pelorin social manager";
// "warning:投稿のロード"
constexpr char kSocialStateWarning[] = "warning:\x93\x8A\x8D" "e\x82\xCC\x83\x8D\x81[\x83h";
// "\n実際に取得した投稿数と保存されている投稿数が異なっています。\n保存数："
constexpr char kSocialStateMismatch[] =
    "\n\x8E\xC0\x8D\xDB\x82\xC9\x8E\xE6\x93\xBE\x82\xB5\x82\xBD\x93\x8A\x8D" "e\x90\x94\x82\xC6\x95\xDB\x91\xB6\x82"
    "\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x93\x8A\x8D" "e\x90\x94\x82\xAA\x88\xD9\x82\xC8\x82\xC1\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7\x81" "B\n\x95\xDB\x91\xB6\x90\x94\x81" "F";
// "\n取得数："
constexpr char kSocialStateReadCount[] = "\n\x8E\xE6\x93\xBE\x90\x94\x81" "F";

// True for a name of ASCII letters, digits and underscores, which can stand in a file name as it
// is. An empty name is not plain, and neither is one with a byte of a double-byte character, since
// lead bytes lie outside these ranges.
bool socialStatePlainName(const char* name) {
    if (*name == '\0') return false;
    for (const char* at = name; *at != '\0'; ++at) {
        const char c = *at;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

// Null when the system has no view or the view no viewport; a message box then simply has no owner
// window.
pf::HWND socialStateMainWindow(const PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

}  // namespace

PelorinSocialState::PelorinSocialState() {
    // Never fetched: no list counts as fresh.
    searchFetchTime.set(0u, 0u);
    userFetchTime.set(0u, 0u);
}
PelorinSocialState::~PelorinSocialState() = default;

// When memory runs out the result is an empty pointer instead of an exception, so the caller has
// to check it.
std::unique_ptr<SystemServices::SocialState> PelorinSocialState::make() {
    return std::unique_ptr<SystemServices::SocialState>(new (std::nothrow) PelorinSocialState);
}

// Null when the system holds no social state or one of another class.
PelorinSocialState* PelorinSocialState::of(const PelorinSystem& system) {
    return dynamic_cast<PelorinSocialState*>(system.socialState());
}

void PelorinSocialState::load(PelorinSystem& system) { system.socialLoad(); }

void PelorinSocialState::save(PelorinSystem& system) { system.socialSave(); }

// Appends to out without clearing it, because postsPath() has already put the folder and prefix
// there. A name that is not plain is written as two hexadecimal digits per byte: "a b" becomes
// 612062.
void PelorinSocialState::nameForFile(const char* name, FCString& out) {
    if (socialStatePlainName(name)) {
        out.append(name);
        return;
    }
    for (const char* at = name; *at != '\0'; ++at) {
        // The cast keeps bytes from 0x80 up at two digits; as a negative char they would be
        // widened to a huge number.
        out.appendULong(static_cast<unsigned char>(*at), 16, 2, '0');
    }
}

// For the name "bob" the path is the user-data folder followed by posts\posts.bob.dat; with null
// it ends in posts\posts.dat, the list that belongs to no name.
void PelorinSocialState::postsPath(const PelorinSystem& system, const char* name, FCString& out) {
    out.clear();
    system.getFolder(UxAdvSystem::kFolderUserData, out, -1, -1);
    out.append(kSocialStateFolder);
    out.append(kSocialStateFilePrefix);
    if (name != nullptr) {
        out.append(".");
        nameForFile(name, out);
    }
    out.append(kSocialStateFileExtension);
}

void PelorinSocialState::savePosts(PelorinSystem& system, const PostMap& posts, const char* name,
                                   const UxTimeCore& time) {
    FCString path;
    postsPath(system, name, path);
    // A file that exists but could not be opened when it was loaded is left alone: the list in
    // memory lacks its posts, and saving would wipe them out.
    if (unreadable_.count(path.getText()) != 0) return;
    // An empty list replaces a stored one, so that deleted posts do not
    // come back, and makes no file where there was none.
    if (posts.empty() && !FCFileUty::exists(path.getText())) return;
    FCFileUty::createFolderFor(path.getText());
    FCString text;
    UxSocialClient::writePostList(text, posts, time);
    FileReplacement replacement(path.getText(), true);
    // An empty text skips the write, but the commit still follows, so the stored list is replaced
    // by an empty file.
    if (text.getLength() > 0) replacement.file().write(text.getText(), static_cast<pf::DWORD>(text.getLength()));
    replacement.commit();
}

// A missing file is a success with an empty list and leaves time as the caller set it. False means
// that a file is there and could not be opened.
bool PelorinSocialState::loadPosts(PelorinSystem& system, PostMap& posts, const char* name, UxTimeCore& time) {
    posts.clear();
    FCString path;
    postsPath(system, name, path);
    // Each load judges the file afresh, so one that can be opened again may also be saved again.
    unreadable_.erase(path.getText());
    if (!FCFileUty::exists(path.getText())) return true;
    FCFile file;
    if (file.openRead(path.getText(), true) != 0) {
        unreadable_.insert(path.getText());
        return false;
    }
    FCString text;
    text.loadText(file, 0);
    file.close();
    int stored = 0;
    const int read = UxSocialClient::readPostList(text, posts, time, stored);
    // The count noted in the file differs from the posts actually read. The user is told, but the
    // posts that were read are kept and the load still counts as done.
    if (stored != read) {
        FCString message(kSocialStateWarning);
        message.append("\n");
        message.append(path.getText());
        message.append(kSocialStateMismatch);
        message.appendLong(stored);
        message.append(kSocialStateReadCount);
        message.appendLong(read);
        pf::MessageBoxA(socialStateMainWindow(system), message.getText(), kSocialStateCaption, pf::MB_OK);
    }
    return true;
}

void PelorinSocialState::switchUser(PelorinSystem& system, const char* previousUser, const char* userName) {
    const bool hadUser = previousUser != nullptr && *previousUser != '\0';
    this->userName = userName != nullptr ? userName : "";
    // The first login of the run: the posts held become the user's.
    if (!hadUser && !userPosts.empty()) return;
    // Saved under the previous name, as userName already holds the new one, and before the list
    // and its fetch time are reset below.
    if (hadUser) savePosts(system, userPosts, previousUser, userFetchTime);
    // The view lets go of the posts that go with the previous user.
    for (auto at = viewPosts.begin(); at != viewPosts.end();) {
        const auto found = userPosts.find(at->first);
        // The view holds pointers into the post maps, so those into userPosts must go before it is
        // cleared. The address is compared as well as the key: an entry with the same key that
        // points to another post stays.
        at = found != userPosts.end() && &found->second == at->second ? viewPosts.erase(at) : std::next(at);
    }
    userPosts.clear();
    // Never fetched for the new user until its file says otherwise.
    userFetchTime.set(0u, 0u);
    // With an empty name, as after a logout, nothing is loaded and the list stays empty.
    if (!this->userName.isEmpty()) loadPosts(system, userPosts, this->userName.getText(), userFetchTime);
}

// Only the low 16 bits of a mode select the list. A mode above kModeSearch has no list of its own
// and falls back to the previous mode; after that, modes above kModeNone use the search posts and
// the rest the user's. The result is the live map, not a copy.
PelorinSocialState::PostMap& PelorinSocialState::timelineDB() {
    int current = static_cast<int>(mode & 0xFFFF);
    if (current > kModeSearch) current = static_cast<int>(previousMode & 0xFFFF);
    return current > kModeNone ? searchPosts : userPosts;
}
