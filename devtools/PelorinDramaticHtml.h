// PelorinDramaticHtml: the page writer of the dramatic HTML recording. One
// page a scene, "<base><scene>\<scene>.html", with its images in
// "<base><scene>\img\": a message block per message (voice id, speaker,
// text), a picture block per snapshot, which holds the messages that
// follow it, and a link at each change of scenario. Every name and text
// is HTML-escaped, so that nothing a script prints becomes markup; a scene
// whose name is not a plain file name gets no files.
#pragma once

#include <string>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class PelorinDramaticHtml : public SystemServices::DramaticHtml {
public:
    // The style sheet the pages link, one folder above them.
    static constexpr char kStyleSheet[] = "../Vantrel.css";
    static constexpr char kImageExtension[] = "jpg";

    // baseFolder: a full path ending with a separator.
    explicit PelorinDramaticHtml(const char* baseFolder);

    void enterHtml(const char* title) override;
    bool getImageFilename(FCString& out, const char* extension, int kind) override;
    void htmlCgBlock() override;
    void htmlCmdChange(const char* scenario) override;
    void htmlCmdMessage(int voiceId, const char* name, const char* message) override;
    void leaveHtml() override;
    bool writeHtml() override;

    const std::string& pageText() const { return page_; }
    int imageCounter() const { return counter_; }
    // & < > " and ' as character references.
    static std::string escape(const char* text);

private:
    // The page's name is a plain file name (ContainedFolder's rule).
    bool hasPageFolder() const;
    void closeCgBlock();

    std::string base_;
    std::string name_;
    std::string page_;
    int counter_ = 0;
    bool cgOpen_ = false;
    bool open_ = false;
};
