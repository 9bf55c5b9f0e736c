// A system object of web/'s tests: web/'s services installed (the download
// manager, the form poster, the rows of web/'s actions), the small run
// started, and a local python3 server that the suite shares and each test
// finds without requests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "system/tests/KbqTestSupport.h"
#include "web/WebStartup.h"
#include "web/tests/WebTestServer.h"

namespace web::test {

class WebSystemFixture : public kbq_test::PelorinLoadFixture {
protected:
    static void SetUpTestSuite() { systemServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { systemServer.reset(); }

    // The run is started before the server is asked for: a server that did
    // not come up fails the test, and the set-ups and take-downs of the
    // fixtures built on this one still find the system object they work on.
    void SetUp() override {
        WebStartup::install();
        startSmallRun();
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
    }

    static inline std::unique_ptr<WebTestServer> systemServer;
    WebTestServer& server_ = *systemServer;
};

}  // namespace web::test
