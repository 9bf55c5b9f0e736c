// Posting against the fake service: the checks that send nothing (an
// answer to the player's own post, a missing or too large screenshot),
// the service's limit of 0 as no limit, the status and its picture as the
// fake received them, the new post's thumbnail from "temp.gyu", and the
// screenshot file at the settings' size (PIL reads it).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/FCFileUty.h"
#include "platform/files/PathMap.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/text/CodePage.h"
#include "screens/BlockAreaTable.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/UxSocialClient.h"
#include "web/tests/PostServiceFixture.h"

namespace {

std::string sendPython() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

class PostSendTest : public web::test::PostServiceFixture {
protected:
    int send(const PelorinSystem::PostBlockItem* answered, const std::string& screenshot) {
        int code = -1;
        onScenario([&] { code = pelorin_->sendPost(answered, FCString(screenshot.c_str())); });
        return code;
    }
    std::string thumbnailFile(std::int64_t id) {
        FCString path;
        onScenario([&] { pelorin_->createPostThumbnailFilename(path, id); });
        return path.getText();
    }
    bool exists(const std::string& path) {
        bool there = false;
        onScenario([&] { there = FCFileUty::isFile(path.c_str()); });
        return there;
    }
    void makeTemporary() {
        onScenario([&] {
            FCVSurface24 snapshot(64, 48);
            snapshot.fill(0x00336699, nullptr);
            pelorin_->createTmpPostThumbnail(snapshot, -1);
        });
    }
};

TEST_F(PostSendTest, ChecksThatSendNothing) {
    state().pendingText = "hello";
    // An answer to the player's own post.
    UxSocialClient::PostItem own;
    own.id = 9;
    own.screenName = "player";
    own.text = "mine";
    onScenario([&] {
        PelorinSystem::PostBlockItem::setItem(*pelorin_->getPrintPost(0), own, FCString("vt"));
    });
    makeTemporary();
    EXPECT_EQ(send(pelorin_->getPrintPost(0)->item, ""), PelorinSystem::kPostOwnPost);
    EXPECT_EQ(requestsTo("/statuses/update"), 0);
    EXPECT_FALSE(exists(thumbnailFile(0))) << "the temporary thumbnail does not outlive a post";

    // A missing screenshot, and one as large as the service's limit.
    EXPECT_EQ(send(nullptr, "U:\\none.png"), PelorinSystem::kPostNoScreenshot);
    const std::string hundred = "U:\\hundred.png";
    drive_.writeFile("hundred.png", std::string(100, 'x'));
    UxSocialClient::photoSizeLimit = 100;
    EXPECT_EQ(send(nullptr, hundred), PelorinSystem::kPostScreenshotTooLarge);
    EXPECT_EQ(requestsTo("/statuses/update"), 0);
    // A limit of 0 (the service's configuration not read) limits nothing.
    UxSocialClient::photoSizeLimit = 0;
    EXPECT_EQ(send(nullptr, hundred), 0);
    EXPECT_EQ(requestsTo("/statuses/update_with_media.json"), 1);
}

TEST_F(PostSendTest, APostSendsTheTextAndKeepsTheThumbnail) {
    // "ゲーム #vt" in code page 932.
    state().pendingText = "\x83Q\x81[\x83\x80 #vt";
    makeTemporary();
    ASSERT_TRUE(exists(thumbnailFile(0)));
    onScenario([&] { pelorin_->setGetForceTL(false); });
    EXPECT_EQ(send(nullptr, ""), 0);
    ASSERT_EQ(requestsTo("/statuses/update.json"), 1);
    // The status as UTF-8 in the signed request.
    std::string sent;
    for (int n = 0; n < server_.requestCount(); ++n) {
        const std::string head = server_.requestHead(n);
        if (head.find("/statuses/update.json") != std::string::npos) sent = head + server_.requestBody(n);
    }
    EXPECT_NE(sent.find("status=%E3%82%B2%E3%83%BC%E3%83%A0%20%23vt"), std::string::npos) << sent;
    EXPECT_FALSE(exists(thumbnailFile(0)));
    EXPECT_TRUE(exists(thumbnailFile(0x4d))) << "temp.gyu became the new post's thumbnail";
    onScenario([&] { EXPECT_TRUE((pelorin_->getTwFlags() & PelorinSystem::kTwGetForceTL) != 0); });

    // An empty reply fails (shown as unreadable) and leaves no temporary
    // thumbnail.
    server_.setReply("");
    makeTemporary();
    EXPECT_EQ(send(nullptr, ""), 100);
    EXPECT_FALSE(exists(thumbnailFile(0)));
}

TEST_F(PostSendTest, TheScreenshotIsWrittenAtTheSettingsSize) {
    state().snapshotWidth = 32;
    state().snapshotHeight = 24;
    FCString path;
    onScenario([&] {
        FCVSurface24 snapshot(64, 48);
        snapshot.fill(0x00336699, nullptr);
        pelorin_->createPostSS(path, snapshot);
    });
    ASSERT_FALSE(path.isEmpty());
    std::string host;
    ASSERT_TRUE(pf::hostPathOf(path.getText(), host));
    EXPECT_EQ(web::test::webCommandOutput(sendPython() + " -c \"from PIL import Image; i = Image.open('" + host +
                                          "'); print(i.format, i.size, i.convert('RGB').getpixel((5, 5)))\""),
              "PNG (32, 24) (153, 102, 51)\n");
    // An empty snapshot writes nothing and leaves the path empty.
    onScenario([&] {
        FCVSurface24 none(false);
        pelorin_->createPostSS(path, none);
    });
    EXPECT_TRUE(path.isEmpty());
}

}  // namespace
