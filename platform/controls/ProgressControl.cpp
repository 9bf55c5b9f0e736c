// The progress bar: a bar filled from its minimum to its position.
#include <algorithm>
#include <utility>

#include "platform/controls/CommonControls.h"
#include "platform/windows/Painting.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"

namespace platform {
namespace {

// Keeps the position within the range after every change, so paint can scale it without checks of
// its own. Setters return the value they replace.
class ProgressControl : public detail::Control {
public:
    ProgressControl(HWND window, const CREATESTRUCTA*) : Control(window) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case PBM_SETRANGE:
            // Each half is sign-extended from 16 bits, so 0xFFFF means -1, not 65535.
            return setRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                            static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        case PBM_SETRANGE32:
            return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE: {
            // The structure is optional and receives both limits, while wParam alone picks which
            // one is returned.
            if (lParam != 0) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{minimum_, maximum_};
            return wParam != 0 ? minimum_ : maximum_;
        }
        case PBM_SETPOS:
            return moveTo(static_cast<int>(wParam));
        case PBM_DELTAPOS:
            return moveTo(position_ + static_cast<int>(wParam));
        case PBM_GETPOS:
            return position_;
        case PBM_SETSTEP:
            return std::exchange(step_, static_cast<int>(wParam));
        case PBM_STEPIT: {
            // Past the maximum the bar starts again from the minimum,
            // carrying what went past (and the other way for a negative
            // step).
            const int previous = position_;
            // The sum and the span are 64-bit, since two ints near their limits would overflow
            // before the wrap is worked out.
            long long next = static_cast<long long>(position_) + step_;
            const long long span = static_cast<long long>(maximum_) - minimum_;
            // With a range of 0 to 100, position 95 and step 10 give 105, which wraps to 5;
            // landing exactly on 100 stays there. The span check also prevents a modulo by zero.
            if (span > 0 && next > maximum_) next = minimum_ + (next - maximum_) % span;
            // The mirror case: position 5 and step -10 give -5, which wraps to 95.
            if (span > 0 && next < minimum_) next = maximum_ - (minimum_ - next) % span;
            // An empty or reversed range skips both wraps and ends up at the minimum.
            position_ = static_cast<int>(std::clamp<long long>(next, minimum_, std::max(minimum_, maximum_)));
            invalidate();
            return previous;
        }
        case PBM_SETBARCOLOR:
            invalidate();
            return static_cast<LRESULT>(std::exchange(barColour_, static_cast<COLORREF>(lParam)));
        case PBM_SETBKCOLOR:
            invalidate();
            return static_cast<LRESULT>(std::exchange(backColour_, static_cast<COLORREF>(lParam)));
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // A marker rather than a colour to draw: paint replaces it with the current look's colour each
    // time.
    static constexpr COLORREF kDefaultColour = 0xFF000000;  // CLR_DEFAULT

    LRESULT setRange(int minimum, int maximum) {
        // Only the low 16 bits of each old limit fit in the result, so an old maximum of 70000
        // comes back as 4464; PBM_GETRANGE gives full values.
        const LRESULT previous = static_cast<LRESULT>(
            MAKELPARAM(static_cast<WORD>(minimum_), static_cast<WORD>(maximum_)));
        minimum_ = minimum;
        maximum_ = maximum;
        // Shrinking the range pulls the position in: 80 becomes 50 under 0 to 50. The std::max
        // keeps the upper bound from falling below the lower, which std::clamp requires.
        position_ = std::clamp(position_, minimum_, std::max(minimum_, maximum_));
        invalidate();
        return previous;
    }

    // Out-of-range positions stop at the nearest limit, unlike PBM_STEPIT, which wraps.
    LRESULT moveTo(int position) {
        const int previous = position_;
        position_ = std::clamp(position, minimum_, std::max(minimum_, maximum_));
        if (position_ != previous) invalidate();
        return previous;
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        detail::fillRect(dc, client, backColour_ == kDefaultColour ? colours.track : backColour_);
        const long long span = static_cast<long long>(maximum_) - minimum_;
        // Without a positive span there is nothing to divide by, so only background and border are
        // drawn.
        if (span > 0) {
            RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
            if ((style() & PBS_VERTICAL) != 0) {
                // A vertical bar grows upwards from the bottom: an inner height of 98 at position
                // 50 of 0 to 100 fills 49 rows.
                const auto filled = static_cast<LONG>((inner.bottom - inner.top) * (position_ - minimum_) / span);
                inner.top = inner.bottom - filled;
            } else {
                inner.right = inner.left + static_cast<LONG>((inner.right - inner.left) * (position_ - minimum_) / span);
            }
            detail::fillRect(dc, inner, barColour_ == kDefaultColour ? colours.bar : barColour_);
        }
        detail::frameRect(dc, client, colours.border);
    }

    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int step_ = 10;
    COLORREF barColour_ = kDefaultColour;
    COLORREF backColour_ = kDefaultColour;
};

}  // namespace

namespace detail {

void registerProgressClass() { registerControlClass(PROGRESS_CLASSA, controlProcedure<ProgressControl>); }

}  // namespace detail
}  // namespace platform
