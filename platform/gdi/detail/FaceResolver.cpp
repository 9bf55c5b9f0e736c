/*
 * Turns a LOGFONTA into a font file through fontconfig. A request is reduced to a key and looked
 * up among the earlier answers; otherwise the aliased or given family is matched, then a generic
 * fallback, and the result is remembered. Adding or removing a private font file changes the
 * configuration and drops the remembered answers, since a different file may now match. The
 * configuration, the private file list and the answers share one mutex, which the public functions
 * take before they touch any of them; the helpers below them expect it to be held.
 */
#include "platform/gdi/detail/FaceResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/text/CodePage.h"

namespace platform::font {

namespace {

struct Alias {
    const char* face;
    const char* family;
};

// Windows faces (UTF-8) and the installed families drawn in their place.
constexpr Alias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"メイリオ", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
};

// Face, language, pitch and family, bold, italic.
using RequestKey = std::tuple<std::string, std::string, int, bool, bool>;

// fontconfig state of the process: its own configuration (the system fonts
// plus the private files as application fonts) and the answers so far.
struct Resolver {
    std::mutex mutex;
    // Null when loading failed or after releaseConfig, so it is checked under the mutex before
    // each use.
    FcConfig* config = nullptr;
    // Without duplicates; the list from which the application fonts are rebuilt after a removal.
    std::vector<std::string> privateFiles;
    // Weight counts only as below FW_SEMIBOLD or not, so requests for 400 and 500 share one entry.
    std::map<RequestKey, FaceFile> answers;
};

// Declared early because releaseConfig and resolver refer to each other.
Resolver& resolver();

// fontconfig's configuration goes at exit (its memory is not traced as
// reachable otherwise); fonts resolved after that get no file.
void releaseConfig() {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    if (r.config != nullptr) FcConfigDestroy(r.config);
    r.config = nullptr;
}

// The object itself is never destroyed: fonts may be resolved while the
// process winds down.
Resolver& resolver() {
    // The initialiser runs once, even when several threads make the first call together.
    static Resolver* instance = [] {
        auto* r = new Resolver;
        r->config = FcInitLoadConfigAndFonts();
        std::atexit(releaseConfig);
        return r;
    }();
    return *instance;
}

// Null means that the request names no language. DEFAULT_CHARSET follows the active code page.
const char* languageOf(BYTE charSet) {
    switch (charSet) {
    case SHIFTJIS_CHARSET: return "ja";
    case GB2312_CHARSET: return "zh-cn";
    case ANSI_CHARSET: return "en";
    case DEFAULT_CHARSET:
        switch (GetACP()) {
        case CP_JAPANESE: return "ja";
        case CP_CHINESE_SIMPLIFIED: return "zh-cn";
        default: return "en";
        }
    default: return nullptr;
    }
}

bool isFixed(BYTE pitchAndFamily) { return (pitchAndFamily & 0x3) == FIXED_PITCH; }
bool isRoman(BYTE pitchAndFamily) { return (pitchAndFamily & 0xF0) == FF_ROMAN; }

// The family asked for when the face is not installed: the IPA faces for
// Japanese (the default pitch taken as fixed, as Japanese Windows does),
// fontconfig's generic families otherwise.
const char* fallbackFamily(const LOGFONTA& font, const char* language) {
    const BYTE pf = font.lfPitchAndFamily;
    const bool proportional = (pf & 0x3) == VARIABLE_PITCH;
    if (language != nullptr && std::strcmp(language, "ja") == 0) {
        if (isRoman(pf)) return proportional ? "IPAPMincho" : "IPAMincho";
        return proportional ? "IPAPGothic" : "IPAGothic";
    }
    // The family is tested before the pitch, so a fixed-pitch roman request gets "serif", not
    // "monospace".
    if (isRoman(pf)) return "serif";
    if (isFixed(pf) || (pf & 0xF0) == FF_MODERN) return "monospace";
    return "sans-serif";
}

// Owns the pattern. A copy would destroy it a second time, so a Match is handed on by reference.
struct Match {
    FcPattern* pattern = nullptr;
    ~Match() {
        if (pattern != nullptr) FcPatternDestroy(pattern);
    }
};

// Fills out with the font nearest to the request. The match may be of quite another family, so a
// caller that needs this one has to check with hasFamily.
void matchFamily(FcConfig* config, const char* family, const LOGFONTA& font, const char* language,
                 Match& out) {
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (language != nullptr) {
        FcPatternAddString(request, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    }
    if (isFixed(font.lfPitchAndFamily)) {
        FcPatternAddInteger(request, FC_SPACING, FC_MONO);
    } else if ((font.lfPitchAndFamily & 0x3) == VARIABLE_PITCH) {
        FcPatternAddInteger(request, FC_SPACING, FC_PROPORTIONAL);
    }
    // A weight of 0 or less means no preference and becomes FW_NORMAL; larger values are cut at
    // 1000, the top of the OpenType scale that the next call converts from.
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(font.lfWeight, 1000);
    FcPatternAddInteger(request, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(request, FC_SLANT, font.lfItalic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(request, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: the first applies the configuration's
    // rules, the second fills in what is still unset.
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    out.pattern = FcFontMatch(config, request, &result);
    // The match is a pattern of its own, so the request can go now.
    FcPatternDestroy(request);
}

// Goes through all family names of the pattern, since a font can carry several, for example one
// for each language. Case is ignored.
bool hasFamily(FcPattern* pattern, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    }
    return false;
}

// Copies what is needed out of the pattern, whose strings die with it. Without a pattern or a file
// name the answer is a default FaceFile; the other properties fall back to the values set before
// each query.
FaceFile faceOf(FcPattern* pattern, const LOGFONTA& font) {
    FaceFile face;
    if (pattern == nullptr) return face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return face;
    face.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
    // fontconfig's own rules may already have marked the synthesis (and then
    // report the asked weight and slant).
    FcBool emboldened = FcFalse;
    FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &emboldened);
    FcMatrix* matrix = nullptr;
    const bool sheared = FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch &&
                         matrix != nullptr && matrix->xy != 0;
    // Bold is synthesised only when it was asked for and the file lacks it: lfWeight 700 matched
    // to a regular file sets embolden, matched to a bold one it does not, unless fontconfig marked
    // the pattern itself.
    face.embolden = font.lfWeight >= FW_SEMIBOLD && (weight < FC_WEIGHT_DEMIBOLD || emboldened);
    face.oblique = font.lfItalic != 0 && (slant == FC_SLANT_ROMAN || sheared);
    // FC_DUAL is the lowest of the fixed spacings (dual, mono, charcell), so fonts with half-width
    // and full-width cells count as fixed too.
    face.fixedPitch = spacing >= FC_DUAL;
    return face;
}

FaceFile lookUp(Resolver& r, const std::string& face, const LOGFONTA& font, const char* language) {
    const char* alias = aliasFamily(face);
    const std::string family = alias != nullptr ? alias : face;
    if (!family.empty()) {
        Match match;
        matchFamily(r.config, family.c_str(), font, language, match);
        // fontconfig returns its nearest font even when the family is not installed; such a
        // substitute is dropped here in favour of the fallback chosen by pitch, family and
        // language.
        if (match.pattern != nullptr && hasFamily(match.pattern, family.c_str())) {
            return faceOf(match.pattern, font);
        }
    }
    Match match;
    matchFamily(r.config, fallbackFamily(font, language), font, language, match);
    return faceOf(match.pattern, font);
}

}  // namespace

// Compares the UTF-8 bytes exactly, so full-width and half-width spellings of a name are different
// faces. The result points to a constant string and need not be freed.
const char* aliasFamily(std::string_view face) {
    for (const Alias& alias : kAliases) {
        if (face == alias.face) return alias.family;
    }
    return nullptr;
}

FaceFile resolveFace(const LOGFONTA& font) {
    // Face names are code-page 932 text, cut at the terminator or the field.
    const std::string_view bytes(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    // A name that cannot be converted becomes empty, which sends lookUp straight to the fallback
    // family.
    const std::string face = toUtf8(CP_JAPANESE, bytes).value_or(std::string());
    const char* language = languageOf(font.lfCharSet);
    const RequestKey key{face, language != nullptr ? language : "", font.lfPitchAndFamily,
                         font.lfWeight >= FW_SEMIBOLD, font.lfItalic != 0};
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    // Looked up before the configuration is checked, so a known answer is still given once the
    // configuration is gone.
    const auto known = r.answers.find(key);
    if (known != r.answers.end()) return known->second;
    if (r.config == nullptr) return FaceFile();
    FaceFile file = lookUp(r, face, font, language);
    // An answer without a file is remembered as well, until the private fonts change.
    r.answers.emplace(key, file);
    return file;
}

// The number of faces in a font file, as one collection file can hold several; 0 when fontconfig
// cannot read it. It uses no shared state and needs no lock.
int faceCount(const std::string& hostPath) {
    int count = 0;
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(hostPath.c_str()), 0, nullptr, &count);
    if (pattern == nullptr) return 0;
    FcPatternDestroy(pattern);
    return count;
}

int addPrivateFontFile(const std::string& hostPath) {
    // The file is parsed before the mutex is taken, so other threads can resolve fonts meanwhile.
    const int count = faceCount(hostPath);
    if (count <= 0) return 0;
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    // A file already added gives 0 and is not counted twice, so a single removal takes it out.
    if (r.config == nullptr ||
        std::find(r.privateFiles.begin(), r.privateFiles.end(), hostPath) != r.privateFiles.end()) {
        return 0;
    }
    if (!FcConfigAppFontAddFile(r.config, reinterpret_cast<const FcChar8*>(hostPath.c_str()))) {
        return 0;
    }
    r.privateFiles.push_back(hostPath);
    r.answers.clear();
    return count;
}

bool removePrivateFontFile(const std::string& hostPath) {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    const auto it = std::find(r.privateFiles.begin(), r.privateFiles.end(), hostPath);
    if (it == r.privateFiles.end()) return false;
    r.privateFiles.erase(it);
    r.answers.clear();
    // Without a configuration the list is still updated and the removal counts as done.
    if (r.config == nullptr) return true;
    // fontconfig forgets application fonts only all at once.
    FcConfigAppFontClear(r.config);
    // The clear above also dropped the files that stay, so they are added again.
    for (const std::string& file : r.privateFiles) {
        FcConfigAppFontAddFile(r.config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    return true;
}

std::vector<std::string> japaneseFamilies() {
    Resolver& r = resolver();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> families;
    if (r.config == nullptr) return families;
    FcPattern* request = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(request, FC_LANG, languages);
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(r.config, request, fields);
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Takes only the first family name of each font.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
            families.emplace_back(reinterpret_cast<const char*>(family));
    }
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(fields);
    FcLangSetDestroy(languages);
    FcPatternDestroy(request);
    // unique removes only neighbouring duplicates, so the names are sorted first.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

}  // namespace platform::font
