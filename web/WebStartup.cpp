#include "web/WebStartup.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/AdvServices.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "web/PelorinSocialState.h"
#include "web/PostScreen.h"
#include "web/UxHTTP.h"
#include "web/WebDownloads.h"
#include "web/WebResourceUpdate.h"
#include "web/WebSocialClient.h"
#include "web/WebSelectStatistics.h"

namespace {

// Installs the services when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct WebRegistrar {
    WebRegistrar() { WebStartup::install(); }
} webRegistrar;

// A server call's form posted through one UxHTTP request.
bool postFormOverHttp(const AdvServices::FormPost& post, std::string& reply) {
    std::vector<std::pair<std::string, std::string>> fields;
    fields.reserve(post.fields.size());
    for (const AdvServices::FormField& field : post.fields) fields.emplace_back(field.name, field.value);
    std::string body;
    if (!UxHTTP::formBody(fields, body)) return false;
    UxHTTP http;
    if (!http.setURL(post.address.c_str())) return false;
    http.addAcceptType(post.accept.c_str());
    http.setPostData(body.c_str());
    FCString text;
    const bool done = http.request(UxHTTP::kMethodPost, &text, post.readSize, post.userAgent.c_str());
    // The server calls read only a reply that came whole with success.
    reply = done ? std::string(text.getText(), static_cast<std::size_t>(text.getLength())) : std::string();
    return done;
}

// The account dialog of the system object's login.
bool socialLoginDialog(PelorinSystem& system, FCString& userName, FCString& password) {
    return system.socialLogin(userName, password);
}

// The rows installed before web/'s (actions/' table, when it started first),
// which answer every id that web/ has no row for.
std::atomic<SystemServices::ActionRows> earlierActionRows{nullptr};

SystemServices::ActionRow webActionRow(int id) {
    if (SystemServices::ActionRow row = WebResourceUpdate::row(id)) return row;
    if (SystemServices::ActionRow row = WebSelectStatistics::row(id)) return row;
    if (SystemServices::ActionRow row = PostScreen::row(id)) return row;
    return SystemServices::earlierActionRow(earlierActionRows, id);
}

}  // namespace

void WebStartup::install() {
    AdvServices::installFormPoster(&postFormOverHttp);
    SystemServices::installSocialClientMaker(&WebSocialClient::make);
    SystemServices::installSocialStateMaker(&PelorinSocialState::make);
    SystemServices::installSocialLoginDialog(&socialLoginDialog);
    WebDownloads::install();
    SystemServices::chainActionRows(&webActionRow, earlierActionRows);
}
