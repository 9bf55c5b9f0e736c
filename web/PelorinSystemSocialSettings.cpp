// The social posting screen's settings file: the texts, permissions,
// pictures, font size set and screenshot size it gives the system object's
// social posting state.
#include <memory>

#include "animation/UxAnimationSurface.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"

namespace {

// One row of the table below: the key in the file, the state's field that takes the text, and the
// text used when the key is missing.
struct SocialSettingsText {
    const char* key;
    FCString PelorinSocialState::*member;
    const char* defaultValue;
};
constexpr SocialSettingsText kSocialSettingsTexts[] = {
    {"HASHTAG", &PelorinSocialState::hashtag, ""},
    {"SEARCH_WORD", &PelorinSocialState::searchWord, ""},
    {"TITLEID", &PelorinSocialState::titleId, "pelorin"},
    {"MANAGER", &PelorinSocialState::manager, ""},
    {"CLIENT", &PelorinSocialState::client, "Vantrel"},
    {"STORE", &PelorinSocialState::storeUrl, ""},
    {"BUYNOW", &PelorinSocialState::buyNowUrl, ""},
};

// Changes one bit and keeps the others: permissions 3 with bit 2 and value 0 become 1. Any value
// other than 0, negative ones included, sets the bit.
void socialSettingsPermission(const UxZpw& settings, const char* key, pf::DWORD bit, pf::DWORD& permissions) {
    int value = 0;
    settings.getInt(value, key);
    permissions = value != 0 ? permissions | bit : permissions & ~bit;
}

// A cell picture of the file the key names, cut into its cells; null
// without the key.
std::unique_ptr<UxAnimationSurface> socialSettingsCells(const UxZpw& settings, const char* key, int cells) {
    FCString file;
    // The caller tells a null result from a picture and keeps the state's old picture when the key
    // is absent.
    if (!settings.get(file, key)) return nullptr;
    auto image = std::make_unique<UxAnimationSurface>();
    image->load(file.getText(), cells, UxLayerSurface::kAutomatic, 0);
    image->splitCells();
    return image;
}

// "size:height" entries parted by ","; a size of 0 or less ends the list.
void socialSettingsFontSizes(const UxZpw& settings, PelorinSocialState::FontSize* sizes) {
    // All entries are zeroed first, so a missing key or a shorter list leaves no sizes from an
    // earlier file.
    for (int n = 0; n < PelorinSocialState::kFontSizes; ++n) sizes[n] = {};
    FCString value;
    if (!settings.get(value, "postFontSizeSet")) return;
    FCString fields[PelorinSocialState::kFontSizes];
    value.rewind();
    const int count = value.splitStrings(fields, PelorinSocialState::kFontSizes, ",", " \t");
    for (int n = 0; n < count; ++n) {
        const int size = fields[n].toInt();
        // "24:30,18:22,0,12:16" fills two entries; the last is not reached. A full list has no
        // zero entry after it, so readers must also stop at kFontSizes.
        if (size <= 0) break;
        FCString parts[2];
        fields[n].rewind();
        fields[n].split(parts, 2, ":", false, true);
        sizes[n].size = size;
        sizes[n].lineHeight = parts[1].toInt();
    }
}

// The screenshot's size: a missing side keeps the screen's aspect, none
// or one out of range gives the screen's size.
void socialSettingsSnapshot(const UxZpw& settings, int screenWidth, int screenHeight, int& width, int& height) {
    width = 0;
    height = 0;
    settings.getInt(width, "snapshot.w");
    settings.getInt(height, "snapshot.h");
    // The divisions below need a screen size above 0. Without one there is nothing to scale by,
    // and the sides stay as read.
    if (screenWidth <= 0 || screenHeight <= 0) return;
    if (width > 0 && height <= 0) {
        // On a 1280 by 720 screen a width of 640 gives 640 * 720 / 1280 = 360. The product is
        // formed in 64 bits so that it cannot overflow an int.
        height = static_cast<int>(static_cast<long long>(width) * screenHeight / screenWidth);
    } else if (width <= 0 && height > 0) {
        width = static_cast<int>(static_cast<long long>(height) * screenWidth / screenHeight);
    } else if (width <= 0 && height <= 0) {
        width = screenWidth;
        height = screenHeight;
    }
    const int most = PelorinSocialState::kMostSnapshotSide;
    // Tested after the scaling, so a derived side is checked too: width 1 on that screen gives
    // height 0, and both sides fall back to the screen's.
    if (width < 1 || width > most || height < 1 || height > most) {
        width = screenWidth;
        height = screenHeight;
    }
}

}  // namespace

bool PelorinSystem::socialReadSettings(UxZpw& settings, const char* path, int key) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    // The only failure reported: a null path or a file that does not exist. The state is then left
    // untouched.
    if (path == nullptr || !FCFileUty::exists(path)) return false;
    settings.flags &= ~UxZpw::kSaveFlag;
    if (key == 0) {
        settings.load(path);
    } else {
        settings.load(path, key);
    }
    // Cleared a second time so that the flag is off on return, whatever load did to it.
    settings.flags &= ~UxZpw::kSaveFlag;
    // The settings count as read even when there is no state to receive them.
    if (state == nullptr) return true;
    for (const SocialSettingsText& text : kSocialSettingsTexts) {
        FCString& member = state->*text.member;
        // A missing text goes back to its default, unlike the pictures below, which keep what the
        // state already has.
        if (!settings.get(member, text.key)) member = text.defaultValue;
    }
    socialSettingsPermission(settings, "PERMISSION_CG", PelorinSocialState::kPermissionCg, state->permissions);
    socialSettingsPermission(settings, "PERMISSION_SCENE", PelorinSocialState::kPermissionScene, state->permissions);
    if (auto mark = socialSettingsCells(settings, "FILE_MARK", PelorinSocialState::kMarkCells)) {
        state->markImage = std::move(mark);
    }
    FCString maskFile;
    // The mask is one plain surface, not cut into cells, and it replaces the old one only when the
    // key is present.
    if (settings.get(maskFile, "FILE_TNMASK")) {
        auto mask = std::make_unique<FCVSurface24>();
        mask->load(maskFile.getText(), 0, 0);
        state->frameMask = std::move(mask);
    }
    if (auto frame = socialSettingsCells(settings, "FILE_TN", PelorinSocialState::kFrameCells)) {
        state->frameImage = std::move(frame);
    }
    socialSettingsFontSizes(settings, state->fontSizes);
    socialSettingsSnapshot(settings, viewWidth(), viewHeight(), state->snapshotWidth, state->snapshotHeight);
    return true;
}
