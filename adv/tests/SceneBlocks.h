// The scene store's register blocks and texts as save data holds them,
// made by python3 from a description (JSON) written after the layouts of
// the picture block, the sound block (its text and its older 12-register
// form), the characters' enter-slot blocks with string registers 8 and 203,
// and the draw-character slots' string register 205; the registers then set
// in the system. The restore tests read them back.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/TempDrive.h"

namespace adv::test {

// Reads a JSON list of descriptions; prints, for each, its "R register
// value" and "T register hex-of-the-text" lines, then a line "E".
constexpr char kSceneBlocksScript[] = R"PY(
import json, sys
out = []
def R(n, v):
    v &= 0xFFFFFFFF
    out.append('R %d %d' % (n, v - (1 << 32) if v >= 1 << 31 else v))
def T(n, text):
    out.append('T %d %s' % (n, text.encode('latin-1').hex()))
def blocks(d):
    if 'picture' in d:
        p = d['picture']; a = p['base']
        l, t, w, h = p.get('region', [0, 0, 0, 0])
        vw, vh = p.get('view', [0, 0])
        words = [p['id'], p.get('flags', 0), l, t, w, h, p.get('x', 0), p.get('y', 0),
                 p.get('width', -1), p.get('height', -1), p.get('key', 0), (vh << 16) + vw]
        blur = p.get('blur', [0] * 25)
        for k in range(7):
            word = 0
            for j in range(4):
                i = 4 * k + j
                if i < 25:
                    word |= (blur[i] & 0xFF) << (8 * j)
            words.append(word)
        for i, v in enumerate(words):
            R(a + i, v)
    if 'sound' in d:
        s = d['sound']
        R(s['base'], 0x830000)
        T(204, ';'.join([str(s['count'])] + [entry_text(e) for e in s['entries']]))
    if 'oldSound' in d:
        s = d['oldSound']
        R(s['base'], s['marker'])
        for i, v in enumerate(s['values']):
            R(s['base'] + 1 + i, v)
    if 'characters' in d:
        c = d['characters']
        for i in range(c['slots']):
            block = c['entered'][i] if i < len(c['entered']) else [-1] * 7
            for k in range(8):
                R(c['base'] + 8 * i + k, block[k] if k < 7 else -1)
    if 'info' in d:
        i = d['info']
        head = [str(i['version']), str(len(i['entries']))] + (['0'] if i['version'] > 2 else [])
        T(8, ';'.join(head + [','.join(str(v) for v in e) for e in i['entries']]))
    if 'sequences' in d:
        entries = ['%d;%d;%s' % (cid, len(lines), '\n'.join('%d,%d,%s' % tuple(l) for l in lines))
                   for cid, lines in d['sequences']]
        T(203, '%d,%s' % (len(entries), '\f'.join(entries)))
    if 'drawSlots' in d:
        s = d['drawSlots']
        T(205, ';'.join([str(s['count'])] + s['slots']))
    out.append('E')
def entry_text(e):
    keys = e.get('keys', [])
    extra = e.get('extra', [0, 0, 0, 0])
    return '1,%d,2.%d.%d,%d,%s,4.%s' % (e['id'], e.get('left', 256), e.get('right', 256), e.get('flags', 0),
        '.'.join([str(len(keys))] + [str(k) for k in keys]), '.'.join(str(x) for x in extra))
for d in json.load(sys.stdin):
    blocks(d)
print('\n'.join(out))
)PY";

// One description's registers: numbers and texts.
struct SceneBlocks {
    std::vector<std::pair<int, int>> registers;
    std::vector<std::pair<int, std::string>> texts;
};

// The registers of each description, made by one python3 run on the test's
// thread before the scenario thread needs them (python3's start takes
// seconds on a loaded machine).
inline std::vector<SceneBlocks> makeSceneBlocks(const platform::testing::TempDrive& drive,
                                                const std::vector<std::string>& descriptions) {
    std::string list = "[";
    for (const std::string& d : descriptions) list += (list.size() > 1 ? "," : "") + d;
    drive.writeFile("scene_blocks.py", kSceneBlocksScript);
    drive.writeFile("scene_blocks.json", list + "]");
    const std::string lines =
        host::test::commandOutput(std::string(platform::testing::python3Program()) + " '" +
                                  drive.hostPath("scene_blocks.py") + "' < '" + drive.hostPath("scene_blocks.json") + "'");
    std::vector<SceneBlocks> made(1);
    std::istringstream in(lines);
    std::string kind;
    while (in >> kind) {
        int n = 0;
        if (kind == "E") {
            made.emplace_back();
        } else if (kind == "R") {
            long long v = 0;
            in >> n >> v;
            made.back().registers.emplace_back(n, static_cast<int>(v));
        } else {
            std::string hex;
            in >> n >> hex;
            std::string text;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
            made.back().texts.emplace_back(n, text);
        }
    }
    made.pop_back();
    EXPECT_EQ(made.size(), descriptions.size()) << "python3 made no registers: " << lines;
    for (const SceneBlocks& b : made) EXPECT_FALSE(b.registers.empty() && b.texts.empty()) << lines;
    made.resize(descriptions.size());
    return made;
}

// The blocks' registers set in the system (on the caller's thread).
inline void writeSceneBlocks(UxAdvSystem& system, const SceneBlocks& blocks) {
    for (const auto& [n, v] : blocks.registers) system.reg(n, v);
    for (const auto& [n, text] : blocks.texts) system.treg(n, text.c_str());
}

// One description made and set at once, where no scenario thread waits.
inline void writeSceneBlocks(const platform::testing::TempDrive& drive, UxAdvSystem& system,
                             const std::string& description) {
    writeSceneBlocks(system, makeSceneBlocks(drive, {description})[0]);
}

}  // namespace adv::test
