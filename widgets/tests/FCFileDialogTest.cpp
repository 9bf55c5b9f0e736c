// The file dialog: the filter list it hands the chooser (python3 splits the
// same texts into the dialog's zero-separated form), the default extension,
// the name at first, and what a choice or a cancel leaves.
#include "widgets/FCFileDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Choosers.h"
#include "platform/text/CodePage.h"

namespace {

// The filter lists python3 makes of code-page 932 specs, one call for all:
// split at "|" when the spec holds one, else at ","; empty parts dropped;
// each part and the list ended by a zero byte.
std::vector<std::string> fileDialogPythonFilters(const std::vector<std::string>& specs) {
    // Each spec travels as hex digits, which keeps quotes, bars and code-page bytes away from the
    // shell. The leading x, cut off again by a[1:], makes an empty spec still arrive as an
    // argument.
    std::string command =
        "python3 -c \"import sys\n"
        "for a in sys.argv[1:]:\n"
        "    s = bytes.fromhex(a[1:]).decode('cp932'); sep = '|' if '|' in s else ','\n"
        "    print((b''.join(p.encode('cp932') + b'\\0' for p in s.split(sep) if p) + b'\\0').hex())\"";
    // Two hex digits and the ending zero.
    char digits[3];
    for (const std::string& spec : specs) {
        command += " x";
        for (unsigned char c : spec) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            command += digits;
        }
    }
    std::string out;
    // If the pipe cannot be opened, the output stays empty and so does the list; the caller's size
    // check reports it.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        std::size_t n = 0;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    std::vector<std::string> lists;
    std::string bytes;
    // Each output line is one list in hex. Two digits make one byte, so the extra step inside the
    // loop skips the second digit: "4100" gives the letter A and a zero byte. A line feed closes
    // the list.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n') {
            lists.push_back(bytes);
            bytes.clear();
        } else if (i + 1 < out.size()) {
            bytes.push_back(static_cast<char>(std::stoi(out.substr(i, 2), nullptr, 16)));
            ++i;
        }
    }
    return lists;
}

class FCFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty handler leaves nothing to answer a chooser, which the first choice in the last
        // test relies on.
        previous_ = pf::setFileChooserHandler({});
        ASSERT_TRUE(pf::setActiveCodePage(932));
    }
    void TearDown() override { pf::setFileChooserHandler(previous_); }

    pf::FileChooserHandler previous_;
};

TEST_F(FCFileDialogTest, FilterPairsEachDescriptionWithItsPattern) {
    // The spec ",,a||b" holds a bar, so its commas are plain text: the parts are ",,a" and "b",
    // and the empty one between them is dropped. In the spec with 0x7C as a trail byte, only the
    // later, real bar may split. The empty spec gives just the zero that ends the list.
    const std::vector<std::string> specs = {
        "Images|*.bmp;*.png|All|*.*",
        "AVI,*.avi,\x91\x53\x82\xc4\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b,*.*",  // 全てのファイル
        "Text, plain|*.txt|All|*.*",  // the comma stays in its description
        ",,a||b",
        "\x83\x74\x83\x40\x83\x43\x83\x8b\x81\x7c\x88\xea\x97\x97|*.txt",  // ファイル−一覧: 0x7C as a trail byte
        "",
    };
    const std::vector<std::string> expected = fileDialogPythonFilters(specs);
    // Stops the test here, since the loop below indexes both lists with the same i.
    ASSERT_EQ(expected.size(), specs.size()) << "python3 answered every spec";
    for (std::size_t i = 0; i < specs.size(); ++i) {
        FCFileDialog dialog(0);
        dialog.setFilter(specs[i].c_str());
        EXPECT_EQ(dialog.getFilter(), expected[i]) << specs[i];
    }
    FCFileDialog dialog(0);
    dialog.setFilter("Text, plain|*.txt|All|*.*");
    // Written out by hand as a check that does not depend on python3. The lengths with their zeros
    // are 12, 6, 4 and 4, and one more zero ends the list: 27.
    EXPECT_EQ(dialog.getFilter(), std::string("Text, plain\0*.txt\0All\0*.*\0\0", 27));
}

TEST_F(FCFileDialogTest, DefaultExtensionAndNameAtFirst) {
    FCFileDialog dialog(0);
    dialog.setDefaultExt(".txt");
    EXPECT_STREQ(dialog.getDefaultExt().getText(), "txt");
    dialog.setDefaultExt("bmp");
    EXPECT_STREQ(dialog.getDefaultExt().getText(), "bmp");
    // Neither a lone full stop nor an empty text clears the extension, so "bmp" from before must
    // remain.
    dialog.setDefaultExt(".");
    dialog.setDefaultExt("");
    EXPECT_STREQ(dialog.getDefaultExt().getText(), "bmp") << "nothing after the full stop changes nothing";

    // 510 characters is the longest name taken. A longer one is ignored as a whole, not cut, so
    // the earlier name stays.
    const std::string fits(510, 'a');
    const std::string tooLong(511, 'b');
    dialog.setFileName(fits.c_str());
    EXPECT_EQ(dialog.getPath(), fits);
    dialog.setFileName(tooLong.c_str());
    EXPECT_EQ(dialog.getPath(), fits) << "511 characters are ignored";
}

TEST_F(FCFileDialogTest, ChoiceBringsPathAndNameCancelLeavesThem) {
    FCFileDialog open(1);
    EXPECT_FALSE(open.isSave());
    EXPECT_FALSE(open.choose()) << "no handler and no display: cancelled";
    EXPECT_STREQ(open.getPath(), "");

    // Holds the latest request only; each choice overwrites it.
    std::optional<pf::FileChooserRequest> asked;
    std::optional<std::string> answer = "C:\\game\\save\\01.dat";
    pf::setFileChooserHandler([&](const pf::FileChooserRequest& request) {
        asked = request;
        return answer;
    });
    FCFileDialog save(FCFileDialog::kSave);
    // A made-up handle that is only compared in the request, never used as a window.
    save.setOwner(reinterpret_cast<pf::HWND>(std::uintptr_t{0x1234}));
    save.setTitle("Save");
    save.setInitialDir("C:\\game");
    save.setFilterIndex(2);
    save.setFileName("01.dat");
    save.setDefaultExt(".dat");
    // Asked for on purpose: a save dialog hides the read-only box all the same, while the open
    // dialog below drops OFN_HIDEREADONLY for the same call.
    save.showReadOnly(true);
    ASSERT_TRUE(save.choose());
    ASSERT_TRUE(asked.has_value());
    EXPECT_TRUE(asked->save);
    EXPECT_EQ(asked->owner, reinterpret_cast<pf::HWND>(std::uintptr_t{0x1234}));
    EXPECT_EQ(asked->title, "Save");
    EXPECT_EQ(asked->initialFolder, "C:\\game");
    EXPECT_EQ(asked->filterIndex, 2u);
    EXPECT_EQ(asked->fileName, "01.dat");
    EXPECT_EQ(asked->defaultExtension, "dat");
    EXPECT_EQ(asked->flags, pf::OFN_NOCHANGEDIR | pf::OFN_HIDEREADONLY) << "saving always hides read-only";
    // The choice replaces the name set before it with the full path, and the title is the part
    // after the last backslash.
    EXPECT_STREQ(save.getPath(), "C:\\game\\save\\01.dat");
    EXPECT_STREQ(save.getFileTitle(), "01.dat");

    open.showReadOnly(true);
    ASSERT_TRUE(open.choose());
    EXPECT_EQ(asked->flags, pf::OFN_NOCHANGEDIR);
    // The handler now answers with a cancel. The open dialog already holds a path from the choice
    // above, which is what the last checks look for.
    answer.reset();
    EXPECT_FALSE(open.choose());
    EXPECT_STREQ(open.getPath(), "C:\\game\\save\\01.dat") << "a cancel leaves the buffers";
    EXPECT_STREQ(open.getFileTitle(), "01.dat");
}

}  // namespace
