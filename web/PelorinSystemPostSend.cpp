// Posting the composed text: the login, the answer's checks, the screenshot
// file's checks, the request, the error dialog, and the new post's
// thumbnail. Also the screenshot file itself.
#include <memory>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/FileOps.h"
#include "surface/FCVSurface24.h"
#include "surface/UxPNG.h"
#include "system/PelorinSystem.h"
#include "system/SocialErrorItem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/WebSocialClient.h"

namespace {

constexpr char kPostScreenshotFile[] = "posts\\ss.png";

// The size of a file; -1 when it is not there.
long long postFileSize(const char* path) {
    if (!FCFileUty::isFile(path)) return -1;
    FCFile file;
    file.openRead(path, false);
    const long long size = file.getSize64();
    file.close();
    return size;
}

// The request of an error shown to the player: its path alone, so that no
// query, token or signature reaches a dialog.
void postRequestPathOnly(SocialErrorItem& error) {
    std::string request = error.getRequest().getText();
    // Cuts at the first ? or #, so /a/b.json?x=1#y becomes /a/b.json. A request with neither is
    // kept whole.
    const std::size_t cut = request.find_first_of("?#");
    if (cut != std::string::npos) request.resize(cut);
    error.setRequest(request.c_str());
}

}  // namespace

// Each check runs only while code is 0, so the first failure decides the result and updateStatus
// is not reached after one. A missing state returns kPostNoLogin without a dialog.
int PelorinSystem::sendPost(const PostBlockItem* answered, const FCString& screenshotPath) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    // Declared before the state test so that the temporary thumbnail is deleted on every way out.
    // After a post whose reply could be read, the rename to the post's id has already happened by
    // then.
    struct TemporaryGuard {
        PelorinSystem& system;
        ~TemporaryGuard() { system.deleteTmpPostThumbnail(); }
    } temporary{*this};
    if (state == nullptr) return kPostNoLogin;
    int code = 0;
    SocialErrorItem error;
    {
        // The inner block makes the delayed notice end, and the client go, before an error dialog
        // opens.
        struct NoticeGuard {
            PelorinSystem& system;
            ~NoticeGuard() { system.leaveDelayNotify(false); }
        } notice{*this};
        enterDelayNotify(kPostNoticeLayer, kPostNoticeDelay);
        const std::unique_ptr<SystemServices::SocialClient> client =
            SystemServices::makeSocialClient(scenarioPtr()->getSignature().name().getText());
        auto* web = dynamic_cast<WebSocialClient*>(client.get());
        if (web == nullptr || !createSocialClient(client.get(), true)) code = kPostNoLogin;
        pf::INT64 inReplyTo = 0;
        if (code == 0 && answered != nullptr) {
            // An empty screen name skips the comparison, and the post is answered by its id. The
            // names are compared exactly, case included.
            if (answered->screenName.getLength() > 0 &&
                std::string(answered->screenName.getText()) == getSocialUserName().getText()) {
                code = kPostOwnPost;
            } else {
                inReplyTo = answered->id;
            }
        }
        if (code == 0 && !screenshotPath.isEmpty()) {
            const long long size = postFileSize(screenshotPath.getText());
            // A limit of 0 means the service's limits are not known: no limit.
            const long long limit = UxSocialClient::photoSizeLimit;
            // A size equal to the limit is already too large: with a limit of 1000, 999 bytes pass
            // and 1000 do not. An empty file has size 0 and passes, as only a negative size means
            // missing.
            if (size < 0) {
                code = kPostNoScreenshot;
            } else if (limit > 0 && size >= limit) {
                code = kPostScreenshotTooLarge;
            }
        }
        if (code == 0) {
            code = web->client().updateStatus(state->pendingText, inReplyTo, &error,
                                              screenshotPath.isEmpty() ? nullptr : screenshotPath.getText());
        }
        if (code == 0) {
            UxSocialClient::PostItem posted;
            if (web->client().readStatus(posted)) renameTmpPostThumbnail(posted.id);
            // Makes the next getPost go for a fetch whatever the list's age, as the lists held are
            // not given the new post here. This happens even when the reply's status could not be
            // read.
            setGetForceTL(true);
        }
    }
    // For an empty reply the dialog is given kUnreadableReply, while the caller still gets
    // kEmptyReply.
    if (code == SocialErrorItem::kEmptyReply) {
        dlgErrorFromId(kPostErrorTemplate, SocialErrorItem::kUnreadableReply, nullptr, nullptr);
    } else if (code != 0) {
        postRequestPathOnly(error);
        FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
        dlgErrorFromId(kPostErrorTemplate, code, viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &error);
    }
    return code;
}

void PelorinSystem::createPostSS(FCString& path, FCVSurface24& snapshot) {
    // The path is the sign of success: cleared first and filled only once the file is written. An
    // empty path makes sendPost post without a picture.
    path.clear();
    const PelorinSocialState* state = PelorinSocialState::of(*this);
    if (snapshot.getWidth() <= 0 || snapshot.getHeight() <= 0) return;
    int width = state != nullptr ? state->snapshotWidth : 0;
    int height = state != nullptr ? state->snapshotHeight : 0;
    // Both stored sizes must be positive or both are replaced: a stored 640 by 0 gives the
    // snapshot's own width and height.
    if (width <= 0 || height <= 0) {
        width = snapshot.getWidth();
        height = snapshot.getHeight();
    }
    FCString file;
    getFolder(kFolderUserData, file, -1, -1);
    file.append(kPostScreenshotFile);
    FCFileUty::createFolderFor(file.getText());
    // The old file goes first, so that a failed write does not leave an earlier screenshot under
    // this name.
    if (FCFileUty::isFile(file.getText())) pf::DeleteFileA(file.getText());
    int written = UxPNG::kCannotWrite;
    if (width != snapshot.getWidth() || height != snapshot.getHeight()) {
        FCVSurface24 scaled(width, height);
        snapshot.stretchTo(scaled, 0, 0, width, height);
        written = UxPNG::saveSurface(file.getText(), scaled, true);
    } else {
        written = UxPNG::saveSurface(file.getText(), snapshot, true);
    }
    // UxPNG writes under a temporary name and renames it into place.
    if (written == UxPNG::kWritten) path = file;
}
