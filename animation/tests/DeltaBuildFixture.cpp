/*
 * Builds delta animations from list texts on a temporary drive and has outside programs judge the
 * results. build writes the list, parses it and builds; records then has python3 list what the
 * written file holds, and difference has ImageMagick count the pixels that differ. Commands go
 * through sh or convert, which put the drive's host folder in place of "@". SetUp makes the src
 * and mask folders before the test body runs.
 */
#include "animation/tests/DeltaBuildFixture.h"

#include <sstream>

#include "platform/testing/CommandOutput.h"
#include "surface/tests/ImageTools.h"

namespace dlt_test {

namespace {

// Lists the records of a delta-animation file, word by word.
constexpr char kRecordLister[] = R"(import struct, sys

def lzss(d):
    ring = bytearray(4096)
    r = 4078
    out = bytearray()
    i = 0
    while i < len(d):
        flags = d[i]
        i += 1
        for b in range(8):
            if i >= len(d):
                break
            if flags >> b & 1:
                c = d[i]
                i += 1
                out.append(c)
                ring[r] = c
                r = (r + 1) & 4095
            else:
                if i + 1 >= len(d):
                    return out
                off = d[i] | (d[i + 1] & 0xF0) << 4
                n = (d[i + 1] & 0x0F) + 3
                i += 2
                for k in range(n):
                    c = ring[(off + k) & 4095]
                    out.append(c)
                    ring[r] = c
                    r = (r + 1) & 4095
    return out

d = open(sys.argv[1], 'rb').read()
v, w, h, p, f, wt, r, t = struct.unpack_from('<8I', d, 0)
print('H %x %d %d %d %x %d' % (v, w, h, p, f, wt))
o = 32
while o + 4 <= len(d):
    fl, = struct.unpack_from('<I', d, o); o += 4
    if fl & 0x8000:
        print('%x' % fl)
        break
    sz, = struct.unpack_from('<I', d, o); o += 4
    line = '%x %d' % (fl, sz)
    if not fl & 0x8006:
        line += ' %d,%d,%d,%d' % struct.unpack_from('<4I', d, o); o += 16
    ms = 0
    if fl & 0x4000:
        ms, = struct.unpack_from('<I', d, o); o += 4
        line += ' m%d' % ms
    coding = fl >> 8 & 15
    if coding == 13 or (coding == 2 and not fl & 0x1000):
        line += ' =%d' % len(lzss(d[o:o + sz]))
    if 0 < sz + ms <= 5:
        line += ' :' + d[o:o + sz + ms].hex()
    print(line)
    o += sz + ms
print('left %d' % (len(d) - o))
)";

// There is no escape for "@", so a command cannot contain a literal one. With the folder /tmp/d/,
// "@src/a.png" becomes "/tmp/d/src/a.png".
std::string replaceAt(const std::string& text, const std::string& folder) {
    std::string out;
    for (const char c : text) {
        if (c == '@') {
            out += folder;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void DeltaBuildTest::SetUp() { sh("mkdir -p @src @mask"); }

// The exit code is dropped, so callers judge by the output alone. compare, for one, exits with 1
// when pictures merely differ.
std::string DeltaBuildTest::sh(const std::string& command) const {
    std::string output;
    surface::test::runCommand(replaceAt(command, drive.hostPath("")), &output);
    return output;
}

bool DeltaBuildTest::convert(const std::string& arguments) const {
    std::string output;
    const int code = surface::test::runCommand("convert " + replaceAt(arguments, drive.hostPath("")), &output);
    EXPECT_EQ(code, 0) << arguments << "\n" << output;
    return code == 0;
}

// Each call overwrites a.lst. The animation lives just for the call, so the callback cannot
// outlast the test object it captures.
int DeltaBuildTest::build(const std::string& list, int selector) {
    writeText("a.lst", list);
    UxDeltaAnimation animation;
    animation.parseList(
        "T:\\a.lst", [this](const char* text, int value) {
            EXPECT_EQ(value, 1);
            reports.emplace_back(text);
        },
        selector);
    return animation.build();
}

std::vector<std::string> DeltaBuildTest::records(const std::string& name) const {
    writeText("records.py", kRecordLister);
    std::istringstream lines(sh(std::string(platform::testing::python3Program()) + " @records.py @" + name));
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) out.push_back(line);
    return out;
}

std::string DeltaBuildTest::difference(const std::string& source, const std::string& exported,
                                      const std::string& kind) {
    const std::string rows = source + "." + kind;
    // A reference into the map: filling size also fills the entry, so a second comparison with the
    // same source and kind skips identify and convert.
    std::string& size = rows_[rows];
    if (size.empty()) {
        size = sh("identify -format %wx%h @" + source);
        if (!convert("@" + source + " -alpha off -depth 8 " + kind + ":@" + rows)) return "not converted";
    }
    // Raw rows carry no header, so compare must be told their size, such as 64x48, and their
    // depth.
    return sh("compare -metric AE -size " + size + " -depth 8 " + kind + ":@" + rows + " @" + exported + " null:");
}

}  // namespace dlt_test
