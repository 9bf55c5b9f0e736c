// What the system object's loader tests share: KBQ bytes built field by
// field, a record written as kbq_golden.py writes its ".expect" lines, and
// a fixture with a PelorinSystem whose game folder is "U:\game" (the key
// picture, when a test adds one, is read at its construction).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxZpw.h"
#include "platform/files/PathMap.h"
#include "system/CMD_DATA.h"
#include "system/KbqHeader.h"
#include "system/PelorinSystem.h"

namespace kbq_test {

struct RecordSpec {
    int id = 0;
    int variant = 0;
    std::vector<std::int32_t> ints;
    std::vector<std::string> strings;
};

inline void appendRecord(std::vector<unsigned char>& out, const RecordSpec& r) {
    appendU32(out, CMD_DATA::makeCode(r.id, static_cast<int>(r.ints.size()), static_cast<int>(r.strings.size()),
                                      r.variant));
    for (std::int32_t v : r.ints) appendU32(out, static_cast<std::uint32_t>(v));
    for (const std::string& s : r.strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
}

// A plain file of the version (0 to 2, or a version 3 file whose key is
// 0) with the records; count -1 counts them.
inline std::vector<unsigned char> kbqFile(int version, const std::vector<RecordSpec>& records,
                                          const std::string& includes = {}, int count = -1) {
    std::vector<unsigned char> out;
    appendU32(out, KbqHeader::kMagic);
    appendU32(out, static_cast<std::uint32_t>(version));
    appendU32(out, KbqHeader::kHeaderWord);
    appendU32(out, static_cast<std::uint32_t>(count >= 0 ? count : static_cast<int>(records.size())));
    if (version != 0) {
        int names = includes.empty() ? 0 : 1;
        for (char c : includes) names += c == ',' ? 1 : 0;
        appendU32(out, static_cast<std::uint32_t>(names));
        std::string list = includes;
        list.resize(KbqHeader::kListSize, '\0');
        out.insert(out.end(), list.begin(), list.end());
    }
    for (const RecordSpec& r : records) appendRecord(out, r);
    return out;
}

inline std::string asText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// "id variant ints | strings-in-hex", as kbq_golden.py writes them.
inline std::string recordLine(const CMD_DATA& r) {
    std::string line = std::to_string(r.commandId()) + " " + std::to_string(r.variant()) + " ";
    const int ints = r.intCount() < CMD_DATA::kIntSlots ? r.intCount() : CMD_DATA::kIntSlots;
    for (int i = 0; i < ints; ++i) line += (i != 0 ? "," : "") + std::to_string(r.ints[i]);
    line += " | ";
    const int strings = r.stringCount() < CMD_DATA::kStringSlots ? r.stringCount() : CMD_DATA::kStringSlots;
    for (int i = 0; i < strings; ++i) {
        if (i != 0) line += " ";
        for (const char* p = r.strings[i].getText(); *p != '\0'; ++p) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*p));
            line += hex;
        }
    }
    return line;
}

// The loaded scenario, one line a record.
inline std::string loadedLines(const PelorinSystem& system) {
    std::string text;
    for (int i = 0; i < system.getRecordCount(); ++i) text += recordLine(system.getRecords()[i]) + "\n";
    return text;
}

// The size parameters of a small game for a run's start: 3 characters, 8
// local registers (the read marks from 57 on) and 100 registers of read
// marks, so the start needs 157 system registers.
constexpr char kSmallRunParam[] = "N_MESSAGE=3072\nN_CG=0\nN_SCENE=0\nN_SOUND=0\nN_LOCREG=8\nN_SYSREG=200\n";

inline void setRunParam(PelorinSystem& system, const std::string& text) {
    UxZpw settings;
    settings.parse(FCString(text.c_str()), false);
    system.setPelorinParam(settings);
}

class PelorinLoadFixture : public adv::test::AdvSystemFixture {
protected:
    static constexpr char kGameFolder[] = "U:\\game";

    PelorinLoadFixture() : savedFolder_(adv::test::currentFolder()) {
        drive_.writeFile("game/kbq/.keep", "");
    }
    ~PelorinLoadFixture() override {
        onScenario([&] { pelorin_.reset(); });
        pf::SetCurrentDirectoryA(savedFolder_.c_str());
    }

    // A system object made while the game folder is current, on the
    // scenario thread.
    void makePelorin(pf::DWORD systemVersion = 0) {
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] {
            pelorin_.reset();
            pelorin_ = std::make_unique<PelorinSystem>(*scenario_, 800, 600, systemVersion);
        });
    }
    // The scenario made with the system registers, a system object on it
    // current with the small run's parameters and its run started, the
    // scheduler stopped (the tests drive it).
    void startSmallRun(int systemRegisters = 200) {
        scenario_->init(kClassName, kRegisters, 256, systemRegisters, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            setRunParam(*pelorin_, kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
    }
    bool load(const std::string& path, pf::DWORD flags = 0) {
        bool loaded = false;
        onScenario([&] { loaded = pelorin_->liteLoad(path.c_str(), flags); });
        return loaded;
    }
    void writeGameFile(const std::string& relative, const std::vector<unsigned char>& bytes) {
        drive_.writeFile("game/" + relative, asText(bytes));
    }

    std::string savedFolder_;
    std::unique_ptr<PelorinSystem> pelorin_;
};

}  // namespace kbq_test
