// The system object's @functions: "@" name "(" arguments ")" in the counted
// form (the number of arguments first) or the pair form of "chec", "isDi"
// and "isIn"; their questions about layers, sounds, positions, random
// numbers, bits, registers, marks, databases and the marker file; and the
// splitter of number lists and ranges that "chec" reads its items with.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/FCReg.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/sound/MessageBeep.h"
#include "platform/system/Debug.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"

namespace {

// The arguments a counted call takes at most; a larger count reads this
// many. A script needs a handful; the bound keeps a stray count from
// allocating without end.
constexpr int kFunctionMostArguments = 64;
// The counted form's separators.
constexpr char kFunctionSeparators[] = "' \t)";
// Flags of "chec" from 2 to the power 24 on give 0.
constexpr std::uint32_t kFunctionChecFlagLimit = 1U << 24;
constexpr std::uint32_t kFunctionChecAny = 1U << 16;
// The main viewport's layer slots.
constexpr int kFunctionLayerSlots = 224;
// The marker file of "isCh" kind 5 when its name is "NULL".
constexpr char kFunctionMarkerFile[] = "res\\dob";
constexpr int kFunctionSystemFlags = 32;
// "isCh" kind 9 reads string-database records' conditions, and such a
// condition may call kind 9 again: the nesting on this thread's stack, its
// bound, and whether the present outermost test went past it (every level
// then fails at once, so that records that call each other cost no more).
constexpr int kFunctionMostRecordNesting = 32;
thread_local int functionRecordNesting = 0;
thread_local bool functionRecordTooDeep = false;
// "[@isCh] 条件の呼び出しが深すぎます\nDB:"
constexpr char kFunctionTooDeep[] =
    "[@isCh] \x8f\xf0\x8c\x8f\x82\xcc\x8c\xc4\x82\xd1\x8f\x6f\x82\xb5\x82\xaa\x90\x5b\x82\xb7\x82\xac\x82\xdc"
    "\x82\xb7\nDB:";

// The names recognised by their first four characters.
enum class FunctionKey {
    kUnknown, kMod, kIsVa, kIsSt, kIsNo, kIsPl, kRandomSet, kRandom, kIsNe, kDir8, kDist, kPosX, kPosY,
    kWidth, kHeight, kClip, kIsSc, kIsCu, kIsCh, kBitC, kBitE, kIsDi, kIsIn, kChec,
};

struct FunctionName {
    const char* key;
    FunctionKey id;
};

constexpr FunctionName kFunctionNames[] = {
    {"isVa", FunctionKey::kIsVa}, {"isSt", FunctionKey::kIsSt}, {"isNo", FunctionKey::kIsNo},
    {"isPl", FunctionKey::kIsPl}, {"isNe", FunctionKey::kIsNe}, {"dir8", FunctionKey::kDir8},
    {"dist", FunctionKey::kDist}, {"posX", FunctionKey::kPosX}, {"posY", FunctionKey::kPosY},
    {"widt", FunctionKey::kWidth}, {"heig", FunctionKey::kHeight}, {"clip", FunctionKey::kClip},
    {"isSc", FunctionKey::kIsSc}, {"isCu", FunctionKey::kIsCu}, {"isCh", FunctionKey::kIsCh},
    {"bitC", FunctionKey::kBitC}, {"bitE", FunctionKey::kBitE}, {"isDi", FunctionKey::kIsDi},
    {"isIn", FunctionKey::kIsIn}, {"chec", FunctionKey::kChec},
};

FunctionKey functionKeyOf(std::string_view name) {
    if (name == "randomSet") return FunctionKey::kRandomSet;
    if (name == "random") return FunctionKey::kRandom;
    if ((name.size() == 2 || name.size() == 3) && name.substr(0, 2) == "mo") return FunctionKey::kMod;
    if (name.size() < 4) return FunctionKey::kUnknown;
    for (const FunctionName& entry : kFunctionNames)
        if (name.substr(0, 4) == entry.key) return entry.id;
    return FunctionKey::kUnknown;
}

bool functionIsPairForm(FunctionKey key) {
    return key == FunctionKey::kChec || key == FunctionKey::kIsDi || key == FunctionKey::kIsIn;
}

const char* functionSkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

int functionWrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
int functionWrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
int functionWrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// The squared distance, wrapping as the script's arithmetic does.
int functionSquaredDistance(int x1, int y1, int x2, int y2) {
    const int dx = functionWrapSub(x2, x1);
    const int dy = functionWrapSub(y2, y1);
    return functionWrapAdd(functionWrapMul(dx, dx), functionWrapMul(dy, dy));
}

int functionDir8(int x1, int y1, int x2, int y2) {
    if (x2 == x1) return y2 < y1 ? 1 : (y2 > y1 ? 5 : 0);
    if (x2 > x1) return y2 < y1 ? 2 : (y2 == y1 ? 3 : 4);
    return y2 > y1 ? 6 : (y2 == y1 ? 7 : 8);
}

int functionClip(int value, int low, int high, int flags) {
    if ((flags & 1) != 0) {
        if (value > high) return low;
        if (value < low) return high;
        return value;
    }
    return value > high ? high : (value < low ? low : value);
}

// The remainder with the sign of the dividend; the smallest int by -1
// gives 0 instead of trapping.
int functionRemainder(int a, int b) { return b == -1 ? 0 : a % b; }

// Whether a value satisfies "chec"'s comparison with c; any other code
// keeps the previous outcome.
bool functionChecCompare(int comparison, int value, int c, bool previous) {
    switch (comparison) {
    case 0:
        return value == c;
    case 1:
        return value != c;
    case 2:
        return value >= c;
    case 3:
        return value <= c;
    case 4:
        return value > c;
    case 5:
        return value < c;
    default:
        return previous;
    }
}

// The first four bytes of the marker file big-endian; false without a
// file of four bytes.
bool functionReadMarker(const char* path, std::uint32_t& out) {
    if (!FCFileUty::isFile(path)) return false;
    try {
        FCFile file;
        if (file.openRead(path) != 0) return false;
        unsigned char bytes[4];
        if (file.read(bytes, sizeof bytes) != sizeof bytes) return false;
        out = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
              bytes[3];
        return true;
    } catch (const CannotOpenException&) {
        return false;
    } catch (const CannotReadException&) {
        return false;
    }
}

bool functionMarkerTest(const char* path, std::uint32_t expected, int comparison) {
    std::uint32_t found = 0;
    if (!functionReadMarker(path, found)) return false;
    switch (comparison) {
    case 0:
        return found == expected;
    case 1:
        return found < expected;
    case 2:
        return found > expected;
    case 15:
        for (int shift = 24; shift >= 0; shift -= 8) {
            const std::uint32_t want = (expected >> shift) & 0xFF;
            if (want != 0xFF && want != ((found >> shift) & 0xFF)) return false;
        }
        return true;
    default:
        return false;
    }
}

// One level of "isCh" kind 9; the outermost one's end clears the mark of a
// test gone too deep.
class FunctionRecordLevel {
public:
    FunctionRecordLevel() { ++functionRecordNesting; }
    ~FunctionRecordLevel() {
        if (--functionRecordNesting == 0) functionRecordTooDeep = false;
    }
    FunctionRecordLevel(const FunctionRecordLevel&) = delete;
    FunctionRecordLevel& operator=(const FunctionRecordLevel&) = delete;
};

// The script error of a record condition nested too deep, as the
// executor's errors are told: a warning beep and a line on the debug
// output, naming the database and the record's key.
void functionReportTooDeep(int db, const FCString& key) {
    FCString line(kFunctionTooDeep);
    line.appendLong(db);
    line.append("\nRECORD:");
    line.append(key.getText());
    line.append("\n");
    pf::MessageBeep(pf::MB_ICONWARNING);
    pf::OutputDebugStringA(line.getText());
}

// A number of a list as it stands, wide: one past the int range stays past
// it (and one of more than 18 digits at the far end of its sign) instead of
// wrapping back into the range, so that a range reaching beyond what a
// list may name ends at its edge or names nothing.
long long functionWideNumber(const char* t) {
    const char* digits = t + (*t == '-' || *t == '+' ? 1 : 0);
    int count = 0;
    while (digits[count] >= '0' && digits[count] <= '9') ++count;
    constexpr int kFunctionWideDigits = 18;
    if (count > kFunctionWideDigits) return *t == '-' ? LLONG_MIN / 2 : LLONG_MAX / 2;
    return FCString(t).toInt64();
}

// A register bank of "isCh" kinds 10 and 11 and of "chec": its reader and
// the numbers it holds.
struct FunctionBank {
    int low = 0;
    int high = -1;
};

// The numbers of the local system registers: those whose system register
// (the local base + n) exists.
FunctionBank functionLocalBank(PelorinSystem& system) {
    const int count = system.scenarioPtr()->getSysReg().getCount();
    const int base = system.sreg(UxAdvSystem::kRegLocalBase);
    if (base < 0 || base >= count) return {};
    return {0, count - 1 - base};
}

}  // namespace

int PelorinSystem::calcFunction(FCString& text, LocalHolder& holder) {
    const char* at = text.getCursor();
    if (*at != '@') return 0;
    const char* name = at + 1;
    const char* open = std::strchr(name, '(');
    const char* p = open != nullptr ? open + 1 : name + std::strlen(name);
    const FunctionKey key =
        functionKeyOf(std::string_view(name, static_cast<std::size_t>((open != nullptr ? open : p) - name)));
    p = functionSkipBlanks(p);
    if (key == FunctionKey::kUnknown) return 0;

    if (functionIsPairForm(key)) {
        const char* close = std::strchr(p, ')');
        const std::string_view inside(p, close != nullptr ? static_cast<std::size_t>(close - p) : std::strlen(p));
        const std::size_t cut = inside.find('\'');
        FCString first;
        FCString second;
        first.append(inside.data(), static_cast<int>(cut == std::string_view::npos ? inside.size() : cut));
        if (cut != std::string_view::npos) {
            const FCString rest(std::string(inside.substr(cut + 1)).c_str());
            second = functionSkipBlanks(rest.getText());
        }
        first = functionSkipBlanks(first.getText());
        if (key == FunctionKey::kChec) {
            const std::uint32_t flags = first.toULong();
            if (flags >= kFunctionChecFlagLimit) return 0;
            std::set<int> items;
            FunctionBank bank;
            switch (flags & 0xF) {
            case 0:
                bank = {0, scenarioPtr()->getReg().getCount() - 1};
                break;
            case 1:
                bank = functionLocalBank(*this);
                break;
            case 10:
                bank = {0, static_cast<int>(std::min<pf::DWORD>(resourceManager().messageCount(), INT_MAX)) - 1};
                break;
            case 11:
                bank = {0, resourceManager().cgSize() - 1};
                break;
            case 12:
                bank = {0, resourceManager().sceneSize() - 1};
                break;
            case 13:
                bank = {0, resourceManager().soundSize() - 1};
                break;
            default:
                // Another source passes without looking at the items.
                return 1;
            }
            action_strAreaSplitter(0, items, second.getText(), ".", bank.low, bank.high);
            if (items.empty()) return 1;
            return calcFunctionSub(flags, items, holder) ? 1 : 0;
        }
        const int a = liteStr2Value(first, holder);
        const int b = liteStr2Value(second, holder);
        // A divisor of 0 divides nothing.
        if (b == 0) return 0;
        const bool divides = functionRemainder(a, b) == 0;
        return (key == FunctionKey::kIsDi) == divides ? 1 : 0;
    }

    // The counted form: the count, then that many arguments.
    FCString countText(p);
    const int count = std::clamp(countText.toInt(), 0, kFunctionMostArguments);
    while (*p != '\0' && std::strchr(kFunctionSeparators, *p) == nullptr) ++p;
    while (*p != '\0' && std::strchr(kFunctionSeparators, *p) != nullptr) ++p;
    std::vector<FCString> args(static_cast<std::size_t>(std::max(count, 1)));
    if (count > 0) splitParam(FCString(p), args.data(), count, kFunctionSeparators, false);
    const auto v = [&](int i) { return i < count ? liteStr2Value(args[static_cast<std::size_t>(i)], holder) : 0; };
    const auto n = [&](int i) { return i < count ? args[static_cast<std::size_t>(i)].toInt() : 0; };
    // A layer of the main viewport, or none.
    const auto layerOf = [&](int lid) {
        const int layer = cmdLid2lid(lid);
        return layer >= 0 && layer < kFunctionLayerSlots && view() != nullptr ? layer : -1;
    };

    switch (key) {
    case FunctionKey::kMod: {
        const int divisor = v(1);
        return divisor < 1 ? 0 : functionRemainder(v(0), divisor);
    }
    case FunctionKey::kIsVa: {
        const int layer = layerOf(n(0));
        FCLayerSurface* surface = layer >= 0 && view()->getLayerSurface(layer) != nullptr ? view()->getLayer(layer)
                                                                                           : nullptr;
        const bool defined = surface != nullptr && surface->getSelectItem(n(1)) != nullptr;
        return (n(2) != 0) == defined ? 1 : 0;
    }
    case FunctionKey::kIsSt:
        return treg(n(0)).isEmpty() ? 1 : 0;
    case FunctionKey::kIsNo:
        return treg(n(0)).isEmpty() ? 0 : 1;
    case FunctionKey::kIsPl:
        return calcSoundTest(count, n(0), n(1)) ? 1 : 0;
    case FunctionKey::kRandomSet:
        // No argument to choose from gives 0.
        return count < 1 ? 0 : v(random(static_cast<unsigned>(count)));
    case FunctionKey::kRandom: {
        int low = 0;
        int high = v(0);
        if (count >= 2) {
            low = v(0);
            high = v(1);
        }
        // Reversed bounds are taken the right way round.
        if (high < low) std::swap(low, high);
        return random(low, high);
    }
    case FunctionKey::kIsNe:
        return functionSquaredDistance(v(1), v(2), v(3), v(4)) <= functionWrapMul(v(0), v(0)) ? 1 : 0;
    case FunctionKey::kDir8:
        return functionDir8(v(0), v(1), v(2), v(3));
    case FunctionKey::kDist:
        return functionSquaredDistance(v(0), v(1), v(2), v(3));
    case FunctionKey::kPosX:
    case FunctionKey::kPosY: {
        // A layer that is not there stands at 0.
        const int layer = layerOf(n(0));
        if (layer < 0 || view()->getLayerSurface(layer) == nullptr) return 0;
        FCRect rect;
        view()->getLayerRect(rect, layer);
        return key == FunctionKey::kPosX ? rect.getLeft() : rect.getTop();
    }
    case FunctionKey::kWidth:
    case FunctionKey::kHeight: {
        const int layer = layerOf(n(0));
        const UxLayerSurface* surface = layer >= 0 ? view()->getLayerSurface(layer) : nullptr;
        if (surface == nullptr) return 0;
        return key == FunctionKey::kWidth ? surface->width() : surface->height();
    }
    case FunctionKey::kClip:
        return functionClip(v(0), v(1), v(2), v(3));
    case FunctionKey::kIsSc:
        return (n(0) != 0) == isFullScreen() ? 1 : 0;
    case FunctionKey::kIsCu:
        return (n(0) != 0) == checkSystemFlag(3) ? 1 : 0;
    case FunctionKey::kIsCh: {
        const int flags = n(1);
        const bool result = calcGeneralTest(count >= 1 ? n(0) : -1, flags, n(2), n(3), args.data(), count, holder);
        return result != ((flags & 1) != 0) ? 1 : 0;
    }
    case FunctionKey::kBitC:
        return (v(0) & v(1)) != 0 ? 1 : 0;
    case FunctionKey::kBitE: {
        const int mask = v(1);
        return (v(0) & mask) == mask ? 1 : 0;
    }
    default:
        return 0;
    }
}

bool PelorinSystem::calcSoundTest(int count, int kind, int second) {
    SoundInfo info;
    copySoundInfo(info);
    const auto holds = [&info](int entry) { return info.entry(entry).id >= 0; };
    const auto envVoiceHolds = [&](int slot) { return holds(SoundInfo::envVoiceEntry(slot)); };
    if (count == 3) {
        if (second < 0 || second >= SoundInfo::kEnvVoices) return false;
        if (kind == 3 || kind == 4) return isPlayEnvVoiceEx(second);
        if (kind == 13 || kind == 14) return envVoiceHolds(second);
        return false;
    }
    if (count < 2) return false;
    bool result = false;
    switch (kind) {
    case 0:
        result = isPlayMusic();
        break;
    case 1:
        result = isPlayEnv();
        break;
    case 2:
        result = isPlayLoop();
        break;
    case 3:
    case 4:
        result = isPlayEnvVoiceEx(kind - 3);
        break;
    case 5:
        for (int slot = 0; slot < SoundInfo::kEnvVoices && !result; ++slot) result = isPlayEnvVoiceEx(slot);
        break;
    case 10:
        result = holds(SoundInfo::kMusic);
        break;
    case 11:
        result = holds(SoundInfo::kEnv);
        break;
    case 12:
        result = holds(SoundInfo::kLoopEffect);
        break;
    case 13:
    case 14:
        result = envVoiceHolds(kind - 13);
        break;
    case 15:
        for (int slot = 0; slot < SoundInfo::kEnvVoices && !result; ++slot) result = envVoiceHolds(slot);
        break;
    default:
        break;
    }
    return result != (second != 0);
}

bool PelorinSystem::calcGeneralTest(int kind, int flags, int number, int end, const FCString* args, int count,
                                    LocalHolder& holder) {
    switch (kind) {
    case 0:
        return isFullScreen();
    case 1:
        return checkSystemFlag(3);
    case 2:
        return number >= 0 && number < kFunctionSystemFlags && checkSystemFlag(number);
    case 3:
        return defaultSkipMode() == 2;
    case 5: {
        if (count < 4) return false;
        const FCString& name = args[3];
        const std::uint32_t expected = args[2].toULong();
        return functionMarkerTest(name == "NULL" ? kFunctionMarkerFile : name.getText(), expected, (flags >> 8) & 0xF);
    }
    case 9: {
        if (functionRecordTooDeep) return false;
        const FunctionRecordLevel level;
        return anyStrRecord(number, [&](const FCString& record) {
            if (functionRecordTooDeep) return false;
            FCString column;
            dbRaw2String(record, 1, column);
            const char* from = functionSkipBlanks(column.getText());
            const char* comma = std::strchr(from, ',');
            FCString condition;
            condition.append(from, comma != nullptr ? static_cast<int>(comma - from) : static_cast<int>(std::strlen(from)));
            if (condition.isEmpty()) return true;
            if (functionRecordNesting >= kFunctionMostRecordNesting) {
                FCString key;
                dbRaw2String(record, 0, key);
                functionReportTooDeep(number, key);
                functionRecordTooDeep = true;
                return false;
            }
            return liteCheckCondition(condition, holder);
        });
    }
    case 10:
    case 11: {
        const bool every = kind == 10;
        if (number > end) return every;
        FunctionBank bank;
        const int which = (flags >> 16) & 3;
        if (which == 0)
            bank = {0, scenarioPtr()->getReg().getCount() - 1};
        else if (which == 1)
            bank = {0, scenarioPtr()->getSysReg().getCount() - 1};
        else if (which == 2)
            bank = functionLocalBank(*this);
        else
            return false;
        // Only the part of the range inside the bank is read.
        const int from = std::max(number, bank.low);
        const int to = std::min(end, bank.high);
        for (int i = from; i <= to; ++i) {
            const int value = which == 0 ? reg(i) : (which == 1 ? sreg(i) : loc_sreg(i));
            if ((value != 0) != every) return !every;
        }
        return every;
    }
    default:
        return false;
    }
}

bool PelorinSystem::calcFunctionSub(std::uint32_t flags, const std::set<int>& items, LocalHolder& holder) {
    const int source = static_cast<int>(flags & 0xF);
    const int comparison = static_cast<int>((flags >> 4) & 0xF);
    const int c = static_cast<int>((flags >> 8) & 0xFF);
    const bool any = (flags & kFunctionChecAny) != 0;
    const PelorinResManager& marks = resourceManager();
    bool outcome = true;
    for (const int x : items) {
        int value = 0;
        switch (source) {
        case 0:
            value = holder.getReg(x);
            break;
        case 1:
            value = loc_sreg(x);
            break;
        case 10:
            value = marks.isExperienceMessage(x) ? 1 : 0;
            break;
        case 11:
            value = marks.isExperienceCg(x) ? 1 : 0;
            break;
        case 12:
            value = marks.isExperienceScene(x) ? 1 : 0;
            break;
        case 13:
            value = marks.isExperienceSound(x) ? 1 : 0;
            break;
        default:
            return true;
        }
        outcome = functionChecCompare(comparison, value, c, outcome);
        if (any && outcome) return true;
        if (!any && !outcome) return false;
    }
    return !any;
}

int PelorinSystem::action_strAreaSplitter(int mode, std::set<int>& items, const char* text, const char* separators,
                                          int low, int high) {
    if (mode == 1) {
        low = std::max(low, 0);
        high = std::min(high, kAreaLayerIdLimit);
    }
    int added = 0;
    const std::string_view all(text != nullptr ? text : "");
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t stop = all.find_first_of(separators, start);
        if (stop == std::string_view::npos) stop = all.size();
        FCString item(std::string(all.substr(start, stop - start)).c_str());
        start = stop + 1;
        const char* p = functionSkipBlanks(item.getText());
        if (*p == '\0' || *p == '\r' || *p == '\n') continue;
        const char* dash = std::strchr(p + 1, '-');
        long long wideA = functionWideNumber(p);
        long long wideB = dash != nullptr ? functionWideNumber(functionSkipBlanks(dash + 1)) : wideA;
        if (wideA > wideB) std::swap(wideA, wideB);
        // The range is cut to the caller's bound before it is walked, and
        // one wholly outside it names nothing.
        const long long from = std::max<long long>(wideA, low);
        const long long to = std::min<long long>(wideB, high);
        if (from > to) continue;
        const int a = static_cast<int>(from);
        const int b = static_cast<int>(to);
        for (int x = a;; ++x) {
            const int number = mode == 1 ? cmdLid2lid(x) : x;
            const bool kept = mode != 1 || (number >= 0 && number < kFunctionLayerSlots);
            if (kept && items.insert(number).second) ++added;
            if (x == b) break;
        }
    }
    return added;
}
