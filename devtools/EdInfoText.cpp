// EdInfoText: the lines of the position editor's information panel.
#include "devtools/EdInfoText.h"

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

namespace ed_info {

namespace {

// The panel's captions in the game's code page (932): "CG領域は無効",
// "始点:" and "領域:".
constexpr const char* kNoCgCaption = "CG\x97\xCC\x88\xE6\x82\xCD\x96\xB3\x8C\xF8";
constexpr const char* kCornerCaption = "\x8E" "n\x93_:";
constexpr const char* kSizeCaption = "\x97\xCC\x88\xE6:";

}  // namespace

void appendCgBlock(FCString& out, bool shown, int pictureId, const FCRect& clip, int screenWidth) {
    if (!shown) {
        out.append(kNoCgCaption);
        return;
    }
    const int width = static_cast<int>(clip.getWidth());
    out.appendFormat("CGID:%d\n%s%d,%d\n%s%dx%d", pictureId, kCornerCaption, static_cast<int>(clip.getLeft()),
                     static_cast<int>(clip.getTop()), kSizeCaption, width, static_cast<int>(clip.getHeight()));
    // Keeps an empty clip from matching a screen width of 0 in the loop.
    if (width <= 0) return;
    for (int n = 1; n <= kMostFactor; ++n) {
        // Stops at the first multiple that reaches the screen, matching or not. For a screen of
        // 1280, a clip of 320 gets (x4), while one of 500 reaches 1500 at n = 3 and gets no
        // factor.
        if (static_cast<long long>(width) * n < screenWidth) continue;
        if (static_cast<long long>(width) * n == screenWidth) out.appendFormat("(x%d)", n);
        break;
    }
}

// The name goes through append and not through the format string, so a percent sign in it stays
// plain text. A null name leaves only the mark.
void appendCharacter(FCString& out, bool isTarget, const char* name, int id, int body, int face) {
    out.append(isTarget ? "*" : " ");
    out.append(name != nullptr ? name : "");
    out.appendFormat("\n  C:%d B:%d F:%d", id, body, face);
}

}  // namespace ed_info
