// Composing a post on the Japanese bundle's templates, against the fake
// service: the characters left in their cases (the hashtags' blank, the
// screenshot's reservation, one character too many), the message quoted
// as python3 encodes it, the scene tag as python3 formats it and kept
// when no radio is set, an answer's prefix and locked checks, and a post
// whose status and screenshot the fake received (pngcheck, ImageMagick);
// the current CG previewed by its radio.
// The dialog that edits the pending text again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"
#include "message/MessageStartup.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/files/PathMap.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/WindowPicture.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/UxSocialClient.h"
#include "web/tests/PostServiceFixture.h"
#include "widgets/FCPictureControl.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;
using platform::testing::DialogSteps;

// "名前", "こんにちは", "「やあ」" in code page 932.
constexpr char kComposeName[] = "\x96\xBC\x91O";
constexpr char kComposePlain[] = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";
constexpr char kComposeBracketed[] = "\x81u\x82\xE2\x82\xA0\x81v";

std::string composePython() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Writes each byte as two lower case digits, 0x96 as "96". The loop variable is unsigned because a
// signed char from 0x80 up would be negative and index before the table.
std::string composeHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xF];
    }
    return hex;
}

// Returns the control's text as bytes in the dialog's code page, cut to what the zeroed 1024 byte
// buffer holds.
std::string composeItemText(pf::HWND dialog, int item) {
    char buffer[1024] = {};
    pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
    return buffer;
}

// The last argument asks for a signed reading: the count of characters left falls below zero when
// the text is too long, and the tests expect -1 there.
int composeItemNumber(pf::HWND dialog, int item) { return static_cast<int>(pf::GetDlgItemInt(dialog, item, nullptr, 1)); }

bool composeItemEnabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }

// Each test queues its steps in DialogScript first and then calls compose(), which opens the
// dialogs that play them. What a step reads goes into locals captured by reference, so those must
// outlive the compose() call.
class PostComposeTest : public web::test::PostServiceFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the bundle's templates.
        ASSERT_TRUE(bundle_.loaded());
        // The print manager holds the message shown.
        MessageStartup::install();
        PostServiceFixture::SetUp();
        // A static member, so a value set earlier in the same process would otherwise carry over
        // into this test.
        UxSocialClient::photoSizeLimit = 0;
        onScenario([&] {
            // These values come back in the scene tag " $vt,0,scene01,12,33,0": the title id, then
            // the flags, the name from text register 2 without folder and extension, register 5,
            // the message id given to showMessage() and the content id.
            state().titleId = "vt";
            state().hashtag = "#a #b";
            pelorin_->treg(2, "kbq\\scene01.kbq");
            pelorin_->reg(5, 12);
        });
        showMessage(33, kComposePlain);
    }
    void showMessage(int id, const char* text) {
        // Replaces the message that a press of 1118 quotes; the id becomes the tag's fifth field.
        onScenario([&] { PelorinPrintManager::of(*pelorin_)->setHistoryRequest(id, 0, kComposeName, text, 0); });
    }
    // Runs post() and hands back its result. The tests see 0 both for a cancelled dialog and for a
    // sent post, so they tell the two apart by the fake's requests. The start value -1 shows a
    // call that never ran.
    int compose(PelorinSystem::PostBlockItem* answered) {
        int code = -1;
        onScenario([&] { code = pelorin_->post(answered); });
        return code;
    }
    // The program stands inside the shell's double quotes, so its own strings use single quotes, a
    // double quote needs a backslash that survives the C++ literal, and a dollar sign directly
    // before a name would be expanded by the shell.
    std::string python(const std::string& program) {
        return web::test::webCommandOutput(composePython() + " -c \"" + program + "\"");
    }
    // A smooth 800 x 600 picture over the whole screen, below the
    // snapshot's top; the screenshot 400 x 300 and attached.
    void coverScreen(const std::string& picture) {
        // "echo ok" runs only after convert succeeded, which turns its exit status into text to
        // compare. A failed ASSERT leaves just this helper, not the calling test.
        ASSERT_EQ(web::test::webCommandOutput("convert -size 800x600 xc: -sparse-color bilinear "
                                              "'0,0 #203060 799,0 #e0a040 0,599 #40c080 799,599 #f0f0f0' '" +
                                              picture + "' && echo ok"),
                  "ok\n");
        onScenario([&] {
            const int slot = pelorin_->cmdLid2lid(kBlockLid);
            // The layer loads the fixed name "U:\frame.png", so picture has to be the host path of
            // that very file; both callers pass drive_.hostPath("frame.png").
            pelorin_->view()->createLayerFromFile(slot, 800, 600, 0, 0, "U:\\frame.png", 0, 0, 800, 600, 0, 0, -2, 16,
                                                  -1, 0x80);
            pelorin_->view()->showLayer(slot, FCLayerViewport::kNoTransition, -1);
            state().snapshotWidth = 400;
            state().snapshotHeight = 300;
            pelorin_->setCheckAddSS(true);
        });
    }
    // The one post with media the fake received, read by python3 by its
    // boundary: the status as UTF-8 (returned), the media part to a file.
    std::string postedForm(const std::string& media) {
        std::string head, body;
        // The loop does not stop at a match, so with several such requests the last one would be
        // read; the callers assert first that there is exactly one.
        for (int n = 0; n < server_.requestCount(); ++n) {
            if (server_.requestHead(n).find("update_with_media") != std::string::npos) {
                head = server_.requestHead(n);
                body = server_.requestBody(n);
            }
        }
        const std::string sent = drive_.hostPath("sent.bin");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before python3 opens it. Binary mode keeps the picture's bytes as they were sent.
        std::ofstream(sent, std::ios::binary) << body;
        const std::string boundary = web::test::webHeader(head, "Content-Type");
        // Splitting at the boundary leaves the text before the first part and the closing "--",
        // which [1:-1] drops; part[2:-2] takes off the line ends around a part. partition cuts at
        // the first blank line only, so the same bytes within the picture do no harm. print ends
        // the status with a newline, which the callers expect.
        return python(
            "import re\nb = re.search('boundary=(.*)', '" + boundary + "').group(1).encode()\n"
            "for part in open('" + sent + "', 'rb').read().split(b'--' + b)[1:-1]:\n"
            " head, _, value = part[2:-2].partition(b'\\r\\n\\r\\n')\n"
            " if b'name=\\\"status\\\"' in head: print(value.decode('utf-8'))\n"
            " if b'name=\\\"media[]\\\"' in head: open('" + media + "', 'wb').write(value)");
    }
    // ImageMagick's PSNR of a picture against its resize of a reference to
    // width x height; crop (ImageMagick's geometry, may be empty) cuts the
    // picture first.
    double psnrAgainstResize(const std::string& picture, const std::string& crop, const std::string& reference,
                             int width, int height) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string resized = drive_.hostPath("resized.png");
        const std::string cut = drive_.hostPath("cut.png");
        // The "!" forces the exact size without regard to the reference's shape, since compare
        // needs pictures of equal size. "+repage" drops the offset that a crop leaves behind.
        // compare writes its figure to the error stream, hence "2>&1", and "null:" discards the
        // difference picture.
        const std::string psnr = web::test::webCommandOutput(
            "convert '" + reference + "' -resize " + size + "! '" + resized + "' && convert '" + picture + "' " +
            (crop.empty() ? std::string() : "-crop " + crop + " +repage ") + "'" + cut +
            "' && compare -metric PSNR '" + resized + "' '" + cut + "' null: 2>&1");
        // Text that does not start with a number gives 0, so an error message cannot reach a lower
        // bound such as 30; "inf", for identical pictures, gives infinity and does.
        return std::atof(psnr.c_str());
    }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the bundle
    // covers the whole test.
    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7198, 932};
};

TEST_F(PostComposeTest, CharactersLeftAndTheQuotedMessage) {
    const std::string x141(141, 'x');
    struct Case {
        const char* what;
        const char* message;
        bool addScreenshot;
        // The steps played between the reading of the dialog's first state and the reading of the
        // results.
        std::function<void(DialogSteps&)> act;
        // The number expected in item 1131, counted down from 140; it is negative when the text is
        // too long.
        int left;
        bool ok;
        // The edit's text after the quote, as python3 writes it in cp932
        // (empty: no quote).
        const char* quoted;
    };
    // Takes off the hashtags and the scene tag, so that a case counts from the full 140
    // characters.
    const auto clear = [](DialogSteps& steps) { steps.check(1113, false).check(1114, false); };
    // Case by case: " #a #b" is 6 characters with its leading blank, 140 - 6 = 134. With hashtags
    // and tag off, an attached screenshot alone reserves 23, 140 - 23 = 117.
    const Case cases[] = {
        {"the hashtags' blank counts", kComposePlain, false, [](DialogSteps& s) { s.check(1114, false); }, 134, true, ""},
        {"the screenshot's reservation", kComposePlain, true, clear, 117, true, ""},
        {"one character too many", kComposePlain, false,
         [&](DialogSteps& s) {
             clear(s);
             // 140 - 141 = -1: the count is not held at zero, and OK is disabled as soon as it is
             // negative.
             s.setText(1091, x141);
         },
         -1, false, ""},
        {"a message without a bracket is enclosed", kComposePlain, false,
         [&](DialogSteps& s) {
             // The quote is a blank, the name (2), two brackets and the text (5), together 10.
             // Characters count here, not bytes: the same quote takes 19 bytes in code page 932.
             clear(s);
             s.press(1118);
         },
         140 - 10, true, " 名前『こんにちは』"},
        {"a bracketed message stays", kComposeBracketed, false,
         [&](DialogSteps& s) {
             // The message brings its own brackets, so no second pair is added: a blank, the name
             // (2) and the four characters of the message make 7.
             clear(s);
             s.press(1118);
         },
         140 - 7, true, " 名前「やあ」"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showMessage(33, c.message);
        // Set before the dialog opens, because box 1115 takes its first state from it; the first
        // step below reads that state.
        onScenario([&] { pelorin_->setCheckAddSS(c.addScreenshot); });
        int left = 0;
        bool ok = false, hashtags = false, screenshot = false;
        std::string label, quoted;
        // The reference is kept so that the case's own steps can be added between the two
        // readings. The steps are played in the order in which they were added.
        DialogSteps& steps = DialogScript::instance().expect(PelorinSystem::kPostComposeTemplate);
        steps.call([&](pf::HWND dialog) {
            label = composeItemText(dialog, 1113);
            hashtags = pf::IsDlgButtonChecked(dialog, 1113) != 0;
            screenshot = pf::IsDlgButtonChecked(dialog, 1115) != 0;
        });
        c.act(steps);
        steps.call([&](pf::HWND dialog) {
            left = composeItemNumber(dialog, 1131);
            ok = composeItemEnabled(dialog, pf::IDOK);
            quoted = composeItemText(dialog, 1091);
        });
        steps.press(pf::IDCANCEL);
        EXPECT_EQ(compose(nullptr), 0);
        EXPECT_EQ(label, "HashTag #a #b");
        EXPECT_TRUE(hashtags);
        EXPECT_EQ(screenshot, c.addScreenshot);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(ok, c.ok);
        if (*c.quoted != '\0') {
            // Both sides are compared in hexadecimal, because the edit holds code page 932 while
            // the expected text is written in the source's encoding. The newline matches the one
            // print adds.
            EXPECT_EQ(composeHex(quoted) + "\n", python("print('" + std::string(c.quoted) + "'.encode('cp932').hex())"));
        }
    }
    // Checked once after the loop, since the fake server counts across all the cases.
    EXPECT_EQ(server_.requestCount(), 0) << "a cancelled compose sends nothing";
}

TEST_F(PostComposeTest, TheSceneTagFollowsTheRadiosAndChecks) {
    // "シーン情報"
    const std::string sceneLabel = "\x83V\x81[\x83\x93\x8F\xEE\x95\xF1";
    std::string initial, question, noRadio, caption;
    // Both start as true, so the EXPECT_FALSE checks below also fail if the step that reads them
    // never ran.
    bool cg = true, music = true;
    DialogScript::instance()
        .expect(PelorinSystem::kPostComposeTemplate)
        .call([&](pf::HWND dialog) {
            initial = composeItemText(dialog, 1114);
            cg = composeItemEnabled(dialog, 1022);
            music = composeItemEnabled(dialog, 1023);
            char title[64] = {};
            pf::GetWindowTextA(dialog, title, sizeof title);
            caption = title;
        })
        .check(1117)
        .call([&](pf::HWND dialog) { question = composeItemText(dialog, 1114); })
        // No radio set: a content check leaves the tag as it was.
        .call([](pf::HWND dialog) { pf::CheckDlgButton(dialog, 1021, 0); })
        .check(1116)
        .call([&](pf::HWND dialog) { noRadio = composeItemText(dialog, 1114); })
        .press(pf::IDCANCEL);
    EXPECT_EQ(compose(nullptr), 0);
    // Box 1117 adds 0x200 to the flags, which the tag shows in hexadecimal: kind 0 gives "
    // $vt,200,scene01,12,33,0".
    const std::string expected =
        python("print(' $%s,%x,%s,%d,%d,%d' % ('vt', 0x200 | 0, 'scene01', 12, 33, 0))");
    EXPECT_EQ(initial, sceneLabel + " $vt,0,scene01,12,33,0");
    EXPECT_EQ(question + "\n", sceneLabel + expected);
    EXPECT_EQ(noRadio, question);
    EXPECT_FALSE(cg) << "no CG shown";
    EXPECT_FALSE(music) << "no music plays";
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit after it:
    // "\x8De" would be read as one escape, while the "e" is the second byte of a character.
    EXPECT_EQ(caption, "\x93\x8A\x8D" "e!");
}

TEST_F(PostComposeTest, AnAnswerTakesThePrefixAndTheAnsweredTag) {
    UxSocialClient::PostItem own;
    own.id = 0x1a;
    own.screenName = "player";
    own.text = "mine $vt,301,scene02,4,5,300";
    // The answered post gets its flags from the tag in its text: 301 is hexadecimal, kind 1 with
    // 0x300 for the boxes 1116 and 1117, which the assertion below checks before the dialog relies
    // on it.
    onScenario([&] { PelorinSystem::PostBlockItem::setItem(*pelorin_->getPrintPost(0), own, FCString("vt")); });
    PelorinSystem::PostBlockItem* answered = nullptr;
    onScenario([&] { answered = pelorin_->getPrintPost(0)->item; });
    ASSERT_NE(answered, nullptr);
    ASSERT_EQ(answered->flags & 0x3F00u, 0x300u);

    std::string caption, tag, quoted;
    bool locked = false, flagsKept = false;
    int left = 0;
    DialogScript::instance()
        .expect(PelorinSystem::kPostComposeTemplate)
        .press(pf::IDOK)  // empty: the warning, the dialog stays
        .call([&](pf::HWND dialog) {
            char title[64] = {};
            pf::GetWindowTextA(dialog, title, sizeof title);
            caption = title;
            tag = composeItemText(dialog, 1114);
            locked = !composeItemEnabled(dialog, 1114) && !composeItemEnabled(dialog, 1021) && !composeItemEnabled(dialog, 1116);
            flagsKept = pf::IsDlgButtonChecked(dialog, 1116) != 0 && pf::IsDlgButtonChecked(dialog, 1117) != 0 &&
                        pf::IsDlgButtonChecked(dialog, 1119) == 0;
            left = composeItemNumber(dialog, 1131);
        })
        .check(1113, false)
        .press(1118)
        .call([&](pf::HWND dialog) { quoted = composeItemText(dialog, 1091); })
        .press(pf::IDOK);
    // The order of the scripts follows the dialogs: 211 is the warning for the empty text after
    // the first OK, and the error dialog comes after the second OK, when the post is refused.
    DialogScript::instance().expect(211).press(pf::IDOK);
    DialogScript::instance().expect(PelorinSystem::kPostErrorTemplate).press(pf::IDOK);
    EXPECT_EQ(compose(answered), PelorinSystem::kPostOwnPost);
    EXPECT_EQ(caption, "@player  \x82\xC9\x95\xD4\x90M\x92\x86");
    // The answered post's flags, kind and bit 4, its scenario, position,
    // content id and id in hexadecimal.
    const std::string answerTag = " $vt,311,scene02,4,300,1a";
    EXPECT_EQ(tag, "\x83V\x81[\x83\x93\x8F\xEE\x95\xF1" + answerTag);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(flagsKept);
    // "@player " takes 8, " #a #b" 6 and the tag 25, which leaves 101. This is read before the
    // step that clears the hashtags.
    EXPECT_EQ(left, 140 - 8 - 6 - static_cast<int>(answerTag.size()));
    // An answer quotes the answered post's text after a blank, without the name and brackets that
    // a quoted message gets.
    EXPECT_EQ(quoted, " " + std::string(answered->text.getText()));
    EXPECT_EQ(requestsTo("/statuses/update"), 0);
    onScenario([&] {
        EXPECT_EQ(state().answered, nullptr);
        // The refused text is kept as the pending one, complete with prefix and tag. The hashtags
        // are missing because box 1113 was cleared.
        EXPECT_EQ(std::string(state().pendingText.getText()), "@player " + quoted + answerTag);
    });
}

TEST_F(PostComposeTest, APostSendsTheStatusAndTheScreenshot) {
    const std::string picture = drive_.hostPath("frame.png");
    coverScreen(picture);
    DialogScript::instance()
        .expect(PelorinSystem::kPostComposeTemplate)
        .setText(1091, "ゲーム")
        .press(pf::IDOK);
    EXPECT_EQ(compose(nullptr), 0);
    ASSERT_EQ(requestsTo("/statuses/update_with_media.json"), 1);
    const std::string posted = drive_.hostPath("posted.png");
    EXPECT_EQ(postedForm(posted), "ゲーム #a #b $vt,0,scene01,12,33,0\n");
    EXPECT_NE(web::test::webCommandOutput("pngcheck '" + posted + "'").find("OK"), std::string::npos);
    // Within 30 dB of ImageMagick's resize of the frame.
    EXPECT_GE(psnrAgainstResize(posted, "", picture, 400, 300), 30.0);
    FCString thumbnail, temporary, screenshot;
    onScenario([&] {
        // The test expects the new post's thumbnail under the id 0x4d; the id 0 names the
        // temporary file that exists only until a post has its own id.
        pelorin_->createPostThumbnailFilename(thumbnail, 0x4d);
        pelorin_->createPostThumbnailFilename(temporary, 0);
        EXPECT_TRUE(FCFileUty::isFile(thumbnail.getText())) << "temp.gyu became the new post's thumbnail";
        EXPECT_TRUE(pelorin_->isCheckAddSS());
        pelorin_->getFolder(PelorinSystem::kFolderUserData, screenshot, -1, -1);
    });
    std::string screenshotHost;
    ASSERT_TRUE(pf::hostPathOf((std::string(screenshot.getText()) + "posts\\ss.png").c_str(), screenshotHost));
    // Taken after the first post, so that an unchanged time at the end shows the second post did
    // not write the file again.
    const auto written = std::filesystem::last_write_time(screenshotHost);

    // Without the screenshot an empty reply fails: 101's text is shown, no
    // temporary thumbnail is left and the older "ss.png" stays.
    server_.setReply("");
    std::string shown, unreadable;
    DialogScript::instance()
        .expect(PelorinSystem::kPostComposeTemplate)
        .setText(1091, "again")
        .check(1115, false)
        .press(pf::IDOK);
    DialogScript::instance()
        .expect(PelorinSystem::kPostErrorTemplate)
        .call([&](pf::HWND dialog) { shown = composeItemText(dialog, 1001); })
        .press(pf::IDOK);
    // The result is 100 although the dialog shows the text of 101.
    EXPECT_EQ(compose(nullptr), 100);
    DialogScript::instance()
        .expect(PelorinSystem::kPostErrorTemplate)
        .call([&](pf::HWND dialog) { unreadable = composeItemText(dialog, 1001); })
        .press(pf::IDOK);
    onScenario([&] {
        // Shows error 101 directly, so the text from the failed post can be compared with it
        // without writing the translated message into the test.
        pelorin_->dlgErrorFromId(PelorinSystem::kPostErrorTemplate, 101, nullptr, nullptr);
        EXPECT_FALSE(FCFileUty::isFile(temporary.getText()));
        EXPECT_FALSE(pelorin_->isCheckAddSS());
    });
    // Without this, two empty texts would also count as equal.
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, unreadable);
    ASSERT_TRUE(std::filesystem::exists(screenshotHost));
    EXPECT_EQ(std::filesystem::last_write_time(screenshotHost), written);
}

// The current CG (a 16:9 picture python3 draws, the screen covered by
// another): the CG radio previews it in place of the screen and tags the
// post with it, while the attached screenshot stays the screen's.
TEST_F(PostComposeTest, TheCgRadioPreviewsTheCurrentCg) {
    constexpr int kCg = 300;
    // 960 x 540 is wider in shape than the 800 x 600 screen: in a 400 x 300 area the screen would
    // take all of it, the CG only 400 x 225. The height comparison below rests on this.
    constexpr int kCgWidth = 960;
    constexpr int kCgHeight = 540;
    std::string cg;
    onScenario([&] {
        FCString file;
        pelorin_->createCgFilename(file, kCg);
        // python3 does not create missing folders when it saves, so the CG's folder has to exist
        // first.
        FCFileUty::createFolderFor(file.getText());
        ASSERT_TRUE(pf::hostPathOf(file.getText(), cg));
    });
    // Red runs across, green runs down and blue stays at 96, so the CG differs clearly from the
    // frame's corner colours. The format is named in save(), so it does not depend on the file's
    // extension.
    EXPECT_EQ(python("from PIL import Image\n"
                     "w, h = " + std::to_string(kCgWidth) + ", " + std::to_string(kCgHeight) + "\n"
                     "r = Image.linear_gradient('L').transpose(Image.Transpose.ROTATE_90).resize((w, h))\n"
                     "g = Image.linear_gradient('L').resize((w, h))\n"
                     "Image.merge('RGB', (r, g, Image.new('L', (w, h), 96))).save('" + cg + "', 'PNG')\n"
                     "print('ok')"),
              "ok\n");
    const std::string cgPicture = drive_.hostPath("cg.png");
    std::filesystem::copy_file(cg, cgPicture, std::filesystem::copy_options::overwrite_existing);
    int nowCg = -1;
    onScenario([&] {
        pelorin_->draw(kCg, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        nowCg = pelorin_->getNowCg();
    });
    ASSERT_EQ(nowCg, kCg);
    const std::string frame = drive_.hostPath("frame.png");
    coverScreen(frame);

    // The preview's picture control within the dialog's picture, and the
    // part of it a source of that size is fitted into.
    struct Preview {
        std::string png;
        std::string crop;
        FCRect fitted;
    };
    // Must run within a dialog step, while the window exists. It saves the whole window as a
    // picture and notes where the fitted preview lies in it.
    const auto preview = [&](pf::HWND dialog, const std::string& name, int width, int height) {
        Preview seen;
        seen.png = drive_.hostPath(name);
        pf::HWND item = pf::GetDlgItem(dialog, 1002);
        pf::RECT window{}, client{};
        pf::GetWindowRect(dialog, &window);
        pf::GetClientRect(item, &client);
        pf::POINT origin{0, 0};
        pf::ClientToScreen(item, &origin);
        seen.fitted = FCPictureControl::fit(width, height, client.right, client.bottom);
        // The saved picture starts at the window's corner, not at its client area, so the
        // control's origin is taken in screen coordinates and the window's is subtracted. With the
        // window at 100, the control at 130 and a fitted left of 5, the crop starts at 35.
        seen.crop = std::to_string(seen.fitted.getWidth()) + "x" + std::to_string(seen.fitted.getHeight()) + "+" +
                    std::to_string(origin.x - window.left + seen.fitted.getLeft()) + "+" +
                    std::to_string(origin.y - window.top + seen.fitted.getTop());
        EXPECT_TRUE(platform::testing::writeWindowPng(dialog, seen.png));
        return seen;
    };
    Preview screen, picture;
    std::string tag;
    bool cgEnabled = false;
    DialogScript::instance()
        .expect(PelorinSystem::kPostComposeTemplate)
        .call([&](pf::HWND dialog) {
            cgEnabled = composeItemEnabled(dialog, 1022);
            screen = preview(dialog, "preview-screen.png", 800, 600);
        })
        .check(1022)
        .call([&](pf::HWND dialog) {
            picture = preview(dialog, "preview-cg.png", kCgWidth, kCgHeight);
            tag = composeItemText(dialog, 1114);
        })
        .setText(1091, "CG")
        .press(pf::IDOK);
    EXPECT_EQ(compose(nullptr), 0);
    EXPECT_TRUE(cgEnabled) << "a CG is shown";
    // An empty rectangle would have height 0 and pass the next comparison without any preview.
    ASSERT_FALSE(picture.fitted.isEmpty());
    EXPECT_LT(picture.fitted.getHeight(), screen.fitted.getHeight()) << "the CG's own shape";
    EXPECT_GE(psnrAgainstResize(screen.png, screen.crop, frame, screen.fitted.getWidth(), screen.fitted.getHeight()),
              30.0)
        << "the scene radio previews the screen";
    EXPECT_GE(psnrAgainstResize(picture.png, picture.crop, cgPicture, picture.fitted.getWidth(),
                                picture.fitted.getHeight()),
              30.0)
        << "the CG radio previews the CG";
    // The tag of kind 1 ends in the CG's id.
    EXPECT_EQ(tag, "\x83V\x81[\x83\x93\x8F\xEE\x95\xF1 $vt,1,scene01,12,33,300");

    ASSERT_EQ(requestsTo("/statuses/update_with_media.json"), 1);
    const std::string posted = drive_.hostPath("posted.png");
    EXPECT_EQ(postedForm(posted), "CG #a #b $vt,1,scene01,12,33,300\n");
    EXPECT_NE(web::test::webCommandOutput("pngcheck '" + posted + "'").find("OK"), std::string::npos);
    EXPECT_GE(psnrAgainstResize(posted, "", frame, 400, 300), 30.0) << "the screenshot is the screen's";
    // The upper bound shows that the two pictures are far enough apart for the 30 dB checks to
    // tell them from each other.
    EXPECT_LT(psnrAgainstResize(posted, "", cgPicture, 400, 300), 20.0) << "and not the CG";
    FCString thumbnail;
    onScenario([&] {
        // The same id as in the screenshot test, where a post made with the scene radio did leave
        // a file under this name.
        pelorin_->createPostThumbnailFilename(thumbnail, 0x4d);
        EXPECT_FALSE(FCFileUty::isFile(thumbnail.getText())) << "only the scene radio keeps a thumbnail";
    });
}

TEST_F(PostComposeTest, TheBackupDialogEditsThePendingText) {
    // The pending text is counted as it stands, with no hashtags or tag added: 140 - 138 = 2 when
    // the dialog opens.
    onScenario([&] { state().pendingText = std::string(138, 'x').c_str(); });
    int opened = 0, over = 0;
    // Each starts as the opposite of what is expected, so a step that never ran is noticed.
    bool okOver = true, okBack = false;
    std::string label;
    DialogScript::instance()
        .expect(PelorinSystem::kPostBackupTemplate)
        .call([&](pf::HWND dialog) {
            opened = composeItemNumber(dialog, 1131);
            label = composeItemText(dialog, 1001);
        })
        .setText(1091, std::string(141, 'y'))
        .call([&](pf::HWND dialog) {
            over = composeItemNumber(dialog, 1131);
            okOver = composeItemEnabled(dialog, pf::IDOK);
        })
        .setText(1091, "new")
        .call([&](pf::HWND dialog) { okBack = composeItemEnabled(dialog, pf::IDOK); })
        .press(pf::IDOK);
    // Queued before either dialog opens, because both are opened one after the other within a
    // single scenario call below. Cancelling must drop "gone" and leave the "new" stored by the
    // first dialog.
    DialogScript::instance().expect(PelorinSystem::kPostBackupTemplate).setText(1091, "gone").press(pf::IDCANCEL);
    int first = 0, second = 0;
    std::string kept;
    onScenario([&] {
        first = pelorin_->editPendingPost();
        second = pelorin_->editPendingPost();
        kept = state().pendingText.getText();
    });
    EXPECT_EQ(first, pf::IDOK);
    EXPECT_EQ(second, pf::IDCANCEL);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(over, -1);
    EXPECT_FALSE(okOver);
    EXPECT_TRUE(okBack);
    EXPECT_EQ(kept, "new");
    // "「中止」することで、投稿を新規作成できます。"
    EXPECT_EQ(label,
              "\x81u\x92\x86\x8E~\x81v\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x81" "A\x93\x8A\x8D"
              "e\x82\xF0\x90V\x8BK\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81" "B");
}

}  // namespace
