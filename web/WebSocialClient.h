// WebSocialClient: the system object's social client (SystemServices) over
// a UxSocialClient with the game's service configuration. web/'s own code
// reaches the client inside for the requests the system object's
// interface does not carry (searches, single posts).
#pragma once

#include <memory>

#include "system/SystemServices.h"
#include "web/UxSocialClient.h"

class WebSocialClient : public SystemServices::SocialClient {
public:
    explicit WebSocialClient(const UxSocialClient::ServiceConfig& config);

    // The maker installed for the system objects: null when the game class
    // has no configuration.
    static std::unique_ptr<SystemServices::SocialClient> make(const char* gameClass);

    bool login(const char* userName, const char* password) override { return client_.login(userName, password); }
    int lastError() const override { return client_.getLastError(); }
    const char* message() const override { return client_.getReply().getText(); }
    void setAccessToken(const char* token, const char* secret) override { client_.setAccessToken(token, secret); }
    const char* accessToken() const override { return client_.getAccessToken().getText(); }
    const char* accessTokenSecret() const override { return client_.getAccessTokenSecret().getText(); }
    const char* userId() const override { return client_.getUserId().getText(); }
    const char* screenName() const override { return client_.getScreenName().getText(); }
    void getConfiguration() override { client_.getConfiguration(); }
    bool tokenRefused() override;
    // The timeline merged into the user's stored posts of the system
    // object's social state, whose fetch time becomes now; -1 without a
    // state or when no reply came.
    int updateTimeline(PelorinSystem& system, int kind, int count, int limit) override;

    UxSocialClient& client() { return client_; }

private:
    UxSocialClient client_;
};
