// UxHTTP's exchanges against a local python3 server: the request's
// edge cases, downloads into files and memory, cancelling and stalls, the
// multipart upload's bytes against python3's, the UTF-8 reply against
// python3's cp932, and TLS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCString.h"
#include "foundation/UxByteStream.h"
#include "foundation/UxUTF8String.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/TempDrive.h"
#include "web/UxHTTP.h"
#include "web/UxHTTPRequest.h"
#include "web/UxHTTPTransfer.h"
#include "web/tests/WebTestServer.h"

namespace {

using platform::testing::TempDrive;
using web::test::webCommandOutput;
using web::test::webHeader;
using web::test::WebTestServer;

// The bytes /bytes/N sends.
std::string exchangePattern(std::size_t size) {
    // Byte n is n mod 256, so 300 bytes run 0 to 255 and then 0 to 43. A lost or repeated piece
    // shifts what follows unless its length is a multiple of 256, and a plain comparison then
    // shows it.
    std::string bytes(size, '\0');
    for (std::size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>(n % 256);
    return bytes;
}

// The length comes from the string object and not from a terminator, so a zero byte inside the
// text would not cut the comparison short.
std::string exchangeText(const FCString& text) {
    return std::string(text.getText(), static_cast<std::size_t>(text.getLength()));
}

// The buffer gets the stream's full length before the copy, so the size handed to copyTo matches
// the room behind the pointer.
std::string exchangeStreamBytes(const UxByteStream& stream) {
    std::string bytes(static_cast<std::size_t>(stream.getLength()), '\0');
    stream.copyTo(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The server is started once for the suite and shared by its tests, while the drive is made anew
// for each one. Requests therefore pile up across tests unless they are forgotten, but files from
// one test are not seen by the next.
class UxHTTPExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { exchangeServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { exchangeServer.reset(); }
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests don't run against
        // a server that did not start. Forgetting the requests here lets a test read its own first
        // request at index 0.
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
    }

    // The paths are relative to the drive's root with "/" between the parts, and a folder ends in
    // "/", as in "dl/". Comparing the whole set also catches files that a test did not expect.
    std::set<std::string> driveFiles() const { return platform::testing::folderTree(drive_.host()); }

    static inline std::unique_ptr<WebTestServer> exchangeServer;
    // Bound when gtest constructs the fixture object, which happens after SetUpTestSuite, so the
    // pointer is already set when it is dereferenced here.
    WebTestServer& server_ = *exchangeServer;
    // The client sees this folder as W:, while the tests reach the same files through the host
    // with "/" paths: "dl/old.bin" here is "W:\dl\old.bin" to the client.
    TempDrive drive_{'W'};
};

TEST_F(UxHTTPExchange, RequestEdgeCases) {
    // An empty contentType or body means that nothing of the kind is expected in the request. A
    // null reply leaves the reply text unchecked; it does not ask for an empty one.
    struct Case {
        const char* what;
        int method;
        const char* path;
        const char* postData;
        std::vector<const char*> fields;
        const char* requestLine;
        const char* contentType;
        const char* body;
        bool result;
        long status;
        const char* reply;
    };
    const char* form = "application/x-www-form-urlencoded";
    // In the third row the fields z=9, b=2, b=2 follow the post data a=1 and give "a=1&b=2&z=9":
    // they go out in name order and the duplicate is sent once. In the query row "#frag" is cut
    // off and "%20" goes through without being escaped again. The two error rows expect false
    // together with the server's text, so a failed request still fills the reply.
    const Case cases[] = {
        {"method 2 is a GET without a content type", 2, "/echo/a", "x=1", {}, "GET /echo/a HTTP/1.1", "", "", true,
         200, nullptr},
        {"an empty POST", 1, "/echo/e", nullptr, {}, "POST /echo/e HTTP/1.1", form, "", true, 200, nullptr},
        {"post data, then the fields in order", 1, "/echo/f", "a=1", {"z=9", "b=2", "b=2"}, "POST /echo/f HTTP/1.1",
         form, "a=1&b=2&z=9", true, 200, nullptr},
        {"the query kept in the object name", 0, "/echo/q?x=1&y=%20#frag", nullptr, {},
         "GET /echo/q?x=1&y=%20 HTTP/1.1", "", "", true, 200, nullptr},
        {"404 with a body", 1, "/status/404/gone", nullptr, {}, "POST /status/404/gone HTTP/1.1", form, "", false, 404,
         "gone"},
        {"500 with a body", 0, "/status/500/broken", nullptr, {}, "GET /status/500/broken HTTP/1.1", "", "", false,
         500, "broken"},
        {"no path, a \"/\" in the query", 0, "?next=/echo/x", nullptr, {}, "GET /?next=/echo/x HTTP/1.1", "", "",
         true, 200, nullptr},
        {"a redirect followed", 0, "/redirect//size/3", nullptr, {}, "GET /redirect//size/3 HTTP/1.1", "", "", true,
         200, "aaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Index 0 must be this row's first request. In the redirect row that is the request for
        // /redirect/ itself, which is why its request line names that path although the reply
        // "aaa" comes from the target.
        server_.forgetRequests();
        UxHTTP http;
        ASSERT_TRUE(http.setURL(server_.url(c.path).c_str()));
        http.addAcceptType("Accept: */*");
        http.setPostData(c.postData);
        for (const char* field : c.fields) http.addField(field);
        // The old text shows whether the reply was replaced or appended to: "oldgone" would fail
        // the 404 row.
        FCString reply("old");
        EXPECT_EQ(c.result, http.request(c.method, &reply, 8192, "Vantrel"));
        EXPECT_EQ(c.status, http.getStatusCode());
        // At least one and not exactly one, because a followed redirect makes a second request. It
        // is an ASSERT since the lines below read request 0.
        ASSERT_GE(server_.requestCount(), 1);
        const std::string head = server_.requestHead(0);
        // A position of 0 means that the head begins with the line. The "\n" pins its end, so
        // nothing may follow the version.
        EXPECT_EQ(0U, head.find(std::string(c.requestLine) + "\n")) << head;
        EXPECT_EQ(c.contentType, webHeader(head, "Content-Type"));
        EXPECT_EQ("*/*", webHeader(head, "Accept"));
        EXPECT_EQ(c.body, server_.requestBody(0));
        // An empty POST has to announce a length of "0"; for a GET the header is not checked.
        if (c.method == 1) {
            EXPECT_EQ(std::to_string(std::string(c.body).size()), webHeader(head, "Content-Length"));
        }
        if (c.reply != nullptr) {
            EXPECT_EQ(c.reply, exchangeText(reply));
        }
    }

    // A URL that cannot be cracked keeps the previous one but empties the
    // rest; a request without a reply string fills the default reply.
    UxHTTP http;
    ASSERT_TRUE(http.setURL(server_.url("/echo/kept").c_str()));
    http.addAcceptType("text/plain");
    http.setPostData("dropped=1");
    http.addField("gone=2");
    EXPECT_FALSE(http.setURL("no scheme here"));
    EXPECT_EQ(server_.url("/echo/kept"), http.getURL().getText());
    server_.forgetRequests();
    // The request succeeds because the earlier address survived the refused one. The missing
    // accept type and the empty body then show that the accept type, post data and field set
    // before the refusal are gone.
    EXPECT_TRUE(http.request(UxHTTP::kMethodPost, nullptr, 8192, nullptr));
    EXPECT_FALSE(http.getDefaultReply().isEmpty());
    EXPECT_NE("text/plain", webHeader(server_.requestHead(0), "Accept"));
    EXPECT_EQ("", server_.requestBody(0));
    // Nothing reached: the reply is left alone.
    ASSERT_TRUE(http.setURL("http://127.0.0.1:1/x"));
    // Unlike the 404 row above, where the server's text replaces the reply even though the request
    // fails, a failed connection has no text to hand over.
    FCString reply("untouched");
    EXPECT_FALSE(http.request(UxHTTP::kMethodPost, &reply, 8192, nullptr));
    EXPECT_STREQ("untouched", reply.getText());
}

TEST_F(UxHTTPExchange, DownloadsIntoAFileReplaceItOnlyWhenComplete) {
    // 5000 bytes are replaced by 300 in the first row, so writing over the old file without
    // cutting it would leave 4700 stale bytes behind.
    drive_.writeFile("dl/file.bin", std::string(5000, 'x'));
    drive_.writeFile("dl/keep.bin", "old contents");
    struct Case {
        const char* what;
        const char* path;
        const char* file;
        // 0 is success. A refused status is returned as its own number, such as 404, and other
        // failures as an error code.
        pf::DWORD result;
        std::string contents;  // "" and missing: no file
        bool exists;
    };
    // The rows share one drive, so the order counts: dl/keep.bin must come through both the 404
    // and the short body with its first contents, and the listing after the loop covers what the
    // rows left together.
    const Case cases[] = {
        {"a shorter body replaces a longer file exactly", "/bytes/300", "dl/file.bin", 0, exchangePattern(300), true},
        {"an empty body makes an empty file", "/bytes/0", "dl/empty.bin", 0, "", true},
        {"a 404 makes no file", "/status/404/gone", "dl/none.bin", 404, "", false},
        {"a 404 leaves the old file", "/status/404/gone", "dl/keep.bin", 404, "old contents", true},
        {"a body cut short leaves the old file", "/short/3000", "dl/keep.bin", UxHTTP::kErrorConnectionAborted,
         "old contents", true},
        {"no folder to write into", "/bytes/10", "missing/x.bin", pf::ERROR_PATH_NOT_FOUND, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.forgetRequests();
        UxHTTP http;
        ASSERT_TRUE(http.setURL(server_.url(c.path).c_str()));
        // The table keeps "/" for the host's side; the client gets the same path with backslashes,
        // so "dl/file.bin" becomes "W:\dl\file.bin".
        std::string windowsPath = std::string("W:\\") + c.file;
        std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
        EXPECT_EQ(c.result, http.getToFile(windowsPath.c_str(), 16384));
        // An ASSERT, so that the contents are not read from a file that should be there and is
        // not.
        ASSERT_EQ(c.exists, drive_.exists(c.file));
        if (c.exists) {
            EXPECT_EQ(c.contents, drive_.readFile(c.file));
        }
        // A POST with the form content type and no body.
        const std::string head = server_.requestHead(0);
        // getToFile takes no method, and its request is a POST. This is checked for the row
        // without a folder too, so the request is expected to go out even when the file cannot be
        // made.
        EXPECT_EQ(0U, head.find("POST ")) << head;
        EXPECT_EQ("application/x-www-form-urlencoded", webHeader(head, "Content-Type"));
    }
    // No temporary file is left behind.
    EXPECT_EQ((std::set<std::string>{"dl/", "dl/empty.bin", "dl/file.bin", "dl/keep.bin"}), driveFiles());
    UxHTTP http;
    ASSERT_TRUE(http.setURL(server_.url("/bytes/1").c_str()));
    EXPECT_EQ(UxHTTP::kErrorInvalidParameter, http.getToFile(nullptr, 16384));

    // The descriptor deletes a file it names, never a folder.
    UxHTTPTransfer descriptor;
    // The flag marks the descriptor's path as a file destination. The loop then tries a file, a
    // folder and a path that does not exist, and of these just dl/file.bin may vanish from the
    // listing.
    descriptor.flags = UxHTTPTransfer::kToFile;
    for (const char* path : {"W:\\dl\\file.bin", "W:\\dl", "W:\\dl\\missing.bin"}) {
        descriptor.path = path;
        descriptor.deleteDestination();
    }
    EXPECT_EQ((std::set<std::string>{"dl/", "dl/empty.bin", "dl/keep.bin"}), driveFiles());
}

TEST_F(UxHTTPExchange, DownloadsIntoMemoryWithNotifications) {
    // Declared before the client that holds its address, so it is destroyed after it.
    struct Seen {
        pf::DWORD bytes = 0;
        pf::DWORD firstLength = 0;
        int calls = 0;
    } seen;
    // The lambda captures nothing, which lets it be passed as a plain function. Its state comes in
    // by the context, which is the client's address, and from there through getStatusUser. An
    // ASSERT in here leaves the lambda, not the test.
    auto onStatus = [](void*, std::uintptr_t context, pf::DWORD status, void* information, pf::DWORD length) {
        auto& client = *reinterpret_cast<UxHTTP*>(context);
        auto& s = *static_cast<Seen*>(client.getStatusUser());
        ASSERT_EQ(UxHTTP::kStatusResponseReceived, status);
        ASSERT_EQ(sizeof(pf::DWORD), length);
        // The length is taken at the first notification, so the test also shows that the content
        // length is known by the time the first block is reported.
        if (s.calls++ == 0) s.firstLength = client.getContentLength();
        // The information is the size of this block and not a running total, so the sum has to
        // reach 300000.
        s.bytes += *static_cast<pf::DWORD*>(information);
    };
    UxHTTP http;
    ASSERT_TRUE(http.setURL(server_.url("/bytes/300000").c_str()));
    http.setStatusCallback(onStatus);
    http.setStatusUser(&seen);
    // The caller owns the returned stream, so it goes straight into a unique_ptr.
    std::unique_ptr<UxByteStream> stream(http.getToMemory(UxHTTP::kMethodGet, 16384, 0));
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(exchangePattern(300000), exchangeStreamBytes(*stream));
    EXPECT_EQ(300000U, seen.bytes);
    EXPECT_EQ(300000U, seen.firstLength);
    // More than one call shows that the body is reported block by block and not once at the end.
    EXPECT_GT(seen.calls, 1);
    EXPECT_EQ(0U, server_.requestHead(0).find("GET /bytes/300000 "));

    // A failed read is never a success, nor a 200; a refused status is the
    // result.
    struct Case {
        std::string path;
        pf::DWORD result;
    };
    // 204 counts as a failure although it is no HTTP error, while an empty 200 body is a success.
    // The last row is one byte over the limit for replies held in memory.
    const Case cases[] = {
        {"/short/3000", UxHTTP::kErrorConnectionAborted},
        {"/status/404/gone", 404},
        {"/status/204", 204},
        {"/bytes/0", 0},
        {"/bytes/" + std::to_string(UxHTTP::kMaxMemoryReply + 1), UxHTTP::kErrorReplyTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(http.setURL(server_.url(c.path).c_str()));
        // transfer returns the code, and getToMemory shows the outcome just by a stream or null.
        // Both run for the same address so that the two can be held against each other.
        UxHTTPTransfer descriptor;
        descriptor.pause = 0;
        EXPECT_EQ(c.result, http.transfer(descriptor));
        std::unique_ptr<UxByteStream> none(http.getToMemory(UxHTTP::kMethodGet, 16384, 0));
        // For /bytes/0 the result is 0 and the stream must exist although it is empty: null means
        // failure, not "no bytes".
        EXPECT_EQ(c.result == 0, none != nullptr);
    }
}

TEST_F(UxHTTPExchange, CancelFromAnotherThreadDuringAStall) {
    drive_.writeFile("dl/old.bin", "the old destination");
    UxHTTP http;
    ASSERT_TRUE(http.setURL(server_.url("/stall/50000").c_str()));
    // The first block in: the stall has begun.
    std::promise<void> begun;
    // The callback may run once per block, and setting a promise twice throws. The exchange
    // returns false to the first call alone, so just that one sets the value.
    std::atomic<bool> told{false};
    struct Link {
        std::promise<void>* begun;
        std::atomic<bool>* told;
    } link{&begun, &told};
    http.setStatusUser(&link);
    http.setStatusCallback([](void*, std::uintptr_t context, pf::DWORD, void*, pf::DWORD) {
        auto& l = *static_cast<Link*>(reinterpret_cast<UxHTTP*>(context)->getStatusUser());
        if (!l.told->exchange(true)) l.begun->set_value();
    });
    // The launch policy matters: a deferred task would not start before result.get(), and the wait
    // on the next line would then block for good.
    auto result = std::async(std::launch::async, [&http] { return http.getToFile("W:\\dl\\old.bin", 16384); });
    // Waiting for the first block puts the cancel in the middle of the transfer. A flag raised
    // earlier could be lowered again as the exchange starts.
    begun.get_future().wait();
    http.setCancel(true);
    // A cancel that does not reach the stalled client never returns (the
    // stall never ends); it is judged by what it left: the old destination
    // whole and no part file.
    EXPECT_EQ(UxHTTP::kErrorCancelled, result.get());
    EXPECT_EQ("the old destination", drive_.readFile("dl/old.bin"));
    EXPECT_EQ((std::set<std::string>{"dl/", "dl/old.bin"}), driveFiles());
    // The next exchange starts with the flag down.
    ASSERT_TRUE(http.setURL(server_.url("/bytes/10").c_str()));
    http.setStatusCallback(nullptr);
    // The same client and destination work again after the cancel without a call to
    // setCancel(false), and the old file may now be replaced.
    EXPECT_EQ(0U, http.getToFile("W:\\dl\\old.bin", 16384));
    EXPECT_FALSE(http.isCancelled());
}

TEST_F(UxHTTPExchange, LowSpeedLimitEndsAStall) {
    drive_.writeFile("dl/old.bin", "old");
    UxHTTP http;
    ASSERT_TRUE(http.setURL(server_.url("/stall/1000").c_str()));
    // The first limit is 0, so the second, 1000 ms, is left to end a transfer that would not
    // finish by itself.
    http.setTimeouts(0, 1000);
    EXPECT_EQ(UxHTTP::kErrorTimeout, http.getToFile("W:\\dl\\old.bin", 16384));
    // The part that arrived before the stall must not have touched the destination, just as with a
    // cancel.
    EXPECT_EQ("old", drive_.readFile("dl/old.bin"));
    EXPECT_EQ((std::set<std::string>{"dl/", "dl/old.bin"}), driveFiles());
}

TEST_F(UxHTTPExchange, Utf8ReplyArrivesInTheCodePage) {
    std::string utf8;
    // One round is 18 characters of three UTF-8 bytes, 54 bytes, so the ten rounds make 540.
    for (int n = 0; n < 10; ++n) utf8 += "日本語のテキスト、ゲーム「ヴァン」。";
    const std::string replyFile = server_.folder() + "/reply";
    // Has to come before the python3 command, which reads the reply back from the server's folder
    // and encodes it as cp932. The expected bytes thus come from a converter other than the one
    // under test.
    server_.setReply(utf8);
    const std::string cp932 = webCommandOutput(
        "python3 -c 'import sys; sys.stdout.buffer.write(open(sys.argv[1], \"rb\").read().decode(\"utf-8\")"
        ".encode(\"cp932\"))' " +
        replyFile);
    // An empty result means that the command failed; the comparisons below would then have nothing
    // real to compare with.
    ASSERT_FALSE(cp932.empty());
    // A static call, so it sets the code page for the FCString class and not for one object. It
    // must precede the requests, whose replies are converted to it.
    FCString::setCodePage(932);
    // Whole, and one byte a write so that characters are split between
    // reads.
    for (const char* path : {"/plain", "/trickle"}) {
        SCOPED_TRACE(path);
        UxHTTP http;
        ASSERT_TRUE(http.setURL(server_.url(path).c_str()));
        http.setUTF8Reply(true);
        FCString reply;
        // With reads of 16 bytes, a full block ends after five three-byte characters and one byte
        // of the sixth. The converter must keep that byte for the next read, or the character is
        // lost.
        ASSERT_TRUE(http.request(UxHTTP::kMethodGet, &reply, 16, nullptr));
        EXPECT_EQ(cp932, exchangeText(reply));
    }

    // httpPostForm the other way: the code page's reply to UTF-8, or the
    // UTF-8 reply as it is.
    server_.setReply(cp932);
    UxUTF8String out;
    // The fourth argument picks the conversion: with 0 the cp932 reply comes out as UTF-8, with 1
    // further down the UTF-8 reply is left as it is.
    ASSERT_TRUE(httpPostForm(out, server_.url("/form").c_str(), "a=1", 0, 8192));
    EXPECT_EQ(utf8, out.getText());
    // The requests of the loop above are still in the log, so the form's request is the last one
    // and not index 0.
    EXPECT_EQ("a=1", server_.requestBody(server_.requestCount() - 1));
    server_.setReply(utf8);
    UxUTF8String raw;
    ASSERT_TRUE(httpPostForm(raw, server_.url("/form").c_str(), "", 1, 8192));
    EXPECT_EQ(utf8, raw.getText());
    EXPECT_FALSE(httpPostForm(raw, "not a url", "", 1, 8192));
}

// The upload body that python3 builds from the layout: the fields in name
// order, the one file's part, the closing delimiter.
std::string exchangeGoldenUpload(const std::string& folder, const std::string& boundary,
                                 const std::string& fields, const std::string& file) {
    // The file argument is pasted into the command unquoted because it holds three words: the
    // field, the file name and the path. When it is empty, python3 gets just the boundary and the
    // fields, and the script leaves out the file's part. The other two are quoted, since an "&"
    // between fields would otherwise end the shell command.
    const std::string script = folder + "/golden.py";
    const std::string code = R"PY(
import sys
boundary, fields = sys.argv[1].encode(), sys.argv[2]
out = b''
pairs = sorted(f.split('=', 1) for f in fields.split('&')) if fields else []
for name, value in pairs:
    out += b'--' + boundary + b'\r\nContent-Disposition: form-data; name="' + name.encode() + b'"\r\n\r\n'
    out += value.encode() + b'\r\n'
if len(sys.argv) > 3:
    field, name, path = sys.argv[3], sys.argv[4], sys.argv[5]
    out += b'--' + boundary + b'\r\nContent-Type: application/octet-stream\r\n'
    out += b'Content-Transfer-Encoding: binary\r\n'
    out += b'Content-Disposition: form-data; name="' + field.encode() + b'"; filename="' + name.encode() + b'"\r\n'
    out += b'\r\n' + open(path, 'rb').read() + b'\r\n'
out += b'--' + boundary + b'--\r\n'
sys.stdout.buffer.write(out)
)PY";
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // on disk before python3 starts.
    std::ofstream(script, std::ios::binary) << code;
    return webCommandOutput("python3 " + script + " '" + boundary + "' '" + fields + "' " + file);
}

TEST_F(UxHTTPExchange, UploadBytesEqualPythonsLayout) {
    // The data holds a line end, a zero byte, a byte over 127 and a "--" like a delimiter's. Its
    // size comes from the array, 19 bytes without the terminator; a length found by searching for
    // the zero byte would stop at 8.
    const char raw[] = "binary\r\n\0data\xff--end";
    std::string data(raw, sizeof(raw) - 1);
    data += std::string(5000, 'q');
    drive_.writeFile("up/dir/data.bin", data);
    drive_.writeFile("up/second.bin", "SECOND-FILE");
    drive_.writeFile("up/third.bin", "THIRD-FILE");

    // Fields and three files: only the first file in name order goes.
    UxHTTP http;
    // The record names its own address, which must win: the request is expected at /echo/up and
    // not at /other. The accept type set on the client is still sent.
    ASSERT_TRUE(http.setURL(server_.url("/other").c_str()));
    http.addAcceptType("Accept: */*");
    UxHTTPRequest record;
    record.setRequest(UxHTTP::kMethodPost, server_.url("/echo/up?k=v").c_str(), "Uploader", "HTTP/1.1");
    record.setContentType(nullptr, "BoUnDaRy123");
    record.setHeader("X-Test", "1");
    // The first value of a header stays, so the server must see "1".
    record.setHeader("X-Test", "2");
    // Added out of name order on purpose of the check: alpha has to come before title in the body,
    // as the sorted pairs of the script have it.
    record.addField("title", "hello world");
    record.addField("alpha", "1");
    // "media[]" sorts before "other" and "zeta", so data.bin is the file that goes, under its bare
    // name without the folders.
    record.addFile("media[]", "W:\\up\\dir\\data.bin");
    record.addFile("zeta", "W:\\up\\third.bin");
    record.addFile("other", "W:/up/second.bin");
    FCString reply;
    record.setReply(&reply);
    ASSERT_TRUE(http.send(record));
    const std::string golden = exchangeGoldenUpload(drive_.host(), "BoUnDaRy123", "title=hello world&alpha=1",
                                                    "'media[]' data.bin " + drive_.hostPath("up/dir/data.bin"));
    ASSERT_FALSE(golden.empty());
    const std::string head = server_.requestHead(0);
    EXPECT_EQ(0U, head.find("POST /echo/up?k=v HTTP/1.1\n")) << head;
    EXPECT_EQ("multipart/form-data; boundary=BoUnDaRy123", webHeader(head, "Content-Type"));
    // The announced length must equal the python3 body's size, so a miscounted delimiter or line
    // end shows here as well as in the body.
    EXPECT_EQ(std::to_string(golden.size()), webHeader(head, "Content-Length"));
    EXPECT_EQ("Uploader", webHeader(head, "User-Agent"));
    EXPECT_EQ("1", webHeader(head, "X-Test"));
    EXPECT_EQ("*/*", webHeader(head, "Accept"));
    EXPECT_EQ(golden, server_.requestBody(0));
    EXPECT_NE(std::string::npos, exchangeText(reply).find("POST /echo/up?k=v"));

    // Without a file: the fields and the closing delimiter, no second line
    // end before it.
    server_.forgetRequests();
    UxHTTPRequest fieldsOnly;
    // Null for the address leaves the client's own in use, which is why setURL follows before the
    // send.
    fieldsOnly.setRequest(UxHTTP::kMethodPost, nullptr, nullptr, nullptr);
    fieldsOnly.setContentType(nullptr, "b0");
    fieldsOnly.addField("status", "posted");
    ASSERT_TRUE(http.setURL(server_.url("/echo/fields").c_str()));
    ASSERT_TRUE(http.send(fieldsOnly));
    EXPECT_EQ(exchangeGoldenUpload(drive_.host(), "b0", "status=posted", ""), server_.requestBody(0));
    EXPECT_EQ(0U, server_.requestHead(0).find("POST /echo/fields HTTP/1.1\n"));

    // An error status hands over its text and is kept.
    ASSERT_TRUE(http.setURL(server_.url("/status/403/refused").c_str()));
    // The record is sent a second time and has no reply string, so the error's text is looked for
    // in the client's default reply.
    EXPECT_FALSE(http.send(fieldsOnly));
    EXPECT_EQ(403, http.getStatusCode());
    EXPECT_STREQ("refused", http.getDefaultReply().getText());

    // Method 0 or no boundary: a form request of the client's own data.
    server_.forgetRequests();
    ASSERT_TRUE(http.setURL(server_.url("/echo/plain").c_str()));
    http.setPostData("p=1");
    // No content type is set, so the record has no boundary. Its address, agent and field are then
    // passed over, and the client's address and post data go out instead.
    UxHTTPRequest plain;
    plain.setRequest(UxHTTP::kMethodPost, server_.url("/elsewhere").c_str(), "Agent", nullptr);
    plain.addField("ignored", "x");
    EXPECT_TRUE(http.send(plain));
    EXPECT_EQ(0U, server_.requestHead(0).find("POST /echo/plain HTTP/1.1\n"));
    EXPECT_EQ("p=1", server_.requestBody(0));
}

TEST_F(UxHTTPExchange, RequestRecordAndFileNames) {
    UxHTTPRequest record;
    EXPECT_EQ(0, record.getMethod());
    EXPECT_EQ("HTTP/1.0", record.getVersion());
    EXPECT_EQ(8192, record.getReadSize());
    // Two nulls give the form type and an empty boundary; with a boundary, as below, it is
    // appended to the type after "; boundary=".
    record.setContentType(nullptr, nullptr);
    EXPECT_EQ("application/x-www-form-urlencoded", record.getHeaders().at("Content-Type"));
    EXPECT_EQ("", record.getBoundary());
    record.setContentType("multipart/mixed", "xyz");
    EXPECT_EQ("multipart/mixed; boundary=xyz", record.getHeaders().at("Content-Type"));
    EXPECT_EQ("xyz", record.getBoundary());
    record.addField("a", "1");
    // A second value under the same name is dropped, as with the headers.
    record.addField("a", "2");
    EXPECT_EQ("1", record.getFields().at("a"));
    // Both separators count, and the last of either kind decides: "d\e/f.gif" gives "f.gif". A
    // name without a separator is returned whole.
    for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
             {"C:\\a\\b.png", "b.png"}, {"/x/y/c.jpg", "c.jpg"}, {"d\\e/f.gif", "f.gif"}, {"plain", "plain"}}) {
        EXPECT_EQ(name, UxHTTPRequest::fileNameOf(path)) << path;
    }
}

TEST(UxHTTPTlsExchange, AuthorityDowngradeRefusedPortAndUnresolvedName) {
    WebTestServer server(true);
    ASSERT_TRUE(server.started()) << server.error();
    // Serves as the source of one redirect and the target of another. Its log may hold requests
    // for /redirect/ but none for /bytes/10, which would mean that the step from https to http was
    // followed.
    WebTestServer plain;
    ASSERT_TRUE(plain.started()) << plain.error();
    UxHTTP http;
    // Unknown to the system's authorities.
    ASSERT_TRUE(http.setURL(server.url("/bytes/10").c_str()));
    // There is no W: drive in this test; the handshake fails first, so the result is the channel's
    // error and not one about the path.
    EXPECT_EQ(UxHTTP::kErrorSecureChannel, http.getToFile("W:\\none.bin", 16384));
    EXPECT_EQ(0, server.requestCount());

    // Static, so it holds for clients already made, such as http above. It is taken back after the
    // loop so that later tests see the system's authorities again.
    UxHTTP::setCertificateAuthorityFile(server.authority().c_str());
    struct Case {
        std::string url;
        pf::DWORD result;
    };
    const Case cases[] = {
        {server.url("/bytes/10"), 0},
        {server.url("/redirect/") + server.url("/bytes/10"), 0},
        {server.url("/redirect/") + plain.url("/bytes/10"), UxHTTP::kErrorHttpsToHttpRedirect},
        {plain.url("/redirect/") + server.url("/bytes/10"), 0},
        {"http://127.0.0.1:1/", UxHTTP::kErrorCannotConnect},
        // A label over 63 characters: the resolver refuses the name without
        // asking any server.
        {"http://" + std::string(64, 'a') + ".invalid/", UxHTTP::kErrorNameNotResolved},
        {"https://localhost:" + server.url("").substr(std::string("https://127.0.0.1:").size()) + "/bytes/10",
         UxHTTP::kErrorSecureChannel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(http.setURL(c.url.c_str()));
        std::unique_ptr<UxByteStream> stream(http.getToMemory(UxHTTP::kMethodGet, 16384, 0));
        UxHTTPTransfer descriptor;
        descriptor.pause = 0;
        EXPECT_EQ(c.result, http.transfer(descriptor));
        EXPECT_EQ(c.result == 0, stream != nullptr);
    }
    UxHTTP::setCertificateAuthorityFile(nullptr);
    // The downgrade never reached the plain server's object.
    for (int n = 0; n < plain.requestCount(); ++n) EXPECT_EQ(0U, plain.requestHead(n).find("GET /redirect/"));
}

}  // namespace
