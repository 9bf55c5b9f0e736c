// PelorinSocialState: the system object's social posting state, which it
// holds through SystemServices (WebStartup installs the maker): the
// settings that the screen's settings file fills, the settings kept in the
// user settings, the modes, and the stored post lists, "posts\posts.dat"
// for the search and "posts\posts.<name>.dat" for a user, in the user-data
// folder. The flag word stays in the system object. No password is held
// here.
//
// A user name becomes part of a file name as it is when it holds only
// letters, digits and "_", else as the hexadecimal of its bytes, so that
// no name reaches out of "posts\".
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "animation/UxAnimationSurface.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "web/SocialAccountStore.h"
#include "web/UxSocialClient.h"
#include "widgets/FCLSIVScrollBar.h"

class PelorinSocialState : public SystemServices::SocialState {
public:
    using PostMap = UxSocialClient::PostMap;
    using ViewMap = std::map<pf::INT64, UxSocialClient::PostItem*>;

    // The modes (low 16 bits of the mode word): the lists fetched, nothing
    // fetched, the search and the view made from the lists held.
    static constexpr int kModePublic = 0;
    static constexpr int kModeHome = 1;
    static constexpr int kModeOwn = 2;
    static constexpr int kModeMentions = 3;
    static constexpr int kModeNone = 7;
    static constexpr int kModeSearch = 8;
    static constexpr int kModeView = 254;
    static constexpr int kFilters = 19;
    // The permission bits: the CG and the scene filters may be offered.
    static constexpr pf::DWORD kPermissionCg = 0x1;
    static constexpr pf::DWORD kPermissionScene = 0x2;
    static constexpr int kFontSizes = 8;
    static constexpr int kFontSizesByLength = 4;
    // Cells of the mark and the thumbnail frame pictures.
    static constexpr int kMarkCells = 6;
    static constexpr int kFrameCells = 4;
    // The largest side of a posted screenshot; beyond it, the screen's.
    static constexpr int kMostSnapshotSide = 8000;

    struct FontSize {
        int size = 0;
        int lineHeight = 0;
    };

    PelorinSocialState();
    ~PelorinSocialState() override;

    // The maker installed for the system objects.
    static std::unique_ptr<SystemServices::SocialState> make();
    // The system object's state; null when it was made without the maker
    // (or before its scenario started).
    static PelorinSocialState* of(const PelorinSystem& system);

    void load(PelorinSystem& system) override;
    void save(PelorinSystem& system) override;
    bool rememberedAccount(PelorinSystem& system, FCString& userName, FCString& token, FCString& secret) override;
    void rememberAccount(PelorinSystem& system, const char* userName, const char* token, const char* secret) override;
    void forgetAccount(PelorinSystem& system, const char* userName) override;
    // The name kept for the save. After another user: that user's stored
    // posts saved, the view's posts of them dropped, the new user's read
    // (none for an empty name). The first login of a run keeps the posts
    // held.
    void switchUser(PelorinSystem& system, const char* previousUser, const char* userName) override;

    // The stored list's file: the user-data folder, "posts\", "posts.dat"
    // without a name, else "posts." + the name's file form + ".dat".
    static void postsPath(const PelorinSystem& system, const char* name, FCString& out);
    static void nameForFile(const char* name, FCString& out);
    // The list written whole to its file (the folder made when missing),
    // an empty one as the count 0 over a file that is there (none is made
    // for it), through a new file only its owner may read. Nothing for a file that was there but could not be read when
    // it was loaded, so that it is not written over.
    void savePosts(PelorinSystem& system, const PostMap& posts, const char* name, const UxTimeCore& time);
    // The list emptied and read back from its file; a stored count that is
    // not the number of records read is shown in a warning box. False when
    // the file was there but could not be read.
    bool loadPosts(PelorinSystem& system, PostMap& posts, const char* name, UxTimeCore& time);

    // The list of the current mode: a mode above the search takes the
    // previous mode's; a search mode gives the search list, any other the
    // user's.
    PostMap& timelineDB();

    // The settings of the screen's settings file.
    FCString titleId, manager, hashtag, searchWord, client, storeUrl, buyNowUrl;
    pf::DWORD permissions = 0;
    // The pictures, each null until its key names a file.
    std::unique_ptr<UxAnimationSurface> markImage;
    std::unique_ptr<UxAnimationSurface> frameImage;
    std::unique_ptr<FCVSurface24> frameMask;
    FontSize fontSizes[kFontSizes];
    pf::DWORD fontSizeByLength[kFontSizesByLength] = {};
    int snapshotWidth = 0;
    int snapshotHeight = 0;

    // The user settings.
    int limitSec = 30;
    int autoSec = 0;
    pf::DWORD filters[kFilters] = {};

    // The account in use (the name only) and the lists.
    FCString userName;
    PostMap searchPosts;
    PostMap userPosts;
    ViewMap viewPosts;
    UxTimeCore searchFetchTime;
    UxTimeCore userFetchTime;
    FCString pendingText;
    // The post that the compose dialog answers or quotes, while it runs.
    const PelorinSystem::PostBlockItem* answered = nullptr;
    pf::DWORD mode = 0;
    pf::DWORD previousMode = 0;
    int topIndex = 0;
    // The scroll bar of the shown posts, while the screen has one.
    std::unique_ptr<FCLSIVScrollBar> scrollBar;
    // A copy of the blocks' layer (its viewport index beside it) as it was
    // before the first thumbnail was drawn on it: an empty block shows its
    // thumbnail's part of it again. Dropped with the screen's blocks.
    std::unique_ptr<UxLayerSurface> thumbnailGround;
    int thumbnailGroundLayer = -1;
    // The remembered accounts of the game class.
    SocialAccountStore accounts;

private:
    // Files that were there but could not be read.
    std::set<std::string> unreadable_;
};
