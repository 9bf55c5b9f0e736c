// The system object's queries, the Qn forms of the script values: saves,
// the situation code, the Windows version, the screen's shape, user
// settings, the music mute, the save lock, the date-of-birth file and the
// clock.
#include <cstdint>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxOsVersion.h"
#include "system/PelorinSystem.h"

namespace {

// The queries by number.
enum QueryId {
    kQueryAnySave = 0,
    kQueryUserOrAutoSave = 1,
    kQuerySituation = 2,
    kQueryOsVersion = 3,
    kQueryScreenShape = 4,
    kQueryExpression = 5,
    kQueryMusicMuted = 6,
    kQuerySaveLocked = 7,
    kQueryDob = 8,
    kQueryClockNow = 10,
    kQueryYear = 11,
    kQueryMonth = 12,
    kQueryDayOfWeek = 13,
    kQueryDay = 14,
    kQueryHour = 15,
    kQueryMinute = 16,
    kQuerySecond = 17,
    kQueryMilliseconds = 18,
    // Queries 20 to 29: extension slots 0 to 9 hold a module.
    kQueryFirstExtension = 20,
    kQueryLastExtension = 29,
};

// The user setting of query 5, followed by the macro name character's id.
constexpr char kQueryExpressionKey[] = "expression";
// The file of query 8, under the game folder.
constexpr char kQueryDobFile[] = "res\\dob";

// One version of the version table: platform, major, minor and its code.
struct QueryOsVersion {
    pf::DWORD platformId;
    pf::DWORD major;
    pf::DWORD minor;
    int code;
};
constexpr QueryOsVersion kQueryOsVersions[] = {
    {pf::VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1},  {pf::VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2},
    {pf::VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3}, {pf::VER_PLATFORM_WIN32_NT, 4, 0, 100},
    {pf::VER_PLATFORM_WIN32_NT, 5, 0, 101},     {pf::VER_PLATFORM_WIN32_NT, 5, 1, 102},
    {pf::VER_PLATFORM_WIN32_NT, 5, 2, 103},     {pf::VER_PLATFORM_WIN32_NT, 6, 0, 104},
    {pf::VER_PLATFORM_WIN32_NT, 6, 1, 105},     {pf::VER_PLATFORM_WIN32_NT, 6, 2, 106},
    {pf::VER_PLATFORM_WIN32_NT, 6, 3, 107},
};
// The codes of an unlisted version of each family, and of another platform.
constexpr int kQueryOther9x = 99;
constexpr int kQueryOtherNT = 199;
constexpr int kQueryOtherPlatform = -1;

// The ratio width * 256 / height of the screen shapes that have a code of
// their own, then the bounds below which the other ratios fall.
struct QueryShape {
    std::int64_t ratio;
    int code;
};
constexpr QueryShape kQueryExactShapes[] = {{256, 11}, {320, 54}, {341, 43}, {409, 1610}, {455, 1609}};
constexpr QueryShape kQueryShapeBounds[] = {{256, 1}, {300, 11}, {370, 43}, {420, 1610}, {470, 1609}};
constexpr int kQueryWidestShape = 1616;

}  // namespace

int PelorinSystem::getOsVersionCode(pf::DWORD platformId, pf::DWORD major, pf::DWORD minor) {
    for (const QueryOsVersion& v : kQueryOsVersions) {
        if (v.platformId == platformId && v.major == major && v.minor == minor) return v.code;
    }
    if (platformId == pf::VER_PLATFORM_WIN32_WINDOWS) return kQueryOther9x;
    if (platformId == pf::VER_PLATFORM_WIN32_NT) return kQueryOtherNT;
    return kQueryOtherPlatform;
}

int PelorinSystem::getScreenShapeCode() const {
    const FCRect& valid = getValidRect();
    const std::int64_t width = valid.getWidth();
    const std::int64_t height = valid.getHeight();
    if (width <= 0 || height <= 0 || (width == viewWidth() && height == viewHeight())) return 0;
    const std::int64_t ratio = width * 256 / height;
    for (const QueryShape& shape : kQueryExactShapes) {
        if (ratio == shape.ratio) return shape.code;
    }
    for (const QueryShape& bound : kQueryShapeBounds) {
        if (ratio < bound.ratio) return bound.code;
    }
    return kQueryWidestShape;
}

void PelorinSystem::readQueryClock(UxTime& clock) { clock.setNow(); }

int PelorinSystem::readDobValue() const {
    FCString path(getGameFolder().getText());
    path.append(kQueryDobFile);
    if (!FCFileUty::isFile(path.getText())) return 0;
    // A file that is there but will not open or read has had the file
    // layer's box; the query reads 0 then, as for a file too short.
    try {
        FCFile file;
        if (file.openRead(path.getText()) != 0) return 0;
        unsigned char bytes[4];
        if (file.read(bytes, sizeof bytes) != sizeof bytes) return 0;
        return static_cast<int>(loadU32(bytes));
    } catch (const CannotOpenException&) {
        return 0;
    } catch (const CannotReadException&) {
        return 0;
    }
}

int PelorinSystem::liteQuery(int n) {
    const pf::SYSTEMTIME& time = values_.queryClock.getFields();
    switch (n) {
    case kQueryAnySave:
        return isExistSaveData(kExistUser | kExistAuto | kExistQuick) ? 1 : 0;
    case kQueryUserOrAutoSave:
        return isExistSaveData(kExistUser | kExistAuto) ? 1 : 0;
    case kQuerySituation:
        return getSituation();
    case kQueryOsVersion: {
        const UxOsVersion os;
        const pf::OSVERSIONINFOEXA& info = os.getVersionInfo();
        return getOsVersionCode(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
    }
    case kQueryScreenShape:
        return getScreenShapeCode();
    case kQueryExpression: {
        if (values_.macroNCid < 0) return 0;
        FCString key(kQueryExpressionKey);
        key.appendLong(values_.macroNCid);
        FCString text;
        loadUserSettings(text, key.getText(), "", false, 0);
        return text.isEmpty() ? 0 : 1;
    }
    case kQueryMusicMuted:
        return isMuteMusic() ? 1 : 0;
    case kQuerySaveLocked:
        return isInvalidSave() ? 1 : 0;
    case kQueryDob:
        return readDobValue();
    case kQueryClockNow:
        readQueryClock(values_.queryClock);
        return time.wHour * 100 + time.wMinute;
    case kQueryYear:
        return time.wYear;
    case kQueryMonth:
        return time.wMonth;
    case kQueryDayOfWeek:
        return time.wDayOfWeek;
    case kQueryDay:
        return time.wDay;
    case kQueryHour:
        return time.wHour;
    case kQueryMinute:
        return time.wMinute;
    case kQuerySecond:
        return time.wSecond;
    case kQueryMilliseconds:
        return time.wMilliseconds;
    default:
        if (n >= kQueryFirstExtension && n <= kQueryLastExtension) {
            return isValidExtension(n - kQueryFirstExtension) ? 1 : 0;
        }
        // 9, 19 and every number outside 0 to 29 read 0.
        return 0;
    }
}
