/*
 * Builds one scene's transcript page as a string in memory and saves it, with a style sheet shared
 * by the scenes, under a common folder. create() sets that folder and enterHtml() starts a page;
 * the block writers then append to the string, leaveHtml() adds the closing tags and writeHtml()
 * saves the result. Without a page the block writers do nothing, so enterHtml() has to come first.
 * The picture counter links the file names given out by getImageFilename() to the image links
 * written by htmlCgBlock().
 */
#include "devtools/PelorinDramaticHtml.h"

#include <cstdio>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FileReplacement.h"
#include "platform/files/ContainedFolder.h"
#include "platform/kernel/Types.h"
#include "platform/text/CodePage.h"

namespace {

// The names of a code page in a page's charset line and in the style
// sheet's; the first row is also taken for a code page not listed.
struct DramaticCharset {
    pf::UINT codePage;
    const char* page;
    const char* css;
};
constexpr DramaticCharset kDramaticCharsets[] = {
    {pf::CP_JAPANESE, "Shift_JIS", "shift-jis"},
    {pf::CP_CHINESE_SIMPLIFIED, "GB2312", "gb2312"},
    {pf::CP_WESTERN, "windows-1252", "windows-1252"},
    {pf::CP_UTF8, "UTF-8", "utf-8"},
};

// Asks for the active code page at each call. dramaticText converts to that same code page, so for
// a listed one the declared charset agrees with the bytes of the fixed texts.
const DramaticCharset& dramaticCharset() {
    const pf::UINT active = pf::GetACP();
    for (const DramaticCharset& charset : kDramaticCharsets)
        if (charset.codePage == active) return charset;
    return kDramaticCharsets[0];
}

// A fixed text of the transcript (UTF-8 here) in the active code page.
std::string dramaticText(const char* utf8) { return pf::fromUtf8(pf::CP_ACP, utf8).value_or(utf8); }

// A number in five digits with leading zeros.
std::string dramaticNumber(unsigned number) {
    char digits[16];
    // Five is the least width, not a limit: 7 gives "00007" and 123456 keeps its six digits.
    std::snprintf(digits, sizeof digits, "%05u", number);
    return digits;
}

// A colour as six lower-case hexadecimal digits.
std::string dramaticColour(unsigned colour) {
    char digits[16];
    // The mask drops bits above the 24 colour bits, and the padding keeps leading zeros: 0x0040F0
    // gives "0040f0", where "40f0" would not be the same CSS colour.
    std::snprintf(digits, sizeof digits, "%06x", colour & 0xFFFFFFu);
    return digits;
}

}  // namespace

// A null page stays null in the copy, because null is how the other methods know that no page is
// open. The block flag and the counter go along so that the copy can carry on the same markup.
PelorinDramaticHtml::PelorinDramaticHtml(const PelorinDramaticHtml& other)
    : folder_(other.folder_),
      scene_(other.scene_),
      html_(other.html_ != nullptr ? std::make_unique<std::string>(*other.html_) : nullptr),
      inPictureBlock_(other.inPictureBlock_),
      pictureCount_(other.pictureCount_) {}

PelorinDramaticHtml& PelorinDramaticHtml::operator=(const PelorinDramaticHtml& other) {
    if (this == &other) return *this;
    folder_ = other.folder_;
    scene_ = other.scene_;
    html_ = other.html_ != nullptr ? std::make_unique<std::string>(*other.html_) : nullptr;
    inPictureBlock_ = other.inPictureBlock_;
    pictureCount_ = other.pictureCount_;
    return *this;
}

const char* PelorinDramaticHtml::pageCharset() { return dramaticCharset().page; }

const char* PelorinDramaticHtml::cssCharset() { return dramaticCharset().css; }

// Works byte by byte, with null read as an empty text: a<b becomes a&lt;b. The four characters lie
// below 0x40, where Shift_JIS and GBK have no trail bytes, so a double-byte character is not
// split.
std::string PelorinDramaticHtml::escape(const char* text) {
    std::string out;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
    return out;
}

// getImageFilename and writeHtml ask this before they join the scene's name to a path. A scene
// that fails can still have its page built in memory.
bool PelorinDramaticHtml::hasPageFolder() const { return platform::ContainedFolder::isValidComponent(scene_); }

bool PelorinDramaticHtml::create(const char* folder) {
    std::string path = folder != nullptr ? folder : "";
    // The closing backslash lets the other methods join names by plain concatenation.
    if (path.empty() || path.back() != '\\') path += '\\';
    // The player's alone, as the rest of the user data.
    if (!FCFileUty::createFolder(path.c_str(), true)) return false;
    // Set only once the folder could be made, so a failed call keeps the earlier folder. writeCss
    // reads an empty one as no folder yet.
    folder_ = path;
    return true;
}

// The classes blk, blkCg, blkMessage, m, vid and cname are the ones the block writers put into the
// page, so a rename has to be made in both places.
std::string PelorinDramaticHtml::cssText() {
    std::string css = "@charset  \"";
    css += cssCharset();
    css += "\";\n/*\n";
    css += dramaticText(
        "    文字色・背景色の変更は、bodyで設定。\n"
        "      color:#2020202\n"
        "      background-color:#B0E0C0\n"
        "    リンク色は、aのcolorで設定\n"
        "      color:#0040F0\n"
        "      hover color:#C040F0\n"
        "    音声IDの色は、vid で設定\n"
        "    メッセージ枠の色は m で設定。\n");
    css += "*/\n";
    css += "body { align:center; margin:0px; padding:0px; color:#" + dramaticColour(kTextColour) +
           "; background-color:#" + dramaticColour(kBackgroundColour) + "; }";
    css += "\na       { text-decoration:none; color:#" + dramaticColour(kLinkColour) + "; border-bottom:1px dotted; }";
    css += "\na:hover { text-decoration:none; color:#" + dramaticColour(kHoverColour) + "; }";
    css += "\n.blk        { margin:4px 0px; padding:0px 4px; }";
    css += "\n.blkCg      { float:left; margin:0px; padding:0px; border:0px; }";
    css += "\n.blkMessage { float:left; margin:0px 0px 0px 4px; padding:0px; }";
    css += "\n.m          { margin:0px 0px 4px 0px; padding:4px; width:34em; word-wrap:break-word; text-align:left; "
           "border:1px dotted #" +
           dramaticColour(kFrameColour) + "; }";
    css += "\n.change     { margin:0px 0px 4px 0px; padding:4px; text-align:left; border:0px; }";
    css += "\n.vid        { float:left; margin:0px 0px 4px 0px; padding:0px; font-weight:bold; color:#" +
           dramaticColour(kVoiceColour) + "; }";
    css += "\n.cname      { float:left; margin:0px 0px 4px 4px; padding:0px; }";
    css += "\n";
    // The picture and its messages both float, which would leave the surrounding block without
    // their height; this rule makes it enclose them, so the next block starts below.
    css += "\n.clearfix:after { content:''; display:table; clear:both; }";
    css += "\n";
    return css;
}

bool PelorinDramaticHtml::writeCss() {
    if (folder_.empty()) return false;
    return writeFile(folder_ + kStyleSheetFile, cssText());
}

// A null scene leaves the current page as it is. Any other call discards the page being built,
// saved or not, and reuses its string.
void PelorinDramaticHtml::enterHtml(const char* scene) {
    if (scene == nullptr) return;
    scene_ = scene;
    if (html_ == nullptr) html_ = std::make_unique<std::string>();
    html_->clear();
    html_->reserve(kPageReserve);
    inPictureBlock_ = false;
    // Numbering restarts with each page, as the pictures go into the scene's own folder.
    pictureCount_ = 0;
    std::string& page = *html_;
    page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n"
           "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja\" lang=\"ja\">\n"
           "<head>\n<meta http-equiv=\"content-type\" content=\"text/html; charset=";
    page += pageCharset();
    page += "\" />\n<meta http-equiv=\"X-UA-Compatible\" content=\"IE=8\">\n<title>";
    page += escape(scene);
    page += "</title>\n<link rel=\"stylesheet\" href=\"";
    page += kStyleSheet;
    page += "\" type=\"text/css\" media=\"all\" />\n</head>\n<body>\n";
}

// Appends to out, which keeps what it already holds. With folder C:\log\, scene s01 and counter 3,
// kind 0 adds C:\log\s01\img\00003.jpg, kind 1 adds 00003.jpg and kind 2 adds C:\log\s01\img\.
// Another kind returns false and adds nothing. The counter does not move here, so ask before
// htmlCgBlock, which advances it.
bool PelorinDramaticHtml::getImageFilename(FCString& out, const char* extension, int kind) {
    if (html_ == nullptr || !hasPageFolder()) return false;
    // The pictures live in the scene's "img" folder, where the page's
    // picture blocks look for them.
    const std::string file = dramaticNumber(pictureCount_) + "." + (extension != nullptr ? extension : kImageExtension);
    const std::string folder = folder_ + scene_ + "\\img\\";
    if (kind == 0)
        out.append((folder + file).c_str());
    else if (kind == 1)
        out.append(file.c_str());
    else if (kind == 2)
        out.append(folder.c_str());
    else
        return false;
    return true;
}

// Closes the message column and the outer block; the picture's own div was closed when the block
// was opened. The flag makes a second call harmless.
void PelorinDramaticHtml::leaveCgBlock() {
    if (!inPictureBlock_ || html_ == nullptr) return;
    *html_ += "</div></div>\n";
    inPictureBlock_ = false;
}

void PelorinDramaticHtml::htmlCgBlock() {
    if (html_ == nullptr) return;
    // An open block has to end first, or the new one would be nested in its message column.
    leaveCgBlock();
    *html_ += "<div class=\"clearfix blk\"><div class=\"blkCg\"><img src=\"img/" + dramaticNumber(pictureCount_) +
              ".jpg\" /></div><div class=\"blkMessage\">\n";
    // Advanced after the link is written, so the link carries the number getImageFilename gave out
    // just before.
    pictureCount_ += 1;
    inPictureBlock_ = true;
}

// Scene folders lie side by side, so the link climbs one level: s02 gives ..\s02\s02.html.
void PelorinDramaticHtml::htmlCmdChange(const char* scene) {
    if (html_ == nullptr) return;
    const std::string name = escape(scene);
    *html_ += "<div style=\"margin:8px;\">" + dramaticText("シーン移動: ") + "<a href=\"..\\" + name + "\\" + name +
              ".html\">" + name + "</a></div>\n";
}

// The message lands inside the picture block if one is open, otherwise directly in the body. A
// null speaker or text leaves an empty HTML comment in its place.
void PelorinDramaticHtml::htmlCmdMessage(int voiceId, const char* speaker, const char* text) {
    if (html_ == nullptr) return;
    std::string& page = *html_;
    page += "<div class=\"m\">\n<div class=\"vid\">";
    page += dramaticNumber(static_cast<unsigned>(voiceId));
    page += "</div><div class=\"cname\">";
    page += speaker != nullptr ? escape(speaker) : "<!-- -->";
    // Ends the floating voice number and name, so that the text starts below them.
    page += "</div><div style=\"clear:both\"><!-- --></div>\n";
    page += text != nullptr ? escape(text) : "<!-- -->";
    page += "</div>\n";
}

// The open block is closed before the body. Call it once, after the last block: each call appends
// the closing tags again.
void PelorinDramaticHtml::leaveHtml() {
    if (html_ == nullptr) return;
    leaveCgBlock();
    *html_ += "\n</body>\n</html>\n";
}

// Saves the page as it stands and keeps it in memory, so leaveHtml has to run before it. The
// scene's folder is made here, not in enterHtml.
bool PelorinDramaticHtml::writeHtml() {
    if (html_ == nullptr || scene_.empty() || !hasPageFolder()) return false;
    const std::string folder = folder_ + scene_;
    if (!FCFileUty::createFolder(folder.c_str())) return false;
    return writeFile(folder + "\\" + scene_ + ".html", *html_);
}

// Folder, scene and counter stay; the next enterHtml resets the latter two.
void PelorinDramaticHtml::destroyHtml() {
    html_.reset();
    inPictureBlock_ = false;
}

bool PelorinDramaticHtml::writeFile(const std::string& path, const std::string& text) {
    try {
        FileReplacement file(path.c_str());
        const auto length = static_cast<pf::DWORD>(text.size());
        // A short write returns before commit, so a partial text is not committed.
        if (file.file().write(text.data(), length) != length) return false;
        file.commit();
    } catch (const CannotWriteException&) {
        return false;
    }
    return true;
}
