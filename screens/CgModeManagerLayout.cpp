// The CG gallery's look: the built-in layout, the gallery layout file and
// the CG-mode command's setters.
#include "foundation/FCFileUty.h"
#include "foundation/FCPosString.h"
#include "foundation/UxZpw.h"
#include "screens/CgModeManager.h"
#include "system/PelorinSystem.h"

namespace {

// A picture slot as a layout names it: its key, its place and picture when
// the key is missing.
struct CgLayoutSlot {
    const char* key;
    int x;
    int y;
    // Null in the rows of kCgRingNumbers, which give only a key and a place. The code that walks
    // that table never reads the picture, and a new use of it has to expect null.
    const char* picture;
};

// The ring's parts, slots 0 to 8 (also the built-in layout's).
constexpr CgLayoutSlot kCgRingSlots[CgModeManager::kRingParts] = {
    {"ring.base", 0, 0, "res\\g\\sy\\03\\03_001.gyu"},
    {"ring.SI.T", 50, 0, "res\\g\\sy\\03\\03_002.gyu"},
    {"ring.SI.R", 150, 50, "res\\g\\sy\\03\\03_003.gyu"},
    {"ring.SI.B", 50, 150, "res\\g\\sy\\03\\03_004.gyu"},
    {"ring.SI.L", 0, 50, "res\\g\\sy\\03\\03_005.gyu"},
    {"ring.SI.menu0", 0, 0, "res\\g\\sy\\03\\03_006.gyu"},
    {"ring.SI.menu1", 0, 24, "res\\g\\sy\\03\\03_007.gyu"},
    {"ring.SI.menu2", 0, 48, "res\\g\\sy\\03\\03_008.gyu"},
    {"ring.menu", 55, 64, "res\\g\\sy\\03\\03_010.gyu"},
};

// The paged layout's icons and buttons, slots 0 to 19.
constexpr CgLayoutSlot kCgPagedSlots[CgModeManager::kPictureSlots] = {
    {"view.all.icon", 8, 8, "res\\g\\sy\\03\\03_100.gyu"},
    {"view.all.si", 0, 0, "res\\g\\sy\\03\\03_101.gyu"},
    {"view.reset.icon", 52, 8, "res\\g\\sy\\03\\03_102.gyu"},
    {"view.reset.si", 0, 0, "res\\g\\sy\\03\\03_103.gyu"},
    {"return.icon", 96, 8, "res\\g\\sy\\03\\03_104.gyu"},
    {"return.si", 0, 0, "res\\g\\sy\\03\\03_105.gyu"},
    {"number.tb.icon", 0, 0, "res\\g\\sy\\03\\03_111.gyu"},
    {"number.t.si", 0, 0, "res\\g\\sy\\03\\03_112.gyu"},
    {"number.b.si", 0, 0, "res\\g\\sy\\03\\03_113.gyu"},
    {"number.lr.icon", 0, 0, "res\\g\\sy\\03\\03_114.gyu"},
    {"number.l.si", 0, 0, "res\\g\\sy\\03\\03_115.gyu"},
    {"number.r.si", 0, 0, "res\\g\\sy\\03\\03_116.gyu"},
    {"page.t.icon", 0, 0, "res\\g\\sy\\03\\03_120.gyu"},
    {"page.t.si", 0, 0, "res\\g\\sy\\03\\03_121.gyu"},
    {"page.r.icon", 0, 0, "res\\g\\sy\\03\\03_122.gyu"},
    {"page.r.si", 0, 0, "res\\g\\sy\\03\\03_123.gyu"},
    {"page.b.icon", 0, 0, "res\\g\\sy\\03\\03_124.gyu"},
    {"page.b.si", 0, 0, "res\\g\\sy\\03\\03_125.gyu"},
    {"page.l.icon", 0, 0, "res\\g\\sy\\03\\03_126.gyu"},
    {"page.l.si", 0, 0, "res\\g\\sy\\03\\03_127.gyu"},
};

// The ring's four counters (top, right, bottom, left) by key, with their
// built-in places.
constexpr CgLayoutSlot kCgRingNumbers[CgModeManager::kNumberPositions] = {
    {"number.pos.T", 88, 26, nullptr},
    {"number.pos.R", 152, 92, nullptr},
    {"number.pos.B", 88, 157, nullptr},
    {"number.pos.L", 26, 92, nullptr},
};

// The common values of the built-in layout and of a layout file's missing
// keys.
constexpr int kCgDefaultType = CgModeManager::kTypeRing;
constexpr const char* kCgDefaultThumbnails = "res\\g\\sy\\tn\\";
constexpr int kCgDefaultStartLayer = 600;
constexpr int kCgDefaultCoverLayer = 1;
constexpr int kCgDefaultInfoLayer = 2;
constexpr int kCgDefaultGestureAccel = 0;
constexpr pf::DWORD kCgDefaultGestureTime = 250;
constexpr pf::DWORD kCgDefaultEffectTime = 300;
// Digits of a counter. loadCommonKeys gives both counters this value and only loadPagedKeys reads
// other figures over it, so a ring layout has 2.
constexpr int kCgDefaultFigures = 2;
// A layout file's input options when their keys are missing; the built-in
// layout has the right click 0 and no page turning by gesture.
constexpr int kCgFileRightClick = 1;
// Used both by the built-in layout and as the fallback for define.space.
constexpr int kCgSpace = 1;
constexpr int kCgFileGesture = 1;
constexpr int kCgBuiltInRightClick = 0;
// The ring's place (its point and the base position), counters and help.
constexpr int kCgRingX = 300;
constexpr int kCgRingY = 360;
constexpr const char* kCgRingNumberFile = "res\\g\\sy\\03\\03_012.gyu";
constexpr int kCgRingNumberWidth = 24;
constexpr int kCgRingNumberHeight = 17;
constexpr int kCgRingPatterns = 11;
constexpr const char* kCgRingHelpFile = "res\\g\\sy\\03\\03_011.gyu";
constexpr int kCgHelpX = 0;
constexpr int kCgHelpY = 207;
// The paged layout's counters and base position.
constexpr const char* kCgPagedNumberFile = "res\\g\\sy\\03\\03_110.gyu";
// One cell more than the ring's sheet: the paged counters draw cell 11 as the separator between
// position and count, so their sheet needs cells 0 to 11.
constexpr int kCgPagedPatterns = 12;

// The name the value gives, or the fallback when it names a file or folder
// outside the game's folder (a drive, a root, "..").
FCString cgGameFile(const FCString& value, const char* fallback) {
    // An empty name is returned as it stands and does not become the fallback. Only a name with
    // text in it that isRelativeScriptFile refuses is replaced.
    if (value.isEmpty() || PelorinSystem::isRelativeScriptFile(value.getText())) return value;
    return FCString(fallback);
}

// The key's "x,y" (the default when missing).
FCPoint cgLayoutPoint(UxZpw& file, const char* key, int x, int y) {
    pf::POINT point{};
    file.getPoint(point, key, x, y, UxZpw::kNoIndex, false);
    return FCPoint(point.x, point.y);
}

// The parameter doubles as the result: getInt is given it both as the place to write to and as the
// default, so a missing key leaves the caller's fallback.
int cgLayoutInt(UxZpw& file, const char* key, int value) {
    file.getInt(value, key, value, UxZpw::kNoIndex, false);
    return value;
}

pf::DWORD cgLayoutULong(UxZpw& file, const char* key, pf::DWORD value) {
    file.getULong(value, key, value, UxZpw::kNoIndex, false);
    return value;
}

// The fallback is used twice, once for a missing key and once by cgGameFile for a name that it
// refuses.
FCString cgLayoutFile(UxZpw& file, const char* key, const char* fallback) {
    FCString value;
    file.get(value, key, fallback, UxZpw::kNoIndex, false);
    return cgGameFile(value, fallback);
}

// A slot is replaced whole, picture and both coordinates, so nothing of an earlier layout stays
// behind in it.
void cgSetSlot(FCPosString& slot, int x, int y, const FCString& picture) {
    slot = picture;
    slot.setX(x);
    slot.setY(y);
}

}  // namespace

void CgModeManager::setDefaults() {
    thumbnailFolder_ = kCgDefaultThumbnails;
    lidStart_ = kCgDefaultStartLayer;
    lidCover_ = kCgDefaultCoverLayer;
    lidInfo_ = kCgDefaultInfoLayer;
    effectTime_ = kCgDefaultEffectTime;
    gestureAccel_ = kCgDefaultGestureAccel;
    gestureTime_ = kCgDefaultGestureTime;
    // The two option fields and the gesture bit are cleared before the new values go in, because
    // an OR alone could not lower an earlier value: 2 with 1 on top would read as 3. The gesture
    // bit simply stays clear here.
    flags_ = (flags_ & ~((kTwoBits << kRightClickShift) | (kTwoBits << kSpaceShift) | kFlagsGesture)) |
             (static_cast<std::uint32_t>(kCgBuiltInRightClick) << kRightClickShift) |
             (static_cast<std::uint32_t>(kCgSpace) << kSpaceShift);
    // Only slots 0 to 8 are written; the higher slots belong to the paged layout and keep what
    // they had.
    for (int slot = 0; slot < kRingParts; ++slot) {
        const CgLayoutSlot& part = kCgRingSlots[slot];
        cgSetSlot(pictures_[static_cast<std::size_t>(slot)], part.x, part.y, FCString(part.picture));
    }
    numberFile_ = kCgRingNumberFile;
    numberPatterns_ = kCgRingPatterns;
    numberArea_ = FCSize(kCgRingNumberWidth, kCgRingNumberHeight);
    for (int n = 0; n < kNumberPositions; ++n)
        numberPos_[static_cast<std::size_t>(n)] = FCPoint(kCgRingNumbers[n].x, kCgRingNumbers[n].y);
    numberTbFigure_ = kCgDefaultFigures;
    numberLrFigure_ = kCgDefaultFigures;
    helpFile_ = kCgRingHelpFile;
    helpPos_ = FCPoint(kCgHelpX, kCgHelpY);
    helpRingPos_ = FCPoint(kCgRingX, kCgRingY);
    ringPoint_ = FCPoint(kCgRingX, kCgRingY);
    // The ring's base position is its own point, so this must follow the line that sets
    // ringPoint_. loadRingKeys keeps the same rule.
    basePosition_ = ringPoint_;
}

// A null name, a file that does not exist and one that cannot be loaded all end in the built-in
// layout. The order of the tests matters: the null test comes first, so neither exists nor load is
// called with null.
void CgModeManager::loadLayout(const char* file) {
    UxZpw layout;
    if (file == nullptr || !FCFileUty::exists(file) || !layout.load(file)) {
        setDefaults();
        return;
    }
    // The common keys come first because they set layoutType_, which decides which of the two key
    // sets follows. A type that is neither ring nor paged reads the common keys only.
    loadCommonKeys(layout);
    if (layoutType_ == kTypeRing) loadRingKeys(layout);
    if (layoutType_ == kTypePaged) loadPagedKeys(layout);
}

void CgModeManager::loadCommonKeys(UxZpw& file) {
    layoutType_ = cgLayoutInt(file, "type", kCgDefaultType);
    thumbnailFolder_ = cgLayoutFile(file, "thumbnail", kCgDefaultThumbnails);
    lidStart_ = cgLayoutInt(file, "lid.start", kCgDefaultStartLayer);
    lidCover_ = cgLayoutInt(file, "lid.cover", kCgDefaultCoverLayer);
    lidInfo_ = cgLayoutInt(file, "lid.info", kCgDefaultInfoLayer);
    const auto rightClick = static_cast<std::uint32_t>(cgLayoutInt(file, "define.rclick", kCgFileRightClick));
    const auto space = static_cast<std::uint32_t>(cgLayoutInt(file, "define.space", kCgSpace));
    const bool gesture = cgLayoutInt(file, "gesture.page", kCgFileGesture) != 0;
    // Masking each option keeps a number that is too large from spilling into the neighbouring
    // flags. With a mask of 3, for example, an option of 5 is stored as 1.
    flags_ = (flags_ & ~((kTwoBits << kRightClickShift) | (kTwoBits << kSpaceShift) | kFlagsGesture)) |
             ((rightClick & kTwoBits) << kRightClickShift) | ((space & kTwoBits) << kSpaceShift) |
             (gesture ? kFlagsGesture : 0);
    gestureAccel_ = cgLayoutInt(file, "gesture.page.accel", kCgDefaultGestureAccel);
    gestureTime_ = cgLayoutULong(file, "gesture.page.time", kCgDefaultGestureTime);
    effectTime_ = cgLayoutULong(file, "define.effect.time", kCgDefaultEffectTime);
    numberTbFigure_ = kCgDefaultFigures;
    numberLrFigure_ = kCgDefaultFigures;
}

// The slot is used as an index without a test, so callers stay below kPictureSlots. The built-in
// picture serves both as the default of a missing key and as the replacement of a refused name.
void CgModeManager::loadPicture(UxZpw& file, int slot, const char* key, int x, int y, const char* picture) {
    UxPosString value;
    file.getPosString(value, key, x, y, picture, UxZpw::kNoIndex, false);
    cgSetSlot(pictures_[static_cast<std::size_t>(slot)], value.getX(), value.getY(), cgGameFile(value, picture));
}

void CgModeManager::loadRingKeys(UxZpw& file) {
    // The ring is the type whose flag bits are all clear; loadPagedKeys clears the same bits and
    // then sets kFlagsPaged.
    flags_ &= ~kFlagsType;
    ringPoint_ = cgLayoutPoint(file, "ring.point", kCgRingX, kCgRingY);
    basePosition_ = ringPoint_;
    for (int slot = 0; slot < kRingParts; ++slot) {
        const CgLayoutSlot& part = kCgRingSlots[slot];
        loadPicture(file, slot, part.key, part.x, part.y, part.picture);
    }
    numberFile_ = cgLayoutFile(file, "number.fname", kCgRingNumberFile);
    numberArea_ = FCSize(cgLayoutInt(file, "number.area.width", kCgRingNumberWidth),
                         cgLayoutInt(file, "number.area.height", kCgRingNumberHeight));
    for (int n = 0; n < kNumberPositions; ++n) {
        const CgLayoutSlot& number = kCgRingNumbers[n];
        numberPos_[static_cast<std::size_t>(n)] = cgLayoutPoint(file, number.key, number.x, number.y);
    }
    helpFile_ = cgLayoutFile(file, "help.fname", kCgRingHelpFile);
    helpPos_ = cgLayoutPoint(file, "help.pos", kCgHelpX, kCgHelpY);
    helpRingPos_ = cgLayoutPoint(file, "help.pos.ring", kCgRingX, kCgRingY);
    // The ring's cell count is fixed and has no key, unlike number.patterns of the paged layout.
    numberPatterns_ = kCgRingPatterns;
}

void CgModeManager::loadPagedKeys(UxZpw& file) {
    flags_ = (flags_ & ~kFlagsType) | kFlagsPaged;
    // All twenty slots are written, so the ring's nine parts are overwritten too: the two layouts
    // share pictures_ and number it differently.
    for (int slot = 0; slot < kPictureSlots; ++slot) {
        const CgLayoutSlot& part = kCgPagedSlots[slot];
        loadPicture(file, slot, part.key, part.x, part.y, part.picture);
    }
    numberFile_ = cgLayoutFile(file, "number.fname", kCgPagedNumberFile);
    numberPatterns_ = cgLayoutInt(file, "number.patterns", kCgPagedPatterns);
    // Without a key the counters sit at 0,0 of their own layers, since showPagedCounters uses
    // these points as places on the layer's surface.
    numberTbPosition_ = cgLayoutPoint(file, "number.tb.position", 0, 0);
    numberLrPosition_ = cgLayoutPoint(file, "number.lr.position", 0, 0);
    numberTbFigure_ = cgLayoutInt(file, "number.tb.figure", kCgDefaultFigures);
    numberLrFigure_ = cgLayoutInt(file, "number.lr.figure", kCgDefaultFigures);
    basePosition_ = cgLayoutPoint(file, "base.position", 0, 0);
}

void CgModeManager::setHelpPositions(int x, int y, int ringX, int ringY) {
    helpPos_ = FCPoint(x, y);
    helpRingPos_ = FCPoint(ringX, ringY);
}

// The text is "x;y;picture": "50;0;a.gyu" puts a.gyu at 50,0. A part number outside the ring
// changes nothing, and a text without a third piece leaves the slot with an empty picture.
void CgModeManager::setRingPart(int part, const FCString& text) {
    if (part < 0 || part >= kRingParts) return;
    FCString pieces[3];
    // The semicolon is among the skipped characters, so an empty piece cannot hold a place: in
    // "10;;a.gyu" the name becomes the second piece, not the third.
    splitPieces(text, pieces, 3, " \t;");
    cgSetSlot(pictures_[static_cast<std::size_t>(part)], pieces[0].toInt(), pieces[1].toInt(), pieces[2]);
}

// Five pieces in this order: the help's x and y, its x and y for the ring, then the picture file.
void CgModeManager::setHelp(const FCString& text) {
    FCString pieces[5];
    splitPieces(text, pieces, 5, " \t;");
    setHelpPositions(pieces[0].toInt(), pieces[1].toInt(), pieces[2].toInt(), pieces[3].toInt());
    helpFile_ = pieces[4];
}

void CgModeManager::setNumber(const FCString& text) {
    // The width, the height and the file make three, and each counter adds an x and a y. With four
    // counters that is 11 pieces.
    constexpr int kPieces = 3 + 2 * kNumberPositions;
    FCString pieces[kPieces];
    splitPieces(text, pieces, kPieces, " \t;");
    numberArea_ = FCSize(pieces[0].toInt(), pieces[1].toInt());
    // Counter n takes pieces 2 + 2n and 3 + 2n: the top counter has 2 and 3, the left one 8 and 9,
    // which leaves piece 10 for the file.
    for (int n = 0; n < kNumberPositions; ++n)
        numberPos_[static_cast<std::size_t>(n)] = FCPoint(pieces[2 + 2 * n].toInt(), pieces[3 + 2 * n].toInt());
    numberFile_ = pieces[kPieces - 1];
}

// The text is "number;picture". The number is not compared with the page count here.
void CgModeManager::setNumberedText(const FCString& text) {
    FCString pieces[2];
    splitPieces(text, pieces, 2, " \t;");
    // A page keeps its first picture.
    pagePictures_.emplace(pieces[0].toInt(), pieces[1]);
}
