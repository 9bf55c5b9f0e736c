/*
 * Sets up a social client from the service settings of a game class, and merges fetched timelines
 * into the social state of the system object.
 */
#include "web/WebSocialClient.h"

#include "web/PelorinSocialState.h"

WebSocialClient::WebSocialClient(const UxSocialClient::ServiceConfig& config) {
    client_.setApiBase(config.apiBase.getText());
    client_.setConsumerKey(config.consumerKey.getText(), config.consumerSecret.getText());
}

std::unique_ptr<SystemServices::SocialClient> WebSocialClient::make(const char* gameClass) {
    UxSocialClient::ServiceConfig config;
    if (!UxSocialClient::readServiceConfig(gameClass, config)) return nullptr;
    return std::make_unique<WebSocialClient>(config);
}

bool WebSocialClient::tokenRefused() {
    // The status the service gives a token it does not know.
    constexpr long kRefused = 401;
    return client_.verifyCredentials() == kRefused;
}

int WebSocialClient::updateTimeline(PelorinSystem& system, int kind, int count, int limit) {
    PelorinSocialState* state = PelorinSocialState::of(system);
    // Without a state the posts have nowhere to go, so no request is sent.
    if (state == nullptr) return -1;
    UxSocialClient::TimelineRequest request;
    request.kind = kind;
    request.count = count;
    // A failed request or an empty reply returns before the merge, so the stored posts and their
    // fetch time stay as they were.
    if (client_.setTimelineRequest(request) != 0 || client_.getReply().isEmpty()) return -1;
    const int added = client_.updateTimeline(state->userPosts, limit);
    state->userFetchTime.setNow();
    return added;
}
