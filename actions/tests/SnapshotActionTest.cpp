// Action 158: the settings dialog (sizes clamped to twice a 1280 × 720
// window, the older form, the colour and the format carried through a
// confirmation, its 10-point notes), the shot (a PNG that pngcheck accepts
// and that matches ImageMagick's resize of the composed frame, its margins
// in the chosen colour, two shots of one name kept apart, each failed
// write check's text, the shutter heard on the capture back-end, the
// fly-away on its cover) and the quick shot with its indicator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/ActionsStartup.h"
#include "adv/save/SnapShotParams.h"
#include "adv/tests/CapturedSoundFixture.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/FCScenario.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/LastError.h"
#include "platform/system/DesktopOpener.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/testing/ScopedFileFailure.h"
#include "platform/testing/ScopedFreeSpace.h"
#include "platform/windows/WindowMessages.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"
#include "platform/testing/CommandOutput.h"

namespace {

using platform::testing::dialogScript;
using platform::testing::ScopedFileFailure;
using platform::testing::ScopedFreeSpace;

using platform::testing::commandOutput;

// The width and height PelorinSystem is created with in SnapshotActionTest. Numbers in the tests
// follow from them: twice the width is the 2560 that 5000 is clamped to, and 640 × 720 / 1280
// gives the 360 rows of the letterboxed picture, so a change here means new numbers there.
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

// Probes the system interpreter by opening its file and otherwise leaves the search to PATH. The
// result is pasted unquoted at the head of shell commands, so it must stay a single word.
std::string shotPython() { return std::ifstream("/usr/bin/python3").good() ? "/usr/bin/python3" : "python3"; }
std::string snapItemText(pf::HWND dialog, int item) { return FCDialog::getItemText(dialog, item).getText(); }

// The size in twips of the rich-text item's first character.
long snapTextHeight(pf::HWND dialog, int item) {
    const pf::HWND text = pf::GetDlgItem(dialog, item);
    // SCF_SELECTION reports on the selected text, so the first character has to be selected before
    // the format is asked for. It stays selected afterwards.
    pf::SendMessageA(text, pf::EM_SETSEL, 0, 1);
    pf::CHARFORMATA format{};
    // The control tells the version of the structure by its size, so this has to be set before the
    // message is sent.
    format.cbSize = sizeof format;
    pf::SendMessageA(text, pf::EM_GETCHARFORMAT, pf::SCF_SELECTION, reinterpret_cast<pf::LPARAM>(&format));
    return format.yHeight;
}

// The caption of the settings dialog and of the shot's failure box.
constexpr char kSnapCaption[] =
    "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x90\xDD\x92\xE8";

// The shots taken on the capture back-end, so that the shutter is heard.
class SnapshotActionTest : private adv::test::CaptureBackendFirst, public kbq_test::PelorinLoadFixture {
protected:
    // CaptureBackendFirst is the first base and is therefore built before the load fixture and
    // destroyed after it. The action rows in force are taken out here, and the result of that call
    // is kept for the destructor; only then does the body install its own.
    SnapshotActionTest()
        : previousRows_(SystemServices::installActionRows(nullptr)),
          bundle_(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7158, 932) {
        ActionsStartup::install();
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        pf::SetCurrentDirectoryA(kGameFolder);
        // The system is created, used and destroyed through onScenario, never directly from the
        // constructor's or destructor's own code. It is made current before its run parameters and
        // initScenario follow.
        onScenario([&] {
            pelorin_ = std::make_unique<PelorinSystem>(*scenario_, kShotWidth, kShotHeight, 0);
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            // These tests leave the scheduler stopped; SnapshotFlightTest restarts it, because
            // there the movement of the cover is what is watched.
            pelorin_->asyncSubsystem().stop();
        });
    }
    // The body runs before members and bases are destroyed, so the scenario and the language
    // bundle still exist while the system goes. The former action rows return last, once no system
    // is left that could use them.
    ~SnapshotActionTest() override {
        onScenario([&] { pelorin_.reset(); });
        pf::resetSoundSettings();
        SystemServices::installActionRows(previousRows_);
    }
    // p0 chooses the part of action 158: 0 the quick shot, 1 the settings, 2 the shot. With p0 at
    // 1, a p1 of 1 opens the dialog and 0 prepares without it; s0 carries a proposal. The result
    // is written from the lambda by reference, so this relies on onScenario returning after the
    // lambda has run.
    int run(int p0, int p1 = 0, const char* s0 = nullptr) {
        int result = 0;
        onScenario([&] { result = pelorin_->action(158, 0, p0, p1, 0, 0, s0, nullptr, nullptr, nullptr); });
        return result;
    }
    // Reads the same "snapshot" key that storeSetting writes and a confirmed dialog updates, so a
    // test can compare the text before and after a confirmation.
    std::string userSetting() {
        FCString text;
        onScenario([&] { pelorin_->loadUserSettings(text, "snapshot", "", false, 0); });
        return text.getText();
    }
    void storeSetting(const char* text) {
        onScenario([&] { pelorin_->saveUserSettings("snapshot", text, 0); });
    }
    // Prepares a shot straight from a settings text, passing by the dialog and the stored setting.
    // As used here the text holds -2, the folder kind, width, height, colour and the keep-aspect
    // flag, later the sub-folder, folder and file name, then the cover with its target, and last
    // the shutter's sound number. A width and height of 0 take the size of the screen.
    void prepare(const char* text) {
        onScenario([&] { pelorin_->ssPrepare(FCString(text)); });
    }
    // Lists one name per line, as ls does when its output is no terminal. Error output is dropped,
    // so a folder that does not exist gives the same empty text as an empty one; the failure tests
    // rely on that. Names with a leading dot are left out.
    std::string listShots() {
        return commandOutput("ls '" + drive_.hostPath("game/shots") + "' 2>/dev/null");
    }
    // A picture on the screen: a colour plane on layer 10 and a smaller one
    // above it.
    void paintScreen() {
        // Two planes of different colours give the picture edges, so a shot that is shifted or
        // wrongly scaled differs from the reference and not just in a flat area.
        onScenario([&] {
            pelorin_->billboard(10, static_cast<unsigned char>(0), 0x2040C0, 0, 0, kShotWidth, kShotHeight, 0,
                                UxAdvSystem::kBillboardAtOnce, 16, -2, 0, 0, nullptr);
            pelorin_->billboard(11, static_cast<unsigned char>(0), 0xF0E020, 200, 100, 400, 300, 0,
                                UxAdvSystem::kBillboardAtOnce, 16, -2, 0, 0, nullptr);
        });
    }

    // What installActionRows returned in the constructor; handed back in the destructor so that
    // later tests in the same process find the rows they had before.
    SystemServices::ActionRows previousRows_;
    widgets_testing::LanguageBundleScope bundle_;
};

TEST_F(SnapshotActionTest, TheDialogClampsTheSizesAndKeepsWhatItDoesNotShow) {
    ASSERT_TRUE(bundle_.loaded());
    // 33023 is 0x0080FF, a Windows colour value with blue in the high byte and red in the low one:
    // red FF, green 80, blue 00. The dialog shows it as ff8000. The fields after the folder have
    // no control in this script and must survive the confirmation.
    storeSetting("-2,4,800,600,33023,1,0,0,sub,U:\\game\\shots\\,shot_*,-1,0,0,0,0,300,-1");
    std::string width;
    std::string height;
    std::string widthNote;
    std::string colour;
    std::string destination;
    bool ownFolder = false;
    // The steps are only recorded here and play once run() opens the dialog. The lambdas write
    // into the locals above by reference, so those must outlive the run.
    dialogScript()
        .expect(219)
        .call([&](pf::HWND d) {
            colour = snapItemText(d, 1094);
            destination = snapItemText(d, 1095);
            ownFolder = pf::IsDlgButtonChecked(d, 1024) == pf::BST_CHECKED;
        })
        .setText(1092, "5000")
        .call([&](pf::HWND d) {
            // Read directly after the edit, since the clamping and its note come with the change
            // of text and not with OK. Item 1001 is shared by all notes, so a later step may
            // replace what it says.
            width = snapItemText(d, 1092);
            widthNote = snapItemText(d, 1001);
        })
        .setText(1093, "-3")
        .call([&](pf::HWND d) { height = snapItemText(d, 1093); })
        .press(pf::IDOK);
    // The proposal passed here differs from the stored setting; the ff8000 and the folder checked
    // below show that the stored one fills the dialog.
    EXPECT_EQ(run(1, 1, "0,0,0,0,0,1"), PelorinSystem::kActionNothing2);
    EXPECT_TRUE(ownFolder);
    EXPECT_EQ(colour, "ff8000");
    EXPECT_EQ(destination, "U:\\game\\shots\\");
    // 5000 exceeds twice the screen's width, so it becomes 2 × 1280 = 2560; the -3 typed as height
    // is raised to 0.
    EXPECT_EQ(width, "2560");
    EXPECT_NE(widthNote.find("\x82\x51\x94\x7B"), std::string::npos) << "the note of twice the size: " << widthNote;
    EXPECT_EQ(height, "0");
    // The colour shown as FF8000 is written as the colour value 33023; the
    // GYU format stays GYU; the sub-folder, pattern, cover and shutter come
    // back unchanged.
    // python3 composes the expected text: the colour FF8000 as a Windows
    // colour value in decimal.
    const std::string expected = commandOutput(
        shotPython() + " -c \"r, g, b = 0xFF, 0x80, 0x00; print(','.join(map(str, [-2, 4, 2560, 0, "
                       "(b << 16) | (g << 8) | r, 1, 0, 0, 'sub', chr(92).join(['U:', 'game', 'shots', '']), 'shot_*', "
                       "-1, 0, 0, 0, 0, "
                       "300, -1])))\"");
    // print ends its line with a newline that commandOutput keeps, hence the newline added to the
    // stored text.
    EXPECT_EQ(userSetting() + "\n", expected);
    // OK does two things: it stores the setting and leaves it prepared, so a shot can follow
    // without another call.
    EXPECT_TRUE(pelorin_->ssIsPrepare());
    EXPECT_EQ(pelorin_->ssFormat(), 0);
}

TEST_F(SnapshotActionTest, TheOlderFormChoosesThePlayersFolderAndNoDestinationKeepsTheDialogOpen) {
    ASSERT_TRUE(bundle_.loaded());
    bool own = false;
    std::string folder;
    std::string note;
    // One dialog plays all these steps. The first OK is pressed with an empty destination and must
    // leave the dialog open, otherwise the note could not be read and there would be nothing left
    // to cancel.
    dialogScript()
        .expect(219)
        .call([&](pf::HWND d) {
            own = pf::IsDlgButtonChecked(d, 1024) == pf::BST_CHECKED;
            folder = snapItemText(d, 1091);
        })
        .setText(1091, "")
        .press(pf::IDOK)
        .call([&](pf::HWND d) { note = snapItemText(d, 1001); })
        .press(pf::IDCANCEL);
    // The older form has eight fields and no leading -2; its folder must turn up in the edit 1091
    // with the box 1024 ticked. It is stored after the script is written but before run(), which
    // is when the dialog reads it.
    storeSetting("640,480,0,1,0,1,U:\\game\\old\\,*");
    run(1, 1, "");
    EXPECT_TRUE(own);
    EXPECT_EQ(folder, "U:\\game\\old\\");
    EXPECT_NE(note.find("\x95\xDB\x91\xB6\x90\xE6"), std::string::npos) << "asks for a destination: " << note;
    EXPECT_FALSE(pelorin_->ssIsPrepare()) << "cancelled";

    // Without the dialog the stored setting (none: the proposal) is
    // prepared.
    onScenario([&] { pelorin_->removeUserSettings("snapshot"); });
    // The proposal lacks the leading -2 of the stored form and begins with the folder kind, so its
    // first 4 is what folderKind must give. The older setting has to be removed first, as a stored
    // setting goes before the proposal.
    run(1, 0, "4,0,0,0,0,0,1,,U:\\game\\shots\\,");
    EXPECT_TRUE(pelorin_->ssIsPrepare());
    EXPECT_EQ(pelorin_->ssSettings().folderKind, 4);
}

TEST_F(SnapshotActionTest, AShotIsAPngOfTheComposedFrameAndNeverReplacesOne) {
    paintScreen();
    prepare("-2,4,640,360,0,0,0,1,,U:\\game\\shots\\,shot.png,-1,0,0,0,0,0,-1");
    EXPECT_EQ(run(2), PelorinSystem::kActionNothing2);
    EXPECT_EQ(run(2), PelorinSystem::kActionNothing2);
    // Listed before the reference frame is written into the same folder; taken later, the count
    // would be three instead of two.
    const std::string shots = listShots();
    ASSERT_NE(shots.find("shot.png\n"), std::string::npos) << shots;
    ASSERT_EQ(std::count(shots.begin(), shots.end(), '\n'), 2) << "both shots kept: " << shots;

    // The oracle: the composed frame at full size, resized by ImageMagick.
    onScenario([&] {
        // No size is set, so the frame comes out at 1280 × 720. It goes through snapshot()
        // directly and not through the action, which keeps the action's own scaling out of the
        // reference.
        SnapShotParams frame;
        frame.folder = "U:\\game\\shots\\";
        frame.folderAsChosen = true;
        frame.file = "frame.png";
        frame.layer = 203;
        frame.flags = 1037 | SnapShotParams::kPng;
        ASSERT_TRUE(pelorin_->snapshot(frame));
    });
    const std::string shot = drive_.hostPath("game/shots/shot.png");
    EXPECT_EQ(std::system(("pngcheck -q '" + shot + "' >/dev/null").c_str()), 0);
    const std::string script = drive_.hostPath("game/psnr.py");
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before Python reads it. The "!" makes ImageMagick use exactly 640 × 360.
    // The limit of 30 dB allows a mean squared error of 255² / 1000, about 65, or roughly 8 levels
    // per channel; equal pictures count as 99 to avoid a division by zero.
    std::ofstream(script) << "import sys, subprocess, numpy\nfrom PIL import Image\n"
                             "subprocess.check_call(['/usr/bin/convert', sys.argv[1], '-resize', '640x360!', sys.argv[3]])\n"
                             "a = numpy.asarray(Image.open(sys.argv[2]).convert('RGB'), dtype=float)\n"
                             "b = numpy.asarray(Image.open(sys.argv[3]).convert('RGB'), dtype=float)\n"
                             "assert a.shape == b.shape == (360, 640, 3), (a.shape, b.shape)\n"
                             "mse = ((a - b) ** 2).mean()\n"
                             "psnr = 99 if mse == 0 else 10 * numpy.log10(255 ** 2 / mse)\n"
                             "print(psnr)\nsys.exit(0 if psnr >= 30 else 1)\n";
    // The arguments are the full frame, the shot under test and the path for the resized copy, in
    // the order in which the script reads them.
    const std::string command = shotPython() + " '" + script + "' '" + drive_.hostPath("game/shots/frame.png") +
                                "' '" + shot + "' '" + drive_.hostPath("game/resized.png") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(SnapshotActionTest, AFolderThatCannotBeMadeShowsItsText) {
    ASSERT_TRUE(bundle_.loaded());
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\denied\\,shot.png,-1,0,0,0,0,0,-1");
    std::string text;
    // Box 211 is the failure box, with its message in item 1001. The text has to be picked up
    // while the box is open, before OK closes it.
    dialogScript().expect(211).call([&](pf::HWND d) { text = snapItemText(d, 1001); }).press(pf::IDOK);
    {
        // Makes the first folder creation inside this block fail. The inner scope ends the failure
        // right after the shot, so the checks and the next part run with working file calls.
        ScopedFileFailure denied(pf::FileCall::CreateFolder, 1, pf::ERROR_ACCESS_DENIED);
        run(2);
    }
    EXPECT_NE(text.find("U:\\game\\denied\\"), std::string::npos) << text;
    EXPECT_NE(text.find("\x83\x41\x83\x4E\x83\x5A\x83\x58\x8C\xA0"), std::string::npos) << "access denied: " << text;
    EXPECT_EQ(listShots(), "");

    // A file that cannot be made in the folder: the folder and the name.
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,shot.png,-1,0,0,0,0,0,-1");
    // The earlier script was used up by the first box, so the second one needs its own.
    dialogScript().expect(211).call([&](pf::HWND d) { text = snapItemText(d, 1001); }).press(pf::IDOK);
    {
        // The folder can be made this time and the first opening of a file fails, which is why the
        // message must name the file as well.
        ScopedFileFailure denied(pf::FileCall::Open, 1, pf::ERROR_ACCESS_DENIED);
        run(2);
    }
    EXPECT_NE(text.find("U:\\game\\shots\\shot.png"), std::string::npos) << text;
    EXPECT_EQ(listShots(), "");

    // Not prepared: the quick shot does nothing; prepared, it writes.
    onScenario([&] { pelorin_->ssInit(); });
    // No dialog script is set here: an unprepared quick shot stays silent, whereas an unprepared
    // shot with p0 at 2 shows the box for code 1.
    run(0);
    EXPECT_EQ(listShots(), "");
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,quick.png,-1,0,0,0,0,0,-1");
    run(0);
    EXPECT_EQ(listShots(), "quick.png\n");
}

TEST_F(SnapshotActionTest, HelpOnAControlShowsItsText) {
    ASSERT_TRUE(bundle_.loaded());
    std::string sizeHelp;
    std::string aspectHelp;
    long noteHeight = 0;
    // Sends the dialog the message that Windows sends for F1 or the question mark on a control.
    // SendMessage returns after the dialog has handled it, so the note can be read at once.
    const auto help = [](pf::HWND d, int item) {
        pf::HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = pf::HELPINFO_WINDOW;
        info.iCtrlId = item;
        pf::SendMessageA(d, pf::WM_HELP, 0, reinterpret_cast<pf::LPARAM>(&info));
        return snapItemText(d, 1001);
    };
    dialogScript()
        .expect(219)
        .call([&](pf::HWND d) {
            sizeHelp = help(d, 1093);
            aspectHelp = help(d, 1114);
            // Measured after a help text has been put in, because the height is taken from the
            // first character and an empty note has none.
            noteHeight = snapTextHeight(d, 1001);
        })
        .press(pf::IDCANCEL);
    run(1, 1, "");
    // The height is given in twips, twenty to a point, so 10 points are 200.
    EXPECT_EQ(noteHeight, 10 * 20) << "the notes are 10-point text";
    // The literal is split before the digit 0 because a hex escape takes in every hex digit after
    // it: \x42 followed directly by 0 would be read as one longer escape.
    EXPECT_EQ(sizeHelp, "\x83\x58\x83\x69\x83\x62\x83\x76\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x83\x54\x83\x43\x83\x59\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42" "0\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xE9\x82\xC6\x83\x51\x81\x5B\x83\x80\x89\xE6\x96\xCA\x83\x54\x83\x43\x83\x59\x82\xAA\x8E\x67\x82\xED\x82\xEA\x82\xDC\x82\xB7\x81\x42");
    EXPECT_NE(aspectHelp.find("\x83\x41\x83\x58\x83\x79\x83\x4E\x83\x67\x94\xE4\x82\xF0\x88\xDB\x8E\x9D\x82\xB5\x82\xDC\x82\xB7\x81\x42"), std::string::npos) << aspectHelp;
}

TEST_F(SnapshotActionTest, ALetterboxedShotFillsItsMarginsWithTheChosenColour) {
    ASSERT_TRUE(bundle_.loaded());
    paintScreen();
    // Size, colour and aspect flag start at 0, so the values found in the stored text afterwards
    // can only come from the dialog's edits.
    storeSetting("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,box.png,-1,0,0,0,0,0,-1");
    dialogScript()
        .expect(219)
        .setText(1092, "640")
        .setText(1093, "640")
        .setText(1094, "FF8000")
        .check(1114)
        .press(pf::IDOK);
    run(1, 1, "");
    // The confirmed fields in order: width, height, FF8000 as the colour value 33023, and the 1
    // for the ticked box 1114.
    EXPECT_NE(userSetting().find(",640,640,33023,1,"), std::string::npos) << userSetting();
    // No prepare() is needed; confirming the dialog has prepared this setting.
    run(2);
    // The 16:9 screen fitted into 640 x 640 lies in rows 140 to 499; the
    // rows above and below are orange (255, 128, 0), the picture is not.
    const std::string script = drive_.hostPath("game/margins.py");
    // The margins are compared exactly, but the script leaves out rows 139, 500 and 501 beside the
    // picture's edges. The two points inside it map back to the screen by doubling and taking off
    // the margin: (320, 320) is (640, 360) and (5, 200) is (10, 120), both on the large plane.
    std::ofstream(script) << "import sys\nfrom PIL import Image\n"
                             "im = Image.open(sys.argv[1]).convert('RGB')\n"
                             "assert im.size == (640, 640), im.size\n"
                             "px = im.load()\norange = (255, 128, 0)\n"
                             "rows = list(range(0, 139)) + list(range(502, 640))\n"
                             "bad = [(x, y, px[x, y]) for y in rows for x in range(640) if px[x, y] != orange]\n"
                             "assert not bad, bad[:3]\n"
                             "assert px[320, 320] != orange and px[5, 200] != orange, (px[320, 320], px[5, 200])\n";
    const std::string command =
        shotPython() + " '" + script + "' '" + drive_.hostPath("game/shots/box.png") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(SnapshotActionTest, EveryFailedWriteCheckShowsTheTextOfItsCode) {
    ASSERT_TRUE(bundle_.loaded());
    // What is made to go wrong for a case. Only the two file faults use the nth and error fields;
    // the others leave them at 0.
    enum class Fault { kNotPrepared, kCreateFolder, kLowSpace, kOpen };
    struct Case {
        int code;
        Fault fault;
        const char* folder;
        // Which call of the chosen kind fails, counted from 1 within the shot.
        pf::DWORD nth;
        pf::DWORD error;
        const char* text;  // the start of the code's text
        bool withFile;     // the folder followed by the shot's name
    };
    // Codes 2 and 9 both come from creating a folder but differ in the error. For code 9 the
    // destination is two levels deep, game\made and then deeper, so the first creation succeeds
    // and the second reports a full disk.
    const Case cases[] = {
        {1, Fault::kNotPrepared, "", 0, 0, "\x83\x58\x83\x4E\x83\x8A\x81\x5B\x83\x93\x83\x56\x83\x87\x83\x62\x83\x67\x82\xCC\x8F\x80\x94\xF5", false},
        {2, Fault::kCreateFolder, "U:\\game\\denied\\", 1, pf::ERROR_ACCESS_DENIED, "\x83\x41\x83\x4E\x83\x5A\x83\x58\x8C\xA0", false},
        {3, Fault::kLowSpace, "U:\\game\\shots\\", 0, 0, "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xCC\x8B\xF3\x82\xAB\x97\x65\x97\xCA", false},
        {8, Fault::kOpen, "U:\\game\\shots\\", 1, pf::ERROR_SHARING_VIOLATION, "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8D\xEC\x90\xAC", true},
        {9, Fault::kCreateFolder, "U:\\game\\made\\deeper\\", 2, pf::ERROR_DISK_FULL, "\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8D\xEC\x90\xAC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prepare(("-2,4,0,0,0,0,0,1,," + std::string(c.folder) + ",shot.png,-1,0,0,0,0,0,-1").c_str());
        // Takes back the preparation made one line earlier, so this case starts from the state
        // before any setting was prepared.
        if (c.fault == Fault::kNotPrepared) onScenario([&] { pelorin_->ssInit(); });
        std::string text;
        std::string caption;
        dialogScript()
            .expect(211)
            .call([&](pf::HWND d) {
                text = snapItemText(d, 1001);
                char title[128] = {};
                pf::GetWindowTextA(d, title, sizeof title);
                caption = title;
            })
            .press(pf::IDOK);
        {
            // Optionals let the chosen fault be set up conditionally and still last until the end
            // of the block. At most one is filled, and it is gone before the next case begins.
            std::optional<ScopedFileFailure> failure;
            std::optional<ScopedFreeSpace> full;
            if (c.fault == Fault::kCreateFolder) failure.emplace(pf::FileCall::CreateFolder, c.nth, c.error);
            if (c.fault == Fault::kOpen) failure.emplace(pf::FileCall::Open, c.nth, c.error);
            // 19 × 2^20 = 19,922,944 free bytes, which the check before writing must count as too
            // little.
            if (c.fault == Fault::kLowSpace) full.emplace(19u << 20);
            EXPECT_EQ(run(2), PelorinSystem::kActionNothing2);
        }
        EXPECT_EQ(caption, kSnapCaption);
        // A search backwards from position 0 can match only at the start, so this tests that the
        // message begins with the code's text.
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        // For code 1 the folder is empty and this is met by any text; for the others the message
        // has to name the destination.
        EXPECT_NE(text.find(std::string(c.folder) + (c.withFile ? "shot.png" : "")), std::string::npos) << text;
        if (!c.withFile) {
            EXPECT_EQ(text.find("shot.png"), std::string::npos) << "the folder alone: " << text;
        }
    }
    // Three of the cases never name the shots folder; for codes 3 and 8, which do, no file may be
    // left behind.
    EXPECT_EQ(listShots(), "");
}

TEST_F(SnapshotActionTest, TheShutterSoundsOnlyForAShotThatCanBeWrittenAndIsWaitedFor) {
    ASSERT_TRUE(bundle_.loaded());
    // Makes a tone of 0.3 seconds as 013.wav, the file that the 13 in the last field of the
    // settings below calls for.
    runInDrive("mkdir -p game/res/s/e && sox -n -r 44100 -c 2 -b 16 game/res/s/e/013.wav synth 0.3 sine 880 gain -6");
    const auto shutterPlays = [&] {
        bool playing = false;
        onScenario([&] {
            playing = scenario_->isChannelPlaying(pelorin_->getRawEffectChannel(SoundChannels::kSystemEffectChannel));
        });
        return playing;
    };
    // A folder that cannot be made: the box, no shutter.
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\denied\\,shot.png,-1,0,0,0,0,0,13");
    dialogScript().expect(211).press(pf::IDOK);
    // Empties the capture so that the count of frames below starts from here and a 0 means that
    // the refused shot made no sound.
    pf::clearCapturedSound();
    {
        ScopedFileFailure denied(pf::FileCall::CreateFolder, 1, pf::ERROR_ACCESS_DENIED);
        run(2);
    }
    EXPECT_FALSE(shutterPlays());
    EXPECT_EQ(adv::test::soundingWaveOutFrames(), 0);

    // A shot: the shutter sounds, and the action returns once it has ended.
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,shot.png,-1,0,0,0,0,0,13");
    run(2);
    // The channel must already be silent when the action returns. That alone would also hold if
    // nothing had been played, so the next check asks for captured sound.
    EXPECT_FALSE(shutterPlays()) << "waited for its end";
    // Waits for the frames to turn up instead of reading the count once.
    EXPECT_TRUE(host::test::serveUntil([] { return adv::test::soundingWaveOutFrames() > 0; })) << "heard";
    EXPECT_EQ(listShots(), "shot.png\n");
}

TEST_F(SnapshotActionTest, TheDestinationIsShownWithItsNotesAndTheFolderButtonsWork) {
    ASSERT_TRUE(bundle_.loaded());
    // The game's help text, with a coloured part.
    FCString data;
    onScenario([&] { pelorin_->getFolder(1, data, 0, 0); });
    // The data folder is named from the game's folder.
    std::string relative = "game\\" + std::string(data.getText()) + "c\\help.snapshot";
    // getFolder's result uses backslashes, while the file is written on the host, where the
    // separator is a slash.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // The marks around the coloured part must not appear in the shown text. The literal is split
    // after \x79 because the following 0 would otherwise become part of the escape.
    drive_.writeFile(relative, "Shots go to \x81\x79" "0xC00000\x81\x7Ayour folder\x81\x79-1\x81\x7A.");
    // Writing a file makes the shots folder exist, which the step with an existing destination
    // needs.
    drive_.writeFile("game/shots/.keep", "");
    storeSetting("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,,-1,0,0,0,0,0,-1");
    // Answers the folder button at once with a fixed folder in place of a chooser window. The
    // handler is global, so the former one is kept and put back after the run.
    const pf::FolderChooserHandler previousChooser =
        pf::setFolderChooserHandler([](const pf::FolderChooserRequest&) { return std::optional<std::string>("U:\\game\\chosen"); });
    pf::clearOpenedAddresses();
    std::string help;
    std::string missing;
    std::string missingShown;
    std::string notFound;
    std::string root;
    std::string shown;
    std::vector<std::string> opened;
    std::string noFolder;
    std::string chosen;
    const auto note = [](pf::HWND d) { return snapItemText(d, 1001); };
    // The steps build on each other within one dialog. Button 1105 is pressed first for a folder
    // that does not exist, which must give a note and open nothing, and then for one that does.
    // Button 1103 asks the chooser, whose answer must reach both the edit 1091 and the destination
    // 1095.
    dialogScript()
        .expect(219)
        .call([&](pf::HWND d) { help = note(d); })
        .setText(1091, "U:\\game\\nowhere")
        .call([&](pf::HWND d) {
            missing = note(d);
            missingShown = snapItemText(d, 1095);
        })
        .press(1105)
        .call([&](pf::HWND d) { notFound = note(d); })
        .setText(1091, "U:\\")
        .call([&](pf::HWND d) { root = note(d); })
        .setText(1091, "U:\\game\\shots")
        .press(1105)
        .call([&](pf::HWND d) {
            shown = note(d);
            opened = pf::openedAddresses();
        })
        .setText(1091, "")
        .call([&](pf::HWND d) { noFolder = note(d); })
        .press(1103)
        .call([&](pf::HWND d) { chosen = snapItemText(d, 1091) + " " + snapItemText(d, 1095); })
        .press(pf::IDCANCEL);
    run(1, 1, "");
    pf::setFolderChooserHandler(previousChooser);
    EXPECT_EQ(help, "Shots go to your folder.");
    EXPECT_EQ(missing.rfind("\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x94\x43\x88\xD3\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1", 0), 0u) << missing;
    EXPECT_EQ(missingShown, "U:\\game\\nowhere\\");
    EXPECT_EQ(notFound.rfind("\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1", 0), 0u) << notFound;
    EXPECT_NE(notFound.find("U:\\game\\nowhere\\"), std::string::npos) << notFound;
    EXPECT_EQ(root.rfind("\x83\x8B\x81\x5B\x83\x67\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xC5\x82\xB7", 0), 0u) << root;
    EXPECT_EQ(shown, "") << "an existing folder needs no note";
    // Both presses of 1105 are behind us when the list is copied, so a count of one also shows
    // that the missing folder was not opened.
    ASSERT_EQ(opened.size(), 1u) << "the folder handed to the desktop";
    EXPECT_NE(opened[0].find("shots"), std::string::npos) << opened[0];
    EXPECT_EQ(noFolder.rfind("\x94\x43\x88\xD3\x83\x74\x83\x48\x83\x8B\x83\x5F\x82\xAA\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1", 0), 0u) << noFolder;
    // The edit keeps the chooser's path as given; the destination shown beside it ends in a
    // backslash.
    EXPECT_EQ(chosen, "U:\\game\\chosen U:\\game\\chosen\\");
    EXPECT_FALSE(pelorin_->ssIsPrepare()) << "cancelled";
}

// The shot's fly-away and the quick shot's indicator, watched while the
// test steps the fake clock: the render thread runs the scheduler, its
// sleeps waiting for the steps.
class SnapshotFlightTest : public StartedSystemFixture<PelorinSystem> {
protected:
    // The rows are exchanged before start(), as in the other fixture. The plane is drawn first,
    // then the viewport starts ticking and the scheduler is restarted, so a picture is there from
    // the first tick. It covers 800 × 600, on which the 4:3 target heights below depend.
    SnapshotFlightTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        start(kbq_test::kSmallRunParam, nullptr);
        onScenario([&] {
            owner_->billboard(10, static_cast<unsigned char>(0), 0x2040C0, 0, 0, 800, 600, 0,
                              UxAdvSystem::kBillboardAtOnce, 16, -2, 0, 0, nullptr);
        });
        viewport().start(kFlightTick);
        onScenario([&] { owner_->asyncSubsystem().restart(); });
    }
    ~SnapshotFlightTest() override {
        // The system goes before the former rows come back, so it never meets rows it was not
        // started with.
        onScenario([&] { owner_.reset(); });
        SystemServices::installActionRows(previousRows_);
    }
    void prepare(const char* text) {
        onScenario([&] { owner_->ssPrepare(FCString(text)); });
    }
    // Action 158 with p0 on a scenario thread while the player watches and
    // steps the clock; then the clock stepped until the action ended.
    void runWhile(int p0, const std::function<void(pf::testing::FakeClockSteps&)>& player) {
        pf::testing::FakeClockSteps clock{pf::testing::FakeClockSteps::InstalledClock{}};
        // Two sides work at once: the first lambda runs the action, the second watches it and
        // moves the clock. finished_ is the flag they share, and it tells the watcher when to stop
        // stepping.
        playWhile(
            finished_,
            [&] {
                // The clock moves on only while the shot waits: writing the
                // picture takes no time of it, however slow the machine.
                const pf::PacedThreadScope paced;
                owner_->action(158, 0, p0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            },
            [&] {
                player(clock);
                // The player may return while the action still waits on the clock. Stepping on
                // until the flag is set lets the action end; without it nothing would move the
                // time any more.
                EXPECT_TRUE(clock.advanceUntil([&] { return finished_.load(); }));
            },
            "the shot");
    }
    std::string screenRect(int layer) {
        // The lock is held until the text is built, so the render thread cannot move the layer
        // between the reading of its edges. The text gives left, top, right and bottom, not a
        // width and height.
        FCLock hold(viewport().getViewportLock());
        FCRect rect;
        viewport().getLayer(layer)->getRects(nullptr, &rect);
        return std::to_string(rect.getLeft()) + "," + std::to_string(rect.getTop()) + "," +
               std::to_string(rect.getRight()) + "," + std::to_string(rect.getBottom());
    }
    // The scheduler's list, read under its lock: the slots belong to the
    // scenario thread, which runs the action meanwhile.
    bool transforming() {
        FCString listed(" ");
        owner_->asyncSubsystem().getAsyncObjectList(listed);
        // The blanks on both sides keep a longer name that merely contains this one from matching.
        return std::string(listed.getText()).find(" TmAsyncTransform ") != std::string::npos;
    }
    bool shot(const char* name) { return drive_.exists(std::string("game/shots/") + name); }

    static constexpr int kFlightTick = 20;
    SystemServices::ActionRows previousRows_;
};

TEST_F(SnapshotFlightTest, AShotFliesAwayOnItsCoverToTheTargetAfterItIsWritten) {
    int cover = -1;
    // The cover's number is looked up before the shot, so that the watcher can ask for its layer
    // while the action is running. The -1 it starts with would fail the check below.
    onScenario([&] { cover = owner_->cmdLid2lid(PelorinSystem::kSnapCoverLid); });
    ASSERT_GE(cover, 0);
    // Target 500, 400, 160 wide; the height follows the 4:3 screen.
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,fly.png,900,500,400,160,0,300,-1");
    bool flying = false;
    bool writtenFirst = false;
    std::string start;
    bool landed = false;
    std::string target;
    // Catches the flight in two stages. At the first sight of the moving cover the file must
    // already exist, which proves the order, and the start position is noted. Then the clock runs
    // until the transform has left the list while the cover is still shown; that is the moment to
    // read the landing place. The test for finished_ keeps the wait from going on if that moment
    // is missed.
    runWhile(2, [&](pf::testing::FakeClockSteps& clock) {
        flying = clock.advanceUntil([&] { return layerInUse(cover) && transforming(); });
        writtenFirst = shot("fly.png");
        start = screenRect(cover);
        landed = clock.advanceUntil([&] { return finished_.load() || (layerInUse(cover) && !transforming()); });
        target = screenRect(cover);
    });
    EXPECT_TRUE(flying) << "the screen's picture on the cover, moving";
    EXPECT_TRUE(writtenFirst);
    EXPECT_NE(start, "500,400,660,520");
    EXPECT_TRUE(landed);
    // From 500, 400 with a width of 160, the height is 160 × 3 / 4 = 120, so the right and bottom
    // edges are 660 and 520.
    EXPECT_EQ(target, "500,400,660,520");
    EXPECT_FALSE(layerInUse(cover)) << "faded and taken away";
}

TEST_F(SnapshotFlightTest, AQuickShotShowsItsIndicatorOutsideThePicture) {
    prepare("-2,4,0,0,0,0,0,1,,U:\\game\\shots\\,quick.png,-1,0,0,0,0,0,-1");
    bool shown = false;
    std::string place;
    runWhile(0, [&](pf::testing::FakeClockSteps& clock) {
        // Both conditions must hold at the same step: the file is there and the indicator has not
        // yet been removed.
        shown = clock.advanceUntil([&] { return layerInUse(204) && shot("quick.png"); });
        place = screenRect(204);
    });
    EXPECT_TRUE(shown) << "billboard 204 stays while the shot is written";
    EXPECT_EQ(place, "32,32,80,80");
    EXPECT_FALSE(layerInUse(204)) << "taken away";
    // The indicator's place in the picture has the screen's colour.
    const std::string command = shotPython() + std::string(" -c \"import sys; from PIL import Image; "
                                                           "px = Image.open(sys.argv[1]).convert('RGB').load(); "
                                                           "sys.exit(0 if px[56, 56] == px[400, 300] else 1)\" '") +
                                drive_.hostPath("game/shots/quick.png") + "'";
    // The size fields are 0, so picture and screen share coordinates. Point (56, 56) is the middle
    // of the indicator's 32 to 80 square and (400, 300) the middle of the screen. Both lie on the
    // one plane, so they differ if the indicator got into the picture.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
