/*
 * Checks the conversions between the code pages 932, 936, 1252 and 65001 and Unicode, and the
 * byte-wise text functions built around them: lead and trail bytes, stepping, case, width and kana
 * mapping, and comparison. The CodePageTables tests run every record of a reference file through
 * the converters; tables() parses that file once and shares the result. The other tests carry
 * their own small case arrays. The active code page is state shared by the whole process, so the
 * test that changes it holds a guard, and the others name their code page explicitly.
 */
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Reference tables computed by python3's codecs (tools/gen-codepage-tables.py).

struct SingleRecord {
    pf::UINT cp;
    pf::BYTE byte;
    int unit;  // -1: python's codec refuses the byte alone
};
// One double-byte character: bytes decode to text and to utf8. Encoding text again need not give
// bytes, because a code page can hold the same character twice.
struct PairRecord {
    pf::UINT cp;
    std::string bytes;
    std::u16string text;
    std::string utf8;
    std::string pythonEncoding;  // python's bytes for text
};
// The expected upper and lower forms are kept as UTF-16, so results are decoded before they are
// compared.
struct CaseRecord {
    pf::UINT cp;
    std::string bytes;
    std::u16string upper;
    std::u16string lower;
};

// Two digits make one byte: "82A0" gives 0x82, 0xA0. A single digit left at the end is dropped,
// and text that is not hexadecimal makes std::stoul throw.
std::string bytesOfHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Four digits make one UTF-16 unit: "3042" gives U+3042. A character outside the BMP needs eight
// digits, one group for each surrogate.
std::u16string unitsOfHex(const std::string& hex) {
    std::u16string out;
    for (std::size_t i = 0; i + 3 < hex.size(); i += 4)
        out.push_back(static_cast<char16_t>(std::stoul(hex.substr(i, 4), nullptr, 16)));
    return out;
}

struct Tables {
    // classes[cp][byte]: 'L', 'T', 'B' or '.'
    std::map<pf::UINT, std::string> classes;
    // Lead bytes that the class rows do not mark as such, by code page. A code page without any
    // has no entry, so look it up with find or count unless one must exist.
    std::map<pf::UINT, std::vector<pf::BYTE>> leadExtras;
    std::vector<SingleRecord> singles;
    std::vector<PairRecord> pairs;
    std::vector<CaseRecord> cases;
};

const Tables& tables() {
    // A function-local static is initialised once, even with several threads, and stays alive for
    // the whole run. Pointers to its records therefore remain valid.
    static const Tables t = [] {
        Tables t;
        std::ifstream in(std::string(TEST_DATA_DIR) + "/codepage-tables.txt");
        EXPECT_TRUE(in.good()) << "codepage-tables.txt missing";
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            std::string kind, a, b, c, d;
            pf::UINT cp = 0;
            // Records have different numbers of fields; those a line lacks stay empty strings.
            fields >> kind >> cp >> a >> b >> c >> d;
            if (kind == "class") {
                // The row number is the high half of the byte: row 8 fills positions 128 to 143.
                // Rows not in the file keep '?', which counts as neither lead nor trail. A row
                // that is not 16 characters long changes the string's length, which the size check
                // in ByteClassesAgreeWithTheCodecs catches.
                t.classes[cp].resize(256, '?');
                t.classes[cp].replace(std::stoul(a, nullptr, 16) * 16, 16, b);
            } else if (kind == "lead-extra") {
                t.leadExtras[cp].push_back(static_cast<pf::BYTE>(std::stoul(a, nullptr, 16)));
            } else if (kind == "single") {
                t.singles.push_back({cp, static_cast<pf::BYTE>(std::stoul(a, nullptr, 16)),
                                     b == "-" ? -1 : static_cast<int>(std::stoul(b, nullptr, 16))});
            } else if (kind == "pair") {
                // An "=" in the last field says that python encodes the text back to the very same
                // bytes.
                std::string bytes = bytesOfHex(a);
                t.pairs.push_back({cp, bytes, unitsOfHex(b), bytesOfHex(c),
                                   d == "=" ? bytes : bytesOfHex(d)});
            } else if (kind == "case") {
                t.cases.push_back({cp, bytesOfHex(a), unitsOfHex(b), unitsOfHex(c)});
            } else {
                // This failure is reported in whichever test calls tables() first, as the parsing
                // runs only then.
                ADD_FAILURE() << "unknown record: " << line;
            }
        }
        return t;
    }();
    return t;
}

// Restores the active code page when a test that changes it ends.
class ActiveCodePageGuard {
public:
    ActiveCodePageGuard() : saved_(pf::GetACP()) {}
    // Runs on an early return from a failed ASSERT as well, so later tests do not inherit the
    // changed code page.
    ~ActiveCodePageGuard() { pf::setActiveCodePage(saved_); }

private:
    pf::UINT saved_;
};

// For literals of known code pages only: value() throws if the conversion was refused. A character
// the code page lacks does not throw but becomes '?'.
std::string mb(pf::UINT cp, const char* utf8) { return pf::fromUtf8(cp, utf8).value(); }

std::u16string decoded(pf::UINT cp, const std::string& bytes) {
    return pf::toUtf16(cp, bytes).value();
}

// ---------------------------------------------------------------------------

TEST(ActiveCodePage, StartsAt932AndTakesOnlyTheEnginesCodePages) {
    // This holds only while no earlier test leaves another code page active.
    EXPECT_EQ(pf::GetACP(), 932u);
    ActiveCodePageGuard guard;
    EXPECT_TRUE(pf::setActiveCodePage(1252));
    EXPECT_EQ(pf::resolveCodePage(0), 1252u);
    EXPECT_EQ(pf::resolveCodePage(936), 936u);
    // A refused value leaves the active page as it was. 65001 is refused here although the
    // conversions accept it.
    for (pf::UINT refused : {0u, 437u, 65001u, 950u}) {
        EXPECT_FALSE(pf::setActiveCodePage(refused)) << refused;
        EXPECT_EQ(pf::GetACP(), 1252u);
    }
    EXPECT_TRUE(pf::setActiveCodePage(936));
    // 0xFE is a lead byte in 936 but not in 1252, so the result shows which page 0 stands for.
    EXPECT_TRUE(pf::IsDBCSLeadByteEx(0, 0xFE));  // 0 follows the active code page
    EXPECT_EQ(decoded(0, "\xC4\xE3"), u"\u4F60");
}

TEST(CodePageTables, ByteClassesAgreeWithTheCodecs) {
    for (pf::UINT cp : {932u, 936u, 1252u}) {
        const std::string& classes = tables().classes.at(cp);
        ASSERT_EQ(classes.size(), 256u);
        std::vector<pf::BYTE> extras;
        if (auto it = tables().leadExtras.find(cp); it != tables().leadExtras.end())
            extras = it->second;
        for (int b = 0; b < 256; ++b) {
            bool extra = std::find(extras.begin(), extras.end(), b) != extras.end();
            char c = classes[b];
            // Class 'B' is a byte that can be both lead and trail, so it counts in this check and
            // in the next.
            EXPECT_EQ(pf::IsDBCSLeadByteEx(cp, static_cast<pf::BYTE>(b)),
                      c == 'L' || c == 'B' || extra)
                << cp << " byte " << b;
            EXPECT_EQ(pf::isTrailByte(cp, static_cast<pf::BYTE>(b)), c == 'T' || c == 'B')
                << cp << " byte " << b;
        }
    }
    // The reserved rows 0x85, 0x86, 0xEB, 0xEC and 0xEF of 932 decode nothing
    // but are lead bytes all the same.
    EXPECT_EQ(tables().leadExtras.at(932), (std::vector<pf::BYTE>{0x85, 0x86, 0xEB, 0xEC, 0xEF}));
    EXPECT_EQ(tables().leadExtras.count(936), 0u);
}

// Where Windows decodes a lone byte that python's codec refuses.
int windowsUnitOfLoneByte(pf::UINT cp, pf::BYTE b) {
    if (cp == 1252) return b;             // the five undefined bytes: C1 controls
    if (cp == 936 && b == 0x80) return 0x20AC;  // the euro sign of code page 936
    return 0xFFFD;                        // a lead byte without its trail; 936's 0xFF
}

TEST(CodePageTables, SingleBytesConvertAsTheCodecs) {
    for (const SingleRecord& r : tables().singles) {
        std::string byte(1, static_cast<char>(r.byte));
        int expected = r.unit >= 0 ? r.unit : windowsUnitOfLoneByte(r.cp, r.byte);
        SCOPED_TRACE(testing::Message() << r.cp << " byte " << int(r.byte));
        ASSERT_EQ(decoded(r.cp, byte), std::u16string(1, static_cast<char16_t>(expected)));
        // U+FFFD stands for a byte that could not be decoded, and encoding it gives '?', so such
        // bytes have no way back to check.
        if (expected != 0xFFFD) {
            EXPECT_EQ(pf::fromUtf16(r.cp, std::u16string(1, static_cast<char16_t>(expected))),
                      byte);
        }
    }
}

TEST(CodePageTables, DoubleByteCharactersConvertAsTheCodecs) {
    // Without a lower limit, an empty or cut-off table would let the loop pass with nothing
    // checked.
    ASSERT_GT(tables().pairs.size(), 3000u);
    for (const PairRecord& r : tables().pairs) {
        SCOPED_TRACE(testing::Message() << r.cp << " pair " << std::hex
                                        << (static_cast<pf::BYTE>(r.bytes[0]) << 8 |
                                            static_cast<pf::BYTE>(r.bytes[1])));
        ASSERT_EQ(decoded(r.cp, r.bytes), r.text);
        EXPECT_EQ(pf::toUtf8(r.cp, r.bytes), r.utf8);
        // Both ways of encoding, from UTF-16 and from UTF-8, must choose the same bytes for a
        // character that exists twice.
        std::string back = pf::fromUtf16(r.cp, r.text).value();
        EXPECT_EQ(pf::fromUtf8(r.cp, r.utf8), back);
        pf::BYTE pythonLead = static_cast<pf::BYTE>(r.pythonEncoding[0]);
        if (r.cp == 932 && (pythonLead == 0xED || pythonLead == 0xEE)) {
            // IBM extension kanji and numerals of 932 exist twice; python's
            // codec writes the NEC-selected copy (0xED/0xEE rows), Windows the
            // IBM copy (0xFA-0xFC rows), which is what we write.
            ASSERT_EQ(back.size(), 2u);
            EXPECT_GE(static_cast<pf::BYTE>(back[0]), 0xFA);
            // The bytes differ from python's, so what is checked is that they still decode to the
            // same character.
            EXPECT_EQ(decoded(932, back), r.text);
        } else {
            EXPECT_EQ(back, r.pythonEncoding);
        }
    }
}

TEST(CodePageTables, CaseMappingAgreesWithPython) {
    // The pointers lead into the static tables, which outlive this map.
    std::map<std::pair<pf::UINT, std::string>, const CaseRecord*> byBytes;
    for (const CaseRecord& r : tables().cases) {
        byBytes[{r.cp, r.bytes}] = &r;
        SCOPED_TRACE(testing::Message() << r.cp << " " << testing::PrintToString(r.bytes));
        EXPECT_EQ(decoded(r.cp, pf::LCMapStringA(r.cp, pf::LCMAP_UPPERCASE, r.bytes).value()), r.upper);
        EXPECT_EQ(decoded(r.cp, pf::LCMapStringA(r.cp, pf::LCMAP_LOWERCASE, r.bytes).value()), r.lower);
    }
    // The runtime's single-byte mapping: exactly the single-byte characters
    // whose other case is again a single byte change.
    for (pf::UINT cp : {932u, 936u, 1252u}) {
        // Byte 0 is left out because it ends the string. A lead byte stands here without its trail
        // and must come back unchanged.
        for (int b = 1; b < 256; ++b) {
            std::string text(1, static_cast<char>(b));
            auto it = byBytes.find({cp, text});
            std::u16string self = decoded(cp, text);
            std::string upper = text, lower = text;
            pf::_mbsupr(cp, upper.data());
            pf::_mbslwr(cp, lower.data());
            // A byte without a case record is expected to map to itself.
            EXPECT_EQ(decoded(cp, upper), it != byBytes.end() ? it->second->upper : self)
                << cp << " byte " << b;
            EXPECT_EQ(decoded(cp, lower), it != byBytes.end() ? it->second->lower : self)
                << cp << " byte " << b;
        }
    }
    // Characters without a case come back unchanged.
    for (const PairRecord& r : tables().pairs) {
        // Double-byte characters that have a case were already checked in the first loop.
        if (byBytes.count({r.cp, r.bytes})) continue;
        EXPECT_EQ(decoded(r.cp, pf::LCMapStringA(r.cp, pf::LCMAP_UPPERCASE, r.bytes).value()), r.text);
    }
}

// ---------------------------------------------------------------------------

TEST(Conversions, ReplaceWhatCannotBeConverted) {
    // Some literals are split, as in "\x85\x40" "A", because a hexadecimal escape takes in every
    // hex digit that follows it.
    struct Case {
        pf::UINT cp;
        std::string bytes;
        std::u16string text;
    } decodes[] = {
        {932, "\x85\x40" "A", u"\uFFFDA"},     // unassigned pair: one replacement
        {932, "\x81 ", u"\uFFFD "},            // lead byte without a trail byte
        {932, "A\x81", u"A\uFFFD"},            // lead byte at the end
        {936, "\xFF", u"\uFFFD"},
        {65001, "a\xFF" "b", u"a\uFFFDb"},
        {65001, "\xC3", u"\uFFFD"},
        {65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {932, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {932, "", u""},
    };
    for (const Case& c : decodes) {
        EXPECT_EQ(pf::toUtf16(c.cp, c.bytes), c.text) << testing::PrintToString(c.bytes);
    }
    // A lone surrogate becomes '?' in 932 but the three bytes of U+FFFD in 65001, which can
    // express it.
    struct Back {
        pf::UINT cp;
        std::u16string text;
        std::string bytes;
    } encodes[] = {
        {932, u"\u00E9x", "?x"},
        {1252, u"\u65E5", "?"},
        {932, u"\U0001F600", "?"},  // one default character for a surrogate pair
        {932, u"a\xD800" "b", "a?b"},
        {65001, u"a\xDC00", "a\xEF\xBF\xBD"},
        {65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
    };
    for (const Back& b : encodes) {
        EXPECT_EQ(pf::fromUtf16(b.cp, b.text), b.bytes) << b.cp;
    }
    EXPECT_EQ(pf::fromUtf8(1252, "caf\xC3\xA9 \xE6\x97\xA5"), "caf\xE9 ?");
    EXPECT_EQ(pf::toUtf8(932, "\x82\xA0\x85\x40"), "\xE3\x81\x82\xEF\xBF\xBD");
}

TEST(Conversions, RefuseUnsupportedCodePages) {
    // A refusal is an empty optional, which differs from the empty string that a supported page
    // gives for empty text.
    for (pf::UINT cp : {3u, 437u, 950u, 1200u}) {
        EXPECT_FALSE(pf::isSupportedCodePage(cp));
        EXPECT_FALSE(pf::toUtf16(cp, "a"));
        EXPECT_FALSE(pf::fromUtf16(cp, u"a"));
        EXPECT_FALSE(pf::toUtf8(cp, "a"));
        EXPECT_FALSE(pf::fromUtf8(cp, "a"));
        EXPECT_FALSE(pf::LCMapStringA(cp, pf::LCMAP_UPPERCASE, "a"));
    }
    EXPECT_TRUE(pf::isSupportedCodePage(0));
    EXPECT_TRUE(pf::isSupportedCodePage(65001));
}

TEST(Conversions, LongTextsWithManyReplacementsRoundTrip) {
    std::string text;
    std::u16string expected;
    // Each round adds 5 bytes, which decode to 3 units and encode to 4 bytes: 100000 bytes become
    // 60000 units and then 80000 bytes. Output sized from the input must cope with both changes.
    for (int i = 0; i < 20000; ++i) {
        text += "\x82\xA0" "a\x85\x40";
        expected += u"\u3042a\uFFFD";
    }
    std::u16string wide = pf::toUtf16(932, text).value();
    EXPECT_EQ(wide, expected);
    std::string back = pf::fromUtf16(932, wide).value();
    EXPECT_EQ(back.size(), 20000u * 4);  // the replacement character becomes '?'
    EXPECT_EQ(back.substr(0, 4), "\x82\xA0" "a?");
}

TEST(Conversions, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            pf::UINT cp = t % 2 ? 936u : 932u;
            std::string text = cp == 932 ? "\x93\xFA\x96\x7B" : "\xC4\xE3\xBA\xC3";
            for (int i = 0; i < 500; ++i) {
                auto utf8 = pf::toUtf8(cp, text);
                // Each thread writes only its own element, so no lock is needed, and the vector is
                // read after all the joins.
                if (!utf8 || pf::fromUtf8(cp, *utf8) != text) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(8, 0));
}

// ---------------------------------------------------------------------------

// 'A', a double-byte character, a half-width katakana, a double-byte
// character whose trail byte is 'A', and a lead byte before the terminator.
const char kMixed932[] = "A\x82\xA0\xB1\x83\x41\x81";

TEST(Stepping, NextAndPrevWalkMixedText) {
    struct Case {
        pf::UINT cp;
        const char* text;
        std::vector<int> starts;  // character starts, then the terminator
    } cases[] = {
        {932, kMixed932, {0, 1, 3, 4, 6, 7}},
        // 0x81 0x81 is a character; the second 0x81 is its trail byte
        {932, "\x83\x81\x81\x40" "A", {0, 2, 4, 5}},
        {936, "a\xC4\xE3\x81\x40\xFE", {0, 1, 3, 5, 6}},
        {1252, "\xE9\x81\xFF", {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " " << testing::PrintToString(c.text));
        const char* p = c.text;
        for (std::size_t i = 1; i < c.starts.size(); ++i) {
            p = pf::CharNextExA(c.cp, p);
            EXPECT_EQ(p - c.text, c.starts[i]);
        }
        EXPECT_EQ(pf::CharNextExA(c.cp, p), p);  // stays on the terminator
        for (std::size_t i = c.starts.size() - 1; i > 0; --i) {
            // Stepping back takes the start of the text because a byte's role depends on what
            // precedes it. In 0x83 0x81 0x81 0x40 the step from offset 4 must land on 2, which the
            // bytes just before it do not settle.
            EXPECT_EQ(pf::CharPrevExA(c.cp, c.text, c.text + c.starts[i]) - c.text, c.starts[i - 1]);
        }
        EXPECT_EQ(pf::CharPrevExA(c.cp, c.text, c.text), c.text);
    }
    // From inside a double-byte character back to its own start.
    EXPECT_EQ(pf::CharPrevExA(932, kMixed932, kMixed932 + 2), kMixed932 + 1);
    EXPECT_EQ(pf::CharPrevExA(932, kMixed932, kMixed932 + 5), kMixed932 + 4);
}

TEST(Stepping, CharacterCodes) {
    // A pair gives lead * 256 + trail, so 0x83 0x41 is 0x8341. A lead byte before the terminator
    // gives its own value, 0x81. The same offset 1 gives 0x82 in 1252, which has no pairs.
    struct Case {
        pf::UINT cp;
        int offset;
        pf::UINT code;
    } cases[] = {
        {932, 0, 0x41},   {932, 1, 0x82A0}, {932, 3, 0xB1},  {932, 4, 0x8341},
        {932, 6, 0x81},   {932, 7, 0},      {1252, 1, 0x82}, {936, 1, 0x82A0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::_mbsnextc(c.cp, kMixed932 + c.offset), c.code) << c.cp << " @" << c.offset;
    }
}

// ---------------------------------------------------------------------------

TEST(CaseMapping, LeavesDoubleByteCharactersAlone) {
    // Trail bytes can equal ASCII letters: in 0x83 0x61 the 0x61 is not an 'a', and changing it
    // would produce another character. The 1252 row shows letters beyond ASCII, where 0xFF becomes
    // 0x9F in upper case.
    struct Case {
        pf::UINT cp;
        std::string text, lower, upper;
    } cases[] = {
        {932, "aB\x83\x41\x83\x61z\x82\x60", "ab\x83\x41\x83\x61z\x82\x60",
         "AB\x83\x41\x83\x61Z\x82\x60"},
        {936, "Q\xC4\x61\xC4\x41", "q\xC4\x61\xC4\x41", "Q\xC4\x61\xC4\x41"},
        {932, "x\x81", "x\x81", "X\x81"},
        {1252, "\xC0" "b\xFF", "\xE0" "b\xFF", "\xC0" "B\x9F"},
    };
    for (const Case& c : cases) {
        // The functions change the buffer in place and stop at its terminator, so each direction
        // gets its own copy.
        std::string lower = c.text, upper = c.text;
        pf::_mbslwr(c.cp, lower.data());
        pf::_mbsupr(c.cp, upper.data());
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
    }
    pf::_mbslwr(932, nullptr);  // nothing to do, no crash
}

TEST(MapText, WidthAndKanaTables) {
    using pf::LCMAP_FULLWIDTH, pf::LCMAP_HALFWIDTH, pf::LCMAP_HIRAGANA, pf::LCMAP_KATAKANA,
        pf::LCMAP_UPPERCASE;
    // Mapping can change the length: half-width ka and its voicing mark merge into one full-width
    // character, and the reverse splits them. With two flags both mappings show in the result:
    // hiragana with HALFWIDTH and KATAKANA ends as half-width katakana. Characters without a form
    // in the code page stay as they are.
    struct Case {
        pf::UINT cp;
        pf::DWORD flags;
        const char* in;   // UTF-8, converted to the code page
        const char* out;  // UTF-8
    } cases[] = {
        {932, LCMAP_FULLWIDTH, "A b~\\1", "Ａ　ｂ～＼１"},
        {932, LCMAP_HALFWIDTH, "Ａ　ｂ～＼１", "A b~\\1"},
        {932, LCMAP_FULLWIDTH, "ｶﾞｷﾞﾊﾟﾎﾟｳﾞｱﾞﾞｰ｡｢｣･ｦｯ", "ガギパポヴア゛゛ー。「」・ヲッ"},
        {932, LCMAP_HALFWIDTH, "ガギパポヴー。「」・ヲッ", "ｶﾞｷﾞﾊﾟﾎﾟｳﾞｰ｡｢｣･ｦｯ"},
        {932, LCMAP_HALFWIDTH, "ヰヱヵヶ漢かな", "ヰヱヵヶ漢かな"},  // no half-width forms
        {932, LCMAP_HIRAGANA, "カタカナヽヾ・ヴ", "かたかなゝゞ・ヴ"},  // no hiragana U+3094 in 932
        {932, LCMAP_KATAKANA, "ひらがなゝゞぁ", "ヒラガナヽヾァ"},
        {932, LCMAP_HIRAGANA, "ｶﾀｶﾅ", "ｶﾀｶﾅ"},  // half-width katakana stay
        {932, LCMAP_HALFWIDTH | LCMAP_KATAKANA, "ひらがな", "ﾋﾗｶﾞﾅ"},
        {932, LCMAP_FULLWIDTH | LCMAP_HIRAGANA, "ｶﾞﾝﾊﾞﾚ", "がんばれ"},
        {932, LCMAP_FULLWIDTH | LCMAP_UPPERCASE, "ab1", "ＡＢ１"},
        {932, LCMAP_FULLWIDTH | LCMAP_HIRAGANA, "ｳﾞ", "ヴ"},
        {936, LCMAP_FULLWIDTH, "ab", "ａｂ"},
        {936, LCMAP_HALFWIDTH, "カ", "カ"},  // 936 has no half-width katakana
        {1252, LCMAP_FULLWIDTH, "ab", "ab"},  // 1252 has no full-width forms
        {1252, LCMAP_UPPERCASE, "àéÿœš", "ÀÉŸŒŠ"},
        {932, LCMAP_UPPERCASE, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cp << " " << std::hex << c.flags << " " << c.in);
        std::optional<std::string> mapped = pf::LCMapStringA(c.cp, c.flags, mb(c.cp, c.in));
        ASSERT_TRUE(mapped);
        EXPECT_EQ(pf::toUtf8(c.cp, *mapped), c.out);
    }
}

TEST(MapText, RefusesBadFlagsAndUndecodableText) {
    using namespace pf;
    // A request needs at least one mapping and must not ask for both of two opposite ones.
    for (DWORD flags : {DWORD{0}, LCMAP_LOWERCASE | LCMAP_UPPERCASE, LCMAP_HIRAGANA | LCMAP_KATAKANA,
                        LCMAP_HALFWIDTH | LCMAP_FULLWIDTH, DWORD{0x1}, DWORD{0x400}}) {
        EXPECT_FALSE(LCMapStringA(932, flags, "abc")) << std::hex << flags;
    }
    // Here an unassigned pair or a lone lead byte makes the whole call fail, whereas toUtf16 puts
    // U+FFFD in its place.
    EXPECT_FALSE(LCMapStringA(932, LCMAP_UPPERCASE, "ab\x85\x40"));
    EXPECT_FALSE(LCMapStringA(932, LCMAP_UPPERCASE, "ab\x81"));
}

// ---------------------------------------------------------------------------

TEST(CompareText, ByteEqualityAndUnsignedOrder) {
    // The results are exactly -1, 0 or 1, and null compares as an empty string. Bytes count as
    // unsigned: 0x82 is above 'z' (0x7A), while as a signed char it would be negative and sort
    // below.
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"abc", "abc", 0},  {"", "", 0},          {nullptr, "", 0},   {nullptr, nullptr, 0},
        {"abc", "abd", -1}, {"abd", "abc", 1},    {"ab", "abc", -1},  {"abc", "ab", 1},
        {"a", "A", 1},      {"\x82\xA0", "z", 1}, {"z", "\x82\xA0", -1}, {nullptr, "a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pf::lstrcmpA(c.a, c.b), c.result)
            << testing::PrintToString(c.a ? c.a : "(null)") << " "
            << testing::PrintToString(c.b ? c.b : "(null)");
    }
}

}  // namespace
