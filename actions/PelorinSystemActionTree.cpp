// The binding editor's tree of actions: the game's action list file, or the
// built-in tree, with the item of the binding's action selected.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "system/PelorinAction.h"
#include "system/PelorinShortcutParam.h"
#include "system/PelorinSystem.h"
#include "widgets/FCTreeViewControl.h"

namespace {

// The flags of setActionTree: the category of the item that runs nothing,
// and the recording category.
constexpr unsigned long kTreeNothingCategory = 0x1;
constexpr unsigned long kTreeRecordingCategory = 0x4;
// The shortcut flags that add the message font's and the posting entry.
constexpr std::uint32_t kTreePostingEntry = 0x1;
// Both bits are tested against getShortcutFlags() in treeBuiltIn, not against the flags argument
// of setActionTree.
constexpr std::uint32_t kTreeFontEntry = 0x2;
// The key of a variant's parameter text: id + variant × 1000.
constexpr int kTreeVariantStep = 1000;
// The fields of an item line: id, label, parameter text, variant, rest.
constexpr int kTreeLineFields = 5;
// The line marks: a comment, a category.
constexpr char kTreeComment = ';';
constexpr char kTreeCategory = '+';
// The full-width space of the code pages whose lines may be padded with it.
struct TreeWideSpace {
    pf::UINT codePage;
    unsigned char lead;
    unsigned char trail;
};
// For a code page without a row here, treeTrim removes blanks and TABs only.
constexpr TreeWideSpace kTreeWideSpaces[] = {{932, 0x81, 0x40}, {936, 0xA1, 0xA1}};

// An entry of the built-in tree. The id is not kept as item data: it becomes the number at the
// start of the item's text, which is how treeFirstOfId finds the item again.
struct TreeItem {
    int id;
    const char* label;
};

// The built-in tree's categories; the conditional items follow in code.
constexpr char kTreeNothingLabel[] = "\x89\xBD\x82\xE0\x82\xB5\x82\xC8\x82\xA2\x8C\x6E";
// The id -1 is shown in the text but is not searched for, since setActionTree looks up ids above 0
// only.
constexpr TreeItem kTreeNothingItems[] = {{-1, "\x89\xBD\x82\xE0\x82\xB5\x82\xC8\x82\xA2"}};
constexpr char kTreeSystemLabel[] = "\x83\x56\x83\x58\x83\x65\x83\x80\x89\xE6\x96\xCA";
constexpr TreeItem kTreeSystemItems[] = {
    {101, "\x83\x77\x83\x8B\x83\x76\x89\xE6\x96\xCA"}, {104, "\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F\x89\xE6\x96\xCA"}, {105, "\x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F\x89\xE6\x96\xCA"},
    {120, "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9"}, {121, "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB7\x82\xE9"}};
constexpr char kTreeSaveLabel[] = "\x83\x5A\x81\x5B\x83\x75\x83\x8D\x81\x5B\x83\x68";
constexpr TreeItem kTreeSaveItems[] = {
    {102, "\x83\x5A\x81\x5B\x83\x75\x89\xE6\x96\xCA"}, {103, "\x83\x8D\x81\x5B\x83\x68\x89\xE6\x96\xCA"}, {111, "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x5A\x81\x5B\x83\x75"}, {112, "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x8D\x81\x5B\x83\x68"},
    {179, "\x8D\xC5\x90\x56\x83\x66\x81\x5B\x83\x5E\x82\xCC\x83\x8D\x81\x5B\x83\x68"}, {190, "\x8D\x73\x92\x50\x88\xCA\x83\x8D\x81\x5B\x83\x68\x82\xCC\x8B\x96\x89\xC2"}, {191, "\x8D\x73\x92\x50\x88\xCA\x83\x8D\x81\x5B\x83\x68\x82\xCC\x8B\xD6\x8E\x7E"}};
constexpr char kTreeMessageLabel[] = "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x95\x5C\x8E\xA6";
constexpr TreeItem kTreeMessageItems[] = {
    {143, "ON<->OFF \x83\x49\x81\x5B\x83\x67\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57"}, {144, "ON<->OFF \x83\x58\x83\x4C\x83\x62\x83\x76"},
    {152, "ON<->OFF \x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x8F\x49\x92\x5B\x82\xCC\x89\xB9\x90\xBA\x92\xE2\x8E\x7E"}, {162, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x8F\xC1\x8B\x8E"},
    {259, "\x8C\xBB\x8D\xDD\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xCC\x89\xB9\x90\xBA\x8D\xC4\x90\xB6"}, {272, "\x83\x86\x81\x5B\x83\x55\x81\x5B\x82\xC9\x82\xE6\x82\xE9\x83\x74\x83\x48\x83\x93\x83\x67\x91\xAE\x90\xAB\x82\xCC\x90\xDD\x92\xE8"}};
constexpr char kTreeScreenLabel[] = "\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93/\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x90\xDD\x92\xE8";
constexpr TreeItem kTreeScreenItems[] = {
    {123, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x90\xDD\x92\xE8"}, {169, "\x83\x74\x83\x8B\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x95\x5C\x8E\xA6"}, {170, "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x95\x5C\x8E\xA6"},
    {142, "\x83\x74\x83\x8B\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93 <-> \x83\x45\x83\x42\x83\x93\x83\x68\x83\x45"}, {258, "\x83\x51\x81\x5B\x83\x80\x89\xE6\x96\xCA\x82\xCC\x8F\x63\x89\xA1\x94\xE4\x90\xDD\x92\xE8"}};
constexpr char kTreeSoundLabel[] = "\x89\xB9\x8A\xD6\x8C\x57";
constexpr TreeItem kTreeSoundItems[] = {
    {268, "ON<->OFF \x91\x53\x83\x7E\x83\x85\x81\x5B\x83\x67"}, {186, "\x89\xB9\x90\xBA\x81\x46\x97\xA7\x82\xBF\x88\xCA\x92\x75\x94\xBD\x89\x66\x82\xCC\x8B\x96\x89\xC2"}, {187, "\x89\xB9\x90\xBA\x81\x46\x97\xA7\x82\xBF\x88\xCA\x92\x75\x94\xBD\x89\x66\x82\xCC\x8B\xD6\x8E\x7E"},
    {324, "\x89\xB9\x8A\x79\x81\x46\x83\x7E\x83\x85\x81\x5B\x83\x67"}, {325, "\x8A\xC2\x8B\xAB\x89\xB9\x81\x46\x83\x7E\x83\x85\x81\x5B\x83\x67"}, {326, "\x8C\xF8\x89\xCA\x89\xB9\x81\x46\x83\x7E\x83\x85\x81\x5B\x83\x67"}};
constexpr char kTreePropertyLabel[] = "\x83\x76\x83\x8D\x83\x70\x83\x65\x83\x42\x8C\x6E";
// 130 to 137, "CTRL-" and the id - 130 before the rest.
constexpr int kTreePropertyFirst = 130;
// The digit in the label and the id advance together: index 3 gives the id 133 and a label
// starting with "CTRL-3".
constexpr int kTreePropertyCount = 8;
constexpr char kTreePropertyPrefix[] = "CTRL-";
constexpr char kTreePropertySuffix[] = " \x82\xCC\x83\x76\x83\x8D\x83\x70\x83\x65\x83\x42\x82\xF0\x8A\x4A\x82\xAD";
constexpr char kTreeOtherLabel[] = "\x82\xBB\x82\xCC\x91\xBC";
constexpr TreeItem kTreeOtherItems[] = {
    {154, "ON<->OFF \x83\x5F\x83\x43\x83\x41\x83\x8D\x83\x4F\x8E\xA9\x93\xAE\x83\x4A\x81\x5B\x83\x5C\x83\x8B\x88\xDA\x93\xAE"}, {148, "ON<->OFF \x8A\x67\x8F\x6B\x8E\x9E\x8F\xED\x8E\x9E\x8D\x82\x89\xE6\x8E\xBF\x89\xBB"},
    {146, "ON<->OFF \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F\x88\xEA\x97\x97\x95\x5C\x8E\xA6\x82\xC9" "AA\x93\x4B\x97\x70"}, {147, "ON<->OFF \x8A\xC8\x88\xD5\x83\x8D\x83\x4F\x97\x98\x97\x70"},
    {167, "\x96\xA2\x93\xC7\x83\x58\x83\x4C\x83\x62\x83\x76\x8E\x77\x92\xE8"}, {168, "\x8B\xAD\x90\xA7\x83\x58\x83\x4C\x83\x62\x83\x76\x8E\x77\x92\xE8"}, {274, "\x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67\x82\xCC\x92\xE8\x8B\x60"}};
constexpr TreeItem kTreeFontItem = {252, "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x74\x83\x48\x83\x93\x83\x67\x95\xCF\x8D\x58"};
constexpr TreeItem kTreePostingItem = {351, "\x93\x8A\x8D\x65"};
constexpr char kTreeRecordingLabel[] = "\x98\x5E\x89\xE6/\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x8C\x6E";
constexpr TreeItem kTreeRecordingItems[] = {{196, "\x98\x5E\x89\xE6\x8A\x4A\x8E\x6E"}, {197, "\x98\x5E\x89\xE6\x8F\x49\x97\xB9"}, {150, "\x98\x5E\x89\xE6\x82\xCC\x8A\x4A\x8E\x6E<->\x92\xE2\x8E\x7E"}};

// "id label".
std::string treeItemText(int id, const char* label) { return std::to_string(id) + " " + label; }

// The line without blanks, TABs and full-width spaces at either end; the
// end is found walking forward, so that a trail byte is never taken for
// the start of a space.
std::string treeTrim(const std::string& line, pf::UINT codePage) {
    // Stays null when the code page has no full-width space listed, and then no double-byte
    // character counts as blank.
    const TreeWideSpace* wide = nullptr;
    for (const TreeWideSpace& entry : kTreeWideSpaces)
        if (entry.codePage == codePage) wide = &entry;
    // npos means that no visible character has been met yet; it also marks a line of blanks alone
    // at the return.
    std::size_t start = std::string::npos;
    std::size_t end = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto byte = static_cast<unsigned char>(line[i]);
        std::size_t width = 1;
        bool blank = byte == ' ' || byte == '\t';
        // A lead byte counts as half of a pair only when another byte follows. A lone one at the
        // end of the line is taken as a single visible byte, so the walk does not pass the end.
        if (i + 1 < line.size() && pf::IsDBCSLeadByteEx(codePage, byte)) {
            width = 2;
            blank = wide != nullptr && byte == wide->lead && static_cast<unsigned char>(line[i + 1]) == wide->trail;
        }
        // The first visible character fixes the start, and each later one moves the end past
        // itself. Blanks inside the text are therefore kept, while those after the last visible
        // character fall outside. For "  a b " the start is 2 and the end 5, which gives "a b".
        if (!blank) {
            if (start == std::string::npos) start = i;
            end = i + width;
        }
        i += width;
    }
    return start == std::string::npos ? std::string() : line.substr(start, end - start);
}

// The TAB-separated fields of an item line, TABs before a field skipped,
// the last taking the rest.
std::vector<std::string> treeFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Runs of TABs count as one separator, so an empty field cannot be written in the middle of a
    // line: with two TABs after the label, the next text still becomes field 2, the parameter
    // text.
    while (fields.size() < kTreeLineFields) {
        while (at < line.size() && line[at] == '\t') ++at;
        if (at >= line.size()) break;
        // With four fields taken, the fifth runs to the end of the line, including any TABs in it.
        std::size_t end = fields.size() + 1 == kTreeLineFields ? line.size() : line.find('\t', at);
        if (end == std::string::npos) end = line.size();
        fields.push_back(line.substr(at, end - at));
        // This leaves the position on the TAB, which the skip at the top of the next round passes
        // over.
        at = end;
    }
    // Pads short lines with empty strings, so the caller can read any of the five fields without
    // checking the count.
    fields.resize(kTreeLineFields);
    return fields;
}

// The whole file; the open's failure travels on.
std::string treeReadFile(const char* path) {
    FCFile file;
    file.openRead(path);
    std::string text;
    char buffer[4096];
    for (;;) {
        // The count read is used instead of a terminator, so zero bytes in the file are kept. A
        // count of 0 ends the loop.
        const pf::DWORD got = file.read(buffer, sizeof buffer);
        if (got == 0) break;
        text.append(buffer, got);
    }
    return text;
}

// Builds the tree from the file's lines; the chosen item, or null.
pf::HTREEITEM treeFromFile(FCTreeViewControl& tree, const PelorinShortcutParam& binding, int current,
                           const char* path, std::map<int, FCString>& params) {
    const std::string text = treeReadFile(path);
    const pf::UINT codePage = FCString::getCodePage();
    pf::HTREEITEM category = nullptr;
    pf::HTREEITEM chosen = nullptr;
    std::size_t at = 0;
    while (at < text.size()) {
        // CR and LF each end a line. A CR LF pair therefore yields an extra empty line between
        // them, which the empty test below drops.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = treeTrim(text.substr(at, end - at), codePage);
        // Steps over the line break. After a last line without one, this lies past the end of the
        // text and ends the loop.
        at = end + 1;
        if (line.empty() || line[0] == kTreeComment) continue;
        if (line[0] == kTreeCategory) {
            // The text after the mark becomes a top-level item, and the item lines that follow go
            // under it until the next category.
            category = tree.insertItem(line.c_str() + 1, pf::TVI_ROOT, pf::TVI_LAST, true);
            continue;
        }
        const std::vector<std::string> fields = treeFields(line);
        // The id is read from the first field as a number and written back by treeItemText, so the
        // item's text carries the converted number rather than the field as typed.
        const int id = FCString(fields[0].c_str()).toInt();
        const std::string& paramText = fields[2];
        // Lines before the first category stand at the top level.
        const pf::HTREEITEM item = tree.insertItem(treeItemText(id, fields[1].c_str()).c_str(),
                                               category != nullptr ? category : pf::TVI_ROOT, pf::TVI_LAST, false);
        // Without parameter text the item carries its plain id and gets no entry in params. It is
        // not compared with the binding either, so it can be selected only through the search by
        // id in setActionTree.
        if (paramText.empty()) {
            tree.setItemData(item, id);
            continue;
        }
        const std::string& variantText = fields[3];
        // A fourth field that starts with ";" is a remark, not a number, and counts as variant 0
        // like a missing one.
        const int variant = variantText.empty() || variantText[0] == kTreeComment
                                ? 0
                                : FCString(variantText.c_str()).toInt();
        // Lets several items share an action but keep separate parameter texts: id 123 with
        // variant 2 gives 2123, with variant 0 plain 123. Ids from 0 to 999 with variants from 0
        // up keep the keys apart. If a key comes twice, both items carry it and the later text
        // replaces the earlier one in params.
        const int key = id + kTreeVariantStep * variant;
        tree.setItemData(item, key);
        params[key] = paramText.c_str();
        // Only lines with the binding's id are parsed, and the first full match is kept. The
        // action is rebuilt from the comma-separated parameter text and compared as a whole,
        // because variants of one id differ in their parameters alone.
        if (chosen == nullptr && current >= 0 && id == current) {
            PelorinAction action;
            action.setFromString(id, paramText.c_str(), ",");
            if (action == binding.action()) chosen = item;
        }
    }
    return chosen;
}

pf::HTREEITEM treeCategory(FCTreeViewControl& tree, const char* label) {
    return tree.insertItem(label, pf::TVI_ROOT, pf::TVI_LAST, true);
}

// Built-in items have no parameter text, so their data is 0 instead of a key into params.
void treeAdd(FCTreeViewControl& tree, pf::HTREEITEM category, const TreeItem& item) {
    const pf::HTREEITEM added = tree.insertItem(treeItemText(item.id, item.label).c_str(), category, pf::TVI_LAST, false);
    tree.setItemData(added, 0);
}

// The array's length is deduced from the argument, so a table can grow without a count to keep in
// step. The category is returned for callers that append further items to it.
template <std::size_t N>
pf::HTREEITEM treeGroup(FCTreeViewControl& tree, const char* label, const TreeItem (&items)[N]) {
    const pf::HTREEITEM category = treeCategory(tree, label);
    for (const TreeItem& item : items) treeAdd(tree, category, item);
    return category;
}

// Fills the tree in display order. The first and last categories depend on the caller's flags, and
// two entries at the end of the "other" category depend on the shortcut flags; the rest are always
// added. params is not involved here.
void treeBuiltIn(FCTreeViewControl& tree, unsigned long flags, std::uint32_t shortcutFlags) {
    if ((flags & kTreeNothingCategory) != 0) treeGroup(tree, kTreeNothingLabel, kTreeNothingItems);
    treeGroup(tree, kTreeSystemLabel, kTreeSystemItems);
    treeGroup(tree, kTreeSaveLabel, kTreeSaveItems);
    treeGroup(tree, kTreeMessageLabel, kTreeMessageItems);
    treeGroup(tree, kTreeScreenLabel, kTreeScreenItems);
    treeGroup(tree, kTreeSoundLabel, kTreeSoundItems);
    const pf::HTREEITEM properties = treeCategory(tree, kTreePropertyLabel);
    for (int i = 0; i < kTreePropertyCount; ++i) {
        // The TreeItem below only borrows this string's characters, so the string has to live
        // until treeAdd has built the item's text from them.
        const std::string label = kTreePropertyPrefix + std::to_string(i) + kTreePropertySuffix;
        treeAdd(tree, properties, {kTreePropertyFirst + i, label.c_str()});
    }
    // The handle is kept because the conditional entries are appended to this same category.
    const pf::HTREEITEM other = treeGroup(tree, kTreeOtherLabel, kTreeOtherItems);
    if ((shortcutFlags & kTreeFontEntry) != 0) treeAdd(tree, other, kTreeFontItem);
    if ((shortcutFlags & kTreePostingEntry) != 0) treeAdd(tree, other, kTreePostingItem);
    if ((flags & kTreeRecordingCategory) != 0) treeGroup(tree, kTreeRecordingLabel, kTreeRecordingItems);
}

// The first child, under the top-level items with children in order, whose
// text reads as the id.
pf::HTREEITEM treeFirstOfId(FCTreeViewControl& tree, int id) {
    // Only children are examined: a top-level item is not matched itself, so an item line standing
    // before the first category of a list file is not found here. When an id occurs more than
    // once, the first category holding it wins.
    for (pf::HTREEITEM top = tree.getRoot(); top != nullptr; top = tree.getNextSibling(top)) {
        if (!tree.hasChildren(top)) continue;
        if (const pf::HTREEITEM found = tree.findChildByNumber(id, top)) return found;
    }
    return nullptr;
}

}  // namespace

// Rebuilds the tree and selects the item of the binding's action. With a file, an exact match of
// id and parameters is preferred, and the first item with the right id is the fallback; the
// built-in tree has only the id search. A false result means that nothing was selected, while the
// tree is filled all the same. params receives entries from a list file only and is not emptied
// first, so earlier entries stay unless their key comes again.
bool PelorinSystem::setActionTree(FCTreeViewControl& tree, PelorinShortcutParam& binding, unsigned long flags,
                                  const char* file, std::map<int, FCString>& params) {
    tree.deleteAll();
    // An invalid binding becomes -1, which switches off both the comparison in treeFromFile and
    // the search by id.
    const int current = binding.isValid() ? binding.getAction() : -1;
    pf::HTREEITEM chosen = nullptr;
    if (file != nullptr)
        chosen = treeFromFile(tree, binding, current, file, params);
    else
        treeBuiltIn(tree, flags, getShortcutFlags());
    // The search starts at 1, whereas the comparison in treeFromFile also accepts the id 0. A
    // binding of action 0 is thus selected only when its parameters match a line of the file.
    if (chosen == nullptr && current > 0) chosen = treeFirstOfId(tree, current);
    if (chosen == nullptr) return false;
    tree.selectItem(chosen);
    return true;
}
