#include "foundation/UxZIP.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "foundation/FCPathName.h"
#include "platform/text/CodePage.h"

#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/TempDrive.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::folderTree;
using platform::testing::ScopedFileFailure;
using platform::testing::ScopedTimeZone;
using platform::testing::TempDrive;

// Archives are made and judged by python3's zipfile, zip and unzip.
// Arguments of the script: ">archive" starts an archive, then
// "kind|name|data" adds an entry (kind s stored, d deflated, dir folder, link
// a link to data, big 2 MB stored) and "corrupt|name|" damages the data of an
// entry once the archive is written; "list|archive" prints each entry's
// name, method, flag bits and date.
constexpr char kScript[] = R"(import sys, zipfile, struct
def corrupt(path, name):
    info = zipfile.ZipFile(path).getinfo(name)
    with open(path, 'r+b') as f:
        f.seek(info.header_offset + 26)
        n, m = struct.unpack('<HH', f.read(4))
        at = info.header_offset + 30 + n + m + min(5, info.compress_size - 1)
        f.seek(at)
        b = f.read(1)
        f.seek(at)
        f.write(bytes([b[0] ^ 0x55]))
def make(path, specs):
    with zipfile.ZipFile(path, 'w') as z:
        for spec in specs:
            kind, name, data = spec.split('|', 2)
            if kind == 'corrupt':
                continue
            info = zipfile.ZipInfo(name, (2020, 5, 6, 7, 8, 10))
            if kind == 'link':
                info.create_system = 3
                info.external_attr = 0o120777 << 16
            if kind == 'big':
                data = bytes(range(256)) * 8192
            method = zipfile.ZIP_DEFLATED if kind == 'd' else zipfile.ZIP_STORED
            z.writestr(info, data, compress_type=method)
    for spec in specs:
        if spec.startswith('corrupt|'):
            corrupt(path, spec.split('|', 2)[1])
archives = []
for arg in sys.argv[1:]:
    if arg.startswith('list|'):
        for i in zipfile.ZipFile(arg[5:]).infolist():
            print('%s %d %d %04d-%02d-%02d %02d:%02d:%02d' % ((i.filename, i.compress_type, i.flag_bits) + i.date_time))
    elif arg.startswith('>'):
        archives.append((arg[1:], []))
    else:
        archives[-1][1].append(arg)
for path, specs in archives:
    make(path, specs)
)";

// Makes one shell word. Inside single quotes the shell changes nothing, backslashes included; a
// quote in the text closes the word, adds an escaped quote and opens it again, so it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its exit status, and its output when asked.
int run(const std::string& command, std::string* output = nullptr) {
    // The added redirection belongs to the last command of the line; in "cd x && zip y" it is the
    // messages of zip that reach the pipe.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    // The output is read to its end first, because a child that fills the pipe would block while
    // pclose waits for it.
    const int status = ::pclose(pipe);
    if (output) *output = text;
    // -1 lies outside the exit codes 0 to 255, so an end by signal cannot pass for a result of the
    // command.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "command -v" is part of the shell and exits with 0 when the name can be run.
bool haveTool(const char* name) { return run(std::string("command -v ") + name + " >/dev/null") == 0; }

// Google Test builds a new fixture for each test, so each one starts with its own drive and cannot
// see the files of another.
class UxZIPTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from this function at once, before the script is written. A derived SetUp
    // runs on after it and has to ask IsSkipped itself.
    void SetUp() override {
        if (!haveTool("python3") || !haveTool("zip") || !haveTool("unzip")) {
            GTEST_SKIP() << "python3, zip and unzip judge the archives; install them (tools/packages.txt)";
        }
        drive_.writeFile("tools/zipfixture.py", kScript);
    }

    // Gives the host path behind a path on the drive, for the shell and std::filesystem, which do
    // not know drive letters.
    std::string host(const std::string& relative) const { return drive_.hostPath(relative); }

    // Runs the script; archive names are relative to the drive.
    int python(const std::vector<std::string>& args, std::string* output = nullptr) {
        // Each argument is quoted because the script's own marks, '>' and '|', would otherwise be
        // read by the shell.
        std::string command = "python3 " + quoted(host("tools/zipfixture.py"));
        for (const std::string& arg : args) command += " " + quoted(arg);
        return run(command, output);
    }

    std::string archive(const std::string& name) const { return ">" + host(name); }

    // The list is taken by value because the archive's name is put in front of it. ASSERT_EQ
    // leaves this helper alone, not the calling test, which runs on after a failure here.
    void makeZip(const std::string& name, std::vector<std::string> entries) {
        entries.insert(entries.begin(), archive(name));
        ASSERT_EQ(python(entries), 0);
    }

    std::set<std::string> tree(const std::string& folder) const { return folderTree(host(folder)); }

    TempDrive drive_{'T'};
};

// --- Extraction --------------------------------------------------------------

TEST_F(UxZIPTest, ExtractsFoldersFilesAndTheFoldersOfFilesWithoutEntries) {
    // "d/e.txt" comes without an entry for "d/", so extraction has to make that folder itself.
    makeZip("in.zip", {"dir|a/|", "d|a/b.txt|bee bee bee bee", "s|c.txt|sea", "d|d/e.txt|ee"});
    UxZIP zip(65536);
    zip.setArchivePath("T:\\in.zip");
    ASSERT_TRUE(zip.extract("T:\\x"));
    // The target folder is kept with a separator at its end, though it was given without one.
    EXPECT_STREQ(zip.getTargetFolder().getText(), "T:\\x\\");
    // The outer parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(tree("x"), (std::set<std::string>{"a/", "a/b.txt", "c.txt", "d/", "d/e.txt"}));
    EXPECT_EQ(drive_.readFile("x/a/b.txt"), "bee bee bee bee");
    EXPECT_EQ(drive_.readFile("x/c.txt"), "sea");
    EXPECT_EQ(drive_.readFile("x/d/e.txt"), "ee");
}

TEST_F(UxZIPTest, ExtractsArchivesOfTheZipTool) {
    drive_.writeFile("src/top.txt", std::string(5000, 't'));
    drive_.writeFile("src/sub/deep.bin", "deep data");
    drive_.writeFile("src/empty/.keep", "");
    // With -r alone zip may deflate the data; -0 stores it, so both methods are read back.
    for (const char* options : {"-r", "-r -0"}) {
        // zip updates an archive that exists, so the one from the first pass is deleted. It lies
        // outside the folder being packed and so cannot become an entry of itself.
        ASSERT_EQ(run("cd " + quoted(host("src")) + " && rm -f ../t.zip && zip -q " + options + " ../t.zip ."), 0);
        // Files left by the first pass would otherwise satisfy the checks of the second.
        fs::remove_all(host("out"));
        UxZIP zip(4096);
        zip.setArchivePath("T:\\t.zip");
        ASSERT_TRUE(zip.extract("T:\\out")) << options;
        EXPECT_EQ(drive_.readFile("out/top.txt"), std::string(5000, 't')) << options;
        EXPECT_EQ(drive_.readFile("out/sub/deep.bin"), "deep data") << options;
        EXPECT_TRUE(drive_.exists("out/empty/.keep")) << options;
    }
}

TEST_F(UxZIPTest, NamesAreSplitByWholeCharacters) {
    // "表" in code page 932 is 0x95 0x5C: its trail byte is a backslash.
    const fs::path folder = fs::path(drive_.host()) / "src" / "\x95\x5C";
    // The folder is made with host calls, so that its name on disk, and thus in the archive, is
    // the two raw bytes.
    fs::create_directories(folder);
    std::FILE* file = std::fopen((folder / "f.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("kanji folder", file);
    std::fclose(file);
    ASSERT_EQ(run("cd " + quoted(host("src")) + " && zip -q -r ../j.zip ."), 0);
    UxZIP zip(4096);
    zip.setArchivePath("T:\\j.zip");
    ASSERT_TRUE(zip.extract("T:\\x"));
    // A split at byte 0x5C would break the character and give a folder named by the lone byte
    // 0x95. Whole, it reaches the host as the UTF-8 name.
    EXPECT_EQ(tree("x"), (std::set<std::string>{"表/", "表/f.txt"}));
    EXPECT_EQ(drive_.readFile("x/表/f.txt"), "kanji folder");
}

TEST_F(UxZIPTest, EncryptedArchivesAreRefusedWithNothingWritten) {
    drive_.writeFile("src/f.txt", "secret text");
    drive_.writeFile("src/plain.txt", "plain");
    // The plain entry goes in first and the encrypted one is added by a second call, so the empty
    // target shows that one encrypted entry refuses its plain neighbours too.
    ASSERT_EQ(run("cd " + quoted(host("src")) + " && zip -q ../p.zip plain.txt && zip -q -P pw ../p.zip f.txt"), 0);
    UxZIP zip(4096);
    zip.setArchivePath("T:\\p.zip");
    EXPECT_FALSE(zip.extract("T:\\out"));
    EXPECT_EQ(tree("out"), std::set<std::string>{});
    // The right password makes no difference: encrypted entries are refused, not decrypted.
    zip.setPassword("pw");
    EXPECT_FALSE(zip.extract("T:\\out"));
    EXPECT_EQ(tree("out"), std::set<std::string>{});
}

TEST_F(UxZIPTest, ExistingLongerFileKeepsExactlyTheEntryBytes) {
    makeZip("in.zip", {"d|f.txt|short"});
    // Writing over this file without cutting it would leave 9995 of the old bytes after "short".
    drive_.writeFile("x/f.txt", std::string(10000, 'L'));
    UxZIP zip(1024);
    zip.setArchivePath("T:\\in.zip");
    ASSERT_TRUE(zip.extract("T:\\x"));
    EXPECT_EQ(drive_.readFile("x/f.txt"), "short");
    EXPECT_EQ(tree("x"), std::set<std::string>{"f.txt"});
}

TEST_F(UxZIPTest, MissingArchiveSetsErrorTwoAndCreatesNothing) {
    UxZIP zip(1024);
    zip.setArchivePath("T:\\none.zip");
    EXPECT_FALSE(zip.extract("T:\\x"));
    EXPECT_EQ(zip.getErrorCode(), UxArchive::kErrorMissingArchive);
    // The message is in code page 932 and is compared as UTF-8. It carries the full path in
    // brackets and ends with a line break.
    const auto utf8 = pf::toUtf8(932, zip.getErrorText().getText());
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(*utf8, "対象が存在しません [T:\\none.zip]\n");
    EXPECT_FALSE(drive_.exists("x"));

    UxZIP unnamed(1024);
    // An archive path that was not set reports the same code as a file that is not there.
    EXPECT_FALSE(unnamed.extract("T:\\x"));
    EXPECT_EQ(unnamed.getErrorCode(), UxArchive::kErrorMissingArchive);
    unnamed.clearError();
    EXPECT_EQ(unnamed.getErrorCode(), 0);
    EXPECT_TRUE(unnamed.getErrorText().isEmpty());
}

TEST_F(UxZIPTest, HostileNamesRefuseTheWholeArchive) {
    // Covers steps to the parent, absolute and drive paths, a server path, empty and "." parts,
    // and '?', which Windows does not allow in file names; the separators are of both kinds.
    const std::vector<std::string> names = {
        "../x.txt", "/abs.txt", "a/../../x.txt", "a\\..\\..\\x.txt", "C:x.txt", "c:/x.txt",
        "a//b.txt", "./x.txt", "a/./b.txt", "\\\\server\\share\\x.txt", "a/b?.txt"};
    std::vector<std::string> args;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A harmless entry stands before the bad name, so an extraction that checked names while
        // writing would leave ok.txt behind.
        args.insert(args.end(), {archive("h" + std::to_string(i) + ".zip"), "s|ok.txt|fine", "s|" + names[i] + "|bad"});
    }
    ASSERT_EQ(python(args), 0);
    // The whole drive is compared, since a bad name could land outside the target. The target lies
    // two levels deep so that "../x.txt" would appear in t/, inside the watched tree. The target
    // folder itself is made even when the archive is refused.
    std::set<std::string> expected = {"t/", "t/x/", "tools/", "tools/zipfixture.py"};
    for (std::size_t i = 0; i < names.size(); ++i) expected.insert("h" + std::to_string(i) + ".zip");
    for (std::size_t i = 0; i < names.size(); ++i) {
        UxZIP zip(1024);
        zip.setArchivePath(("T:\\h" + std::to_string(i) + ".zip").c_str());
        EXPECT_FALSE(zip.extract("T:\\t\\x")) << names[i];
        EXPECT_EQ(tree(""), expected) << names[i];
    }
}

// Each cap is checked against the recorded sizes before anything is
// written: an archive at the cap is extracted, one past it refused whole.
TEST_F(UxZIPTest, CapsRefuseTheWholeArchivePastThemAndAcceptOneAtThem) {
    // The four limits cap the entry count, the size of one entry, the total size and the
    // compression ratio, in that order; 0 sets no cap.
    struct Case {
        const char* what;
        UxZIP::Limits limits;
        std::vector<std::string> atCap;
        std::vector<std::string> pastCap;
    };
    // With the total capped at 20, two entries of 10 bytes pass and 10 + 11 = 21 are refused. The
    // extra "y" likewise takes one entry past its cap of 10.
    const std::string ten(10, 'x');
    // Stored, these 20000 bytes have a ratio of 1. Deflated, the run of one letter takes far less
    // than 400 bytes, the size at which the ratio would be 50.
    const std::string compressible(20000, 'a');
    const Case cases[] = {
        {"entries", {3, 0, 0, 0}, {"s|a|1", "s|b|2", "s|c|3"}, {"s|a|1", "s|b|2", "s|c|3", "s|d|4"}},
        {"entry size", {0, 10, 0, 0}, {"s|a|" + ten}, {"s|a|1", "s|b|" + ten + "y"}},
        {"total size", {0, 0, 20, 0}, {"s|a|" + ten, "d|b|" + ten}, {"s|a|" + ten, "s|b|" + ten + "y"}},
        {"ratio", {0, 0, 0, 50}, {"s|a|" + compressible}, {"s|a|1", "d|b|" + compressible}},
    };
    for (const Case& c : cases) {
        makeZip("at.zip", c.atCap);
        makeZip("past.zip", c.pastCap);
        UxZIP zip(1024);
        zip.setLimits(c.limits);
        // The same object serves both archives, so the limits have to outlast an extraction.
        zip.setArchivePath("T:\\at.zip");
        EXPECT_TRUE(zip.extract("T:\\at")) << c.what;
        EXPECT_EQ(tree("at").size(), c.atCap.size()) << c.what;
        zip.setArchivePath("T:\\past.zip");
        EXPECT_FALSE(zip.extract("T:\\past")) << c.what;
        EXPECT_EQ(tree("past"), std::set<std::string>{}) << c.what;
        // Without caps the same archive is extracted.
        UxZIP open(1024);
        // Shows that the cap was the reason for the refusal and not some fault in the archive.
        open.setArchivePath("T:\\past.zip");
        EXPECT_TRUE(open.extract("T:\\open")) << c.what;
        EXPECT_EQ(tree("open").size(), c.pastCap.size()) << c.what;
        // The next case uses the same folder names, and leftovers would raise its file count.
        fs::remove_all(host("at"));
        fs::remove_all(host("open"));
    }
}

TEST_F(UxZIPTest, LinkEntriesAreRefused) {
    // The second entry lies below the name of the link, so following the link would write outside
    // the target.
    makeZip("l.zip", {"link|evil|/etc", "s|evil/passwd|root"});
    UxZIP zip(1024);
    zip.setArchivePath("T:\\l.zip");
    EXPECT_FALSE(zip.extract("T:\\x"));
    EXPECT_EQ(tree("x"), std::set<std::string>{});
}

TEST_F(UxZIPTest, ExistingLinksBelowTheTargetAreNeverFollowed) {
    drive_.writeFile("outside/victim.txt", "victim");
    drive_.writeFile("x/keep.txt", "keep");
    // If this link were followed, the entry evil/new.txt would be written into outside/.
    fs::create_directory_symlink(host("outside"), host("x/evil"));
    fs::create_symlink(host("outside/victim.txt"), host("x/f.txt"));

    // "F.TXT" differs in case from the f.txt already there; names on the drive match without
    // regard to case, so the entry replaces that file under its old name.
    ASSERT_EQ(python({archive("a.zip"), "s|evil/new.txt|planted", archive("b.zip"), "s|F.TXT|replaced"}), 0);
    UxZIP zip(1024);
    zip.setArchivePath("T:\\a.zip");
    EXPECT_FALSE(zip.extract("T:\\x"));
    EXPECT_EQ(tree("outside"), std::set<std::string>{"victim.txt"});

    // A link in place of a file is replaced, not written through.
    zip.setArchivePath("T:\\b.zip");
    ASSERT_TRUE(zip.extract("T:\\x"));
    EXPECT_EQ(drive_.readFile("outside/victim.txt"), "victim");
    EXPECT_FALSE(fs::is_symlink(host("x/f.txt")));
    EXPECT_EQ(drive_.readFile("x/f.txt"), "replaced");
}

TEST_F(UxZIPTest, DamagedEntryFailsAndLeavesNoPartialFile) {
    const std::string data = std::string(3000, 'q') + "xyz";
    // "corrupt" changes one byte of the entry's data after the checksum was recorded. In the
    // stored entry nothing but the checksum can show this; in the deflated one the compressed
    // stream itself is changed.
    ASSERT_EQ(python({archive("cs.zip"), "s|good.txt|good", "s|bad.txt|" + data, "corrupt|bad.txt|",
                      archive("cd.zip"), "s|good.txt|good", "d|bad.txt|" + data, "corrupt|bad.txt|"}),
              0);
    for (const char* name : {"T:\\cs.zip", "T:\\cd.zip"}) {
        fs::remove_all(host("x"));
        UxZIP zip(1024);
        zip.setArchivePath(name);
        EXPECT_FALSE(zip.extract("T:\\x")) << name;
        // Damage shows up only when the data is read, so the good entry before it stays and just
        // the broken file is removed.
        EXPECT_EQ(tree("x"), std::set<std::string>{"good.txt"}) << name;
    }
}

TEST_F(UxZIPTest, FailedReadDuringAnEntryLeavesNoPartialFile) {
    makeZip("big.zip", {"big|big.bin|"});
    UxZIP zip(1024);
    zip.setArchivePath("T:\\big.zip");
    // The reads of a whole extraction, found by failing the Nth read: the
    // extraction fails for every N up to that count.
    pf::DWORD low = 1;
    pf::DWORD high = 1u << 16;
    // Binary search for the number of reads: a failure at n means at least n reads take place, a
    // success means fewer, and the loop ends with the count in low.
    while (low < high) {
        // Rounded up so that the range shrinks: with low 5 and high 6, a middle of 5 that failed
        // would leave both as they were and loop forever.
        const pf::DWORD n = (low + high + 1) / 2;
        pf::failFileCall(pf::FileCall::Read, n, pf::ERROR_IO_DEVICE);
        const bool failed = !zip.extract("T:\\x");
        // A failure set for a read that was not reached would still be waiting in the next pass.
        pf::clearFileFailures();
        if (failed) low = n; else high = n - 1;
    }
    // Passes that succeeded have left big.bin in place.
    fs::remove_all(host("x"));
    // The entry's 2 MB are the last 128 reads of 16 KB; fail one among them.
    ASSERT_GT(low, 64u);
    {
        // The failure ends with this block, so the extraction after it shows that the archive and
        // the object still work.
        ScopedFileFailure failure(pf::FileCall::Read, low - 64, pf::ERROR_IO_DEVICE);
        EXPECT_FALSE(zip.extract("T:\\x"));
    }
    EXPECT_EQ(tree("x"), std::set<std::string>{});
    ASSERT_TRUE(zip.extract("T:\\x"));
    EXPECT_EQ(fs::file_size(host("x/big.bin")), 2u * 1024 * 1024);
}

TEST_F(UxZIPTest, PathsAreMadeFullAndFolderCodesNameTheTarget) {
    fs::create_directories(host("cur"));
    makeZip("cur/in.zip", {"s|f.txt|here"});
    // A relative archive path is completed from the current folder when it is set, as the next
    // checks show.
    ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\cur"));
    UxZIP zip(1024);
    EXPECT_FALSE(zip.hasArchivePath());
    zip.setArchivePath("in.zip");
    EXPECT_STREQ(zip.getArchivePath().getText(), "T:\\cur\\in.zip");
    EXPECT_TRUE(zip.archiveExists());
    EXPECT_TRUE(zip.archiveFolderExists());
    // The folder code stands in place of a path and is resolved to the current folder.
    ASSERT_TRUE(zip.extract(FCPathName::kCurrentFolder));
    EXPECT_STREQ(zip.getTargetFolder().getText(), "T:\\cur\\");
    EXPECT_EQ(drive_.readFile("cur/f.txt"), "here");
    zip.setTargetFolder(nullptr);
    EXPECT_STREQ(zip.getTargetFolder().getText(), "T:\\cur\\");

    zip.setArchivePath("T:\\new\\deeper\\out.zip");
    EXPECT_FALSE(zip.archiveFolderExists());
    // Neither "new" nor "deeper" exists yet, so both levels are made, but no archive.
    EXPECT_TRUE(zip.ensureArchiveFolder());
    EXPECT_TRUE(zip.archiveFolderExists());
    EXPECT_FALSE(zip.archiveExists());
}

// --- Creation ----------------------------------------------------------------

class UxZIPCreateTest : public UxZIPTest {
protected:
    void SetUp() override {
        UxZIPTest::SetUp();
        // The skip in the base SetUp returned from that function alone; without this line the
        // files would still be written.
        if (IsSkipped()) return;
        drive_.writeFile("data/sub/f.txt", "file in a folder");
        // Repeating lines that deflate well: 157,930 bytes in all.
        std::string big;
        for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i % 97) + "\n";
        drive_.writeFile("data/g.txt", big);
        // Makes the folder "out" exist before an archive is created in it; the file itself shows
        // up in the listings of that folder.
        drive_.writeFile("out/.placeholder", "");
    }

    // The entries as "name method flags date".
    std::vector<std::string> listing(const std::string& archive) {
        std::string text;
        // EXPECT, because ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_EQ(python({"list|" + host(archive)}, &text), 0) << text;
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            // Without the test for npos, adding 1 to it would give 0 and start the text over
            // without end.
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }
};

TEST_F(UxZIPCreateTest, WrittenArchivesPassUnzipAndNameTheirEntries) {
    // ZIP dates are local times without a zone, so a fixed zone makes the expected date definite.
    // They count in steps of two seconds, which is why the even 56 survives.
    ScopedTimeZone zone("UTC");
    ASSERT_EQ(run("touch -d '2021-06-15 12:34:56' " + quoted(host("data/sub/f.txt"))), 0);
    UxZIP zip(4096);
    ASSERT_TRUE(zip.create("T:\\out\\a.zip"));
    EXPECT_TRUE(zip.isOpen());
    // With a base folder the entry keeps the relative path as its name, with '\' written as '/'.
    // With null it is named by the file name alone, and isNameOnly tells which form was used last.
    EXPECT_TRUE(zip.addFile("sub\\f.txt", "T:\\data"));
    EXPECT_FALSE(zip.isNameOnly());
    EXPECT_TRUE(zip.addFile("T:\\data\\g.txt", nullptr));
    EXPECT_TRUE(zip.isNameOnly());
    // A file that cannot be added does not spoil the archive: closing still succeeds and two
    // entries remain.
    EXPECT_FALSE(zip.addFile("T:\\data\\missing.txt", nullptr));
    EXPECT_TRUE(zip.close());
    EXPECT_FALSE(zip.isOpen());

    std::string report;
    EXPECT_EQ(run("unzip -t " + quoted(host("out/a.zip")), &report), 0) << report;
    const std::vector<std::string> entries = listing("out/a.zip");
    ASSERT_EQ(entries.size(), 2u);
    // Method 8 is deflate, and flag bits 0 mean, among other things, that the entry is not
    // encrypted.
    EXPECT_EQ(entries[0], "sub/f.txt 8 0 2021-06-15 12:34:56");
    // Stops before the date, which for g.txt is the time of the test run.
    EXPECT_EQ(entries[1].substr(0, 10), "g.txt 8 0 ");

    // Read back by our own extraction.
    zip.setArchivePath("T:\\out\\a.zip");
    ASSERT_TRUE(zip.extract("T:\\back"));
    EXPECT_EQ(drive_.readFile("back/sub/f.txt"), "file in a folder");
    EXPECT_EQ(drive_.readFile("back/g.txt"), drive_.readFile("data/g.txt"));
}

TEST_F(UxZIPCreateTest, WithoutABaseFolderEntriesAreNamedAfterTheLastSeparatorOfEitherKind) {
    drive_.writeFile("data/sub/h.txt", "h");
    UxZIP zip(4096);
    ASSERT_TRUE(zip.create("T:\\out\\n.zip"));
    // The last separator is '/' in each path, also after a backslash: looking for '\' alone would
    // name the second entry "data/g.txt".
    for (const char* path : {"T:/data/sub/f.txt", "T:\\data/g.txt", "T:/data\\sub/h.txt"}) {
        EXPECT_TRUE(zip.addFile(path, nullptr)) << path;
    }
    ASSERT_TRUE(zip.close());

    std::string names;
    ASSERT_EQ(run("unzip -Z1 " + quoted(host("out/n.zip")), &names), 0) << names;
    EXPECT_EQ(names, "f.txt\ng.txt\nh.txt\n");
    zip.setArchivePath("T:\\out\\n.zip");
    ASSERT_TRUE(zip.extract("T:\\back"));
    EXPECT_EQ(tree("back"), (std::set<std::string>{"f.txt", "g.txt", "h.txt"}));
    EXPECT_EQ(drive_.readFile("back/h.txt"), "h");
}

TEST_F(UxZIPCreateTest, StoredEntriesAndNoEncryptedOnes) {
    UxZIP zip(4096);
    // Level 0 selects method 0, stored, which the listing below confirms.
    zip.setLevel(0);
    EXPECT_EQ(zip.getMethod(), 0);
    ASSERT_TRUE(zip.create("T:\\out\\s.zip"));
    ASSERT_TRUE(zip.addFile("g.txt", "T:\\data"));
    // Set while the archive is open, the password makes the next addFile fail; the entry added
    // before it stays readable.
    zip.setPassword("pw");
    EXPECT_TRUE(zip.hasPassword());
    EXPECT_FALSE(zip.addFile("sub\\f.txt", "T:\\data"));
    ASSERT_TRUE(zip.close());

    const std::vector<std::string> entries = listing("out/s.zip");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].substr(0, 10), "g.txt 0 0 ");
    std::string report;
    EXPECT_EQ(run("unzip -t " + quoted(host("out/s.zip")), &report), 0) << report;
}

TEST_F(UxZIPCreateTest, DestroyingTheWriterClosesTheArchive) {
    {
        // No close() here: the end of the block destroys the writer, which has to finish the
        // archive.
        UxZIP zip(4096);
        ASSERT_TRUE(zip.create("T:\\out\\d.zip"));
        ASSERT_TRUE(zip.addFile("sub\\f.txt", "T:\\data"));
    }
    std::string report;
    EXPECT_EQ(run("unzip -t " + quoted(host("out/d.zip")), &report), 0) << report;
    EXPECT_EQ(tree("out"), (std::set<std::string>{".placeholder", "d.zip"}));
}

TEST_F(UxZIPCreateTest, ReplacesAnArchiveOnlyWhenClosedAndAppendsWhenAsked) {
    drive_.writeFile("out/r.zip", "not yet replaced");
    UxZIP zip(4096);
    ASSERT_TRUE(zip.create("T:\\out\\r.zip"));
    ASSERT_TRUE(zip.addFile("sub\\f.txt", "T:\\data"));
    // The new archive is built apart from the old one, which stays whole until close() puts the
    // new one in its place.
    EXPECT_EQ(drive_.readFile("out/r.zip"), "not yet replaced");
    ASSERT_TRUE(zip.close());

    // Has to be set before create(), which then keeps the entries already there and places new
    // ones after them.
    zip.setAppend(true);
    EXPECT_TRUE(zip.isAppend());
    ASSERT_TRUE(zip.create("T:\\out\\r.zip"));
    ASSERT_TRUE(zip.addFile("g.txt", "T:\\data"));
    ASSERT_TRUE(zip.close());
    const std::vector<std::string> entries = listing("out/r.zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].substr(0, 10), "sub/f.txt ");
    EXPECT_EQ(entries[1].substr(0, 6), "g.txt ");
    EXPECT_EQ(tree("out"), (std::set<std::string>{".placeholder", "r.zip"}));

    // Adding to an archive that does not exist fails and leaves nothing.
    EXPECT_FALSE(zip.create("T:\\out\\none.zip"));
    EXPECT_EQ(tree("out"), (std::set<std::string>{".placeholder", "r.zip"}));
}

TEST_F(UxZIPCreateTest, FailedWriteKeepsTheOldArchive) {
    drive_.writeFile("out/w.zip", "old archive");
    UxZIP zip(4096);
    ASSERT_TRUE(zip.create("T:\\out\\w.zip"));
    // Added before the failure is set, so that the first write to fail is one made by close().
    ASSERT_TRUE(zip.addFile("g.txt", "T:\\data"));
    {
        // The central directory cannot be written.
        ScopedFileFailure failure(pf::FileCall::Write, 1, pf::ERROR_DISK_FULL);
        EXPECT_FALSE(zip.close());
    }
    // A failed close still ends the writing: the object is no longer open, the old archive is
    // untouched and no working file is left in the folder.
    EXPECT_FALSE(zip.isOpen());
    EXPECT_EQ(drive_.readFile("out/w.zip"), "old archive");
    EXPECT_EQ(tree("out"), (std::set<std::string>{".placeholder", "w.zip"}));
}

}  // namespace
