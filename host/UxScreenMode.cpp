/*
 * Keeps a screen mode as flag bits with sizes beside them and converts it: from numeric presets,
 * to and from a comma-separated line, into viewport codes, and into an English or Japanese
 * description. setResolution and setScaling clear their own group of bits before setting one, so
 * each group holds a single kind. fitDisplay works out the display size that viewportScreenMode
 * and the descriptions use, so it has to run again after the resolution or the aspect choice
 * changes.
 */
#include "host/UxScreenMode.h"

#include <cstdint>

#include "foundation/FCResource.h"

// Japanese texts are written as code page 932 bytes, the form the engine
// keeps at run time, with the text itself in the comment above each one.
namespace {

// "ソフトウェア（速度重視）"
constexpr char kSmJpSpeed[] = "\x83\\\x83t\x83g\x83" "E\x83" "F\x83" "A\x81i\x91\xAC\x93x\x8F" "d\x8E\x8B\x81j";
// "ソフトウェア（バランス）"
constexpr char kSmJpBalance[] = "\x83\\\x83t\x83g\x83" "E\x83" "F\x83" "A\x81i\x83o\x83\x89\x83\x93\x83X\x81j";
// "ソフトウェア（品質重視）"
constexpr char kSmJpQuality[] = "\x83\\\x83t\x83g\x83" "E\x83" "F\x83" "A\x81i\x95i\x8E\xBF\x8F" "d\x8E\x8B\x81j";
// "GPU（"
constexpr char kSmJpGpuOpen[] = "GPU\x81i";
// "）"
constexpr char kSmJpGpuClose[] = "\x81j";
// "ポイントサンプル"
constexpr char kSmJpPoint[] = "\x83|\x83" "C\x83\x93\x83g\x83T\x83\x93\x83v\x83\x8B";
// "バイリニア補間"
constexpr char kSmJpBilinear[] = "\x83o\x83" "C\x83\x8A\x83j\x83" "A\x95\xE2\x8A\xD4";
// "異方性"
constexpr char kSmJpAnisotropic[] = "\x88\xD9\x95\xFB\x90\xAB";
// "ピラミッド"
constexpr char kSmJpPyramid[] = "\x83s\x83\x89\x83~\x83" "b\x83h";
// "ガウス"
constexpr char kSmJpGaussian[] = "\x83K\x83" "E\x83X";
// "PSFIX ポイントサンプル"
constexpr char kSmJpPsfix[] = "PSFIX \x83|\x83" "C\x83\x93\x83g\x83T\x83\x93\x83v\x83\x8B";
// "●ウィンドウ時"
constexpr char kSmJpWindow[] = "\x81\x9C\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x8E\x9E";
// "\nウィンドウのサイズを変更できます"
constexpr char kSmJpResizable[] = "\n\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xCC\x83T\x83" "C\x83Y\x82\xF0\x95\xCF\x8DX\x82\xC5\x82\xAB\x82\xDC\x82\xB7";
// "\n※本作品は縮小側の変形が禁止されています"
constexpr char kSmJpNoShrink[] = "\n\x81\xA6\x96{\x8D\xEC\x95i\x82\xCD\x8Fk\x8F\xAC\x91\xA4\x82\xCC\x95\xCF\x8C`\x82\xAA\x8B\xD6\x8E~\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7";
// "\n＋縦横比："
constexpr char kSmJpAspect[] = "\n\x81{\x8F" "c\x89\xA1\x94\xE4\x81" "F";
// "維持されます"
constexpr char kSmJpAspectKept[] = "\x88\xDB\x8E\x9D\x82\xB3\x82\xEA\x82\xDC\x82\xB7";
// "自由に変更できます"
constexpr char kSmJpAspectFree[] = "\x8E\xA9\x97R\x82\xC9\x95\xCF\x8DX\x82\xC5\x82\xAB\x82\xDC\x82\xB7";
// "\n＋変形方法："
constexpr char kSmJpMethod[] = "\n\x81{\x95\xCF\x8C`\x95\xFB\x96@\x81" "F";
// "\nウィンドウのサイズの変更はできません（標準）"
constexpr char kSmJpFixedSize[] = "\n\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xCC\x83T\x83" "C\x83Y\x82\xCC\x95\xCF\x8DX\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81i\x95W\x8F\x80\x81j";
// "\n＋最も高速に実行できます"
constexpr char kSmJpFastest[] = "\n\x81{\x8D\xC5\x82\xE0\x8D\x82\x91\xAC\x82\xC9\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xDC\x82\xB7";
// "\n●フルスクリーン時"
constexpr char kSmJpFullScreen[] = "\n\x81\x9C\x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93\x8E\x9E";
// "\n画面解像度の変更は行いません"
constexpr char kSmJpNoChange[] = "\n\x89\xE6\x96\xCA\x89\xF0\x91\x9C\x93x\x82\xCC\x95\xCF\x8DX\x82\xCD\x8Ds\x82\xA2\x82\xDC\x82\xB9\x82\xF1";
// "\nウィンドウの大きさを変えて最大化します"
constexpr char kSmJpMaximise[] = "\n\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xCC\x91\xE5\x82\xAB\x82\xB3\x82\xF0\x95\xCF\x82\xA6\x82\xC4\x8D\xC5\x91\xE5\x89\xBB\x82\xB5\x82\xDC\x82\xB7";
// "\n原寸をセンタリングします"
constexpr char kSmJpCentre[] = "\n\x8C\xB4\x90\xA1\x82\xF0\x83Z\x83\x93\x83^\x83\x8A\x83\x93\x83O\x82\xB5\x82\xDC\x82\xB7";
// "\n変更後の画面解像度："
constexpr char kSmJpResolution[] = "\n\x95\xCF\x8DX\x8C\xE3\x82\xCC\x89\xE6\x96\xCA\x89\xF0\x91\x9C\x93x\x81" "F";
// "\n！モニタのアスペクト比と異なる解像度！"
constexpr char kSmJpOtherAspect[] = "\n\x81I\x83\x82\x83j\x83^\x82\xCC\x83" "A\x83X\x83y\x83N\x83g\x94\xE4\x82\xC6\x88\xD9\x82\xC8\x82\xE9\x89\xF0\x91\x9C\x93x\x81I";
// "\n　横を調整してアスペクト比を維持する"
constexpr char kSmJpAdjustWidth[] = "\n\x81@\x89\xA1\x82\xF0\x92\xB2\x90\xAE\x82\xB5\x82\xC4\x83" "A\x83X\x83y\x83N\x83g\x94\xE4\x82\xF0\x88\xDB\x8E\x9D\x82\xB7\x82\xE9";
// "\n　縦を調整してアスペクト比を維持する"
constexpr char kSmJpAdjustHeight[] = "\n\x81@\x8F" "c\x82\xF0\x92\xB2\x90\xAE\x82\xB5\x82\xC4\x83" "A\x83X\x83y\x83N\x83g\x94\xE4\x82\xF0\x88\xDB\x8E\x9D\x82\xB7\x82\xE9";
// "\n　表示サイズ："
constexpr char kSmJpDisplaySize[] = "\n\x81@\x95\\\x8E\xA6\x83T\x83" "C\x83Y\x81" "F";
// "\n　違うアスペクト比で表示されます"
constexpr char kSmJpWrongAspect[] = "\n\x81@\x88\xE1\x82\xA4\x83" "A\x83X\x83y\x83N\x83g\x94\xE4\x82\xC5\x95\\\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7";
// "\n　原寸をセンタリングします"
constexpr char kSmJpCentreIndented[] = "\n\x81@\x8C\xB4\x90\xA1\x82\xF0\x83Z\x83\x93\x83^\x83\x8A\x83\x93\x83O\x82\xB5\x82\xDC\x82\xB7";
// "変形は不要です"
constexpr char kSmJpNoDeformation[] = "\x95\xCF\x8C`\x82\xCD\x95s\x97v\x82\xC5\x82\xB7";
// "\n●ご注意"
constexpr char kSmNoteHeading[] = "\n\x81\x9C\x82\xB2\x92\x8D\x88\xD3";
// Its string in the language module, which the English description shows.
constexpr pf::UINT kSmNoteHeadingId = 2361;
// "\nプライマリモニタでフルスクリーンを行う場合\n1.ウィンドウをプライマリモニタ上に配置する\n　→通常通りフルスクリーン化される\n2.ウィンドウを他のモニタ上に配置する\n　→タスクバー等を除いた領域で最大化される\n"
constexpr char kSmJpNote[] = "\n\x83v\x83\x89\x83" "C\x83}\x83\x8A\x83\x82\x83j\x83^\x82\xC5\x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93\x82\xF0\x8Ds\x82\xA4\x8F\xEA\x8D\x87\n1.\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xF0\x83v\x83\x89\x83" "C\x83}\x83\x8A\x83\x82\x83j\x83^\x8F\xE3\x82\xC9\x94z\x92u\x82\xB7\x82\xE9\n\x81@\x81\xA8\x92\xCA\x8F\xED\x92\xCA\x82\xE8\x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93\x89\xBB\x82\xB3\x82\xEA\x82\xE9\n2.\x83" "E\x83" "B\x83\x93\x83h\x83" "E\x82\xF0\x91\xBC\x82\xCC\x83\x82\x83j\x83^\x8F\xE3\x82\xC9\x94z\x92u\x82\xB7\x82\xE9\n\x81@\x81\xA8\x83^\x83X\x83N\x83o\x81[\x93\x99\x82\xF0\x8F\x9C\x82\xA2\x82\xBD\x97\xCC\x88\xE6\x82\xC5\x8D\xC5\x91\xE5\x89\xBB\x82\xB3\x82\xEA\x82\xE9\n";

// This list and the Japanese one below are both indexed by the filter index, so they must keep the
// same order and length.
constexpr const char* kSmEnFilters[] = {"point sampling", "Bilinear", "Anisotropic", "Pyramid", "Gaussian"};
constexpr const char* kSmJpFilters[] = {kSmJpPoint, kSmJpBilinear, kSmJpAnisotropic, kSmJpPyramid, kSmJpGaussian};
// Indexed by the shader scaler less 2, so scaler 2 is the first entry and 4 the last. Scaler 1 has
// a text of its own.
constexpr const char* kSmShaders[] = {"PS3.0 lanczos3", "PS3.0 bi-cubic", "PS2.0 bi-linear"};

// Compares two aspects by cross-multiplying, which avoids rounding: 1920x1080 and 1280x720 give
// 1382400 on both sides. A size of 0x0 equals any other, since both products are 0.
bool smSameAspect(std::int64_t w1, std::int64_t h1, std::int64_t w2, std::int64_t h2) { return w1 * h2 == h1 * w2; }

void smAppendSize(FCString& text, pf::LONG w, pf::LONG h) {
    text.appendFormat("%dx%d", static_cast<int>(w), static_cast<int>(h));
}

}  // namespace

// extra keeps its value here and in assign; of the methods below only read sets it.
void UxScreenMode::clear() {
    monitor = 0;
    width = 0;
    height = 0;
    displayWidth = 0;
    displayHeight = 0;
    flags = 0;
    scaler = 0;
    tag = 0;
}

void UxScreenMode::assign(const UxScreenMode& other) {
    monitor = other.monitor;
    width = other.width;
    height = other.height;
    displayWidth = other.displayWidth;
    displayHeight = other.displayHeight;
    flags = other.flags;
    scaler = other.scaler;
    tag = other.tag;
}

void UxScreenMode::setMonitor(int index) {
    // clear takes this bit away, so naming a monitor also makes a cleared record valid again.
    flags |= kValid;
    monitor = index;
}

// Any kind other than 1, 2 or 3 counts as 0. The size is stored for each kind, also for 0, where
// needsModeChange does not look at it. The result is the whole flag word, not just the resolution
// bits.
pf::DWORD UxScreenMode::setResolution(int kind, int w, int h) {
    flags &= ~kResolutionBits;
    width = w;
    height = h;
    flags |= kind == 1 ? kResolution1 : kind == 2 ? kResolution2 : kind == 3 ? kResolution3 : kResolution0;
    return flags;
}

// Kind 1 is balanced, 2 quality and 3 the GPU; anything else means speed. The scaler value is
// replaced for the software kinds too, so an earlier GPU choice does not linger in it.
void UxScreenMode::setScaling(int kind, pf::DWORD scalerValue) {
    flags &= ~kScalingBits;
    scaler = scalerValue;
    flags |= kind == 1 ? kSoftwareBalanced : kind == 2 ? kSoftwareQuality : kind == 3 ? kGpuScaling : kSoftwareSpeed;
}

// The order of the tests decides when several bits are set, which setResolution prevents but a
// line taken in by read may bring: 1 goes before 2, then 0, then 3. With no bit set the answer is
// 1.
int UxScreenMode::resolutionKind() const {
    if ((flags & kResolution1) != 0) return 1;
    if ((flags & kResolution2) != 0) return 2;
    if ((flags & kResolution0) != 0) return 0;
    if ((flags & kResolution3) != 0) return 3;
    return 1;
}

// Only the kind comes from the other record; the width and height stay this record's own. If the
// other has no resolution bit, the kind becomes 1.
void UxScreenMode::reapplyResolution(const UxScreenMode& other) { setResolution(other.resolutionKind(), width, height); }

int UxScreenMode::scalingCode() const {
    if ((flags & kSoftwareQuality) != 0) return 4;
    if ((flags & kSoftwareBalanced) != 0) return 2;
    if ((flags & kSoftwareSpeed) != 0) return 1;
    if ((flags & kGpuScaling) != 0) {
        // Indexed by the shader scaler, and not in rising order: scaler 2 gives 4100 and 4 gives
        // 4098, while 0, 5 and 6 share 4096. A scaler above 6 gives 0, the same answer as no
        // scaling bit at all.
        static constexpr int kCodes[] = {4096, 4097, 4100, 4099, 4098, 4096, 4096};
        const int s = shaderScaler();
        return s <= 6 ? kCodes[s] : 0;
    }
    return 0;
}

// Gives 0 when scaling does not apply in the asked state. Software kinds give 16 to 18. On the GPU
// a shader scaler wins over the filter: scaler 3 gives 0x43 whatever the filter, while filter 2
// without a shader gives 0x22.
int UxScreenMode::rendererMode(bool fullscreen) const {
    if (!appliesIn(fullscreen)) return 0;
    if ((flags & kGpuScaling) != 0) {
        const int s = shaderScaler();
        return s != 0 ? 0x40 + s : 0x20 + filterIndex();
    }
    if ((flags & kSoftwareQuality) != 0) return 18;
    if ((flags & kSoftwareBalanced) != 0) return 17;
    if ((flags & kSoftwareSpeed) != 0) return 16;
    return 0;
}

// Works out the values for both states at once. The mode's own width and height are not handed
// over, only the display size that fitDisplay left.
ViewportScreenMode UxScreenMode::viewportScreenMode() const {
    ViewportScreenMode values;
    values.windowMode = rendererMode(false);
    values.fullScreenMode = rendererMode(true);
    values.monitor = monitor;
    values.displayWidth = displayWidth;
    values.displayHeight = displayHeight;
    values.rectMapping = (flags & kRectMapping) != 0;
    values.filterIndex = filterIndex();
    return values;
}

// Window-based records and resolution kind 0 keep the monitor as it is. Otherwise any difference
// in size counts: 1280x720 on a 1920x1080 monitor needs a change, on a 1280x720 one it does not.
bool UxScreenMode::needsModeChange(pf::LONG monitorWidth, pf::LONG monitorHeight) const {
    return isValid() && !isWindowBased() && resolutionKind() != 0 &&
           (width != monitorWidth || height != monitorHeight);
}

// Works out the display size that keeps the aspect when the mode's shape differs from p1 x p2. For
// a 1280x1024 mode with p1 x p2 of 1920x1080 and p3 x p4 of 1280x1024, fitted is 1456, more than
// 1024, so the height becomes 1024 and the width 900. For 1280x720 with 1280x1024 and 1280x720,
// fitted is 506 and the size is 1280x506.
void UxScreenMode::fitDisplay(pf::LONG p1, pf::LONG p2, pf::LONG p3, pf::LONG p4) {
    // Reset first, so that each early return below leaves a display size of 0 and no bits from an
    // earlier call.
    flags &= ~(kInWindow | kInFullScreen);
    displayWidth = 0;
    displayHeight = 0;
    if (isWindowBased()) {
        // A window-based record is scaled in both states but gets no fixed display size.
        flags |= kInWindow | kInFullScreen;
        return;
    }
    if (!keepsAspect()) return;
    const std::int64_t w = width;
    const std::int64_t h = height;
    // Equal shapes need no fitting, so both bits stay off.
    if (w * p2 == h * p1) return;
    // A zero size leaves the record as it is rather than dividing by it.
    if (static_cast<std::int64_t>(p2) * p3 == 0 || static_cast<std::int64_t>(p1) * p4 == 0) return;
    flags |= kInFullScreen;
    displayWidth = static_cast<int>(p3);
    // The products are formed in 64 bits and divided last, so only the final result is rounded
    // down.
    std::int64_t fitted = h * p1 * p4 / (static_cast<std::int64_t>(p2) * p3);
    if (fitted > h) {
        displayHeight = static_cast<int>(p4);
        displayWidth = static_cast<int>(w * p2 * p3 / (static_cast<std::int64_t>(p1) * p4));
    } else {
        displayHeight = static_cast<int>(fitted);
    }
}

void UxScreenMode::applyPreset(int code) {
    clear();
    // Tested before the 0x8000 bit, because -1 has all bits set and would otherwise be taken for a
    // composed code.
    if (code == -1) {
        flags = kSoftwareBalanced | kResolution1 | kValid;
        scaler = 0;
        return;
    }
    // Small codes name complete presets. A code outside 1 to 3 leaves the record cleared and
    // without kValid.
    if ((code & 0x8000) == 0) {
        switch (code) {
        case 1:
            flags = kValid | kWindowBased | kKeepAspect;
            // setResolution and setScaling touch only their own groups, so the bits assigned above
            // remain. Assigning flags after them would lose the groups again.
            setResolution(0, 0, 0);
            setScaling(1, 0);
            break;
        case 2:
            flags = kValid | kKeepAspect;
            setResolution(2, 0, 0);
            setScaling(1, 0);
            break;
        case 3:
            flags = kValid | kWindowBased | kKeepAspect;
            setResolution(0, 0, 0);
            setScaling(3, 0);
            break;
        default:
            break;
        }
        return;
    }
    // A composed code is read in parts: 0x100 keeps the aspect and 0x200 picks its variant, 0x6000
    // selects the case below, and the low four bits select the scaling. 0xC101, for example, keeps
    // the aspect, is window-based and scales on the GPU with scaler value 0x300.
    flags |= kValid;
    if ((code & 0x100) != 0) {
        flags |= kKeepAspect;
        setPresetAspect((code & 0x200) != 0);
    } else {
        flags &= ~(kKeepAspect | kRectMapping);
    }
    const int low = code & 0xF;
    switch (code & 0x6000) {
    case 0x2000:
        flags |= kWindowBased;
        setResolution(0, 0, 0);
        // Any other low value is passed as 0, which setScaling takes as speed. 0xA102 thus gives
        // quality.
        setScaling(low == 1 ? 1 : low == 2 ? 2 : 0, 0);
        break;
    case 0x4000:
        flags |= kWindowBased;
        setResolution(0, 0, 0);
        setScaling(3, low == 0 ? 0x400 : low == 1 ? 0x300 : low == 2 ? 0x200 : 0);
        break;
    // Sets neither a resolution nor a scaling bit: resolutionKind then falls back to 1, and
    // scalingCode gives 0.
    case 0x6000:
        break;
    default:
        // The aspect bits chosen above stay beside the default mode.
        flags |= kSoftwareBalanced | kResolution1 | kValid;
        break;
    }
}

// The nine fields must stay in the order in which read takes them. The leading 1 tells read that
// the line carries extra. tag is not written.
void UxScreenMode::write(FCString& text) const {
    text.appendFormat("1,%u,%d,%d,%d,%u,%d,%d,%u", flags, monitor, width, height, scaler, displayWidth,
                      displayHeight, extra);
}

// Null is read like an empty line. The flags are taken over as they stand, so a line may set
// several bits of one group; the order of the tests in resolutionKind and scalingCode then
// decides.
void UxScreenMode::read(const char* text, int readTag) {
    FCString line(text != nullptr ? text : "");
    pf::ULONG values[9] = {};
    line.splitULongs(values, 9, ",");
    // Signed fields arrive as unsigned numbers, and the step through 32 bits brings the sign back:
    // 4294967295 becomes -1.
    const auto asInt = [](pf::ULONG v) { return static_cast<int>(static_cast<std::int32_t>(v)); };
    flags = values[1];
    monitor = asInt(values[2]);
    width = asInt(values[3]);
    height = asInt(values[4]);
    scaler = values[5];
    displayWidth = asInt(values[6]);
    displayHeight = asInt(values[7]);
    // When the first field is 0 or less, extra keeps its earlier value.
    if (asInt(values[0]) > 0) extra = values[8];
    // The tag comes from the caller, not from the line.
    tag = readTag;
}

// Appends nothing when no scaling bit is set.
void UxScreenMode::appendScalerName(FCString& text, bool japanese) const {
    if ((flags & kSoftwareSpeed) != 0) {
        text.append(japanese ? kSmJpSpeed : "speed(CPU)");
    } else if ((flags & kSoftwareBalanced) != 0) {
        text.append(japanese ? kSmJpBalance : "balance(CPU)");
    } else if ((flags & kSoftwareQuality) != 0) {
        text.append(japanese ? kSmJpQuality : "quality(CPU)");
    } else if ((flags & kGpuScaling) != 0) {
        text.append(japanese ? kSmJpGpuOpen : "GPU (");
        const int s = shaderScaler();
        // An index past the end of the filter lists falls back to point sampling, so the lookup
        // below stays inside them.
        const int f = filterIndex() <= 4 ? filterIndex() : 0;
        // A shader scaler from 1 to 4 is named instead of the filter, with the same shader names
        // in both languages: scaler 3 gives PS3.0 bi-cubic. For 0 or anything above 4 the filter
        // is named.
        if (s == 1)
            text.append(japanese ? kSmJpPsfix : "PSFIX point sampling");
        else if (s >= 2 && s <= 4)
            text.append(kSmShaders[s - 2]);
        else
            text.append(japanese ? kSmJpFilters[f] : kSmEnFilters[f]);
        text.append(japanese ? kSmJpGpuClose : ")");
    }
}

// Appends to the text, so what the caller has put there stays in front. The Japanese form is code
// page 932 bytes and has to be shown as such.
void UxScreenMode::describe(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth, pf::LONG monitorHeight,
                            pf::DWORD options) const {
    if ((options & kDescribeJapanese) != 0)
        describeJapanese(text, viewWidth, monitorWidth, monitorHeight, options);
    else
        describeEnglish(text, viewWidth, monitorWidth, monitorHeight, options);
}

void UxScreenMode::describeEnglish(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth,
                                   pf::LONG monitorHeight, pf::DWORD options) const {
    const bool equalAspect = smSameAspect(width, height, monitorWidth, monitorHeight);
    // No deformation takes two conditions: the view is as wide as the mode, and the mode has the
    // monitor's aspect. A 1280x720 mode on a 1920x1080 monitor meets them with a view width of
    // 1280; with 800 the scaler is named instead.
    const auto method = [&] {
        text.append("\n+deformation method: ");
        if (viewWidth == width && equalAspect)
            text.append("no deformation");
        else
            appendScalerName(text, false);
    };
    text.append("on window mode");
    if (isWindowBased()) {
        text.append("\nyou can change the window size");
        if ((options & kDescribeNoShrink) != 0) text.append("\n(reduced deformation has been banned by maker.)");
        text.append("\n+keep aspect ratio: ");
        text.append(keepsAspect() ? "enabled" : "disabled");
        text.append("\n+deformation method: ");
        // Named outright rather than through method, because a window of changeable size may need
        // scaling whatever the present view width is.
        appendScalerName(text, false);
    } else {
        text.append("\ncannot change the window size. (default)");
        text.append("\n+this is the fastest.");
    }
    text.append("\n");
    text.append("\non fullscreen mode");
    // The order of the cases matters: each one assumes that those before it did not apply. The
    // last case, which announces a new resolution, is reached under the same conditions on which
    // needsModeChange answers true for a valid record.
    if (isWindowBased()) {
        text.append("\nno change monitor resolution.");
        text.append("\nwindows size is changed by maximization.");
        text.append("\n+keep aspect ratio: ");
        text.append(keepsAspect() ? "enabled" : "disabled");
        method();
    } else if (resolutionKind() == 0) {
        text.append("\nno change monitor resolution.");
        text.append("\nand centering.");
        method();
    } else if (width == monitorWidth && height == monitorHeight) {
        text.append("\nno change monitor resolution.");
        text.append("\nand centering.");
    } else {
        text.append("\nmonitor resolution: ");
        smAppendSize(text, width, height);
        if (!equalAspect) {
            text.append("\nIt is different from aspect ratio of monitor!");
            if (keepsAspect()) {
                // Relies on fitDisplay having run for this mode and monitor. A display width below
                // the mode's, such as 900 for 1280x1024, means the sides were narrowed; 1280x506
                // for 1280x720 keeps the width, so the height was adjusted.
                text.append(displayWidth < width ? "\n adjust WIDTH and keep aspect ratio."
                                                 : "\n adjust HEIGHT and keep aspect ratio.");
                text.append("\n display size: ");
                smAppendSize(text, displayWidth, displayHeight);
                method();
            } else {
                text.append("\n be displayed in a incorrect aspect ratio.");
                text.append("\n and centering.");
            }
        } else {
            text.append("\n and centering.");
        }
    }
    text.append("\n");
    // This heading goes through the language module; describeJapanese appends kSmNoteHeading
    // directly.
    text.append(FCResource::loadString(kSmNoteHeadingId, kSmNoteHeading).getText());
    text.append("\nwhen fullscreen on primary monitor...");
    text.append("\n1.if there is window in primary monitor.");
    text.append("\n ->fullscreen uses the whole screen.");
    text.append("\n2.if there is window in other monitor...");
    text.append("\n ->fullscreen uses the whole screen, excluding taskbar and something like that.");
    text.append("\n");
}

// Follows the same cases in the same order as describeEnglish, so a change to the conditions in
// one belongs in the other too.
void UxScreenMode::describeJapanese(FCString& text, pf::LONG viewWidth, pf::LONG monitorWidth,
                                    pf::LONG monitorHeight, pf::DWORD options) const {
    const bool equalAspect = smSameAspect(width, height, monitorWidth, monitorHeight);
    const auto method = [&] {
        text.append(kSmJpMethod);
        // The same two conditions as in the English text, view width and aspect, decide whether a
        // scaler is named.
        if (viewWidth == width && equalAspect)
            text.append(kSmJpNoDeformation);
        else
            appendScalerName(text, true);
    };
    text.append(kSmJpWindow);
    if (isWindowBased()) {
        text.append(kSmJpResizable);
        if ((options & kDescribeNoShrink) != 0) text.append(kSmJpNoShrink);
        text.append(kSmJpAspect);
        text.append(keepsAspect() ? kSmJpAspectKept : kSmJpAspectFree);
        text.append(kSmJpMethod);
        appendScalerName(text, true);
    } else {
        text.append(kSmJpFixedSize);
        text.append(kSmJpFastest);
    }
    // The constants carry their own leading line breaks, so this extra one leaves an empty line
    // before the full-screen part.
    text.append("\n");
    text.append(kSmJpFullScreen);
    if (isWindowBased()) {
        text.append(kSmJpNoChange);
        text.append(kSmJpMaximise);
        text.append(kSmJpAspect);
        text.append(keepsAspect() ? kSmJpAspectKept : kSmJpAspectFree);
        method();
    } else if (resolutionKind() == 0) {
        text.append(kSmJpNoChange);
        text.append(kSmJpCentre);
        method();
    } else if (width == monitorWidth && height == monitorHeight) {
        text.append(kSmJpNoChange);
        text.append(kSmJpCentre);
    } else {
        text.append(kSmJpResolution);
        smAppendSize(text, width, height);
        if (!equalAspect) {
            text.append(kSmJpOtherAspect);
            if (keepsAspect()) {
                // Reads the display size left by fitDisplay, as the English text does: narrower
                // than the mode means that the width was adjusted, otherwise the height.
                text.append(displayWidth < width ? kSmJpAdjustWidth : kSmJpAdjustHeight);
                text.append(kSmJpDisplaySize);
                smAppendSize(text, displayWidth, displayHeight);
                method();
            } else {
                text.append(kSmJpWrongAspect);
                text.append(kSmJpCentreIndented);
            }
        } else {
            text.append(kSmJpCentre);
        }
    }
    text.append("\n");
    text.append(kSmNoteHeading);
    // One constant holds the whole note with both numbered cases and its closing line break, where
    // the English text appends it line by line.
    text.append(kSmJpNote);
}
