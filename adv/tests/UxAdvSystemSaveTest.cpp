// The save data file: python3 writes saves from the file's layout (a
// header of each form, hashlib's digests, 8 integer and 4 text registers
// with a CP932 text, the module, the scene, the MIDI words) and ours must
// equal them byte for byte; one table of loads that are refused (the box
// shown, registers, names and load flags unchanged) or accepted; module
// names by their file-name part; a shorter second save, a failed write and
// the files' modes; the load request thrown once; the latest save loaded by
// restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedFileFailure.h"

namespace {

using adv::test::AdvSystemFixture;
using host::test::commandOutput;

// "セーブ" in CP932, the memo and text register 1.
constexpr char kSaveMemo[] = "\x83\x5A\x81\x5B\x83\x75";
constexpr char kSaveGuid[] = "{0A1B2C3D-1111-2222-3333-444455556666}";

// python3's writer: argv path, form (new, old, none), type, digest text
// (hashed by md5 unless "-"), the module, the scene, registers as decimal
// words, texts in hex; the MIDI words last (two words and a name). Five
// more arguments add a jump-history block (count, value size, the records'
// entries, "fill" or zero values, a cut length or -1) and bit 23 of
// register 4.
constexpr char kSaveWriterScript[] = R"PY(
import hashlib, struct, sys
path, form, typ, digest_text, module, scene, regs, texts = sys.argv[1:9]
def rec(b): return struct.pack('<iII', 0x7FFFFFFF, 0, len(b) + 1) + b + b'\0'
typ = int(typ)
digest = bytes(16) if digest_text == '-' else hashlib.md5(bytes.fromhex(digest_text)).digest()
regs = [int(v) for v in regs.split(',')]
texts = [bytes.fromhex(t) for t in texts.split(',')]
out = b''
if form == 'new': out += struct.pack('<III', 0x8000, 0, typ) + digest
if form == 'old': out += struct.pack('<II', 0, typ) + digest
tail = b''
if len(sys.argv) > 9:
    count, size, entries, fill, cut = sys.argv[9:14]
    regs[4] |= 0x800000
    tail = struct.pack('<II', int(count), int(size))
    for e in [int(v) for v in entries.split('.') if v]:
        filled = fill == 'fill'
        values = bytes((e * 3 + k) % 256 for k in range(52)) if filled else bytes(52)
        tail += struct.pack('<iII', e, e if filled else 0, e << 8 if filled else 0) + values
    if int(cut) >= 0: tail = tail[:int(cut)]
out += rec(b'FCReg') + struct.pack('<I', len(regs)) + struct.pack('<%di' % len(regs), *regs)
out += rec(b'FCStrReg') + struct.pack('<I', len(texts)) + b''.join(rec(t) for t in texts)
out += rec(module.encode()) + rec(scene.encode()) + struct.pack('<II', 0, 0) + rec(b'') + tail
open(path, 'wb').write(out)
)PY";

// The registers every save of the tests holds; register 4 as a save
// leaves 0xFFFFFFFF: 0xFF7002FF.
const std::vector<int> kSaveRegisters = {11, -2, 33, 44, static_cast<int>(0xFF7002FFu), 66, 77, 88};

std::string saveHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xF];
    }
    return out;
}

int saveBoxes = 0;
std::string saveBoxText;
void countSaveBox(pf::HWND, const char* text, const char* caption, bool decorate) {
    ++saveBoxes;
    saveBoxText = std::string(caption) + (decorate ? " decorated: " : ": ") + text;
}

// The Debian python3 (the pyenv shim takes seconds to start).
std::string saveFilePython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

class AdvSystemSave : public AdvSystemFixture {
protected:
    AdvSystemSave() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        makeSystem(800, 600, true);
        previousBox_ = AdvServices::installMessageBox(countSaveBox);
        saveBoxes = 0;
        onScenario([&] {
            scenario_->getReg().create(8);
            scenario_->getStrReg().create(4);
            system_->saveDataControl().create("U:\\save", 225, 25, 3);
        });
        setState();
    }
    ~AdvSystemSave() override { AdvServices::installMessageBox(previousBox_); }

    // The registers with register 4 all ones, the texts, the module by a
    // path and the scene.
    void setState() {
        for (int i = 0; i < 8; ++i) scenario_->setReg(i, i == 4 ? -1 : kSaveRegisters[static_cast<std::size_t>(i)]);
        scenario_->setStrReg(0, "first");
        scenario_->setStrReg(1, kSaveMemo);
        scenario_->setStrReg(2, "");
        scenario_->setStrReg(3, "last");
        scenario_->currentModule() = "C:\\game\\demo.so";
        scenario_->currentScene() = "scene2";
    }
    std::string digestText(pf::DWORD type, const char* guid) {
        if (type == 1) return saveHex(std::string(guid) + UxAdvSystem::kSaveDataWord + guid);
        if (type == 2) return saveHex(std::string(guid) + system_->getClientId().getText());
        return "-";
    }
    // python3's file of that form and protection.
    std::string pythonSave(const std::string& form, pf::DWORD type, const std::string& digest,
                           const std::string& module = "demo.so", const std::string& history = "") {
        const std::string script = drive_.hostPath("writer.py");
        drive_.writeFile("writer.py", kSaveWriterScript);
        std::string regs;
        for (int v : kSaveRegisters) regs += (regs.empty() ? "" : ",") + std::to_string(v);
        const std::string texts = saveHex("first") + "," + saveHex(kSaveMemo) + ",," + saveHex("last");
        const std::string out = drive_.hostPath("python.sav");
        EXPECT_EQ(commandOutput(saveFilePython() + " '" + script + "' '" + out + "' " + form + " " +
                                std::to_string(type) + " " + digest + " '" + module + "' scene2 " + regs + " " +
                                texts + " " + history + " 2>&1"),
                  "");
        return drive_.readFile("python.sav");
    }
    // Loads the bytes through loadEngine (FCFile&).
    bool loadBytes(const std::string& bytes) {
        drive_.writeFile("load.sav", bytes);
        bool loaded = false;
        onScenario([&] {
            FCFile file;
            ASSERT_EQ(file.openRead("U:\\load.sav"), 0u);
            loaded = system_->loadEngine(file);
        });
        return loaded;
    }
    int mode(const char* name) {
        struct stat info {};
        stat(drive_.hostPath(name).c_str(), &info);
        return static_cast<int>(info.st_mode & 0777);
    }

    AdvServices::MessageBox previousBox_ = nullptr;
};

TEST_F(AdvSystemSave, OursEqualPythonsFilesForEachProtection) {
    ASSERT_FALSE(system_->getClientId().isEmpty());
    for (pf::DWORD type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        setState();
        onScenario([&] {
            system_->setSaveDataProtect(type, FCString(kSaveGuid));
            EXPECT_EQ(system_->getSaveDataProtectType(), type);
            EXPECT_TRUE(system_->saveEngine(2, 0, kSaveMemo));
        });
        EXPECT_EQ(saveHex(drive_.readFile("save/q0")), saveHex(pythonSave("new", type, digestText(type, kSaveGuid))));
        EXPECT_EQ(scenario_->getReg().item(4)[0], static_cast<int>(0xFF7002FFu));
    }
    EXPECT_EQ(drive_.readFile("save/q0").substr(0, 8), std::string("\x00\x80\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(mode("save/q0"), 0600);
    EXPECT_EQ(mode("save/qdb"), 0600);
    // The slot database's record 0: the key of the file's local write time
    // (python3's localtime of its mtime as DOS date and time) and the memo.
    const std::string script =
        "import os,struct,sys,time\n"
        "t=time.localtime(os.stat(sys.argv[1]).st_mtime)\n"
        "k=((t.tm_year-1980)<<25)|(t.tm_mon<<21)|(t.tm_mday<<16)|(t.tm_hour<<11)|(t.tm_min<<5)|(t.tm_sec//2)\n"
        "d=open(sys.argv[2],'rb').read();key,m,f,n=struct.unpack_from('<IiII',d,0)\n"
        "print(key==k,d[16:16+n-1].decode('cp932')=='\\u30bb\\u30fc\\u30d6')\n";
    EXPECT_EQ(commandOutput(saveFilePython() + " -c \"" + script + "\" '" + drive_.hostPath("save/q0") + "' '" +
                            drive_.hostPath("save/qdb") + "' 2>&1"),
              "True True\n");

    // With an empty GUID a type-1 digest is the md5 of the word alone.
    onScenario([&] {
        system_->setSaveDataProtect(1, FCString(""));
        EXPECT_TRUE(system_->saveEngine(2, 1, ""));
    });
    EXPECT_EQ(saveHex(drive_.readFile("save/q1")), saveHex(pythonSave("new", 1, saveHex(UxAdvSystem::kSaveDataWord))));
    // Another protection type is none.
    onScenario([&] { system_->setSaveDataProtect(3, FCString(kSaveGuid)); });
    EXPECT_EQ(system_->getSaveDataProtectType(), 0U);
}

TEST_F(AdvSystemSave, LoadsAcceptedAndRefused) {
    struct Case {
        const char* what;
        pf::DWORD running;  // the game's protection
        std::string bytes;
        bool accepted;
    };
    const std::string type1 = pythonSave("new", 1, digestText(1, kSaveGuid));
    const std::string plain = pythonSave("new", 0, "-");
    // The byte offsets of the block's parts in the plain file (28 bytes
    // of header): "FCReg" record 18, count 4, 8 registers; "FCStrReg" 21,
    // count 4, the records; then module, scene, MIDI words and name.
    const std::size_t registers = 28 + 18 + 4;
    const std::size_t midi = plain.size() - 13 - 8;
    const Case cases[] = {
        {"current header, type 1", 1, type1, true},
        {"current header, type 0", 0, plain, true},
        {"first word 0", 1, pythonSave("old", 1, digestText(1, kSaveGuid)), true},
        {"headerless, type 0", 0, pythonSave("none", 0, "-"), true},
        {"headerless, type 1", 1, pythonSave("none", 0, "-"), false},
        {"a foreign digest", 1, pythonSave("new", 1, digestText(1, "{other}")), false},
        {"type 1 read by an unprotected game", 0, type1, false},
        {"an unprotected file read by a protected game", 1, plain, false},
        {"cut inside the header", 0, plain.substr(0, 10), false},
        {"cut after the first word", 0, plain.substr(0, 4), false},
        {"cut inside the register count", 0, plain.substr(0, registers - 2), false},
        {"cut inside a register", 0, plain.substr(0, registers + 10), false},
        {"cut inside a string", 0, plain.substr(0, registers + 32 + 30), false},
        {"cut inside the MIDI words", 0, plain.substr(0, midi + 5), false},
        {"no MIDI name", 0, plain.substr(0, plain.size() - 13), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            system_->setSaveDataProtect(c.running, FCString(kSaveGuid));
            for (int i = 0; i < 8; ++i) scenario_->setReg(i, -100 - i);
            scenario_->setStrReg(1, "before");
            scenario_->nextScene() = "before";
            scenario_->nextModule() = "before.so";
            system_->clearLoad();
        });
        saveBoxes = 0;
        EXPECT_EQ(loadBytes(c.bytes), c.accepted);
        EXPECT_EQ(saveBoxes, c.accepted ? 0 : 1);
        EXPECT_EQ(system_->isLoad(), c.accepted);
        EXPECT_EQ(system_->isLoadRequest(), c.accepted);
        EXPECT_EQ(scenario_->getReg().item(0)[0], c.accepted ? 11 : -100);
        EXPECT_EQ(scenario_->getReg().item(7)[0], c.accepted ? 88 : -107);
        EXPECT_STREQ(scenario_->getStrReg().item(1).getText(), c.accepted ? kSaveMemo : "before");
        EXPECT_STREQ(scenario_->nextScene().getText(), c.accepted ? "scene2" : "before");
        EXPECT_STREQ(scenario_->nextModule().getText(), c.accepted ? "demo.so" : "before.so");
        if (c.accepted) {
            onScenario([&] {
                EXPECT_THROW(system_->execLoad(), LoadException);
                system_->execLoad();
                system_->execLogLoad();
            });
            EXPECT_TRUE(system_->isThrowLoadException());
        }
    }
    EXPECT_EQ(saveBoxText,
              "system warning: \x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xBD\x83\x66\x81\x5B"
              "\x83\x5E\x82\xCD\x81\x41\x82\xB1\x82\xCC\x83\x51\x81\x5B\x83\x80\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66"
              "\x81\x5B\x83\x5E\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");
}

// The jump history on, over a database of maximum 3 (entries 0 to 3).
class AdvSystemSaveHistory : public AdvSystemSave {
protected:
    AdvSystemSaveHistory() {
        drive_.writeFile("history.txt", "#3\r\n0,0,1,2,a.kbq,,3,name,text\r\n");
        onScenario([&] {
            FCString db("U:\\history.txt");
            ASSERT_EQ(system_->loadHistoryDB(db, 0), 0);
            system_->setJumpHistory(true);
        });
    }
    std::vector<int> entries() {
        std::vector<int> out;
        for (int i = 0; system_->historyIndex2HistoryItem(i) != nullptr; ++i)
            out.push_back(system_->historyIndex2HistoryItem(i)->entry);
        return out;
    }
};

TEST_F(AdvSystemSaveHistory, SavesCarryTheBlockAndRegisterFourSaysSo) {
    onScenario([&] {
        for (int entry = 0; entry < 5; ++entry) system_->setJumpHistoryData(entry, nullptr);
        EXPECT_TRUE(system_->saveEngine(2, 0, kSaveMemo));
    });
    EXPECT_EQ(scenario_->getReg().item(4)[0], static_cast<int>(0xFFF002FFu));
    // Five appends at the maximum 3 keep and save the last three.
    EXPECT_EQ(saveHex(drive_.readFile("save/q0")),
              saveHex(pythonSave("new", 0, "-", "demo.so", "3 52 2.3.4 zero -1")));
    // Off: no block, bit 23 clear.
    onScenario([&] {
        system_->setJumpHistory(false);
        EXPECT_TRUE(system_->saveEngine(2, 0, kSaveMemo));
    });
    EXPECT_EQ(drive_.readFile("save/q0"), pythonSave("new", 0, "-"));
}

TEST_F(AdvSystemSaveHistory, BlocksLoadOrRefuseTheWholeFile) {
    struct Case {
        std::string what;
        std::string history;  // the writer's five arguments, or none
        bool accepted;
        std::vector<int> entries;  // after the load
        int valueBytes;            // of a loaded record's values that are the file's
    };
    std::vector<Case> cases = {
        {"two records", "2 52 7.8 fill -1", true, {7, 8}, 52},
        {"a count above the maximum", "5 52 1.2.3.4.5 fill -1", true, {}, 0},
        {"a count of 0", "0 52 7 fill -1", true, {}, 0},
        {"an older value size", "2 40 7.8 fill -1", true, {7, 8}, 40},
        {"no block and no bit 23", "", true, {}, 0},
        {"a value size above 52", "2 56 7.8 fill -1", false, {1}, 0},
        {"a value size off the words", "2 42 7.8 fill -1", false, {1}, 0},
    };
    // A cut at every 4 bytes of a whole block of two records.
    for (int cut = 0; cut < 8 + 2 * 64; cut += 4)
        cases.push_back({"cut at " + std::to_string(cut), "2 52 7.8 fill " + std::to_string(cut), false, {1}, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = pythonSave("new", 0, "-", "demo.so", c.history);
        onScenario([&] {
            system_->clearJumpHistory();
            system_->setJumpHistoryData(1, nullptr);
            for (int i = 0; i < 8; ++i) scenario_->setReg(i, -100 - i);
            scenario_->nextScene() = "before";
            system_->clearLoad();
        });
        saveBoxes = 0;
        EXPECT_EQ(loadBytes(bytes), c.accepted);
        EXPECT_EQ(saveBoxes, c.accepted ? 0 : 1);
        EXPECT_EQ(system_->isLoad(), c.accepted);
        EXPECT_EQ(scenario_->getReg().item(0)[0], c.accepted ? 11 : -100);
        EXPECT_STREQ(scenario_->nextScene().getText(), c.accepted ? "scene2" : "before");
        EXPECT_EQ(entries(), c.entries);
        if (c.valueBytes == 0 || c.entries.empty()) continue;
        const HistoryItem* item = system_->historyIndex2HistoryItem(1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->flagBits[0], 8u);
        EXPECT_EQ(item->flagBits[1], 8u << 8);
        for (int k = 0; k < HistoryItem::kValueBytes; ++k)
            EXPECT_EQ(item->values[static_cast<std::size_t>(k)], k < c.valueBytes ? (8 * 3 + k) % 256 : 0) << k;
    }
    // Off: a block is neither read nor applied.
    onScenario([&] { system_->setJumpHistory(false); });
    EXPECT_TRUE(loadBytes(pythonSave("new", 0, "-", "demo.so", "2 52 7.8 fill -1")));
    EXPECT_EQ(entries(), std::vector<int>{1});
}

TEST_F(AdvSystemSave, ModulesCountByTheirFileNamePart) {
    const struct {
        const char* stored;
        const char* next;
    } cases[] = {{"..\\x", "x"}, {"a/b", "b"}, {"C:x", "x"}, {"C:\\game\\sub\\demo.so", "demo.so"}, {"plain", "plain"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(loadBytes(pythonSave("new", 0, "-", c.stored))) << c.stored;
        EXPECT_STREQ(scenario_->nextModule().getText(), c.next) << c.stored;
    }
    // A register file or a text file larger than the game's is refused.
    onScenario([&] { scenario_->getStrReg().create(3); });
    EXPECT_FALSE(loadBytes(pythonSave("new", 0, "-")));
}

TEST_F(AdvSystemSave, ShorterSavesFailedWritesAndFullMemoryFiles) {
    onScenario([&] {
        scenario_->setStrReg(3, std::string(300, 'x').c_str());
        EXPECT_TRUE(system_->saveEngine(2, 0, "long"));
    });
    setState();
    onScenario([&] { EXPECT_TRUE(system_->saveEngine(2, 0, kSaveMemo)); });
    EXPECT_EQ(drive_.readFile("save/q0"), pythonSave("new", 0, "-")) << "the shorter save alone";

    const std::string q0 = drive_.readFile("save/q0");
    const std::string qdb = drive_.readFile("save/qdb");
    std::filesystem::remove(drive_.hostPath("Game.system.dat"));
    onScenario([&] {
        scenario_->setReg(0, 999);
        // The system data's four writes (its record, the count, the values)
        // pass; the slot file's write fails.
        platform::testing::ScopedFileFailure failure(pf::FileCall::Write, 5, pf::ERROR_DISK_FULL);
        platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - write");
        EXPECT_THROW(system_->saveEngine(2, 0, "lost"), CannotWriteException);
    });
    EXPECT_TRUE(drive_.exists("Game.system.dat")) << "the failure came after the system data";
    EXPECT_EQ(drive_.readFile("save/q0"), q0);
    EXPECT_EQ(drive_.readFile("save/qdb"), qdb);
    EXPECT_FALSE(drive_.exists("save/q0.~0"));

    // A refused slot changes nothing, register 4 included.
    onScenario([&] {
        scenario_->setReg(4, -1);
        EXPECT_FALSE(system_->saveEngine(2, 3, "no"));
        EXPECT_EQ(scenario_->getReg().item(4)[0], -1);
    });

    // A memory file too small for the save.
    onScenario([&] {
        std::vector<pf::BYTE> buffer(256);
        FCFile memory;
        ASSERT_EQ(memory.openMemory(static_cast<int>(buffer.size()), buffer.data()), 0);
        EXPECT_FALSE(system_->saveEngine(memory));
        FCFile roomy;
        ASSERT_EQ(roomy.openMemory(4096, nullptr), 0);
        EXPECT_TRUE(system_->saveEngine(roomy));
    });
}

TEST_F(AdvSystemSave, RestartLoadsTheLatestSave) {
    onScenario([&] {
        EXPECT_TRUE(system_->saveEngine(0, 5, "user"));
        system_->restart();
    });
    EXPECT_TRUE(system_->isLoad());
    EXPECT_STREQ(scenario_->nextScene().getText(), "scene2");
    EXPECT_EQ(saveBoxes, 0);
    system_->setInvalidSave(true);
    system_->setInvalidLoad(true);
    system_->setInvalidSave(false);
    EXPECT_FALSE(system_->isInvalidSave());
    EXPECT_TRUE(system_->isInvalidLoad());
}

// Continue start, bit 7 of the save flags, is set and cleared beside the
// permissions of bits 0 and 1, none touching another. It is not save data:
// a save is the same with it on, and a load leaves it on.
TEST_F(AdvSystemSave, ContinueStartBesideThePermissions) {
    EXPECT_FALSE(system_->isContinueStart());
    for (int permissions = 0; permissions < 4; ++permissions) {
        const bool noSave = (permissions & 1) != 0;
        const bool noLoad = (permissions & 2) != 0;
        SCOPED_TRACE(permissions);
        system_->setInvalidSave(noSave);
        system_->setInvalidLoad(noLoad);
        system_->setContinueStart(true);
        EXPECT_TRUE(system_->isContinueStart());
        EXPECT_EQ(system_->isInvalidSave(), noSave);
        EXPECT_EQ(system_->isInvalidLoad(), noLoad);
        system_->setInvalidSave(!noSave);
        system_->setInvalidLoad(!noLoad);
        EXPECT_TRUE(system_->isContinueStart());
        system_->setInvalidSave(noSave);
        system_->setInvalidLoad(noLoad);
        system_->setContinueStart(false);
        EXPECT_FALSE(system_->isContinueStart());
        EXPECT_EQ(system_->isInvalidSave(), noSave);
        EXPECT_EQ(system_->isInvalidLoad(), noLoad);
    }

    const auto saved = [&] {
        std::string bytes;
        onScenario([&] {
            FCFile file;
            ASSERT_EQ(file.openMemory(4096, nullptr), 0);
            ASSERT_TRUE(system_->saveEngine(file, false));
            bytes.resize(file.getSize());
            file.seek(pf::FILE_BEGIN, 0);
            file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
        });
        return bytes;
    };
    const std::string without = saved();
    system_->setContinueStart(true);
    EXPECT_EQ(saved(), without);
    ASSERT_TRUE(loadBytes(without));
    EXPECT_TRUE(system_->isContinueStart());
}

}  // namespace
