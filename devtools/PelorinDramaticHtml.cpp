#include "devtools/PelorinDramaticHtml.h"

#include <cstdio>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FileReplacement.h"
#include "platform/files/ContainedFolder.h"

namespace {

// The image counter's digits in a name.
std::string dramaticImageNumber(int counter) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", counter);
    return digits;
}

}  // namespace

PelorinDramaticHtml::PelorinDramaticHtml(const char* baseFolder) : base_(baseFolder != nullptr ? baseFolder : "") {}

std::string PelorinDramaticHtml::escape(const char* text) {
    std::string out;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += *p;
        }
    }
    return out;
}

bool PelorinDramaticHtml::hasPageFolder() const {
    return platform::ContainedFolder::isValidComponent(name_);
}

void PelorinDramaticHtml::enterHtml(const char* title) {
    name_ = title != nullptr ? title : "";
    counter_ = 0;
    cgOpen_ = false;
    open_ = true;
    page_ = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n<title>";
    page_ += escape(name_.c_str());
    page_ += "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"";
    page_ += kStyleSheet;
    page_ += "\">\n</head>\n<body>\n";
}

bool PelorinDramaticHtml::getImageFilename(FCString& out, const char* extension, int kind) {
    if (!hasPageFolder()) return false;
    const std::string file = dramaticImageNumber(counter_) + "." + (extension != nullptr ? extension : kImageExtension);
    const std::string folder = base_ + name_ + "\\img\\";
    if (kind == 0)
        out = (folder + file).c_str();
    else if (kind == 1)
        out = file.c_str();
    else if (kind == 2)
        out = folder.c_str();
    else
        return false;
    return true;
}

void PelorinDramaticHtml::closeCgBlock() {
    if (!cgOpen_) return;
    page_ += "</div>\n";
    cgOpen_ = false;
}

void PelorinDramaticHtml::htmlCgBlock() {
    if (!open_) return;
    closeCgBlock();
    page_ += "<div class=\"cg\"><img src=\"img/" + dramaticImageNumber(counter_) + "." + kImageExtension + "\">\n";
    cgOpen_ = true;
    counter_ += 1;
}

void PelorinDramaticHtml::htmlCmdChange(const char* scenario) {
    if (!open_) return;
    const std::string name = escape(scenario);
    page_ += "<div class=\"change\"><a href=\"../" + name + "/" + name + ".html\">" + name + "</a></div>\n";
}

void PelorinDramaticHtml::htmlCmdMessage(int voiceId, const char* name, const char* message) {
    if (!open_) return;
    char voice[16];
    std::snprintf(voice, sizeof voice, "%05d", voiceId);
    page_ += "<div class=\"message\"><span class=\"voice\">";
    page_ += voice;
    page_ += "</span><span class=\"name\">";
    page_ += name != nullptr ? escape(name) : "<!-- -->";
    page_ += "</span><span class=\"text\">";
    page_ += message != nullptr ? escape(message) : "<!-- -->";
    page_ += "</span></div>\n";
}

void PelorinDramaticHtml::leaveHtml() {
    if (!open_) return;
    closeCgBlock();
    page_ += "</body>\n</html>\n";
    open_ = false;
}

bool PelorinDramaticHtml::writeHtml() {
    if (page_.empty() || !hasPageFolder()) return false;
    const std::string folder = base_ + name_;
    if (!FCFileUty::isFolder(folder.c_str()) && !FCFileUty::createFolder(folder.c_str(), true)) return false;
    try {
        FileReplacement file((folder + "\\" + name_ + ".html").c_str());
        const auto length = static_cast<pf::DWORD>(page_.size());
        if (file.file().write(page_.data(), length) != length) return false;
        file.commit();
    } catch (const CannotWriteException&) {
        return false;
    }
    return true;
}
