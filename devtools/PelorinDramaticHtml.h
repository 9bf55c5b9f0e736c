// PelorinDramaticHtml: the play transcript. One page a scene,
// "<folder><scene>\<scene>.html", with its screenshots in
// "<folder><scene>\img\": a message block per message (voice number,
// speaker, text), a picture block per screenshot, which holds the messages
// that follow it, and a link at each scene change; the pages share the
// style sheet "Vantrel.css" of the folder. Every name and text is
// HTML-escaped, so that nothing a script prints becomes markup, and a scene
// whose name is not a plain file name gets no files. The pages and the
// style sheet are written in the active code page and name it.
#pragma once

#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class PelorinDramaticHtml : public SystemServices::DramaticHtml {
public:
    // The style sheet, in the folder and as the pages link it.
    static constexpr char kStyleSheetFile[] = "Vantrel.css";
    static constexpr char kStyleSheet[] = "../Vantrel.css";
    static constexpr char kImageExtension[] = "jpg";
    // The room the page is given at its start.
    static constexpr std::size_t kPageReserve = 65536;
    // The style sheet's colours (0xRRGGBB).
    static constexpr unsigned kTextColour = 0x202020;
    static constexpr unsigned kBackgroundColour = 0xB0E0C0;
    static constexpr unsigned kLinkColour = 0x0040F0;
    static constexpr unsigned kHoverColour = 0xC040F0;
    static constexpr unsigned kVoiceColour = 0xC04040;
    static constexpr unsigned kFrameColour = 0x4040C0;

    PelorinDramaticHtml() = default;
    // The page is the writer's own: a copy has its own page.
    PelorinDramaticHtml(const PelorinDramaticHtml& other);
    PelorinDramaticHtml& operator=(const PelorinDramaticHtml& other);
    ~PelorinDramaticHtml() override = default;

    bool create(const char* folder) override;
    bool writeCss() override;
    void enterHtml(const char* scene) override;
    bool getImageFilename(FCString& out, const char* extension, int kind) override;
    void htmlCgBlock() override;
    void leaveCgBlock();
    void htmlCmdChange(const char* scene) override;
    void htmlCmdMessage(int voiceId, const char* speaker, const char* text) override;
    void leaveHtml() override;
    bool writeHtml() override;
    // The page dropped.
    void destroyHtml();

    const std::string& folder() const { return folder_; }
    // The page being built (empty without one).
    std::string pageText() const { return html_ != nullptr ? *html_ : std::string(); }
    int imageCounter() const { return static_cast<int>(pictureCount_); }
    // & < > and " as character references.
    static std::string escape(const char* text);
    // The style sheet's text.
    static std::string cssText();
    // The names of the active code page: in a page's charset line and in
    // the style sheet's.
    static const char* pageCharset();
    static const char* cssCharset();

private:
    // The scene's name is a plain file name (ContainedFolder's rule).
    bool hasPageFolder() const;
    // A file of the folder replaced by the text; false when it cannot be.
    static bool writeFile(const std::string& path, const std::string& text);

    std::string folder_;
    std::string scene_;
    std::unique_ptr<std::string> html_;
    bool inPictureBlock_ = false;
    unsigned pictureCount_ = 0;
};
