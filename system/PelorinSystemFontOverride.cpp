// The player's font replacements and message colours: the override map
// edited one entry or a list at a time (with the font chooser), and the
// local font parameters and colour sections kept in the player's message
// file. The map itself is kept by the game's frame window.
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstring>
#include <vector>
#include <algorithm>

#include "foundation/FCMessageTable.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/system/Resources.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The character set the chooser starts with (Shift-JIS).
constexpr int kFontOverrideCharset = 128;
// Blanks skipped before a field of the lists.
constexpr char kFontOverrideBlanks[] = " \t";

// A name can serve as a key of the override map only if it passes here: empty names nothing, and
// "*" is kept for asking the player.
bool fontOverrideNameGiven(const FCString& name) {
    return !name.isEmpty() && std::strcmp(name.getText(), "*") != 0;
}

// As a target, "*" means that the font chooser supplies the name.
bool fontOverrideIsStar(const FCString& name) { return std::strcmp(name.getText(), "*") == 0; }

// Writes the leading comma too, so a set can follow the id or another set directly. One id and two
// sets make the 11 fields that loadLfp demands of a record; changing the field count here means
// changing it there.
void appendColorSet(FCString& out, const LocalFontParam::ColorSet& set) {
    char text[80];
    std::snprintf(text, sizeof text, ",%u,%u,%u,%d,%d", set.text, set.edge, set.shadow, set.shadowX, set.shadowY);
    out.append(text);
}

// "CS_" + area + "_" + section.
FCString colorSectionKey(int area, int section) {
    // The saving and loading sides both build their keys here, so the two cannot drift apart. Area
    // 2, section 5 gives "CS_2_5".
    char key[40];
    std::snprintf(key, sizeof key, "CS_%d_%d", area, section);
    return FCString(key);
}

// The font chooser of getFont: the language module's template and its
// items (the sample's title and size, the note, the button that empties
// the face table, the face list); the note's face size in points.
constexpr int kChooserTemplate = 192;
constexpr int kChooserSampleTitle = 1137;
constexpr int kChooserSampleSize = 1138;
constexpr int kChooserNote = 1001;
constexpr int kChooserClear = 1118;
constexpr int kChooserFaces = 1136;
constexpr int kChooserNotePoints = 12;
// The message table's texts and numbers the chooser shows.
constexpr int kChooserNoteFace = 1;
constexpr int kChooserTitleText = 11;
constexpr int kChooserSampleValue = 24;
constexpr int kChooserNoteCharset = 0;
constexpr int kChooserNotePitch = 1;
// Pairs a dialog item with the number of the message table text that explains it.
struct ChooserHelp {
    int item;
    int text;
};
constexpr ChooserHelp kChooserHelps[] = {{pf::IDOK, 15}, {pf::IDCANCEL, 14}, {kChooserClear, 13}, {kChooserFaces, 12}};

// The system object and the note's font while a chooser is open on this
// thread (one at a time: it is modal).
thread_local PelorinSystem* chooserSystem = nullptr;
thread_local pf::HFONT chooserNoteFont = nullptr;

// Centres the dialog over its parent and keeps its size. With a parent from 100 to 900 and a
// dialog 300 wide, the left edge becomes 100 + (800 - 300) / 2 = 350.
void chooserCentre(pf::HWND dialog) {
    pf::RECT own{};
    pf::RECT area{};
    pf::GetWindowRect(dialog, &own);
    const pf::HWND parent = pf::GetParent(dialog);
    // Without a parent, or without its rectangle, the dialog stays where it was opened.
    if (parent == nullptr || pf::GetWindowRect(parent, &area) == 0) return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    pf::MoveWindow(dialog, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, width, height, 1);
}

// Runs once the dialog's items exist. The system object arrives through lCustData, where getFont
// put it, because the hook is static and has no object of its own.
void chooserOpen(pf::HWND dialog, const pf::CHOOSEFONTA& request) {
    chooserSystem = reinterpret_cast<PelorinSystem*>(request.lCustData);
    pf::SetDlgItemTextA(dialog, kChooserSampleTitle, FCMessageTable::get(kChooserTitleText, 0).getText());
    pf::SetDlgItemTextA(dialog, kChooserSampleSize, std::to_string(kChooserSampleValue).c_str());
    // The handle is about to be overwritten, so a font still held must be released first.
    if (chooserNoteFont != nullptr) pf::DeleteObject(chooserNoteFont);
    const auto charset = static_cast<pf::BYTE>(FCMessageTable::getNumber(kChooserNoteCharset));
    const auto pitch = static_cast<pf::BYTE>(FCMessageTable::getNumber(kChooserNotePitch));
    // A negative height asks for the height of the characters rather than of the whole cell.
    chooserNoteFont = pf::CreateFontA(-kChooserNotePoints, 0, 0, 0, pf::FW_NORMAL, 0, 0, 0, charset, 0, 0, 0, pitch,
                                      FCMessageTable::get(kChooserNoteFace, 0).getText());
    // WM_SETFONT does not hand over ownership: the note goes on using this handle, so it has to
    // live until the dialog is destroyed. If creation failed, the note keeps the font it had.
    if (chooserNoteFont != nullptr)
        pf::SendDlgItemMessageA(dialog, kChooserNote, pf::WM_SETFONT, reinterpret_cast<pf::WPARAM>(chooserNoteFont), 1);
    chooserCentre(dialog);
}

// Runs at WM_DESTROY and again from getFont once the chooser has returned, which also covers a
// dialog that never opened. Resetting both pointers makes the second call do nothing.
void chooserClose() {
    if (chooserNoteFont != nullptr) pf::DeleteObject(chooserNoteFont);
    chooserNoteFont = nullptr;
    chooserSystem = nullptr;
}

}  // namespace

// The hook that ChooseFontA calls for its dialog's messages. A result of 1 marks the message as
// handled, and 0 leaves it to the dialog's own processing.
std::uintptr_t PelorinSystem::ChooseFontProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                             pf::LPARAM lParam) {
    switch (message) {
    case pf::WM_INITDIALOG:
        chooserOpen(dialog, *reinterpret_cast<const pf::CHOOSEFONTA*>(lParam));
        return 1;
    case pf::WM_HELP: {
        const auto* help = reinterpret_cast<const pf::HELPINFO*>(lParam);
        if (help == nullptr) return 0;
        for (const ChooserHelp& entry : kChooserHelps) {
            // An item without an entry leaves the note's text alone and the help request
            // unhandled.
            if (entry.item != help->iCtrlId) continue;
            pf::SetDlgItemTextA(dialog, kChooserNote, FCMessageTable::get(entry.text, 0).getText());
            return 1;
        }
        return 0;
    }
    case pf::WM_COMMAND:
        if (pf::LOWORD(wParam) != kChooserClear) return 0;
        // The clear button empties the whole map at once and then closes the dialog as if
        // cancelled. getFont therefore returns false, and its callers store no new entry in the
        // map just emptied.
        if (chooserSystem != nullptr) chooserSystem->message_.fontOverride.clear();
        pf::PostMessageA(dialog, pf::WM_COMMAND, pf::IDCANCEL, 0);
        return 1;
    case pf::WM_DESTROY:
        chooserClose();
        return 0;
    default:
        return 0;
    }
}

// Opens the modal chooser and waits for it. On a cancel or an empty face name it returns false and
// leaves out untouched, so callers can go on holding their "*" target.
bool PelorinSystem::getFont(FCString& out) {
    pf::LOGFONTA font{};
    font.lfCharSet = kFontOverrideCharset;
    pf::CHOOSEFONTA request;
    request.lStructSize = sizeof request;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    request.hwndOwner = viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
    request.lpLogFont = &font;
    // The hook and template flags make ChooseFontA use lpfnHook, hInstance and lpTemplateName, so
    // those fields must be filled before the call.
    request.Flags = pf::CF_SCREENFONTS | pf::CF_NOVERTFONTS | pf::CF_INITTOLOGFONTSTRUCT | pf::CF_ENABLEHOOK |
                    pf::CF_ENABLETEMPLATE;
    request.lpfnHook = &ChooseFontProc;
    request.lCustData = reinterpret_cast<pf::LPARAM>(this);
    request.hInstance = FCResource::getModule();
    request.lpTemplateName = pf::MAKEINTRESOURCEA(kChooserTemplate);
    const bool chosen = pf::ChooseFontA(&request) != pf::FALSE;
    chooserClose();
    if (!chosen) return false;
    // The face name is a fixed array; ending it by force keeps the reads below inside it.
    font.lfFaceName[sizeof font.lfFaceName - 1] = '\0';
    if (font.lfFaceName[0] == '\0') return false;
    out = font.lfFaceName;
    return true;
}

// Edits one entry and returns what was really done: setting with an empty target becomes a
// removal, and -1 means that nothing was changed here. out receives the font only after a set and
// is empty otherwise.
int PelorinSystem::setOverrideFontName(int type, const char* from, const char* to, FCString& out) {
    const FCString source(from != nullptr ? from : "");
    FCString target(to != nullptr ? to : "");
    if (type == kFontOverrideSet) {
        // The source is tested before the target, so a useless source never opens the chooser.
        if (!fontOverrideNameGiven(source)) {
            type = -1;
        } else if (fontOverrideIsStar(target)) {
            if (!getFont(target)) type = -1;
        } else if (target.isEmpty()) {
            type = kFontOverrideRemove;
        }
    }
    // Catches a removal asked for directly; one turned from a set has already passed this test.
    // The value -1 matches none of the branches below.
    if (type == kFontOverrideRemove && !fontOverrideNameGiven(source)) type = -1;
    out = "";
    if (type == kFontOverrideSet) {
        out = target;
        message_.fontOverride[source] = target;
    } else if (type == kFontOverrideRemove) {
        message_.fontOverride.erase(source);
    } else if (type == kFontOverrideClear) {
        message_.fontOverride.clear();
    }
    return type;
}

// The text is "fonts;area". The fonts part is either "from,to", recognised by its reading as the
// number 0, or "n,name1,...,namen,target". The area is optional and shows the outcome.
void PelorinSystem::setOverrideFontName(int type, const char* spec) {
    FCString parts[2];
    splitParam(FCString(spec != nullptr ? spec : ""), parts, 2, ";", true, kFontOverrideBlanks);
    const FCString& fonts = parts[0];
    const FCString& areaName = parts[1];
    const int count = fonts.toInt();
    FCString sample;
    if (count == 0) {
        FCString pair[2];
        splitParam(fonts, pair, 2, ",", false, kFontOverrideBlanks);
        // The returned type replaces the requested one, so the area below follows what was done,
        // not what was asked.
        type = setOverrideFontName(type, pair[0].getText(), pair[1].getText(), sample);
    } else if (count > 0) {
        // The count, the names and the target, read as far as the list
        // holds fields: a count beyond them leaves the target empty.
        const int present = 1 + static_cast<int>(std::count(fonts.getText(), fonts.getText() + fonts.getLength(), ','));
        // "2,A,B,C" has 4 fields and wants 4, so the target is field 3, "C". "5,A,B" has only 3,
        // so the target is empty and a set turns into removing A and B.
        const int wanted = static_cast<int>(std::min<long long>(static_cast<long long>(count) + 2, present));
        std::vector<FCString> fields(static_cast<std::size_t>(wanted));
        splitParam(fonts, fields.data(), wanted, ",", false, kFontOverrideBlanks);
        FCString target = count + 1 < wanted ? fields[static_cast<std::size_t>(count) + 1] : FCString();
        if (type == kFontOverrideSet) {
            if (fontOverrideIsStar(target)) {
                // The chooser opens once for the whole list, before any entry is changed; a cancel
                // therefore leaves every name without a new font.
                if (!getFont(target)) type = -1;
            } else if (target.isEmpty()) {
                type = kFontOverrideRemove;
            }
        }
        // Field 0 is the count. In a full list the minimum picks count and so keeps the target out
        // of the names; in a short one, all fields after the first are names.
        const int names = std::min(count, wanted - 1);
        for (int i = 1; i <= names; ++i) {
            const FCString& name = fields[static_cast<std::size_t>(i)];
            const FCString& font = std::strcmp(name.getText(), "default") == 0 ? message_.defaultFontName : name;
            // An empty name or "*" is passed over by itself, and the rest of the list is still
            // set.
            if (type == kFontOverrideSet && fontOverrideNameGiven(font))
                message_.fontOverride[font] = target;
            else if (type == kFontOverrideRemove)
                message_.fontOverride.erase(name);
        }
        // Taken after the chooser has run, so the sample shows the chosen face and not "*".
        if (type == kFontOverrideSet) sample = target;
        if (type == kFontOverrideClear) message_.fontOverride.clear();
    } else {
        type = -1;
    }
    // After a refusal or a cancel the area keeps what it shows.
    if (type < 0 || areaName.isEmpty()) return;
    FCPrintArea* area = scenarioPtr()->getPrintArea(areaName.getText());
    if (area == nullptr) return;
    // Removing and clearing only blank the area; a set goes on to print the new font's name in
    // that font.
    area->clearArea(false, true);
    if (type != kFontOverrideSet) return;
    area->setFont(-1, -1, -1, -1, -1, sample.getText());
    area->printText(sample.getText());
}

void PelorinSystem::printDefaultFontName(FCPrintArea& area) {
    // The system message table's text of the default font's sample.
    constexpr int kDefaultFontSampleText = 9;
    const FCString face = getDefaultFontName();
    // The face must be set before the text is printed, or the sample would not appear in it.
    area.setFont(-1, -1, -1, -1, -1, face.getText());
    area.printText(FCMessageTable::get(kDefaultFontSampleText, 0).getText());
}

// A null font asks for the replacement in the map's first entry, whatever its key. When nothing is
// found, name is left unchanged.
bool PelorinSystem::getOverrideFontName(FCString& name, const char* font) const {
    if (font == nullptr) {
        if (message_.fontOverride.empty()) return false;
        name = message_.fontOverride.begin()->second;
        return true;
    }
    const auto found = message_.fontOverride.find(FCString(font));
    if (found == message_.fontOverride.end()) return false;
    name = found->second;
    return true;
}

// Replaces one step only: with A to B and B to C in the map, A becomes B, not C.
bool PelorinSystem::fontNameOverride(FCString& face) const {
    FCString replacement;
    if (!getOverrideFontName(replacement, face.getText())) return false;
    face = replacement;
    return true;
}

// Negative ids never match, even if a loaded record carried one. out is written only on success.
bool PelorinSystem::findLfp(int id, LocalFontParam& out) const {
    if (id < 0) return false;
    const auto found = message_.localFontParams.find(id);
    if (found == message_.localFontParams.end()) return false;
    out = found->second;
    return true;
}

// A given path is used as it stands, even an empty one; only null selects the player's own file.
void PelorinSystem::userMessageFile(FCString& out, const char* path) {
    if (path != nullptr) {
        out = path;
        return;
    }
    out = "";
    getFolder(kFolderUserData, out, -1, -1);
    out.append(kUserMessageFile);
}

// Builds "count;record;record", where a record is the id, the message colours and the name
// colours. One entry with id 3 gives "1;3," and ten more numbers. loadLfp needs the count first,
// since it limits how many records are read.
FCString PelorinSystem::lfpText() const {
    FCString text;
    text.appendLong(static_cast<pf::LONG>(message_.localFontParams.size()));
    for (const auto& [id, param] : message_.localFontParams) {
        text.append(";");
        text.appendLong(param.id);
        appendColorSet(text, param.message);
        appendColorSet(text, param.name);
    }
    return text;
}

bool PelorinSystem::saveLfp(const char* path) {
    FCString file;
    userMessageFile(file, path);
    UxZpw table;
    // The file is read before it is written so that its other keys are carried over. The result is
    // not tested, so saving goes on even when there is nothing to load.
    table.load(file.getText());
    table.flags = 0;
    table.set(kLfpKey, lfpText().getText());
    for (const auto& area : message_.areas) {
        // Sections are numbered from 1 to kLfpColorSections inclusive, here as in
        // loadColorSection.
        for (int i = 1; i <= kLfpColorSections; ++i) {
            pf::ULONG color = 0;
            pf::ULONG edge = 0;
            area->getColorSection(i, color, edge);
            // Two values of ten characters, the comma and the end mark take 23 of the 32 bytes.
            char value[32];
            std::snprintf(value, sizeof value, "0x%08x,0x%08x", static_cast<unsigned>(color),
                          static_cast<unsigned>(edge));
            table.set(colorSectionKey(area->id(), i).getText(), value);
        }
    }
    return table.save(file.getText(), false);
}

bool PelorinSystem::loadLfp(const char* path) {
    FCString file;
    userMessageFile(file, path);
    // Cleared before the file is opened, so a failed load leaves no parameters rather than the old
    // ones.
    message_.localFontParams.clear();
    UxZpw table;
    table.flags = 0;
    if (!table.load(file.getText())) return false;
    table.flags = 0;
    FCString value;
    // A file without the key reads as "0", which counts as a successful load of no records.
    table.get(value, kLfpKey, "0", UxZpw::kNoIndex, false);
    // Semicolons in a row count as one; the count is only trusted as far
    // as records follow it.
    FCString record;
    if (value.token(record, ";") == FCString::kNoToken) return true;
    int left = record.toInt();
    // The count is tested first, so no record beyond it is taken from the text.
    while (left > 0 && value.token(record, ";") != FCString::kNoToken) {
        --left;
        FCString fields[11];
        // A short record is skipped but has already used up one of the count: "2;bad;" and a good
        // record stores one entry.
        if (record.split(fields, 11, ",", false, false, kFontOverrideBlanks) < 11) continue;
        LocalFontParam param;
        param.id = fields[0].toInt();
        param.setColors(LocalFontParam::kMessage, fields[1].toULong(), fields[2].toULong(), fields[3].toULong(),
                        fields[4].toInt(), fields[5].toInt());
        param.setColors(LocalFontParam::kName, fields[6].toULong(), fields[7].toULong(), fields[8].toULong(),
                        fields[9].toInt(), fields[10].toInt());
        // emplace does not overwrite, so of two records with the same id the first one stays.
        message_.localFontParams.emplace(param.id, param);
    }
    return true;
}

// The colours go into areas that already exist, so the areas must be set up first; with none, it
// returns false without reading the file.
bool PelorinSystem::loadColorSection(const char* path) {
    FCString file;
    userMessageFile(file, path);
    if (message_.areas.empty()) return false;
    UxZpw table;
    table.flags = 0;
    if (!table.load(file.getText())) return false;
    table.flags = 0;
    for (const auto& area : message_.areas) {
        for (int i = 1; i <= kLfpColorSections; ++i) {
            FCString value;
            // A section missing from the file keeps the colours it has.
            if (!table.get(value, colorSectionKey(area->id(), i).getText())) continue;
            FCString pair[2];
            splitParam(value, pair, 2, ",", false, kFontOverrideBlanks);
            area->setColorSection(i, pair[0].toULong(), pair[1].toULong());
        }
        // Comes after the section loop so that the area in use is prepared with its newly loaded
        // colours.
        if (area->id() == currentMessageAreaId())
            area->prepareColorSection(PelorinPrintManager::of(*this), 1, kLfpColorSections - 1);
    }
    return true;
}

// Changes the areas in memory only; the file follows at the next saveLfp. A section outside 1 to
// kLfpColorSections changes nothing.
void PelorinSystem::setColorSectionOfAll(int section, pf::ULONG colour, pf::ULONG edge) {
    if (section < 1 || section > kLfpColorSections) return;
    for (const auto& area : message_.areas) area->setColorSection(section, colour, edge);
}

// Writes the local parameters and colours first, then has the frame window save the map. The
// result speaks for the map alone.
bool PelorinSystem::saveFontOverride() {
    saveLfp(nullptr);
    return callTolmaq(kTolmaqSaveFontOverride, reinterpret_cast<pf::LPARAM>(&message_.fontOverride)) != 0;
}

// Restores the local parameters and the map, but not the colour sections, which loadColorSection
// reads separately. The result again speaks for the map alone.
bool PelorinSystem::loadFontOverride() {
    loadLfp(nullptr);
    return callTolmaq(kTolmaqLoadFontOverride, reinterpret_cast<pf::LPARAM>(&message_.fontOverride)) != 0;
}
