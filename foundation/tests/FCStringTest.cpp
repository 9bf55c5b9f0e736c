// FCString: representations, sharing, appending and formatting.
#include "foundation/FCString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "platform/text/CodePage.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "foundation/tests/FCStringText.h"

namespace {

using pf::testing::ScopedAllocationFailure;

// Turns UTF-8 literals into the code page 932 bytes that exception messages carry. The result is
// dereferenced at once, so the text must be convertible.
std::string sjis(const char* utf8) { return *pf::fromUtf8(932, utf8); }

using fcstringtest::text;

using fcstringtest::cursorAt;

TEST(FCString, CapacityFollowsBlockSize) {
    struct Case {
        int blockSize, length, capacity, effectiveBlock;
    };
    // Block sizes round up to a multiple of 16, with 16 as the minimum. A new text gets ((length +
    // 1) / block + 1) blocks: length 254 gives 255 / 256 + 1 = 1 block, while 255 gives 256 / 256
    // + 1 = 2 blocks, or 512 bytes.
    const Case cases[] = {
        {256, 0, 256, 256},  {256, 254, 256, 256}, {256, 255, 512, 256}, {256, 256, 512, 256},
        {256, 511, 768, 256}, {10, 0, 16, 16},     {0, 15, 32, 16},      {-5, 3, 16, 16},
        {32, 31, 64, 32},    {512, 100, 512, 512},
    };
    for (const Case& c : cases) {
        std::string content(static_cast<std::size_t>(c.length), 'x');
        FCString s(c.blockSize, content.c_str());
        EXPECT_EQ(s.getCapacity(), c.capacity) << c.blockSize << "/" << c.length;
        EXPECT_EQ(s.getBlockSize(), c.effectiveBlock) << c.blockSize << "/" << c.length;
        EXPECT_EQ(s.getLength(), c.length);
    }
    EXPECT_EQ(FCString().getCapacity(), 256);
    EXPECT_EQ(FCString(nullptr).getLength(), 0);
}

TEST(FCString, CopiesShareUntilOneWrites) {
    FCString original("shared text");
    original.seek(3, 0);
    FCString copy(original);
    // Equal pointers, not just equal contents, prove that no text was copied; the cursor comes
    // along with the copy.
    EXPECT_EQ(copy.getText(), original.getText());
    EXPECT_EQ(cursorAt(copy), 3);

    FCString assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getText(), original.getText());

    // Writing through one copy gives it its own text; the others keep theirs.
    copy.append("!");
    EXPECT_NE(copy.getText(), original.getText());
    EXPECT_EQ(text(copy), "shared text!");
    // The private text made by the write starts with its cursor at the beginning, not at the 3 it
    // had while shared.
    EXPECT_EQ(cursorAt(copy), 0);
    EXPECT_EQ(text(original), "shared text");
    EXPECT_EQ(assigned.getText(), original.getText());

    assigned.toUpper();
    EXPECT_EQ(text(assigned), "SHARED TEXT");
    EXPECT_EQ(text(original), "shared text");

    FCString cleared(original);
    cleared.clear();
    EXPECT_EQ(text(cleared), "");
    EXPECT_EQ(text(original), "shared text");
}

TEST(FCString, AssignmentBetweenSharersKeepsTheCursor) {
    FCString a("abc");
    FCString b(a);
    b.seek(2, 0);
    b = a;  // already shared: nothing happens
    // The cursor of a is at 0, so a result of 2 shows that b kept its own position instead of
    // taking over that of a.
    EXPECT_EQ(cursorAt(b), 2);
    b = b;
    EXPECT_EQ(text(b), "abc");
    b = "xyz";
    EXPECT_EQ(text(b), "xyz");
    EXPECT_EQ(text(a), "abc");
}

TEST(FCString, AppendInPlaceKeepsTheCursorOtherwiseRestarts) {
    FCString s(16, "abc");
    s.seek(2, 0);
    const char* before = s.getText();
    // Appending may fill the buffer up to its last byte for the final zero. A new string of 15
    // characters would get 32 bytes, as the capacity table shows, but here 16 are enough.
    s.append("defghijklmno");  // 15 bytes: still below the capacity of 16
    EXPECT_EQ(s.getText(), before);
    EXPECT_EQ(cursorAt(s), 2);
    EXPECT_EQ(s.getCapacity(), 16);

    s.append("p");  // 16 bytes do not fit
    EXPECT_NE(s.getText(), before);
    EXPECT_EQ(cursorAt(s), 0);
    EXPECT_EQ(s.getCapacity(), 32);
    EXPECT_EQ(s.getBlockSize(), 16);
    EXPECT_EQ(text(s), "abcdefghijklmnop");
}

TEST(FCString, AppendingItsOwnTextDoublesIt) {
    FCString inPlace("abc");
    // The source is the buffer being written, and the first copied byte overwrites its final zero.
    // The amount to copy therefore has to be fixed before copying starts.
    inPlace.append(inPlace.getText());
    EXPECT_EQ(text(inPlace), "abcabc");

    FCString growing(16, "0123456789");
    // Twenty characters do not fit in 16 bytes, so the text moves to a new buffer while the source
    // still points into the old one, which must stay alive until the copy is done.
    growing += growing;
    EXPECT_EQ(text(growing), "01234567890123456789");

    FCString part("hello");
    // Adds "lo" to make "hellolo"; offset 4 of that is "olo", which the next line puts in front.
    part.append(part.getText() + 3, 2);
    part.prepend(part.getText() + 4);
    EXPECT_EQ(text(part), "olohellolo");
}

TEST(FCString, AppendFormsAndLeadBytes) {
    struct Case {
        const char* name;
        pf::UINT codePage;
        void (*apply)(FCString&);
        std::string expected;
    };
    // A length limit never leaves half a character: three bytes of 82 A0 82 A2 end on a lead byte,
    // which is dropped. The trail byte 9F is itself in the lead range of code page 932, so
    // characters must be told apart by walking from the start, not by looking at the last byte. In
    // code page 1252 every byte stands alone and all three stay.
    const Case cases[] = {
        {"append null", 932, [](FCString& s) { s.append(nullptr); }, "x"},
        {"append n", 932, [](FCString& s) { s.append("abcdef", 3); }, "xabc"},
        {"append n past the end", 932, [](FCString& s) { s.append("ab", 10); }, "xab"},
        {"append n cuts a pair", 932, [](FCString& s) { s.append("\x82\xA0\x82\xA2", 3); },
         "x\x82\xA0"},
        {"append n keeps a pair", 932, [](FCString& s) { s.append("\x82\xA0\x82\xA2", 4); },
         "x\x82\xA0\x82\xA2"},
        {"append n, trail that looks like a lead", 932,
         [](FCString& s) { s.append("\x82\x9F\x82\xA0", 2); }, "x\x82\x9F"},
        {"append n single-byte page", 1252, [](FCString& s) { s.append("\x82\xA0\x82\xA2", 3); },
         "x\x82\xA0\x82"},
        {"append n zero", 932, [](FCString& s) { s.append("abc", 0); }, "x"},
        {"char array", 932, [](FCString& s) { s.appendChar("\x82\xA0\x82", 3); }, "x\x82\xA0"},
        {"char array stops at zero", 932,
         [](FCString& s) { s.appendChar("ab\0cd", 5); }, "xab"},
        {"char array n < 1", 932, [](FCString& s) { s.appendChar("ab", 0); }, "x"},
        {"one char", 932, [](FCString& s) { s.appendChar('y'); }, "xy"},
        {"zero char", 932, [](FCString& s) { s.appendChar('\0'); }, "x"},
        {"chars", 932, [](FCString& s) { s.appendChars("a\x82\xA0" "b", 2); }, "xa\x82\xA0"},
        {"chars more than there are", 932, [](FCString& s) { s.appendChars("ab", 5); }, "xab"},
        {"chars zero", 932, [](FCString& s) { s.appendChars("ab", 0); }, "x"},
        {"char code pair", 932, [](FCString& s) { s.appendCharCode(0x82A0); }, "x\x82\xA0"},
        {"char code byte", 932, [](FCString& s) { s.appendCharCode('A'); }, "xA"},
        {"char code zero", 932, [](FCString& s) { s.appendCharCode(0); }, "x"},
        {"char code four bytes", 932, [](FCString& s) { s.appendCharCode(0x81308130); },
         "x\x81\x30\x81\x30"},
        {"char codes", 932,
         [](FCString& s) {
             // The zero in the middle is skipped and does not end the list, so 'b' still arrives.
             const pf::UINT codes[] = {'a', 0x82A2, 0, 'b'};
             s.appendCharCodes(codes, 4);
         },
         "xa\x82\xA2" "b"},
        {"prepend", 932, [](FCString& s) { s.prepend("ab"); }, "abx"},
        {"prepend null", 932, [](FCString& s) { s.prepend(nullptr); }, "x"},
        {"+= text", 932, [](FCString& s) { s += "yz"; }, "xyz"},
    };
    for (const Case& c : cases) {
        // The page is set before the operation because the cutting rules depend on the page active
        // at that moment.
        pf::setActiveCodePage(c.codePage);
        FCString s("x");
        c.apply(s);
        EXPECT_EQ(text(s), c.expected) << c.name;
        // Catches a length that counts bytes beyond the final zero, which "ab\0cd" would cause if
        // all five were counted.
        EXPECT_EQ(static_cast<std::size_t>(s.getLength()), std::strlen(s.getText())) << c.name;
    }
}

// Even an empty prefix moves the text to a new buffer, so pointers from getText and the cursor
// position do not survive a prepend.
TEST(FCString, PrependAlwaysMakesANewText) {
    FCString s("abc");
    s.seek(2, 0);
    const char* before = s.getText();
    s.prepend("");
    EXPECT_NE(s.getText(), before);
    EXPECT_EQ(cursorAt(s), 0);
    EXPECT_EQ(text(s), "abc");
}

TEST(FCString, FailedAllocationKeepsTextAndCursor) {
    struct Case {
        const char* caption;
        void (*apply)(FCString&);
    };
    // Longer than the default capacity of 256, so appending it cannot be done in place and must
    // allocate.
    const std::string longText(300, 'y');
    // Static so that the lambdas below can use it without a capture; a capturing lambda does not
    // convert to the plain function pointer in Case.
    static const char* bigText;
    bigText = longText.c_str();
    // Each operation has to need memory to reach its failure. The last case makes a second owner
    // first: sharing needs no new text, but toLower must then make a private one, and the title is
    // that of the copy, not of toLower.
    const Case cases[] = {
        {"FCString - append", [](FCString& s) { s.append(bigText); }},
        {"FCString - append", [](FCString& s) { s.appendLong(5, 10, 400, '0'); }},
        {"FCString - appendChar(c[],nChar)", [](FCString& s) { s.appendChar(bigText, 300); }},
        {"FCString - prepend", [](FCString& s) { s.prepend("a"); }},
        {"FCString - appendFormat()", [](FCString& s) { s.appendFormat("%300d", 1); }},
        {"FCString - prependFormat()", [](FCString& s) { s.prependFormat("%d", 1); }},
        {"FCString - create()", [](FCString& s) { s.create(256, "new"); }},
        {"FCString - create()", [](FCString& s) { s = "new"; }},
        {"FCString - operator=()", [](FCString& s) { FCString other(s); s.toLower(); }},
    };
    for (const Case& c : cases) {
        FCString s("Keep");
        s.seek(2, 0);
        const char* before = s.getText();
        try {
            // Lives inside the try block, so unwinding destroys it before the handler runs and
            // converts the expected message.
            ScopedAllocationFailure fail;
            c.apply(s);
            ADD_FAILURE() << c.caption << ": no exception";
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), c.caption);
            EXPECT_EQ(e.getMessage(), sjis("メモリが足りません！"));
        }
        // The same pointer shows that the old buffer was never given up, not merely that an equal
        // text was rebuilt.
        EXPECT_EQ(s.getText(), before) << c.caption;
        EXPECT_EQ(text(s), "Keep") << c.caption;
        EXPECT_EQ(cursorAt(s), 2) << c.caption;
    }
}

// Unlike create with a block size and a text, which keeps the old content on failure, the
// formatted create has already dropped it when the allocation fails. The string stays usable and
// can be filled again.
TEST(FCString, FailedFormattedCreateLeavesTheStringEmpty) {
    FCString s("old text");
    try {
        ScopedAllocationFailure fail;
        s.create("%300s", "x");
        ADD_FAILURE() << "no exception";
    } catch (const NotEnoughMemoryException& e) {
        EXPECT_STREQ(e.getTitle(), "FCString - create(LPCTSTR,...)");
    }
    EXPECT_EQ(text(s), "");
    s.create(256, "again");
    EXPECT_EQ(text(s), "again");
}

TEST(FCString, FormattingHasNoSizeLimit) {
    FCString s("<");
    s.appendFormat("%s|%5d|%-3s|%x", "abc", 42, "z", 255);
    EXPECT_EQ(text(s), "<abc|   42|z  |ff");
    // %S takes UTF-16 text and converts it to the active code page, so U+3042 arrives as the two
    // bytes 82 A0.
    s.prependFormat("%S:", u"\u3042");
    EXPECT_EQ(text(s), "\x82\xA0:<abc|   42|z  |ff");

    std::string big(5000, 'q');
    FCString large;
    large.appendFormat("[%s]", big.c_str());
    EXPECT_EQ(large.getLength(), 5002);
    EXPECT_EQ(text(large), "[" + big + "]");

    FCString created(16, "old");
    created.create("%d-%d", 1, 2);
    EXPECT_EQ(text(created), "1-2");
    // Formatted create does not keep the string's block size: the 16 given at construction becomes
    // the default 256.
    EXPECT_EQ(created.getBlockSize(), 256);
    created.create(nullptr);
    EXPECT_EQ(text(created), "");
}

TEST(FCString, AccessAndComparison) {
    pf::setActiveCodePage(932);
    FCString s("a\x82\xA0\xB1");
    // Three characters in four bytes: 'a', the pair 82 A0 and the single byte B1. The count
    // follows the page active at the call, so the same bytes count as four under 1252.
    EXPECT_EQ(s.getCharCount(), 3);
    // The position of the final zero still counts as inside; one past it does not.
    EXPECT_TRUE(s.isInside(s.getText() + s.getLength()));
    EXPECT_FALSE(s.isInside(s.getText() + s.getLength() + 1));
    EXPECT_FALSE(s.isInside(nullptr));
    pf::setActiveCodePage(1252);
    EXPECT_EQ(s.getCharCount(), 4);

    // Only the first character decides.
    EXPECT_TRUE(FCString("1a").isDigit());
    EXPECT_FALSE(FCString("a1").isDigit());
    EXPECT_FALSE(FCString("").isDigit());
    EXPECT_TRUE(FCString("").isEmpty());

    // Exactly the three characters and the final zero. The return value points at that zero, ready
    // for more text to follow.
    char buffer[4] = {'#', '#', '#', '#'};
    FCString abc("abc");
    EXPECT_EQ(abc.copyTo(buffer, 4), buffer + 3);
    EXPECT_STREQ(buffer, "abc");
    char small[3] = {'#', '#', '#'};
    // Three bytes have no room for the zero, so nothing is written at all, rather than a shortened
    // text.
    EXPECT_EQ(abc.copyTo(small, 3), nullptr);
    EXPECT_EQ(small[0], '#');

    EXPECT_TRUE(abc == FCString("abc"));
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE(abc != FCString("ab"));
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE(FCString("ab") < abc);
    EXPECT_TRUE(abc <= "abc");
    EXPECT_TRUE(abc > "ab");
    EXPECT_TRUE(abc >= FCString("abc"));
    EXPECT_FALSE(abc > FCString("b"));
    // A null pointer compares like an empty text.
    EXPECT_TRUE(FCString("") == nullptr);

    FCString joined(FCString("ab"), FCString("cd"));
    EXPECT_EQ(text(joined), "abcd");
}

TEST(FCString, CodePageForwardsToThePlatform) {
    // Relies on 932 being active when the test starts; the test does not set it first.
    EXPECT_EQ(FCString::getCodePage(), 932u);
    FCString::setCodePage(936);
    EXPECT_EQ(pf::GetACP(), 936u);
    EXPECT_EQ(FCString::getCodePage(), 936u);
}

// The representation under FCString copies its text on assignment, whereas FCString itself shares
// it. Its constructor joins two pieces, here 3 + 2 characters, and starts with a count of 0:
// owners are counted by whoever holds it.
TEST(FCStringRep, AssignmentCopiesIntoANewBuffer) {
    FCStringRep a(64, "abc", 3, "de", 2, "caption");
    EXPECT_EQ(a.getLength(), 5);
    EXPECT_EQ(a.getCapacity(), 64);
    EXPECT_STREQ(a.getText(), "abcde");
    EXPECT_EQ(a.getCount(), 0);

    // Null pieces are accepted when their length is 0.
    FCStringRep b(16, nullptr, 0, nullptr, 0, "caption");
    b = a;
    EXPECT_NE(b.getText(), a.getText());
    EXPECT_STREQ(b.getText(), "abcde");
    // Capacity and block size come over with the text, so the 16 bytes of b become 64.
    EXPECT_EQ(b.getCapacity(), 64);
    EXPECT_EQ(b.getBlockSize(), 64);

    const char* before = b.getText();
    b = b;
    EXPECT_EQ(b.getText(), before);

    FCStringRep other(16, "x", 1, nullptr, 0, "caption");
    try {
        ScopedAllocationFailure fail;
        // The new buffer must be obtained before the old one is released, or b would have lost its
        // text when the allocation fails.
        b = other;
        ADD_FAILURE() << "no exception";
    } catch (const NotEnoughMemoryException& e) {
        EXPECT_STREQ(e.getTitle(), "FCString - operator=()");
    }
    EXPECT_STREQ(b.getText(), "abcde");
}

// Eight threads run 20000 rounds each, and every round adds owners to one text and removes them
// again. If an update of the count were lost, it would end too low, freeing the text while in use,
// or too high, leaving an owner that does not exist.
TEST(FCString, SharedTextSurvivesCopiesOnManyThreads) {
    FCString source("text shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&source] {
            for (int i = 0; i < 20000; ++i) {
                FCString copy(source);
                FCString second;
                second = copy;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(text(source), "text shared between threads");
    // The count is back to one owner: writing happens in place.
    const char* before = source.getText();
    // With an owner too many, the append would treat the text as shared and move it to a new
    // buffer, changing the pointer.
    source.append("!");
    EXPECT_EQ(source.getText(), before);
}

}  // namespace
