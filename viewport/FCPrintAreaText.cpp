// FCPrintArea: printing a whole text at once (replacements, line fitting,
// the line-break rules, centring and cutting, new lines and pages, the
// voice or animation and the final click wait), and text measurement.
#include <algorithm>
#include <cstdlib>

#include "audio/FCWaveDevice.h"
#include "foundation/CodePageChar.h"
#include "foundation/FCLock.h"
#include "platform/text/CodePage.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerAnimationArea.h"

namespace {

constexpr pf::UINT kJapaneseCodePage = 932;

// Stops what a print call started: the voice, else the animation, which
// is left showing its first frames.
void stopPrintSound(FCWaveDevice* device, const char* voice, LayerAnimationArea* animation) {
    if (device != nullptr && device->isFound() && voice != nullptr) {
        device->stop(0);
    } else if (animation != nullptr) {
        animation->stop(true);
    }
}

bool isVerticalCode(int direction) { return direction == FCPrintArea::kDownLeft || direction == FCPrintArea::kUpLeft; }

}  // namespace

// ---- Replacements and the line-break sets ----

void FCPrintArea::addConversion(const FCString& from, const FCString& to) {
    FCLock lock(lock_);
    conversions_.append(new FCPAConvertContainer(from, to), 1);
}

void FCPrintArea::clearConversions() {
    FCLock lock(lock_);
    conversions_.removeAll();
}

void FCPrintArea::applyConversions(FCString& text) const {
    auto* node = conversions_.getFirstNode();
    for (int i = 0; i < conversions_.getCount(); ++i, node = node->getNext()) {
        const FCPAConvertContainer* c = node->getElement();
        if (c != nullptr && !c->from.isEmpty()) text.replace(c->from.getText(), c->to.getText());
    }
}

bool FCPrintArea::isKinsokuChar(int code, bool lineEnd) const {
    if (isLineBreakRulesOff() || code == 0) return false;
    const FCString& set = lineEnd ? noLineEnd_ : noLineStart_;
    return findCharCP(set.getText(), code) != nullptr;
}

bool FCPrintArea::isLineStartForbidden(const char* text) const {
    return text != nullptr && isKinsokuChar(charCodeCP(text), false);
}

int FCPrintArea::fitBytes(const char* text, int n) {
    if (n <= 0 || text == nullptr) return 0;
    const char* p = text;
    while (*p != '\0' && p - text < n) {
        const char* next = charNextCP(p);
        if (next - text > n) return n - 1;
        p = next;
    }
    return n;
}

// ---- Printing ----

int FCPrintArea::printText(const char* text) { return print(text, nullptr, nullptr, nullptr, kPrintRefresh); }

int FCPrintArea::printAt(const char* text, int x, int y, bool wait) {
    {
        DrawLock lock(*this);
        setPosition(FCPoint(x, y));
    }
    return print(text, nullptr, nullptr, nullptr, printFlags(wait));
}

int FCPrintArea::printWithVoice(const char* text, const char* voice, LayerAnimationArea* animation, bool wait) {
    return print(text, nullptr, voice, animation, printFlags(wait));
}

int FCPrintArea::printWait(const char* text, FCHitret* clickWait, bool wait) {
    return print(text, clickWait, nullptr, nullptr, printFlags(wait));
}

int FCPrintArea::print(const char* text, FCHitret* wait, const char* voice, LayerAnimationArea* animation,
                       pf::DWORD flags) {
    // The voice or the animation starts and stops outside the draw lock:
    // the sound device's thread calls into what it animates.
    FCWaveDevice* device = nullptr;
    {
        DrawLock lock(*this);
        if (target_ == nullptr) return 0;
        device = soundDevice_;
    }
    const bool withVoice = device != nullptr && device->isFound() && voice != nullptr;
    if (withVoice) {
        device->play(0, voice, 8, 0, -1, 20, nullptr, 0, 0, 0, 0, 0, 0);
        device->start(0, true);
    } else if (animation != nullptr) {
        // The area's own stepping; no procedure of the print call.
        animation->start(false, nullptr, nullptr);
    }
    try {
        return printStarted(text, wait, flags, PrintSound{device, voice, animation});
    } catch (...) {
        stopPrintSound(device, voice, animation);
        throw;
    }
}

int FCPrintArea::printStarted(const char* text, FCHitret* wait, pf::DWORD flags, const PrintSound& sound) {
    DrawLock lock(*this);
    if (target_ == nullptr) return 0;
    DrawScope scope(*this);
    if (glyphMode_) updatePalette();
    if (wait == nullptr) wait = &hitret_;
    int result = 0;
    try {
        FCString copy(text != nullptr ? text : "");
        applyConversions(copy);
        printStartPending_ = true;
        result = printLines(copy.getText(), wait);
        if ((flags & kPrintRefresh) != 0) refresh();
        if (result != kPageFull && (flags & kPrintWait) != 0 && window_ != nullptr) {
            clickWait(*wait, clickWaitTime_);
            {
                WaitUnlock unlocked(*this);
                stopPrintSound(sound.device, sound.voice, sound.animation);
            }
            home();
            clear(kClearLinked | kClearRefresh);
        }
        if (isAutoHome()) home();
    } catch (...) {
        outputClip_.setEmpty();
        throw;
    }
    return result;
}

int FCPrintArea::printLines(const char* text, FCHitret* wait) {
    const pf::HDC dc = drawContext_;
    const char* p = text;
    // Line feeds at the very beginning each start a new line.
    while (*p == '\n') {
        if (CR(wait, 0) == kPageFull) return kPageFull;
        ++p;
    }
    while (*p != '\0') {
        const char* lineEnd = p;
        while (*lineEnd != '\0' && *lineEnd != '\n') lineEnd = charNextCP(lineEnd);
        const char* rest = p;
        while (rest < lineEnd) {
            const int length = static_cast<int>(lineEnd - rest);
            const int available = area_.getRight() - endMargin_ - indent_ - position_.x;
            int fit = 0;
            pf::SIZE size{};
            int measured = length;
            if (pf::GetTextExtentExPointA(dc, rest, measured, std::max(0, available), &fit, nullptr, &size) == 0) {
                fit = 0;
            }
            if (isOutlined()) {
                // An outlined piece keeps 4 pixels free before the far edge.
                while (available < size.cx + 4) {
                    if (fit < 2) {
                        fit = 0;
                        break;
                    }
                    measured = fit - 1;
                    if (pf::GetTextExtentExPointA(dc, rest, measured, std::max(0, available), &fit, nullptr, &size) ==
                        0) {
                        fit = 0;
                        break;
                    }
                }
            }
            fit = fitBytes(rest, std::min(fit, length));
            bool whole = fit == length && measured == length;
            int pieceLength = fit;
            if ((layoutFlags_ & kCutLines) != 0 && fit > 0 && fit < length) {
                // Cut at the far edge: the rest of this line is dropped.
                pf::GetTextExtentPoint32A(dc, rest, fit, &size);
                whole = true;
                lineEnd = rest + fit;
            }
            if (fit == 0) {
                const int lineStart = area_.getLeft() + indent_;
                if (position_.x <= lineStart) {
                    // Not one character fits on an empty line: it is
                    // printed there anyway, cut to the area, so that
                    // printing moves on.
                    const char* next = charNextCP(rest);
                    pieceLength = static_cast<int>(next - rest);
                    outputClip_ = area_;
                    drawPiece(rest, pieceLength);
                    outputClip_.setEmpty();
                    rest = next;
                    if (rest < lineEnd && CR(wait, 0) == kPageFull) return kPageFull;
                    continue;
                }
                if (CR(wait, 0) == kPageFull) return kPageFull;
                continue;
            }
            if (whole) {
                if ((layoutFlags_ & kCentreLines) != 0) {
                    const int offset = (area_.getWidth() - size.cx) / 2;
                    if (offset > 0) position_.x = area_.getLeft() + offset;
                }
                drawPiece(rest, pieceLength);
                position_.x += size.cx;
                rest = lineEnd;
                continue;
            }
            const char* breakAt = breakPoint(rest, rest + fit);
            drawPiece(rest, static_cast<int>(breakAt - rest));
            rest = breakAt;
            if (CR(wait, 0) == kPageFull) return kPageFull;
        }
        p = lineEnd;
        // Skip the rest of a cut line, then the run of line feeds after it.
        while (*p != '\0' && *p != '\n') p = charNextCP(p);
        if (*p == '\n') {
            while (*p == '\n') ++p;
            if (CR(wait, 0) == kPageFull) return kPageFull;
        }
    }
    return 0;
}

const char* FCPrintArea::breakPoint(const char* start, const char* fitEnd) const {
    const char* at = fitEnd;
    // No line may start with a no-line-start character: move back while the
    // character at the break is one, unless that reaches the start.
    while (at > start && isLineStartForbidden(at)) at = charPrevCP(at, start);
    if (at == start) at = fitEnd;
    // No line may end with a no-line-end character either.
    const char* beforeEnd = at;
    while (beforeEnd > start) {
        const char* previous = charPrevCP(beforeEnd, start);
        if (!isKinsokuChar(charCodeCP(previous), true)) break;
        beforeEnd = previous;
    }
    if (beforeEnd > start) at = beforeEnd;
    // Outside code page 932 lines break at spaces: the nearest space at or
    // before the break starts the next line.
    if (pf::GetACP() != kJapaneseCodePage) {
        for (const char* s = at; s > start; s = charPrevCP(s, start)) {
            if (*s == ' ') {
                at = s;
                break;
            }
        }
    }
    return at;
}

void FCPrintArea::drawPiece(const char* text, int length) {
    if (length <= 0) return;
    const int x = position_.x;
    const int y = position_.y;
    if (printStartPending_) {
        printStart_ = position_;
        printStartPending_ = false;
    }
    if (!glyphMode_ && isOutlined() && drawContext_ != nullptr) {
        pf::SetTextColor(drawContext_, outlineColours_[0]);
        textOut(x - 1, y, text, length);
        textOut(x + 1, y, text, length);
        textOut(x, y - 1, text, length);
        textOut(x, y + 1, text, length);
        pf::SetTextColor(drawContext_, textColours_[0]);
    }
    textOut(x, y, text, length);
}

// ---- Measurement ----

FCSize FCPrintArea::getTextExtent(pf::SIZE* size, const char* text, bool layout) {
    FCLock lock(lock_);
    FCSize extent(0, 0);
    if (target_ != nullptr && text != nullptr) {
        DrawScope scope(*this);
        if (!layout) {
            pf::SIZE measured{};
            if (pf::GetTextExtentPoint32A(scope.dc(), text, static_cast<int>(std::strlen(text)), &measured) != 0) {
                extent = FCSize(measured.cx, measured.cy);
                if (isOutlined() && extent.width > 0 && extent.height > 0) {
                    extent.width += 2;
                    extent.height += 2;
                }
            }
        } else {
            FCOutlineTextMetrics metrics;
            if (metrics.get(scope.dc())) {
                const int code = direction();
                const bool vertical = isVerticalCode(code);
                const pf::UINT format = glyphMode_ ? pf::GGO_GRAY4_BITMAP : pf::GGO_BITMAP;
                UxPrintableChar character;
                FCPoint point(0, 0);
                int longest = 0;
                for (const char* p = text; *p != '\0'; p = charNextCP(p)) {
                    const int c = charCodeCP(p);
                    if (c == '\n') {
                        point = vertical ? FCPoint(point.x + linePitch_, 0) : FCPoint(0, point.y + linePitch_);
                        continue;
                    }
                    if (!character.measure(*this, c, code, format, metrics)) continue;
                    character.advance(point, code);
                    longest = std::max(longest, std::abs(vertical ? point.y : point.x));
                }
                extent = vertical ? FCSize(point.x, longest) : FCSize(longest, point.y);
            }
        }
    }
    if (size != nullptr) {
        size->cx = extent.width;
        size->cy = extent.height;
    }
    return extent;
}

bool FCPrintArea::measureLayout(const char* text, pf::DWORD flags, int extent[2]) {
    FCLock lock(lock_);
    if (target_ == nullptr || extent == nullptr) return false;
    DrawScope scope(*this);
    extent[0] = 0;
    extent[1] = 0;
    FCOutlineTextMetrics metrics;
    if (text == nullptr || !metrics.get(scope.dc())) return false;
    const int code = direction();
    const bool vertical = isVerticalCode(code);
    const int limit = vertical ? area_.getHeight() : area_.getWidth();
    const pf::UINT format = glyphMode_ ? pf::GGO_GRAY4_BITMAP : pf::GGO_BITMAP;
    UxPrintableChar character;
    int along = 0;   // x (y in vertical writing) within the line
    int across = 0;  // y of the line (x of the column)
    int longest = 0;
    for (const char* p = text; *p != '\0'; p = charNextCP(p)) {
        const int c = charCodeCP(p);
        if (c == '\n') {
            along = 0;
            across += linePitch_;
            continue;
        }
        if (!character.measure(*this, c, code, format, metrics)) continue;
        const int step = vertical ? character.advanceHeight() : character.advanceWidth();
        // A character that would go beyond the area starts a new line; one
        // wider than the whole area stays on the empty line it starts.
        if (along + step > limit && along > 0) {
            along = 0;
            across += linePitch_;
        }
        along += step;
        longest = std::max(longest, along);
    }
    if (vertical) {
        extent[0] = across;
        extent[1] = longest + (across != 0 ? linePitch_ : 0);
    } else {
        extent[0] = longest;
        extent[1] = across + (longest != 0 ? linePitch_ : 0);
    }
    if ((flags & 1) != 0) return extent[0] > area_.getWidth() || extent[1] > area_.getHeight();
    return false;
}
