// Resource updates (action 354) against a local update server: the query's
// four fields, the archives python3's zipfile builds, their digest and
// key number, the archive caps and hostile names, what starts nothing, and
// what adv/'s installer finally puts into "patch\"; the rows of web/'s
// actions chained ahead of the earlier ones.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actions/ActionForwards.h"
#include "actions/ActionsStartup.h"
#include "actions/PelorinExtensions.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/UxCrypt.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/FolderTree.h"
#include "web/UxDownloadManager.h"
#include "web/WebResourceUpdate.h"
#include "web/WebSelectStatistics.h"
#include "web/WebStartup.h"
#include "web/tests/WebSystemFixture.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::webCommandOutput;
using web::test::WebTestServer;

// Archives for the updates, made by python3's zipfile into the server's
// "files" folder: "make NAME RECIPE" prints the archive's MD5 digest;
// "tree ARCHIVE" and "dir FOLDER" print one line "name md5" per file, the
// first of an archive's entries, the second of a folder's files.
constexpr char kUpdateArchives[] = R"PY(import hashlib, os, sys, zipfile
def md5(data):
    return hashlib.md5(data).hexdigest()
def make(path, recipe):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        if recipe in ('tree', 'corrupt'):
            z.writestr('res/g/ev/02/0256.gyu', bytes(range(256)) * 40)
            z.writestr('res/s/m/m01.ogg', b'music' * 1000)
            z.writestr('readme.txt', 'version two\n')
        elif recipe == 'dotdot':
            z.writestr('ok.txt', 'fine')
            z.writestr('../x.txt', 'bad')
        elif recipe == 'abs':
            z.writestr('ok.txt', 'fine')
            z.writestr('/abs.txt', 'bad')
        elif recipe == 'backslash':
            z.writestr('ok.txt', 'fine')
            z.writestr('a\\..\\..\\x.txt', 'bad')
        elif recipe == 'link':
            z.writestr('ok.txt', 'fine')
            info = zipfile.ZipInfo('evil')
            info.create_system = 3
            info.external_attr = 0o120777 << 16
            z.writestr(info, '/etc')
        elif recipe == 'many':
            for i in range(100000):
                z.writestr('f/%d' % i, b'', compress_type=zipfile.ZIP_STORED)
        elif recipe == 'zeros':
            block = bytes(1 << 20)
            with z.open('zeros.bin', 'w', force_zip64=True) as f:
                for _ in range(1024):
                    f.write(block)
    if recipe == 'corrupt':
        with open(path, 'r+b') as f:
            f.seek(60)
            f.write(b'\xff' * 40)
    with open(path, 'rb') as f:
        print(md5(f.read()))
def tree(lines):
    for line in sorted(lines):
        print(line)
if sys.argv[1] == 'make':
    make(sys.argv[2], sys.argv[3])
elif sys.argv[1] == 'tree':
    z = zipfile.ZipFile(sys.argv[2])
    tree(i.filename + ' ' + md5(z.read(i)) for i in z.infolist() if not i.is_dir())
else:
    root = sys.argv[2]
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, 'rb') as f:
                found.append(os.path.relpath(path, root) + ' ' + md5(f.read()))
    tree(found)
)PY";

constexpr int kUpdateSlot = 0;
constexpr int kUpdateAid = 2;
constexpr int kUpdateRid = 7;
constexpr int kUpdateRegister = 3;
constexpr int kUpdateKey = 0x5A17;

class WebResourceUpdateTest : public web::test::WebSystemFixture {
protected:
    static void SetUpTestSuite() {
        WebSystemFixture::SetUpTestSuite();
        if (!systemServer->started()) return;
        std::filesystem::create_directories(systemServer->folder() + "/files");
        std::ofstream(systemServer->folder() + "/archives.py") << kUpdateArchives;
    }

    void SetUp() override {
        WebSystemFixture::SetUp();
        if (HasFatalFailure()) return;
        onScenario([&] {
            pelorin_->setConnectToServerPermit(true);
            pelorin_->loc_sreg(kUpdateRegister, 4);
            FCString id;
            pelorin_->appendClientId(id, "");
            server_.setFile("client_id", id.getText());
        });
    }

    std::string archives(const std::string& arguments) {
        return webCommandOutput("python3 '" + server_.folder() + "/archives.py' " + arguments);
    }
    // The archive of the recipe served as NAME; its digest.
    std::string serve(const std::string& name, const std::string& recipe) {
        std::string digest = archives("make '" + server_.folder() + "/files/" + name + "' " + recipe);
        while (!digest.empty() && digest.back() == '\n') digest.pop_back();
        return digest;
    }
    std::string location(const std::string& name) const {
        return server_.url("/files/" + name).substr(std::string("http://").size());
    }
    void reply(const std::string& key1, const std::string& key2, const std::string& key3) {
        std::string text = "key0=0\r\n";
        if (!key1.empty()) text += "key1=" + key1 + "\r\n";
        if (!key2.empty()) text += "key2=" + key2 + "\r\n";
        if (!key3.empty()) text += "key3=" + key3 + "\r\n";
        server_.setFile("resload_reply", text);
    }
    void update(int p1 = kUpdateAid, int p2 = kUpdateRid, const std::string& address = "",
                int versionRegister = kUpdateRegister) {
        const std::string url = address.empty() ? server_.url("/resload") : address;
        onScenario([&] {
            pelorin_->action(WebResourceUpdate::kActionUpdate, 128, kUpdateSlot, p1, p2, versionRegister,
                             url.c_str(), nullptr, nullptr, nullptr);
        });
    }
    UxDLMItem& item() { return *pelorin_->getDownloadManger()->manager()->item(kUpdateSlot); }
    // The slot's download and its completion ended; its unpack status.
    int finished() {
        pelorin_->getDownloadManger()->manager()->wait(kUpdateSlot, pf::INFINITE);
        return item().getInfo().unpackStatus;
    }
    int install() {
        int applied = 0;
        onScenario([&] { applied = pelorin_->waitResload(kUpdateSlot, true, -1); });
        return applied;
    }
    int installedVersion() {
        int value = 0;
        onScenario([&] { value = pelorin_->loc_sreg(kUpdateRegister); });
        return value;
    }
    bool exists(const std::string& relative) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(drive_.hostPath(relative), ignored));
    }
    // Everything on the drive outside "download/" (the game's own files).
    std::set<std::string> outsideDownloads() const {
        std::set<std::string> out;
        for (const std::string& name : platform::testing::folderTree(drive_.hostPath("")))
            if (name.rfind("download/", 0) != 0) out.insert(name);
        return out;
    }

};

TEST_F(WebResourceUpdateTest, ANewerArchiveLandsInPatchAndRecordsItsVersion) {
    const std::string digest = serve("tree.zip", "tree");
    ASSERT_EQ(32U, digest.size());
    reply(location("tree.zip"), digest, "5");
    update();
    EXPECT_EQ(UxDLMItemInfo::kUnpacked, finished());
    ASSERT_EQ(2, server_.requestCount()) << "the query, then the archive";
    FCString id;
    pelorin_->appendClientId(id, "");
    EXPECT_EQ("token=1&aid=2&rid=7&user=" + std::string(id.getText()), server_.requestBody(0));
    EXPECT_EQ(0U, server_.requestHead(1).find("POST /files/tree.zip "));
    EXPECT_TRUE(exists("download/$resload7.zip"));
    EXPECT_TRUE(exists("download/resload7/readme.txt"));
    EXPECT_FALSE(exists("download/resload7.unpacking"));
    EXPECT_EQ(4, installedVersion()) << "recorded only when installed";

    EXPECT_EQ(1, install());
    EXPECT_EQ(archives("tree '" + server_.folder() + "/files/tree.zip'"), archives("dir '" + drive_.hostPath("patch") + "'"));
    EXPECT_EQ(5, installedVersion());
    EXPECT_FALSE(exists("download/$resload7.zip"));
    EXPECT_FALSE(exists("download/resload7"));

    // The same version again starts nothing.
    server_.forgetRequests();
    update();
    finished();
    EXPECT_EQ(1, server_.requestCount());
}

// An installed version is kept where the next start finds it: the read
// marks that the system object writes back at every block entry and at
// the end leave it alone, and the next query fetches nothing. A version
// register past the local registers (local 680 of 20, inside the read
// marks) would lose it that way, so that the update came at every start:
// it starts nothing and says so.
TEST_F(WebResourceUpdateTest, TheInstalledVersionOutlivesTheEndOfTheRunAndIsNotFetchedAgain) {
    const std::string digest = serve("kept.zip", "tree");
    reply(location("kept.zip"), digest, "5");
    update();
    EXPECT_EQ(UxDLMItemInfo::kUnpacked, finished());
    EXPECT_EQ(1, install());
    // The read marks written back as at every block entry and at the end.
    onScenario([&] {
        int index = pelorin_->sreg(UxAdvSystem::kRegReadMarkBase);
        pelorin_->resourceManager().save(*pelorin_, index, false);
    });
    EXPECT_EQ(5, installedVersion());
    server_.forgetRequests();
    update();
    finished();
    EXPECT_EQ(1, server_.requestCount()) << "the query alone";

    int locals = 0;
    onScenario([&] {
        locals = pelorin_->sreg(UxAdvSystem::kRegReadMarkBase) - pelorin_->sreg(UxAdvSystem::kRegLocalBase);
    });
    ASSERT_GT(locals, 0);
    const int outside = locals + 680;
    reply(location("kept.zip"), digest, "6");
    server_.forgetRequests();
    platform::testing::DebugCapture debug;
    for (const int n : {outside, locals, -1}) {
        update(kUpdateAid, kUpdateRid, "", n);
        finished();
        EXPECT_EQ(0, server_.requestCount()) << n;
        EXPECT_EQ("[action354] \xe6\x9b\xb4\xe6\x96\xb0\xe3\x81\xae\xe3\x83\x90\xe3\x83\xbc\xe3\x82\xb8\xe3\x83\xa7\xe3\x83\xb3"
                  "\xe3\x82\x92\xe8\xa8\x98\xe9\x8c\xb2\xe3\x81\x99\xe3\x82\x8b\xe3\x83\xac\xe3\x82\xb8\xe3\x82\xb9\xe3\x82\xbf"
                  "\xe3\x81\x8c\xe3\x83\xad\xe3\x83\xbc\xe3\x82\xab\xe3\x83\xab\xe3\x82\xb7\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0"
                  "\xe3\x83\xac\xe3\x82\xb8\xe3\x82\xb9\xe3\x82\xbf\xe3\x81\xab\xe3\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b"
                  "\xe3\x82\x93\nREGISTER:" + std::to_string(n) + "\n",
                  debug.lines().empty() ? "" : debug.lines().back());
    }
    EXPECT_FALSE(exists("download/$resload7.zip"));
}

TEST_F(WebResourceUpdateTest, RepliesThatStartNothing) {
    const std::string digest = serve("quiet.zip", "tree");
    struct Case {
        const char* what;
        std::string key1;
        std::string key2;
        std::string key3;
    };
    const Case cases[] = {
        {"an equal version", location("quiet.zip"), digest, "4"},
        {"an older version", location("quiet.zip"), digest, "3"},
        {"a digest of 7 characters", location("quiet.zip"), digest.substr(0, 7), "5"},
        {"no digest", location("quiet.zip"), "", "5"},
        {"a digest that is not hexadecimal", location("quiet.zip"), "g" + digest.substr(1), "5"},
        {"no location", "", digest, "5"},
        {"a location with a scheme", "http://" + location("quiet.zip"), digest, "5"},
        {"a location elsewhere with a scheme", "http://h/x", digest, "5"},
        {"user information", "u@" + location("quiet.zip"), digest, "5"},
        {"user information alone", "u@h/x", digest, "5"},
        {"a backslash", location("quiet.zip") + "\\x", digest, "5"},
    };
    for (const Case& c : cases) {
        server_.forgetRequests();
        reply(c.key1, c.key2, c.key3);
        update();
        finished();
        EXPECT_EQ(1, server_.requestCount()) << c.what;
        EXPECT_FALSE(exists("download/$resload7.zip")) << c.what;
    }
    // Nothing at all is sent without the player's consent.
    server_.forgetRequests();
    reply(location("quiet.zip"), digest, "5");
    onScenario([&] { pelorin_->setConnectToServerPermit(false); });
    update();
    finished();
    EXPECT_EQ(0, server_.requestCount());
    // Wrong fields get no reply keys: nothing starts.
    onScenario([&] { pelorin_->setConnectToServerPermit(true); });
    server_.setFile("client_id", "someone else");
    update();
    finished();
    EXPECT_EQ(1, server_.requestCount());
    EXPECT_FALSE(exists("download/$resload7.zip"));
}

TEST_F(WebResourceUpdateTest, TheDigestDecidesAfterTheKeyNumberDescrambles) {
    const std::string digest = serve("check.zip", "tree");
    // A wrong digest: the archive stays, nothing is unpacked or installed.
    reply(location("check.zip"), std::string(32, '0'), "5");
    update();
    EXPECT_EQ(UxDLMItemInfo::kDigestMismatch, finished());
    EXPECT_TRUE(exists("download/$resload7.zip"));
    EXPECT_FALSE(exists("download/resload7"));
    EXPECT_EQ(0, install());
    EXPECT_FALSE(exists("patch"));

    // Upper-case digits match.
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    reply(location("check.zip"), upper, "5");
    update();
    EXPECT_EQ(UxDLMItemInfo::kUnpacked, finished());

    // A key number kept by p1 -2 descrambles the head of a scrambled
    // archive before its digest is taken.
    drive_.writeFile("src/keep", "");
    std::filesystem::copy_file(server_.folder() + "/files/check.zip", drive_.hostPath("src/scrambled.zip"));
    ASSERT_TRUE(UxCrypt::encryptFile("U:\\src\\scrambled.zip", kUpdateKey, WebResourceUpdate::kScrambledLength));
    std::filesystem::copy_file(drive_.hostPath("src/scrambled.zip"), server_.folder() + "/files/scrambled.zip",
                               std::filesystem::copy_options::overwrite_existing);
    update(-2, kUpdateKey);
    reply(location("scrambled.zip"), digest, "6");
    update();
    EXPECT_EQ(UxDLMItemInfo::kUnpacked, finished());
    EXPECT_EQ(1, install());
    EXPECT_EQ(6, installedVersion());
    EXPECT_EQ(archives("tree '" + server_.folder() + "/files/check.zip'"), archives("dir '" + drive_.hostPath("patch") + "'"));
}

TEST_F(WebResourceUpdateTest, BadArchivesAreRefusedWholeAndKept) {
    const std::set<std::string> before = outsideDownloads();
    for (const char* recipe : {"corrupt", "dotdot", "abs", "backslash", "link", "many", "zeros"}) {
        const std::string name = std::string(recipe) + ".zip";
        reply(location(name), serve(name, recipe), "5");
        update();
        EXPECT_EQ(UxDLMItemInfo::kUnpackFailed, finished()) << recipe;
        EXPECT_TRUE(exists("download/$resload7.zip")) << recipe;
        EXPECT_FALSE(exists("download/resload7")) << recipe;
        EXPECT_FALSE(exists("download/resload7.unpacking")) << recipe;
        EXPECT_EQ(0, install()) << recipe;
        EXPECT_EQ(before, outsideDownloads()) << recipe;
        EXPECT_EQ(4, installedVersion()) << recipe;
    }
}

TEST_F(WebResourceUpdateTest, TheDownloadViewIsShownHiddenAndToggled) {
    const auto view = [&](int p1) {
        bool shown = false;
        onScenario([&] {
            pelorin_->action(WebResourceUpdate::kActionView, 128, 0, p1, -2, 0, nullptr, nullptr, nullptr, nullptr);
            shown = pelorin_->asyncSubsystem().isValidTmDownloadView(0);
        });
        return shown;
    };
    EXPECT_TRUE(view(0));
    EXPECT_TRUE(view(0)) << "shown already";
    EXPECT_FALSE(view(-1));
    EXPECT_TRUE(view(-1));
    EXPECT_TRUE(view(5)) << "another value does nothing";
    EXPECT_FALSE(view(1));
    onScenario([&] { pelorin_->setConnectToServerPermit(false); });
    EXPECT_FALSE(view(0)) << "not without the player's consent";
}

TEST_F(WebResourceUpdateTest, ArchiveAddressesKeepTheServersScheme) {
    struct Case {
        const char* server;
        const char* location;
        const char* expected;
    };
    const Case cases[] = {
        {"http://s/q", "h/x.zip", "http://h/x.zip"},
        {"https://s/q", "h:8443/x.zip", "https://h:8443/x.zip"},
        {"HTTPS://s/q", "h/x.zip?v=1", "https://h/x.zip?v=1"},
        {"http://s/q", "http://h/x", nullptr},
        {"http://s/q", "u@h/x", nullptr},
        {"http://s/q", "h/a@b", "http://h/a@b"},
        {"http://s/q", "h\\x", nullptr},
        {"http://s/q", "h/x y", nullptr},
        {"http://s/q", "/x", nullptr},
        {"http://s/q", "", nullptr},
        {"ftp://s/q", "h/x", nullptr},
    };
    for (const Case& c : cases) {
        std::string url;
        EXPECT_EQ(c.expected != nullptr, WebResourceUpdate::archiveURL(c.server, c.location, url)) << c.location;
        if (c.expected != nullptr) {
            EXPECT_EQ(c.expected, url) << c.location;
        }
    }
    EXPECT_EQ(0U, WebResourceUpdate::versionOf(""));
    EXPECT_EQ(12U, WebResourceUpdate::versionOf("12"));
    EXPECT_EQ(4294967295U, WebResourceUpdate::versionOf("4294967295"));
    EXPECT_EQ(4294967295U, WebResourceUpdate::versionOf("99999999999"));
}

// web/'s rows come first and hand every other id to the rows installed
// before them; installing again does not make them their own fallback.
int earlierRow(PelorinSystem& /*system*/, PelorinActionParams* /*params*/) { return 4102; }
SystemServices::ActionRow earlierRows(int id) { return id == 7 || id == 354 ? &earlierRow : nullptr; }

TEST(WebActionRows, WebRowsComeFirstAndTheEarlierOnesStayReachable) {
    SystemServices::installActionRows(&earlierRows);
    WebStartup::install();
    WebStartup::install();
    EXPECT_EQ(&earlierRow, SystemServices::actionRow(7));
    EXPECT_EQ(&WebResourceUpdate::action354, SystemServices::actionRow(354));
    EXPECT_EQ(&WebResourceUpdate::action355, SystemServices::actionRow(355));
    EXPECT_EQ(&WebSelectStatistics::action358, SystemServices::actionRow(358));
    EXPECT_EQ(nullptr, SystemServices::actionRow(8));
    // Back to web/'s rows over what was there before the test.
    SystemServices::installActionRows(nullptr);
    WebStartup::install();
}

// web/ and actions/ start in either order, and in turns again, and every
// row stays reachable; an id neither has answers null rather than going
// round the two.
TEST(WebActionRows, WebAndActionsRowsReachEachOtherInEitherOrder) {
    const SystemServices::ActionRows before = SystemServices::installActionRows(nullptr);
    const std::vector<std::vector<void (*)()>> orders = {
        {&WebStartup::install, &ActionsStartup::install},
        {&ActionsStartup::install, &WebStartup::install},
        {&WebStartup::install, &ActionsStartup::install, &WebStartup::install},
        {&ActionsStartup::install, &WebStartup::install, &ActionsStartup::install},
    };
    for (std::size_t order = 0; order < orders.size(); ++order) {
        SystemServices::installActionRows(nullptr);
        for (void (*install)() : orders[order]) install();
        EXPECT_EQ(&WebResourceUpdate::action354, SystemServices::actionRow(354)) << order;
        EXPECT_EQ(&WebSelectStatistics::action358, SystemServices::actionRow(358)) << order;
        EXPECT_EQ(&PelorinExtensions::action350, SystemServices::actionRow(350)) << order;
        EXPECT_EQ(&ActionForwards::action186, SystemServices::actionRow(186)) << order;
        EXPECT_EQ(nullptr, SystemServices::actionRow(9999)) << order;
    }
    SystemServices::installActionRows(before);
}

}  // namespace
