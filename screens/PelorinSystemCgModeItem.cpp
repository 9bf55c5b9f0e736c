// The gallery's items on the screen: each kind of CgModeItem drawn (a
// character scene, a CG, an animation, a movie, a video, a billboard scene,
// a movie with shifter), taken away again, and a CG switched between the
// fitted view and its actual size.
#include <cstdint>
#include <string>

#include "adv/UxAdvSystem.h"
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "animation/UxRenderControlParam.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManagerBase.h"
#include "screens/CgModeItemGeometry.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuHeader.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/MediaTime.h"

namespace cgitem {

// The item kinds.
constexpr int kKindCharacter = 0;
constexpr int kKindCg = 1;
constexpr int kKindAnimation = 2;
constexpr int kKindMovie = 3;
constexpr int kKindVideo = 4;
constexpr int kKindBillboards = 5;
constexpr int kKindShifter = 6;
// The cross-fade most items draw with, and its parameter for a plain
// dissolve.
constexpr int kEffectFade = 9;
constexpr int kParamDissolve = 16;
// What the services take for "not given".
constexpr int kNoValue = -12345;
// The picture strict CG mode shows for a CG the player has not seen.
constexpr char kLockedCgPicture[] = "res\\g\\sy\\03\\03_013.gyu";
// createCgResFilename is followed by this suffix wherever a path is tested or read here.
constexpr char kPictureExtension[] = ".gyu";
// Kind 0: the background's transition parameter.
constexpr int kCharacterBackgroundParam = 3;
// A character's leave: the effect that fades it, the one that cuts.
constexpr int kLeaveFade = 9;
constexpr int kLeaveCut = 521;
// Kind 2 and kind 3's background draw and their fade time.
constexpr pf::ULONG kBackgroundTime = 300;
// Kind 4: the CG before the video, the music's fade and the video's least
// running time; the volumes a restarted piece takes when none played.
constexpr pf::ULONG kVideoCgTime = 500;
constexpr int kVideoMusicFade = 500;
constexpr pf::ULONG kVideoMinimumTime = 1600;
constexpr int kDefaultMusicVolume = 144;
constexpr pf::ULONG kGreyColour = 0x010101;
constexpr pf::ULONG kColourFlag = 0x80000000;
// Kind 5: the snapshot's layer and the layers it is taken from, the
// billboards' layers, the ways the base is shown.
constexpr int kSnapshotLayer = 131;
constexpr char kSnapshotList[] = "-1.0-700";
// The order matches the rows of boards in drawCgModeBillboards, and clearCgModeItem names the same
// layers by index.
constexpr int kBillboardLayers[3] = {8, 7, 6};
constexpr int kBaseAnimation = 2;
constexpr int kBaseMovie = 3;
constexpr int kBaseCut = 255;
// The movie channel the gallery plays on.
constexpr int kMovieChannel = 0;
// Joined with a start number in the low byte when the shifter's movie is controlled.
constexpr pf::DWORD kShifterStart = 0x100;
// The fit switch's transition time.
constexpr int kFitTime = 300;

// The ";" pieces of the item's parameters, count of them.
struct Pieces {
    static constexpr int kMost = 10;
    FCString text[kMost];
    int count = 0;

    // The wanted count is capped at the array's size; count is what split really delivered, which
    // the readers below test.
    Pieces(const CgModeItem& item, int wanted) { count = item.split(text, wanted < kMost ? wanted : kMost); }
    // No test against count here: callers keep n below kMost.
    const FCString& at(int n) const { return text[n]; }
    bool given(int n) const { return n < count && !text[n].isEmpty(); }
    // A missing piece reads as 0, where orNone gives -12345 for a missing or empty one. For "5;;7"
    // orNone(1) is -12345, orNone(2) is 7 and toInt(3) is 0.
    int toInt(int n) const { return n < count ? text[n].toInt() : 0; }
    int orNone(int n) const { return given(n) ? text[n].toInt() : kNoValue; }
    pf::ULONG toULong(int n) const { return n < count ? text[n].toULong() : 0; }
    // A name unless it is "0" or empty.
    const char* name(int n) const {
        return given(n) && std::string(text[n].getText()) != "0" ? text[n].getText() : nullptr;
    }
};

// The size of the game screen.
FCSize screenSize(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    // Without a viewport the default size is returned, so callers that divide or fit by it have to
    // test it first.
    return viewport != nullptr ? FCSize(viewport->getClientWidth(), viewport->getClientHeight()) : FCSize();
}


// The CG's picture file exists.
bool isCgModePicture(PelorinSystem& system, int id) {
    FCString path;
    system.createCgFilename(path, id);
    return FCFileUty::isFile(path.getText());
}

}  // namespace cgitem

// Chooses the number of the picture to show: the item's variant if its file exists, otherwise the
// item's own id. drawCgModeCg and changeDrawCgModeItem both ask here, so the switch works on the
// picture that was drawn.
int PelorinSystem::getCgIdCgModeItem(const CgModeItem& item) {
    using namespace cgitem;
    const int variant = item.variantId(true);
    if (variant == item.id) return item.id;
    FCString path;
    createCgResFilename(path, variant);
    path.append(kPictureExtension);
    return FCFileUty::isFile(path.getText()) ? variant : item.id;
}

// The previous item is cleared first, then info is reset, then the new item is drawn. Only the CG
// branch fills info further; for the other kinds it holds the kind alone. An unknown kind draws
// nothing, though the previous item is gone by then.
void PelorinSystem::drawCgModeItem(const CgModeItem& item, const CgModeItem* previous, CgModeInfo* info, int time,
                                   int flags) {
    using namespace cgitem;
    // The new item is passed along because a character that stays the same is not sent away.
    if (previous != nullptr) clearCgModeItem(*previous, &item);
    if (info != nullptr) {
        info->reset();
        info->kind = item.kind;
    }
    switch (item.kind) {
    case kKindCharacter:
        drawCgModeCharacter(item, time);
        break;
    case kKindCg:
        drawCgModeCg(item, info, time, flags);
        break;
    case kKindAnimation:
        drawCgModeAnimation(item, time);
        break;
    case kKindMovie:
        drawCgModeMovie(item);
        break;
    case kKindVideo:
        drawCgModeVideo(item);
        break;
    case kKindBillboards:
        drawCgModeBillboards(item, time);
        break;
    case kKindShifter:
        drawCgModeShifter(item);
        break;
    default:
        break;
    }
}

void PelorinSystem::drawCgModeCharacter(const CgModeItem& item, int time) {
    using namespace cgitem;
    const Pieces pieces(item, 10);
    const int corrected = correctSkipInt(time, 0);
    // A negative value3 means no background: the character enters over what is on the screen.
    if (item.value3 >= 0) {
        FCString path;
        createCgResFilename(path, item.value3);
        path.append(kPictureExtension);
        const FCSize picture = UxGyuHeader::pictureSize(path.getText());
        const FCSize screen = screenSize(*this);
        FCRect source(0, 0, picture.width, picture.height);
        // Any nonzero value in pieces 1 to 4 selects an explicit part: left, top, width, height,
        // with the screen's size for a width or height below 1. On a 1280x720 screen 100, 50, 0, 0
        // gives 100,50 to 1380,770, cut to 100,50 to 1300,770 by a 1300x1000 picture.
        if (pieces.toInt(1) != 0 || pieces.toInt(2) != 0 || pieces.toInt(3) != 0 || pieces.toInt(4) != 0) {
            const int width = pieces.toInt(3) < 1 ? screen.width : pieces.toInt(3);
            const int height = pieces.toInt(4) < 1 ? screen.height : pieces.toInt(4);
            source = FCRect(pieces.toInt(1), pieces.toInt(2), pieces.toInt(1) + width, pieces.toInt(2) + height);
            source.intersect(FCRect(0, 0, picture.width, picture.height));
        } else if (picture.height == screen.height) {
            // A picture as high as the screen shows its left part: 2000x720 on 1280x720 uses
            // columns 0 to 1280.
            source = FCRect(0, 0, screen.width < picture.width ? screen.width : picture.width, picture.height);
        } else if (picture.width == screen.width) {
            // A picture as wide as the screen shows its lower part: 1280x1000 on 1280x720 starts
            // at row 280. A lower picture starts at 0 and is used whole.
            const int top = picture.height - screen.height > 0 ? picture.height - screen.height : 0;
            source = FCRect(0, top, picture.width, picture.height);
        }
        draw(item.value3, kEffectFade, kCharacterBackgroundParam, static_cast<pf::ULONG>(corrected), 0, 0, 0,
             &source, -1, -1, 0, 0, 0);
    }
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    // The id is tested before chara() is used. By now the background is already drawn, so an
    // unknown id still changes the screen.
    if (characters == nullptr || !characters->isValidId(item.id)) return;
    // With no time left after the skip correction the fade is replaced by effect 1.
    const int effect = corrected < 1 ? 1 : kEffectFade;
    // Pieces left out go on as the not-given value, which the service can tell from a real 0.
    characters->chara(item.id)->enter(item.value1, item.value2, pieces.orNone(5), effect, -1, 8, -1,
                                      pieces.orNone(5), pieces.orNone(6), pieces.orNone(7), corrected);
}

// Loads the picture, works out the rectangles for info, and draws either a copy scaled to the
// screen or the picture itself. info must be right for changeDrawCgModeItem, which relies on its
// rectangles and flags later.
void PelorinSystem::drawCgModeCg(const CgModeItem& item, CgModeInfo* info, int time, int flags) {
    using namespace cgitem;
    const int id = getCgIdCgModeItem(item);
    int effect = item.value1 == 0 ? kEffectFade : item.value1;
    int param = item.value3;
    // The caller's time acts as a switch: 0 makes the change immediate, any other value uses the
    // item's own value2 after the skip correction.
    int effectTime = time != 0 ? correctSkipInt(item.value2, 0) : 0;
    FCVSurface24 picture;
    bool loaded = false;
    // In strict mode an unseen CG is replaced by a fixed picture with a plain dissolve, and here
    // the caller's time is the duration. The check uses the resolved variant, not the item's id.
    if (isSystemStrictCgMode() && !resourceManager().isExperienceCg(id)) {
        effect = kEffectFade;
        param = kParamDissolve;
        effectTime = time;
        loaded = FCFileUty::isFile(kLockedCgPicture) && uty_createSurface(picture, kLockedCgPicture, 0, 0);
    } else {
        // The file is tested before loading, so a missing picture ends in the early return below
        // instead of a load.
        loaded = isCgModePicture(*this, id) && uty_createSurface(picture, id, dk(id, 0), 0);
    }
    const FCSize screen = screenSize(*this);
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    // Nothing to fit a picture without area into.
    if (!loaded || width <= 0 || height <= 0 || screen.width <= 0 || screen.height <= 0) {
        if (info != nullptr) info->reset();
        return;
    }
    const FCRect whole(0, 0, width, height);
    const FCRect screenRect(0, 0, screen.width, screen.height);
    if (info != nullptr) {
        info->setPicture(picture);
        info->shownRect = whole;
        info->imageRect = whole;
    }
    // The source starts as the whole picture; bit 0 of flags limits it to the top left part of the
    // screen's size. A 1600x1200 picture on 1280x720 then has a source equal to the screen and is
    // drawn unscaled, while without the bit it is fitted.
    FCRect source = whole;
    if ((flags & 1) != 0)
        source = FCRect(0, 0, width < screen.width ? width : screen.width, height < screen.height ? height : screen.height);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    const auto duration = static_cast<pf::DWORD>(effectTime);
    if (!(source == screenRect)) {
        const FCRect fitted = cgmode::fitRect(source.getWidth(), source.getHeight(), screen.width, screen.height);
        if (info != nullptr) {
            info->shownRect = fitted;
            info->targetRect = fitted;
            info->sourceRect = source;
            // A picture counts as viewable when its source is not contained in the fitted
            // rectangle, position included; that flag is what allows the switch to actual size.
            info->flags = (fitted.contains(source) ? 0 : CgModeInfo::kViewable) | CgModeInfo::kFitted;
        }
        // A fitted picture that leaves a margin gets the screen painted first.
        if (fitted.getWidth() < screen.width || fitted.getHeight() < screen.height) paint(0, 255, 0, 0, 0);
        // The copy has the screen's full size, with the picture scaled into the fitted part, so
        // the transition runs over the whole screen.
        FCVSurface24 shown(screen.width, screen.height);
        picture.resample(shown, fitted, source);
        scheduler.draw(&shown, effect, static_cast<pf::DWORD>(param), duration, 0, 0);
        return;
    }
    if (info != nullptr) {
        // Reached when the source equals the screen. If the picture itself is another size, it was
        // cut by the flag: it is shown unscaled, so kFitted stays out, and the fitted rectangle is
        // worked out now for a later switch.
        if (!(whole == screenRect)) {
            info->sourceRect = source;
            info->targetRect = screenRect;
            info->shownRect = cgmode::fitRect(width, height, screen.width, screen.height);
            info->flags = screenRect.contains(whole) ? 0 : CgModeInfo::kViewable;
        } else {
            // A picture of exactly the screen's size has nothing to switch to: the four rectangles
            // are the same and the flags are left alone.
            info->imageRect = screenRect;
            info->shownRect = screenRect;
            info->sourceRect = screenRect;
            info->targetRect = screenRect;
        }
    }
    scheduler.draw(&picture, effect, static_cast<pf::DWORD>(param), duration, 0, 0);
}

void PelorinSystem::drawCgModeAnimation(const CgModeItem& item, int time) {
    using namespace cgitem;
    int layer = -1;
    int x = 0;
    int y = 0;
    int level = kParamDissolve;
    pf::ULONG duration = 0;
    int background = -1;
    int character = -1;
    int values[3] = {0, 0, kNoValue};
    const int subKind = item.value2;
    // Sub-kind 1 reads six pieces, sub-kind 2 also a character with its three values. Any other
    // sub-kind ignores the parameters and keeps the defaults above.
    if (subKind == 1 || subKind == 2) {
        const Pieces pieces(item, subKind == 1 ? 6 : 10);
        layer = cmdLid2lid(pieces.toInt(0));
        x = pieces.toInt(1);
        y = pieces.toInt(2);
        level = pieces.toInt(3);
        duration = pieces.toULong(4);
        // The all-ones value stands for no duration and would otherwise be taken as a huge time.
        if (duration == static_cast<pf::ULONG>(-1)) duration = 0;
        background = pieces.given(5) ? pieces.toInt(5) : -1;
        if (subKind == 2) {
            character = pieces.given(6) ? pieces.toInt(6) : -1;
            for (int n = 0; n < 3; ++n) values[n] = pieces.toInt(7 + n);
        }
    }
    if (time == 0) duration = 0;
    // Nothing has been drawn up to here, so a negative id leaves the screen as it was.
    if (item.id < 0) return;
    // The background comes before the sound and the animation, so the animation runs over the
    // finished picture's draw.
    if (background >= 0) draw(background, kEffectFade, kParamDissolve, kBackgroundTime, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (character > 0 && characters != nullptr && characters->isValidId(character)) {
        PelorinAdvCharacter* chara = characters->chara(character);
        chara->enter(values[0], values[1], values[2], kEffectFade, -1, 8, -1, kNoValue, kNoValue, kNoValue, -1);
        chara->leave(kLeaveCut, 0, -1, -1, 0, nullptr);
    }
    // A negative value1 means no sound; clearCgModeItem makes the same test before it stops one.
    if (item.value1 >= 0) enterEffect(item.value1, 256, 256, 1, ".wav");
    enterAnimation(item.id, layer, level, duration, x, y, -1, -1, -2, static_cast<pf::ULONG>(-1), 0);
}

void PelorinSystem::drawCgModeMovie(const CgModeItem& item) {
    using namespace cgitem;
    if (item.id < 0) return;
    draw(-1, kEffectFade, kParamDissolve, kBackgroundTime, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    const Pieces pieces(item, 3);
    MOVIE_PARAMS_ params;
    params.slot = kMovieChannel;
    params.movieId = item.id;
    params.effectId = item.value1;
    // Bit 0 of value2 decides how the pieces are read: clear, the first is a name for the movie's
    // ext field; set, the pieces are up to three times for the clip.
    if (const char* name = pieces.name(0); name != nullptr && (item.value2 & 1) == 0) params.ext = name;
    enterMovie(params);
    if ((item.value2 & 1) == 0) return;
    // The first time begins as unset and the others as 0; pieces left out keep these values.
    std::int64_t times[3] = {UxRenderControlParam::kUnset, 0, 0};
    for (int n = 0; n < 3; ++n)
        if (pieces.given(n)) parseMediaTime(times[n], pieces.at(n).getText(), 0);
    UxRenderControlParam clip;
    clip.setRange(&times[0], &times[1], &times[2], nullptr);
    // The range is applied after enterMovie, to the movie then on the channel.
    asyncSubsystem().controlMovie(kMovieChannel, clip, true, 0);
}

void PelorinSystem::drawCgModeVideo(const CgModeItem& item) {
    using namespace cgitem;
    if (item.id < 0) return;
    // The piece and its volumes are noted before stopMusic, because the restart at the end needs
    // them.
    const int music = playingMusic();
    int left = kDefaultMusicVolume;
    int right = kDefaultMusicVolume;
    if (music >= 0) {
        getMusicVolume(left, right);
        if (item.value1 != -1)
            draw(item.value1, kEffectFade, 0, kVideoCgTime, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        stopMusic(kVideoMusicFade, -1);
    } else if (item.value1 != -1) {
        draw(item.value1, kEffectFade, 0, kVideoCgTime, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
    }
    pf::ULONG colour = static_cast<pf::ULONG>(item.value2);
    // A value from 0 to 255 is a grey level, spread over three bytes and marked with the top bit:
    // 128 becomes 0x80808080. Other values are passed on as they are.
    if (item.value2 >= 0 && item.value2 <= 255) colour = static_cast<pf::ULONG>(item.value2) * kGreyColour | kColourFlag;
    const Pieces pieces(item, 1);
    playVideo(item.id, colour, kVideoMinimumTime, -1, checkSystemFlag(0), nullptr, -1, pieces.name(0));
    // Music restarts with the saved volumes after playVideo has returned, and not at all when none
    // was playing before.
    if (music >= 0) playMusic(music, 0, left, right, true, false, 0, 0, 0);
}

// Takes a snapshot of the screen onto a high layer, builds the scene beneath it with cuts, and
// then removes the snapshot over the given time, so the whole scene appears in one transition.
void PelorinSystem::drawCgModeBillboards(const CgModeItem& item, int time) {
    using namespace cgitem;
    if (item.id == 0) return;
    const Pieces pieces(item, 10);
    const FCSize screen = screenSize(*this);
    FCNList<UxPairInt> snapshot;
    createSnapList(FCString(kSnapshotList), snapshot);
    // The snapshot has to be up before the first change below, or the cuts would be seen.
    billboard(kSnapshotLayer, snapshot, 0, 0, screen.width, screen.height, 0, kBaseCut, kParamDissolve, -2, 0, 0, -1, 0,
              0, -1, -1);
    const int base = pieces.toInt(0);
    // Piece 1 says how the base is shown: 2 an animation, 3 a movie, 0 or 1 a CG. Other values
    // leave the base as it is.
    switch (pieces.toInt(1)) {
    case kBaseAnimation:
        enterAnimation(base, -1, kParamDissolve, 0, 0, 0, -1, -1, -2, static_cast<pf::ULONG>(-1), 0);
        break;
    case kBaseMovie:
        enterMovie(kMovieChannel, base, -1, -1, false, 0, 0, 0, 0, 0);
        break;
    case 0:
    case 1:
        draw(base, kBaseCut, kParamDissolve, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        break;
    default:
        break;
    }
    // A row holds a board's number, a switch and the two values passed with it. The first comes
    // from the item itself with the switch fixed at 1, the others from pieces 2 to 5 and 6 to 9.
    const int boards[3][4] = {
        {item.id, 1, item.value1, item.value2},
        {pieces.toInt(2), pieces.toInt(3), pieces.toInt(4), pieces.toInt(5)},
        {pieces.toInt(6), pieces.toInt(7), pieces.toInt(8), pieces.toInt(9)},
    };
    for (int n = 0; n < 3; ++n) {
        const int* board = boards[n];
        // Missing pieces read as 0, so a board the item does not name has number 0 and is left
        // out.
        if (board[0] > 0 && (board[1] == 0 || board[1] == 1))
            billboard(kBillboardLayers[n], board[0], board[2], board[3], 0, kBaseCut, kParamDissolve, -2, 0, 0, 0, 0,
                      -1, -1, -1, -1);
    }
    // Last, since this starts the visible change; a time of 0 shows the scene at once.
    removeBillboardEx(kSnapshotLayer, 1, static_cast<pf::ULONG>(time), nullptr);
}

void PelorinSystem::drawCgModeShifter(const CgModeItem& item) {
    using namespace cgitem;
    const Pieces pieces(item, 8);
    // The rate is needed to read the four times in pieces 2 to 5, and it is also the last part of
    // the shifter's text.
    const int rate = pieces.toInt(1);
    std::int64_t times[4] = {UxRenderControlParam::kUnset, 0, 0, 0};
    for (int n = 0; n < 4; ++n)
        if (pieces.given(2 + n)) parseMediaTime(times[n], pieces.at(2 + n).getText(), rate);
    if (item.id < 0) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    const bool named = pieces.given(6) && std::string(pieces.at(7).getText()) != "0";
    FCString shifterText;
    if (named) {
        // The text joins pieces 6 and 7 and the rate with commas: "a", "b" and 30 give "a,b,30".
        shifterText = pieces.at(6).getText();
        shifterText.append(",");
        shifterText.append(pieces.at(7).getText());
        shifterText.append(",");
        shifterText.appendLong(rate);
    }
    // The shifter is created on the channel before the movie enters it; without a name it receives
    // null.
    scheduler.createMovieShifter(kMovieChannel, named ? shifterText.getText() : nullptr);
    UxRenderControlParam clip;
    clip.setRange(&times[0], &times[1], &times[2], &times[3]);
    clip.setFlags(static_cast<pf::DWORD>(item.value2 & 0xFF));
    int start = 0;
    if (named) {
        LocalHolder holder(*this, false);
        FCString expression(pieces.at(6).getText());
        // Piece 6 is an expression here, evaluated with a short-lived holder; a negative result
        // starts at 0.
        start = liteStr2Value(expression, holder);
        if (start < 0) start = 0;
    }
    enterMovie(kMovieChannel, item.id, item.value1, -1, true, 0, 0, 0, 0, 0);
    // The low byte carries the start and the bit above it marks it as given: a start of 5 is sent
    // as 0x105.
    scheduler.controlMovie(kMovieChannel, clip, true, (static_cast<pf::DWORD>(start) & 0xFF) | kShifterStart);
}

// Takes away what the item's draw function put up. Nothing is stored about the drawing, so the
// item's own values are read again and must be the ones it was drawn with. CG and video have no
// step here.
void PelorinSystem::clearCgModeItem(const CgModeItem& item, const CgModeItem* next) {
    using namespace cgitem;
    switch (item.kind) {
    case kKindCharacter: {
        PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
        PelorinAdvCharacter* chara = characters != nullptr ? characters->chara(item.id) : nullptr;
        if (chara == nullptr) break;
        // With no next item the character is cut at once; a next item with another id fades it
        // out; the same id leaves it standing for the coming enter.
        if (next == nullptr)
            chara->leave(kLeaveCut, 0, -1, -1, 0, nullptr);
        else if (next->id != item.id)
            chara->leave(kLeaveFade, 0, -1, -1, 0, nullptr);
        break;
    }
    case kKindAnimation:
        exitAnimation(0, 250, false);
        if (item.value1 >= 0) leaveEffect(-1, 1);
        break;
    case kKindMovie:
    case kKindShifter:
        leaveMovie(kMovieChannel, 0, 0, true);
        break;
    case kKindBillboards: {
        const Pieces pieces(item, 10);
        if (pieces.toInt(1) == kBaseAnimation) exitAnimation(0, 0, false);
        if (pieces.toInt(1) == kBaseMovie) leaveMovie(kMovieChannel, 0, 0, true);
        // The item's own board on the first layer is named in any case, the other two where their
        // number is above 0, the same number test as when they were drawn; -1 fills the unused
        // places.
        still(kBillboardLayers[0], pieces.toInt(2) > 0 ? kBillboardLayers[1] : -1,
              pieces.toInt(6) > 0 ? kBillboardLayers[2] : -1, -1, -1, -1);
        break;
    }
    default:
        break;
    }
}

// Returns false when there is nothing to switch: another kind, or a CG not marked viewable. True
// means the request belonged here, even if a missing viewport or picture kept the screen
// unchanged.
bool PelorinSystem::changeDrawCgModeItem(const CgModeItem& item, int mode, CgModeInfo& info) {
    using namespace cgitem;
    if (info.kind != kKindCg || !info.isViewable()) return false;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return true;
    const int screenWidth = viewport->getClientWidth();
    const int screenHeight = viewport->getClientHeight();
    const FCRect screen(0, 0, screenWidth, screenHeight);
    const int id = getCgIdCgModeItem(item);
    FCVSurface24 picture;
    if (!isCgModePicture(*this, id)) return true;
    uty_createSurface(picture, id, dk(id, 0), 0);
    const auto fadeTime = static_cast<pf::ULONG>(correctSkipInt(kFitTime, 0));
    if (mode == 0) {
        FCRect source = info.sourceRect;
        // Source and target have the same size, so the picture is drawn one to one.
        FCRect target(0, 0, source.getWidth(), source.getHeight());
        // A source that still covers the whole image is cut to the screen's size and centred. A
        // 1600x600 picture on 1280x720 gives the source 0,0 to 1280,600 and the target 0,60 to
        // 1280,660.
        if (source == info.imageRect) {
            const int width = picture.getWidth() < screenWidth ? picture.getWidth() : screenWidth;
            const int height = picture.getHeight() < screenHeight ? picture.getHeight() : screenHeight;
            source = FCRect(0, 0, width, height);
            const int x = (screenWidth - width) / 2;
            const int y = (screenHeight - height) / 2;
            target = FCRect(x, y, x + width, y + height);
        }
        // Both rectangles are kept in info, so it describes what is on the screen; a source
        // already cut is used again unchanged at the next switch to actual size.
        info.sourceRect = source;
        info.targetRect = target;
        if (target.getWidth() < screenWidth || target.getHeight() < screenHeight) paint(0, 1, 0, 0, 0);
        draw(id, kEffectFade, 0, fadeTime, dk(id, 0), target.getLeft(), target.getTop(), &source, target.getWidth(),
             target.getHeight(), 0x10000, 0, 0);
        info.flags &= ~CgModeInfo::kFitted;
        return true;
    }
    // Any other mode returns to the fitted view, using the rectangle that drawCgModeCg stored and
    // scaling the whole picture into it.
    const FCRect& shown = info.shownRect;
    if (shown.getWidth() < screenWidth || shown.getHeight() < screenHeight) paint(0, 1, 0, 0, 0);
    FCVSurface24 surface(screenWidth, screenHeight);
    picture.resample(surface, shown, FCRect(0, 0, picture.getWidth(), picture.getHeight()));
    asyncSubsystem().draw(&surface, kEffectFade, 0, fadeTime, 0, 0);
    // Set again so that info tells which of the two views is showing; the mode 0 branch clears it.
    info.flags |= CgModeInfo::kFitted;
    return true;
}
