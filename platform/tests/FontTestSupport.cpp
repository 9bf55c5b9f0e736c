/*
 * Gives the font tests their fixtures: logical fonts, a font selected for a scope, queries on the
 * selected font, shell commands and a generated font file. Face names are converted from UTF-8 on
 * the way in and familyOf converts the reported name back, so tests can compare UTF-8 with UTF-8.
 * The generated font comes from a script run through commandOutput, and the exit status decides
 * whether testFontFile returns a path or an empty string. That result is worked out on the first
 * call and shared by later ones.
 */
#include "platform/tests/FontTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/wait.h>

#include "platform/text/CodePage.h"

namespace platform::test {

LOGFONTA logFont(const std::string& face, LONG height, BYTE charSet, BYTE pitchAndFamily,
                 LONG weight) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = charSet;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = pitchAndFamily;
    const std::string bytes = inCodePage(CP_JAPANESE, face);
    // At most LF_FACESIZE - 1 bytes are copied, so the zero left by the initialiser still ends the
    // name. The limit counts bytes after conversion, not characters.
    std::memcpy(font.lfFaceName, bytes.data(), std::min<std::size_t>(bytes.size(), LF_FACESIZE - 1));
    return font;
}

std::string inCodePage(UINT codePage, const std::string& utf8) {
    // A failed conversion gives an empty string, which callers cannot tell from empty input.
    return fromUtf8(codePage, utf8).value_or(std::string());
}

// previous_ is initialised from font_, so this relies on font_ being declared before it in the
// class.
SelectedFont::SelectedFont(HDC dc, const LOGFONTA& font)
    : dc_(dc), font_(CreateFontIndirectA(&font)), previous_(SelectObject(dc, font_)) {}

SelectedFont::~SelectedFont() {
    // The old object goes back first, because GDI does not allow deleting a font that is still
    // selected.
    SelectObject(dc_, previous_);
    DeleteObject(font_);
}

TEXTMETRICA SelectedFont::metrics() const {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    return tm;
}

std::string familyOf(HDC dc) {
    // The names follow the structure in the same block, so the size varies by font and has to be
    // asked for first.
    const UINT size = GetOutlineTextMetricsA(dc, 0, nullptr);
    if (size == 0) return std::string();
    std::vector<char> block(size);
    auto* otm = reinterpret_cast<OUTLINETEXTMETRICA*>(block.data());
    if (GetOutlineTextMetricsA(dc, size, otm) == 0 || otm->otmpFamilyName == 0) return std::string();
    // otmpFamilyName is a byte offset from the start of the block, not a usable pointer.
    return toUtf8(CP_JAPANESE, block.data() + otm->otmpFamilyName).value_or(std::string());
}

std::string commandOutput(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // status is left untouched here, so callers should preset it to a failure value as
    // TestFontFolder does.
    if (pipe == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int result = pclose(pipe);
    // A command ended by a signal has no exit status and reports -1.
    if (status != nullptr) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

std::string realPath(const std::string& path) {
    std::error_code error;
    const auto canonical = std::filesystem::canonical(path, error);
    // A path that cannot be resolved, such as a missing file, comes back unchanged instead of
    // throwing.
    return error ? path : canonical.string();
}

namespace {

// The folder of the test font, removed when the test program ends.
class TestFontFolder {
public:
    TestFontFolder() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char folder[] = "/tmp/vantrel-fonts-XXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        const std::string file = folder_ + "/test-face.ttf";
        // Debian's interpreter, which has fontTools, whatever else PATH offers.
        const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        int status = -1;
        commandOutput(std::string(python) + " " TEST_DATA_DIR "/make_test_font.py " + kIpaGothic + " " +
                          file + " VantrelTestFace 2>&1",
                      &status);
        if (status == 0) file_ = file;
    }
    ~TestFontFolder() {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }

    const std::string& file() const { return file_; }

private:
    std::string folder_;
    std::string file_;
};

}  // namespace

const std::string& testFontFile() {
    // Built on the first call and destroyed at program exit, which is when the folder is removed.
    static const TestFontFolder folder;
    return folder.file();
}

GrayGlyph grayGlyph(HDC dc, UINT code) {
    GrayGlyph glyph;
    glyph.size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &glyph.metrics, 0, nullptr, &identity());
    // A failure or a glyph without a bitmap returns here with levels empty; size tells the two
    // apart.
    if (glyph.size == GDI_ERROR || glyph.size == 0) return glyph;
    std::vector<BYTE> buffer(glyph.size);
    GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &glyph.metrics, glyph.size, buffer.data(), &identity());
    // Rows are padded to a multiple of four bytes: a glyph 5 pixels wide has a pitch of 8, and the
    // padding is not copied into levels.
    const UINT pitch = (glyph.metrics.gmBlackBoxX + 3) & ~3u;
    for (UINT y = 0; y < glyph.metrics.gmBlackBoxY; ++y) {
        glyph.levels.emplace_back(buffer.begin() + y * pitch,
                                  buffer.begin() + y * pitch + glyph.metrics.gmBlackBoxX);
    }
    return glyph;
}

const MAT2& identity() {
    // Each pair is a FIXED with the fraction first, so {0, 1} is 1.0.
    static const MAT2 m{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    return m;
}

}  // namespace platform::test
