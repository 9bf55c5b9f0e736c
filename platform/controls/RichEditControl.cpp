// Read-only rich text: UTF-16 text with a format per character, laid out
// in wrapped lines and drawn run by run.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Painting.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/detail/ControlClasses.h"
#include "platform/controls/internal/ControlSupport.h"
#include "platform/windows/internal/TextClipboard.h"

namespace platform {
namespace {

// Links found in the text are no longer than this, so that a link's text
// read with EM_GETSELTEXT fits the buffers callers keep for it.
constexpr std::size_t kLongestLink = 1000;

// One character's look. Every field but effects has a value that means "take it from elsewhere",
// so a default Format draws in the control's own font and text colour.
struct Format {
    DWORD effects = CFE_AUTOCOLOR;  // CFE_ bits
    // Drawn only while CFE_AUTOCOLOR is clear; with the bit set, painting picks a system colour
    // and this value just rides along.
    COLORREF colour = 0;
    LONG height = 0;                // twips; 0: the control's font
    std::string face;               // empty: the control's font
    BYTE charSet = DEFAULT_CHARSET;
    WORD weight = 0;                // 0: from CFE_BOLD

    // Every field has to be in this tuple: buildPieces joins neighbouring characters whose formats
    // compare equal, so a field left out would let differing characters be drawn as one run.
    auto key() const { return std::tie(effects, colour, height, face, charSet, weight); }
    bool operator==(const Format& other) const { return key() == other.key(); }
};

// The control keeps the text in text_ and one Format for each UTF-16 unit in formats_, and both
// must stay the same length. Text enters through replaceAll or replaceSelection, which end in
// changed(). Nothing about the layout is kept: paint and positionAt each run layOut afresh on the
// same text area, so what is drawn and what the mouse hits agree, and a change needs only
// invalidate().
class RichEditControl : public detail::Control {
public:
    RichEditControl(HWND window, const CREATESTRUCTA* create) : Control(window) {
        // Goes through replaceAll as WM_SETTEXT does, so a control created with a caption has its
        // formats and window text in step from the start. No EN_CHANGE is sent here, since
        // eventMask_ is still 0.
        if (create != nullptr && create->lpszName != nullptr && *create->lpszName != '\0')
            replaceAll(decode(CP_ACP, create->lpszName), insertionFormat());
    }
    ~RichEditControl() override {
        // The map holds only fonts made by fontFor. The control's own font, which fontFor may also
        // return, is never put in it and so is not deleted here.
        for (auto& [key, font] : fonts_) DeleteObject(font);
    }

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE:
            // Keeps arrow keys and characters from being used by the dialog for navigation, and
            // tells it that the control understands EM_SETSEL.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
        case WM_SETTEXT:
            replaceAll(decode(CP_ACP, lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""), insertionFormat());
            return 1;
        case EM_SETTEXTEX:
            return setTextEx(reinterpret_cast<const SETTEXTEX*>(wParam), lParam);
        case EM_GETTEXTEX:
            return getTextEx(reinterpret_cast<const GETTEXTEX*>(wParam), lParam);
        case EM_GETTEXTLENGTHEX:
            // Counts CP_ACP bytes with each line break as two, whatever wParam holds: "a", CR, "b"
            // gives 4, though it is three character positions.
            return static_cast<LRESULT>(encode(CP_ACP, withCrLf(text_)).size());
        case EM_SETCHARFORMAT:
            return setCharFormat(wParam, reinterpret_cast<const CHARFORMATA*>(lParam)) ? 1 : 0;
        case EM_GETCHARFORMAT:
            return getCharFormat(wParam, reinterpret_cast<CHARFORMATA*>(lParam));
        case EM_EXSETSEL: {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            if (range == nullptr) return 0;
            select(range->cpMin, range->cpMax);
            // The new position after clamping, which may differ from the cpMax asked for: -1 comes
            // back as the text's length.
            return selectionEnd_;
        }
        case EM_EXGETSEL:
            if (lParam != 0) *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{selectionStart(), selectionEnd()};
            return 0;
        case EM_SETSEL:
            select(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case EM_GETSEL:
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(selectionStart());
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(selectionEnd());
            // The packed reply has 16 bits for each end, so position 70000 comes back as 4464. The
            // two pointers receive the full values.
            return MAKELPARAM(static_cast<WORD>(selectionStart()), static_cast<WORD>(selectionEnd()));
        case EM_GETSELTEXT: {
            // The selection and its terminator; the caller's buffer holds
            // it, as the message has it (links are kept short for that).
            const std::string text = encode(CP_ACP, withCrLf(selectedText()));
            // size() + 1 takes in the terminator; the length returned leaves it out.
            if (lParam != 0) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            return static_cast<LRESULT>(text.size());
        }
        case EM_AUTOURLDETECT:
            detectLinks_ = wParam != 0;
            // Switching detection off also has to run this, since it empties links_. The formats
            // were never touched, so the link look goes with the list.
            findLinks();
            invalidate();
            return 0;
        case EM_SETEVENTMASK:
            // Hands back the earlier mask, so that a caller can silence the notifications during a
            // change and restore them afterwards.
            return static_cast<LRESULT>(std::exchange(eventMask_, static_cast<DWORD>(lParam)));
        case EM_GETEVENTMASK:
            return static_cast<LRESULT>(eventMask_);
        case EM_SETLANGOPTIONS:
            languageOptions_ = static_cast<DWORD>(lParam);
            return 1;
        case EM_GETLANGOPTIONS:
            return static_cast<LRESULT>(languageOptions_);
        case EM_SETBKGNDCOLOR: {
            const COLORREF previous = background_;
            // CLR_DEFAULT stands for "follow the system window colour". It is kept as such and
            // looked up at each paint; the reply below turns it into a real colour for the caller.
            background_ = wParam != 0 ? CLR_DEFAULT : static_cast<COLORREF>(lParam);
            invalidate();
            return static_cast<LRESULT>(previous == CLR_DEFAULT ? detail::look().window : previous);
        }
        case EM_SETREADONLY:
            SetWindowLongPtrA(window(), GWL_STYLE,
                              static_cast<LONG_PTR>(wParam != 0 ? style() | ES_READONLY : style() & ~ES_READONLY));
            return 1;
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT:
            // No limit is stored, so text set later is not cut to the length given.
            return 0;
        case EM_GETLINECOUNT:
            // Counts line breaks, not the lines seen on screen: a paragraph wrapped over three
            // rows is one line here, whereas firstLine_ counts rows.
            return static_cast<LRESULT>(std::count(text_.begin(), text_.end(), u'\r') + 1);
        case EM_EXLINEFROMCHAR:
        case EM_LINEFROMCHAR: {
            // The two messages carry the position in different parameters. Clamping keeps the
            // iterator below inside the text: -1 becomes 0, and a position past the end becomes
            // the text's length.
            const auto at = static_cast<std::size_t>(std::clamp<LPARAM>(message == EM_EXLINEFROMCHAR ? lParam : static_cast<LPARAM>(wParam),
                                                                        0, static_cast<LPARAM>(text_.size())));
            return static_cast<LRESULT>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), u'\r'));
        }
        case WM_COPY:
            // With nothing selected the clipboard keeps what it has, rather than being replaced by
            // empty text.
            if (selectionStart() != selectionEnd()) detail::setClipboardText(encode(CP_ACP, withCrLf(selectedText())));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            return mouse(message, wParam, lParam);
        case WM_KEYDOWN:
            key(static_cast<int>(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // Turning towards the user gives a negative value: -240 makes -2 turns and moves the
            // view down 6 rows. Less than 120 in one message truncates to no movement.
            const int turns = static_cast<short>(HIWORD(wParam)) / 120;
            // Only the top is limited here, because the number of rows is not known without a
            // layout; paint brings a value that is too large back to the last row.
            firstLine_ = std::max(0, firstLine_ - turns * 3);
            invalidate();
            return 0;
        }
        case WM_SIZE:
        case WM_SETFONT:
            // The wrapping depends on width and font, but it is worked out again at each paint, so
            // a repaint is all that is needed.
            invalidate();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            invalidate();
            notify(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            return 0;
        default:
            return Control::handle(message, wParam, lParam);
        }
    }

private:
    // ---- Text in and out ----

    // Code-page text to the control's form: line breaks become CR.
    static std::u16string decode(UINT codePage, std::string_view bytes) {
        // Bytes that cannot be converted give empty text, not an error.
        std::u16string text = toUtf16(codePage, bytes).value_or(u"");
        return normalised(std::move(text));
    }
    static std::u16string normalised(std::u16string text) {
        std::u16string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The CR of a CR LF pair is dropped and the LF then becomes the CR, so CR LF, a lone
            // LF and a lone CR each end up as one unit. "a", CR, LF, "b" becomes three units,
            // which is what makes a line break count as one position.
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
            out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
        }
        return out;
    }
    static std::u16string withCrLf(const std::u16string& text) {
        std::u16string out;
        for (char16_t c : text) {
            out.push_back(c);
            // The inverse of normalised for text already in the control's form. Text that still
            // held CR LF would come out with the LF doubled.
            if (c == u'\r') out.push_back(u'\n');
        }
        return out;
    }
    static std::string encode(UINT codePage, const std::u16string& text) { return fromUtf16(codePage, text).value_or(""); }

    // anchor_ may lie after selectionEnd_ when the user selects backwards, so code that needs an
    // ordered range goes through these two functions.
    LONG selectionStart() const { return std::min(anchor_, selectionEnd_); }
    LONG selectionEnd() const { return std::max(anchor_, selectionEnd_); }
    std::u16string selectedText() const {
        return text_.substr(static_cast<std::size_t>(selectionStart()),
                            static_cast<std::size_t>(selectionEnd() - selectionStart()));
    }

    // The format new text takes: the one set on an empty selection, else
    // that of the character before the selection (the first one at the
    // start).
    Format insertionFormat() const {
        // Returned by value on purpose: changed() resets pendingFormat_ while a caller is still
        // using the format.
        if (pendingFormat_) return *pendingFormat_;
        if (formats_.empty()) return defaultFormat_;
        // With the selection starting at 5 this is character 4; at 0 the subtraction would give
        // -1, so character 0 is used.
        const auto at = static_cast<std::size_t>(std::max<LONG>(selectionStart() - 1, 0));
        return formats_[std::min(at, formats_.size() - 1)];
    }

    void changed() {
        // The pending format serves one insertion only; the text just put in has already taken it.
        pendingFormat_.reset();
        // Has to follow every text change, since links_ holds positions in the old text.
        findLinks();
        const std::string text = encode(CP_ACP, withCrLf(text_));
        // Keeps the window's own text equal to the control's for the default handling of text
        // queries. It goes straight to DefWindowProcA because sending WM_SETTEXT would come back
        // through handle and replaceAll, and so recurse.
        DefWindowProcA(window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        invalidate();
        // Last, so that a parent that queries the control while handling EN_CHANGE finds text,
        // links and window text already updated.
        if ((eventMask_ & ENM_CHANGE) != 0) notify(EN_CHANGE);
    }

    void replaceAll(std::u16string text, const Format& format) {
        text_ = std::move(text);
        formats_.assign(text_.size(), format);
        // Old positions may lie beyond the new text, so selection and scrolling go back to the
        // start before changed() runs.
        anchor_ = selectionEnd_ = 0;
        firstLine_ = 0;
        changed();
    }

    void replaceSelection(const std::u16string& text, const Format& format) {
        const auto start = static_cast<std::size_t>(selectionStart());
        const auto length = static_cast<std::size_t>(selectionEnd() - selectionStart());
        // The same range is replaced in text_ and, below, in formats_. The two edits must match
        // unit for unit, or later lookups by position run off the end. Replacing 3 characters at 5
        // by 4 new ones erases formats 5 to 7 and inserts 4 at 5.
        text_.replace(start, length, text);
        formats_.erase(formats_.begin() + static_cast<std::ptrdiff_t>(start),
                       formats_.begin() + static_cast<std::ptrdiff_t>(start + length));
        formats_.insert(formats_.begin() + static_cast<std::ptrdiff_t>(start), text.size(), format);
        // Leaves an empty selection after the new text, so that repeated calls with ST_SELECTION
        // append one after another.
        anchor_ = selectionEnd_ = static_cast<LONG>(start + text.size());
        changed();
    }

    LRESULT setTextEx(const SETTEXTEX* settings, LPARAM text) {
        // Without settings the text is read as CP_ACP and replaces everything. A null text pointer
        // counts as empty text and clears the target.
        const UINT codePage = settings != nullptr ? settings->codepage : CP_ACP;
        std::u16string converted;
        if (text != 0) {
            if (codePage == CP_UTF16) {
                // Reads up to the first zero unit, so UTF-16 text has to be terminated too.
                converted = normalised(reinterpret_cast<const char16_t*>(text));
            } else {
                // Refused before anything is changed: the old text and selection remain.
                if (!isSupportedCodePage(codePage)) return 0;
                converted = decode(codePage, reinterpret_cast<const char*>(text));
            }
        }
        // Taken before the replacement, because both paths below alter the selection, the formats
        // and the pending format it is worked out from. To insert text in a given style, a caller
        // empties the selection, sets the format, then sets the text.
        const Format format = insertionFormat();
        if (settings != nullptr && (settings->flags & ST_SELECTION) != 0) replaceSelection(converted, format);
        else replaceAll(std::move(converted), format);
        return 1;
    }

    // Copies at most cb bytes, the terminator included, whole characters
    // only; the bytes copied (UTF-16 units for code page 1200).
    LRESULT getTextEx(const GETTEXTEX* settings, LPARAM buffer) const {
        if (settings == nullptr || buffer == 0 || settings->cb == 0) return 0;
        std::u16string text = (settings->flags & GT_SELECTION) != 0 ? selectedText() : text_;
        // Without this flag line breaks leave as a lone CR, the way they are stored.
        if ((settings->flags & GT_USECRLF) != 0) text = withCrLf(text);
        if (settings->codepage == CP_UTF16) {
            // cb is in bytes for UTF-16 as well: 10 bytes make room for 5 units, that is 4 of text
            // and the terminator.
            const std::size_t room = settings->cb / 2;
            if (room == 0) return 0;
            std::size_t n = std::min(text.size(), room - 1);
            // When the cut falls just after a high surrogate, that half is given up too, so the
            // copy never ends in the middle of a pair.
            if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;  // half a pair
            auto* out = reinterpret_cast<char16_t*>(buffer);
            std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
            out[n] = u'\0';
            return static_cast<LRESULT>(n);
        }
        if (!isSupportedCodePage(settings->codepage)) return 0;
        const std::string bytes = encode(settings->codepage, text);
        std::size_t n = 0;
        const char* p = bytes.c_str();
        // Steps by whole characters of the code page, so a multi-byte character is copied in full
        // or not at all. With cb 4 and two double-byte characters, the first ends at 2 and fits;
        // the second would end at 4, past the 3 bytes left beside the terminator, so n stays 2.
        while (*p != '\0') {
            const char* next = CharNextExA(settings->codepage, p);
            const auto end = static_cast<std::size_t>(next - bytes.c_str());
            if (end > settings->cb - 1) break;
            n = end;
            p = next;
        }
        auto* out = reinterpret_cast<char*>(buffer);
        std::memcpy(out, bytes.data(), n);
        out[n] = '\0';
        if (settings->lpUsedDefChar != nullptr) *settings->lpUsedDefChar = 0;
        return static_cast<LRESULT>(n);
    }

    // ---- Formats ----

    static void applyRecord(Format& format, const CHARFORMATA& record, bool extended) {
        const DWORD mask = record.dwMask;
        const DWORD effectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK;
        // For these five effects the CFM_ and CFE_ bits have the same values, so the mask can
        // select effect bits directly. A mask of bold and italic with only italic in dwEffects
        // clears bold, sets italic and leaves underline, strikeout and link as they were.
        const DWORD maskedEffects = mask & effectBits;
        format.effects = (format.effects & ~maskedEffects) | (record.dwEffects & maskedEffects);
        if ((mask & CFM_COLOR) != 0) {
            // The automatic colour is governed by CFM_COLOR, whose bit equals CFE_AUTOCOLOR.
            // Giving a colour without CFE_AUTOCOLOR therefore switches the automatic one off.
            format.effects = (format.effects & ~CFE_AUTOCOLOR) | (record.dwEffects & CFE_AUTOCOLOR);
            format.colour = record.crTextColor;
        }
        // A height of zero or less is ignored, as 0 in a Format already means the control's font.
        if ((mask & CFM_SIZE) != 0 && record.yHeight > 0) format.height = record.yHeight;
        if ((mask & CFM_FACE) != 0) {
            // At most the 32 bytes of the field, terminated or not.
            format.face.assign(record.szFaceName, strnlen(record.szFaceName, sizeof record.szFaceName));
        }
        if ((mask & CFM_CHARSET) != 0) format.charSet = record.bCharSet;
        // wWeight lies beyond the 60 bytes of the short record, so it may be read only when cbSize
        // announced the long one.
        if (extended && (mask & CFM_WEIGHT) != 0) format.weight = reinterpret_cast<const CHARFORMAT2A&>(record).wWeight;
        // Bold set without a weight clears an earlier explicit weight; otherwise that weight would
        // win in fontFor and the bold bit would have no effect. If both are given, the weight
        // stays.
        if ((mask & CFM_BOLD) != 0 && (!extended || (mask & CFM_WEIGHT) == 0)) format.weight = 0;
    }

    bool setCharFormat(WPARAM scope, const CHARFORMATA* record) {
        // cbSize is the only sign of which record the caller passed, so any other size is refused
        // before a field is used.
        if (record == nullptr || (record->cbSize != sizeof(CHARFORMATA) && record->cbSize != sizeof(CHARFORMAT2A)))
            return false;
        const bool extended = record->cbSize == sizeof(CHARFORMAT2A);
        // SCF_DEFAULT is 0 and cannot be tested as a bit, hence the comparison. Both scopes change
        // the existing characters as well as the default, and the pending format too, so that the
        // next insertion does not bring back the old look.
        if ((scope & SCF_ALL) != 0 || scope == SCF_DEFAULT) {
            applyRecord(defaultFormat_, *record, extended);
            for (Format& format : formats_) applyRecord(format, *record, extended);
            if (pendingFormat_) applyRecord(*pendingFormat_, *record, extended);
        } else if ((scope & SCF_SELECTION) != 0) {
            if (selectionStart() == selectionEnd()) {
                // There is no character to format, so the result waits in pendingFormat_. It
                // builds on insertionFormat(), so several calls in a row add up. select() and
                // changed() drop it.
                Format format = insertionFormat();
                applyRecord(format, *record, extended);
                pendingFormat_ = format;
            } else {
                for (LONG i = selectionStart(); i < selectionEnd(); ++i)
                    applyRecord(formats_[static_cast<std::size_t>(i)], *record, extended);
            }
        } else {
            return false;
        }
        invalidate();
        return true;
    }

    LRESULT getCharFormat(WPARAM scope, CHARFORMATA* record) const {
        if (record == nullptr || (record->cbSize != sizeof(CHARFORMATA) && record->cbSize != sizeof(CHARFORMAT2A)))
            return 0;
        // A selection is described by its first character alone, even where the formats within it
        // differ.
        const Format format = scope == SCF_DEFAULT ? defaultFormat_
                              : selectionStart() < selectionEnd()
                                  ? formats_[static_cast<std::size_t>(selectionStart())]
                                  : insertionFormat();
        // Saved first because the memset clears cbSize as well. Only the size the caller announced
        // is cleared, so a 60-byte record is not overrun.
        const UINT size = record->cbSize;
        std::memset(record, 0, size);
        record->cbSize = size;
        record->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_COLOR | CFM_SIZE |
                         CFM_FACE | CFM_CHARSET;
        record->dwEffects = format.effects;
        record->crTextColor = format.colour;
        // A stored 0 is reported as the height of the control's font, so the caller gets a usable
        // number.
        record->yHeight = format.height != 0 ? format.height : fontHeightTwips();
        record->bCharSet = format.charSet;
        // Copies at most 31 bytes; the 32nd is still zero from the memset and ends the name. A
        // character in the control's font reports an empty name.
        std::strncpy(record->szFaceName, format.face.c_str(), sizeof record->szFaceName - 1);
        if (size == sizeof(CHARFORMAT2A)) {
            record->dwMask |= CFM_WEIGHT;
            // Without an explicit weight, the bold bit decides which one is reported.
            reinterpret_cast<CHARFORMAT2A*>(record)->wWeight =
                format.weight != 0 ? format.weight : ((format.effects & CFE_BOLD) != 0 ? FW_BOLD : FW_NORMAL);
        }
        return static_cast<LRESULT>(record->dwMask);
    }

    // At 96 dots per inch a pixel is 1440 / 96 = 15 twips, so a 16-pixel line gives 240.
    LONG fontHeightTwips() const { return detail::lineHeight(font()) * 15; }

    // ---- Links ----

    void findLinks() {
        // The list is rebuilt from nothing each time, so it never mixes positions from two texts.
        links_.clear();
        if (!detectLinks_) return;
        static const std::u16string starts[] = {u"http://", u"https://", u"ftp://", u"mailto:", u"www."};
        std::size_t at = 0;
        while (at < text_.size()) {
            std::size_t found = std::u16string::npos;
            for (const std::u16string& start : starts) {
                const std::size_t here = text_.find(start, at);
                // The earliest of the prefixes wins. npos is the largest value of its type, so a
                // prefix that is not found never replaces one that is.
                if (here < found) found = here;
            }
            if (found == std::u16string::npos) break;
            std::size_t end = found;
            while (end < text_.size() && end - found < kLongestLink) {
                const char16_t c = text_[end];
                // A link runs to the first blank or control character, quote, angle bracket or
                // unit from 0x3000 up, where CJK punctuation and text begin; such text often
                // follows a link without a space.
                if (c <= u' ' || c == u'"' || c == u'<' || c == u'>' || c == u'\r' || c >= 0x3000) break;
                ++end;
            }
            links_.push_back(CHARRANGE{static_cast<LONG>(found), static_cast<LONG>(end)});
            at = end + 1;
        }
    }

    std::optional<CHARRANGE> linkAt(LONG position) const {
        for (const CHARRANGE& link : links_) {
            // Links found in the text come first; characters given CFE_LINK by the caller are
            // looked at only if none of those matches. A position of -1, off the text, matches
            // neither.
            if (position >= link.cpMin && position < link.cpMax) return link;
        }
        if (position >= 0 && position < static_cast<LONG>(formats_.size()) &&
            (formats_[static_cast<std::size_t>(position)].effects & CFE_LINK) != 0) {
            // Widens from the position to the whole run of link characters: with characters 4 to 6
            // marked, position 5 gives {4, 7}. Neighbouring links with nothing between them are
            // reported as one.
            LONG first = position;
            LONG last = position;
            while (first > 0 && (formats_[static_cast<std::size_t>(first - 1)].effects & CFE_LINK) != 0) --first;
            while (last < static_cast<LONG>(formats_.size()) && (formats_[static_cast<std::size_t>(last)].effects & CFE_LINK) != 0)
                ++last;
            return CHARRANGE{first, last};
        }
        return std::nullopt;
    }

    // ---- Layout ----

    struct Piece {
        // Half-open range of characters that share one shown format, and so one font and colour.
        std::size_t begin;
        std::size_t end;
        // Measured from the left of the text area, not of the window.
        LONG x;
        LONG width;
    };
    struct Line {
        // The first character of the row. A row is either a whole paragraph or a part of one made
        // by wrapping.
        std::size_t begin;
        std::size_t end;  // before the line's CR, if any
        std::vector<Piece> pieces;
        LONG height;
        LONG ascent;
    };

    HFONT fontFor(const Format& format) {
        // Plain characters, the common case, use the control's font without a lookup. Colours play
        // no part in this, since they are set on the device context.
        if (format.face.empty() && format.height == 0 && (format.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE |
                                                                            CFE_STRIKEOUT | CFE_LINK)) == 0 &&
            format.weight == 0)
            return font();
        LOGFONTA description{};
        const HFONT base = font();
        if (!detail::logFontOf(base, description)) return base;
        // Twips to pixels at 96 dots per inch, rounded: 200 twips give (19200 + 720) / 1440 = 13.
        // The negative sign asks for a character height rather than a cell height.
        if (format.height != 0) description.lfHeight = -(format.height * 96 + 720) / 1440;
        if (!format.face.empty()) {
            // Cleared first so that a short name leaves nothing of the base font's longer name
            // behind, and so that the name always ends in a zero.
            std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
            std::memcpy(description.lfFaceName, format.face.data(), std::min<std::size_t>(format.face.size(), LF_FACESIZE - 1));
            description.lfCharSet = format.charSet;
        }
        description.lfWeight = format.weight != 0 ? format.weight : (format.effects & CFE_BOLD) != 0 ? FW_BOLD : description.lfWeight;
        description.lfItalic = (format.effects & CFE_ITALIC) != 0 ? 1 : description.lfItalic;
        // Links get their underline here, whether found in the text or marked by the caller,
        // because shownFormat has already turned the former into CFE_LINK.
        description.lfUnderline = (format.effects & (CFE_UNDERLINE | CFE_LINK)) != 0 ? 1 : description.lfUnderline;
        description.lfStrikeOut = (format.effects & CFE_STRIKEOUT) != 0 ? 1 : description.lfStrikeOut;
        // The key holds each field that a Format can change, after the base font's values were
        // filled in. Formats that differ only in colour therefore share a font.
        const auto key = std::make_tuple(std::string(description.lfFaceName), description.lfHeight, description.lfWeight,
                                         description.lfItalic, description.lfUnderline, description.lfStrikeOut,
                                         description.lfCharSet);
        auto found = fonts_.find(key);
        if (found != fonts_.end()) return found->second;
        HFONT made = CreateFontIndirectA(&description);
        // The failure is not cached, so the next use tries again; until then the text appears in
        // the control's font.
        if (made == nullptr) return base;
        fonts_.emplace(key, made);
        return made;
    }

    // The format of a character, links shown as links.
    Format shownFormat(std::size_t at) const {
        // Works on a copy: found links are laid over the format for display only, so formats_ and
        // EM_GETCHARFORMAT do not show them.
        Format format = formats_[at];
        for (const CHARRANGE& link : links_) {
            if (static_cast<LONG>(at) >= link.cpMin && static_cast<LONG>(at) < link.cpMax) format.effects |= CFE_LINK;
        }
        return format;
    }

    std::vector<Line> layOut(HDC dc, LONG width) {
        std::vector<Line> lines;
        // Wrapping needs a multi-line control without ES_AUTOHSCROLL. Otherwise a row ends only at
        // a CR or at the end of the text.
        const bool wrap = (style() & ES_MULTILINE) != 0 && (style() & ES_AUTOHSCROLL) == 0;
        std::size_t at = 0;
        while (true) {
            Line line{at, at, {}, 0, 0};
            LONG x = 0;
            std::size_t lastBreak = std::string::npos;
            std::size_t i = at;
            for (; i < text_.size() && text_[i] != u'\r'; ++i) {
                const LONG advance = measure(dc, i, i + 1);
                // i > at lets a row keep its first character however narrow the area is; without
                // it the loop would add empty rows for ever.
                if (wrap && x + advance > width && i > at) {
                    // Goes back to just after the last space or wide character, if the row has
                    // one; a longer word is cut where it overflows. With room for 4 equal
                    // characters, "aa bbb" overflows at 4, goes back to 3 and gives "aa " and
                    // "bbb".
                    if (lastBreak != std::string::npos && lastBreak > at) i = lastBreak;
                    break;
                }
                x += advance;
                if (text_[i] == u' ' || text_[i] >= 0x3000) lastBreak = i + 1;
            }
            line.end = i;
            buildPieces(dc, line);
            lines.push_back(std::move(line));
            // Checked after the row is stored, so empty text still has one row, and text ending in
            // a CR gets an empty last row.
            if (i >= text_.size()) break;
            // A CR is consumed, while a wrapped row goes on at the very character that did not
            // fit. In "aaaa bb" with room for 4, that is the space at 4, which the next line skips
            // so that the second row is "bb".
            at = text_[i] == u'\r' ? i + 1 : i;
            while (at < text_.size() && at == i && text_[at] == u' ') ++at;  // a wrapped line starts on a word
        }
        return lines;
    }

    LONG measure(HDC dc, std::size_t begin, std::size_t end) {
        // Leaves the font selected in the device context, and buildPieces relies on that. One font
        // serves the whole range, so the range must not cross a change of format.
        SelectObject(dc, fontFor(shownFormat(begin)));
        const std::string bytes = encode(CP_ACP, text_.substr(begin, end - begin));
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, bytes.c_str(), static_cast<int>(bytes.size()), &size);
        return size.cx;
    }

    void buildPieces(HDC dc, Line& line) {
        LONG x = 0;
        line.height = detail::lineHeight(font());
        // A starting value for rows without characters, such as 16 for a height of 20. Pieces can
        // only raise height and ascent, so an empty row is as tall as one in the control's font.
        line.ascent = line.height * 4 / 5;
        std::size_t begin = line.begin;
        while (begin < line.end) {
            std::size_t end = begin + 1;
            while (end < line.end && shownFormat(end) == shownFormat(begin)) ++end;
            const LONG width = measure(dc, begin, end);
            TEXTMETRICA metrics{};
            // Reads the metrics of the font that measure has just selected, so it must stay
            // directly after that call.
            GetTextMetricsA(dc, &metrics);
            line.height = std::max<LONG>(line.height, metrics.tmHeight);
            line.ascent = std::max<LONG>(line.ascent, metrics.tmAscent);
            line.pieces.push_back(Piece{begin, end, x, width});
            x += width;
            begin = end;
        }
    }

    RECT textArea() const {
        RECT client{};
        GetClientRect(window(), &client);
        // With a border, a client area of 200 by 100 gives {3, 2, 197, 98}. Both drawing and hit
        // testing start from this rectangle, so a change here moves them together.
        const LONG inset = (style() & WS_BORDER) != 0 ? 2 : 1;
        return RECT{client.left + inset + 1, client.top + inset, client.right - inset - 1, client.bottom - inset};
    }

    // The character under a point (client coordinates); -1 off the text.
    LONG positionAt(POINT point) {
        // No window device context is at hand outside painting; a memory one is enough, since it
        // is used for measuring only.
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return -1;
        const RECT area = textArea();
        const std::vector<Line> lines = layOut(dc, area.right - area.left);
        LONG y = area.top;
        LONG found = -1;
        // Starts at the row shown at the top. The wheel may have moved firstLine_ past the end
        // since the last paint, so it is limited here too, without being changed.
        for (std::size_t l = static_cast<std::size_t>(std::min<int>(firstLine_, static_cast<int>(lines.size()))); l < lines.size(); ++l) {
            const Line& line = lines[l];
            if (point.y >= y && point.y < y + line.height) {
                for (const Piece& piece : line.pieces) {
                    if (point.x < area.left + piece.x || point.x >= area.left + piece.x + piece.width) continue;
                    LONG x = area.left + piece.x;
                    for (std::size_t i = piece.begin; i < piece.end; ++i) {
                        const LONG advance = measure(dc, i, i + 1);
                        // The character whose cell holds the point, not the nearest gap between
                        // two: the right half of a letter still gives that letter.
                        if (point.x < x + advance) {
                            found = static_cast<LONG>(i);
                            break;
                        }
                        x += advance;
                    }
                    break;
                }
                break;
            }
            y += line.height;
        }
        DeleteDC(dc);
        return found;
    }

    // ---- The user ----

    LRESULT mouse(UINT message, WPARAM wParam, LPARAM lParam) {
        // Lays out the whole text again for each mouse message, moves included, so the cost of
        // layOut is felt here as well as in paint.
        const LONG position = positionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if ((eventMask_ & ENM_LINK) != 0) {
            if (const auto link = linkAt(position)) {
                // Reported only: the parent decides what a link does.
                ENLINK notice{};
                notice.msg = message;
                notice.wParam = wParam;
                notice.lParam = lParam;
                notice.chrg = *link;
                // A non-zero answer means the parent has dealt with the message, so a press it
                // takes neither sets the focus nor moves the selection.
                if (notify(notice.nmhdr, EN_LINK) != 0) return 0;
            }
        }
        if (message == WM_LBUTTONDOWN) {
            if (GetFocus() != window()) SetFocus(window());
            // A press beside or below the text puts the caret at the end.
            const LONG at = position >= 0 ? position : static_cast<LONG>(text_.size());
            anchor_ = selectionEnd_ = at;
            dragging_ = true;
            // Moves and the release keep arriving while the pointer is outside the window, so a
            // drag can end there.
            SetCapture(window());
            invalidate();
        } else if (message == WM_MOUSEMOVE && dragging_ && position >= 0) {
            // The moving end follows the character under the pointer, which is itself left out
            // when dragging forward: from 2 to 6 selects 2 to 5. Off the text, the last end stays.
            selectionEnd_ = position;
            invalidate();
        } else if (message == WM_LBUTTONUP && dragging_) {
            dragging_ = false;
            if (GetCapture() == window()) ReleaseCapture();
        }
        return 0;
    }

    void select(LONG start, LONG end) {
        const auto size = static_cast<LONG>(text_.size());
        if (start < 0) {
            anchor_ = selectionEnd_ = size;  // no selection; the caret at the end, as rich edits do
        } else {
            // A negative end means the end of the text, so (0, -1) selects everything. The ends
            // need not be in order: (5, 2) selects 2 to 5.
            if (end < 0 || end > size) end = size;
            anchor_ = std::min(start, size);
            selectionEnd_ = end;
        }
        // A format set for the old, empty selection must not be used at the new place.
        pendingFormat_.reset();
        invalidate();
    }

    void key(int virtualKey) {
        const bool control = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        const auto size = static_cast<LONG>(text_.size());
        LONG caret = selectionEnd_;
        switch (virtualKey) {
        case VK_LEFT: caret = std::max<LONG>(0, caret - 1); break;
        case VK_RIGHT: caret = std::min(size, caret + 1); break;
        case VK_HOME: caret = 0; break;
        case VK_END: caret = size; break;
        default:
            if (control && virtualKey == 'A') select(0, -1);
            if (control && virtualKey == 'C') handle(WM_COPY, 0, 0);
            // Leaves before the caret is stored below; otherwise the old caret value would undo
            // the range that Ctrl+A has just selected.
            return;
        }
        selectionEnd_ = caret;
        // With Shift held the anchor stays and the selection grows or shrinks; without it both
        // ends meet at the caret.
        if (!shift) anchor_ = caret;
        invalidate();
    }

    void paint(HDC dc) override {
        const detail::Look& colours = detail::look();
        RECT client{};
        GetClientRect(window(), &client);
        const COLORREF background = background_ != CLR_DEFAULT ? background_ : colours.window;
        detail::fillRect(dc, client, background);
        if ((style() & WS_BORDER) != 0 || (GetWindowLongPtrA(window(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0)
            detail::frameRect(dc, client, colours.border);
        const RECT area = textArea();
        // Rows are drawn whole, so without the clip long unwrapped ones and the last visible one
        // would run over the border.
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        const std::vector<Line> lines = layOut(dc, area.right - area.left);
        // Brings firstLine_ back to an existing row now that their number is known, after
        // scrolling too far or after a resize that left fewer rows. The last row can still be
        // scrolled to the top.
        firstLine_ = std::min<int>(firstLine_, std::max<int>(0, static_cast<int>(lines.size()) - 1));
        const bool showSelection = GetFocus() == window() || (style() & ES_NOHIDESEL) != 0;
        LONG y = area.top;
        // Characters are drawn over the highlight already filled in; an opaque background would
        // cover it.
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t l = static_cast<std::size_t>(firstLine_); l < lines.size() && y < area.bottom; ++l) {
            const Line& line = lines[l];
            for (const Piece& piece : line.pieces) {
                const Format format = shownFormat(piece.begin);
                HFONT pieceFont = fontFor(format);
                SelectObject(dc, pieceFont);
                TEXTMETRICA metrics{};
                GetTextMetricsA(dc, &metrics);
                // Pieces in different fonts share this baseline. TextOutA is given the top of the
                // text, so the piece's own ascent is taken off again: with a row ascent of 20 and
                // a piece ascent of 13, it is drawn 7 pixels below the top of the row.
                const LONG baseline = y + line.ascent;
                LONG x = area.left + piece.x;
                // The selection is drawn character by character.
                for (std::size_t i = piece.begin; i < piece.end; ++i) {
                    const std::string bytes = encode(CP_ACP, text_.substr(i, 1));
                    SIZE size{0, 0};
                    GetTextExtentPoint32A(dc, bytes.c_str(), static_cast<int>(bytes.size()), &size);
                    const bool selected = showSelection && static_cast<LONG>(i) >= selectionStart() &&
                                          static_cast<LONG>(i) < selectionEnd();
                    // Fills the full height of the row, so the highlight is even across characters
                    // of different sizes.
                    if (selected) detail::fillRect(dc, RECT{x, y, x + size.cx, y + line.height}, colours.highlight);
                    COLORREF colour = (format.effects & CFE_AUTOCOLOR) != 0 ? colours.text : format.colour;
                    // The link colour replaces only the automatic colour; a colour set by the
                    // caller is kept on links. The selection colour, applied last, wins over both.
                    if ((format.effects & CFE_LINK) != 0 && (format.effects & CFE_AUTOCOLOR) != 0)
                        colour = GetSysColor(COLOR_HOTLIGHT);
                    if (selected) colour = colours.highlightText;
                    SetTextColor(dc, colour);
                    TextOutA(dc, x, baseline - metrics.tmAscent, bytes.c_str(), static_cast<int>(bytes.size()));
                    x += size.cx;
                }
            }
            y += line.height;
        }
        // Takes the last piece's font out of the device context, as the cached fonts are deleted
        // with the control, and the clip is removed for whoever uses the context next.
        SelectObject(dc, font());
        SelectClipRgn(dc, nullptr);
    }

    // UTF-16 with line breaks as a single CR. It must go through normalised on the way in, since
    // line counts, wrapping and positions all look for that CR.
    std::u16string text_;
    std::vector<Format> formats_;  // one per character
    // Used for new text only while the control is empty; after that the neighbouring character's
    // format is taken.
    Format defaultFormat_;
    std::optional<Format> pendingFormat_;  // set on an empty selection
    // The fixed end of the selection; selectionEnd_ is the end that moves with mouse and keys, and
    // may be the smaller of the two.
    LONG anchor_ = 0;
    LONG selectionEnd_ = 0;
    bool dragging_ = false;
    bool detectLinks_ = false;
    // Half-open ranges in the current text, kept in ascending order by the way findLinks searches.
    std::vector<CHARRANGE> links_;
    // Only ENM_CHANGE and ENM_LINK are tested here; focus notifications are sent whatever the
    // mask.
    DWORD eventMask_ = 0;
    DWORD languageOptions_ = 0;
    COLORREF background_ = CLR_DEFAULT;
    // Index of the row shown at the top, counted in laid-out rows, so what it points at shifts
    // when the width changes.
    int firstLine_ = 0;
    std::map<std::tuple<std::string, LONG, LONG, BYTE, BYTE, BYTE, BYTE>, HFONT> fonts_;
};

}  // namespace

namespace detail {

void registerRichEditClasses() {
    // Both names run the same code. What differs between callers is the record they pass, and that
    // is told from its cbSize, not from the class name.
    registerControlClass(MSFTEDIT_CLASS, controlProcedure<RichEditControl>);
    registerControlClass(RICHEDIT_CLASSA, controlProcedure<RichEditControl>);
}

}  // namespace detail
}  // namespace platform
