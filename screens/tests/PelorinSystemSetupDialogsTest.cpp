// The system object's colour chooser and recording set-up on the Japanese
// bundle's templates: the bars, the text and the swatch of the chooser, its
// page steps and its item form; the free recording names against python3;
// the set-up dialogs' tests, their choosers and what reaches the recorder.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FCFileUty.h"
#include "host/tests/ShellCommands.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Painting.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/tests/KbqTestSupport.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

constexpr int kColorTemplate = 179;
constexpr int kRecTemplate = PelorinSystem::kRecSetupTemplate;
constexpr int kRecShort = PelorinSystem::kRecShortTemplate;

// "コマ数/秒は、１～３０の範囲で指定して下さい。標準は10です。"
constexpr char kFpsRefused[] =
    "\x83R\x83}\x90\x94/\x95" "b\x82\xCD\x81" "A\x82P\x81`\x82R\x82O\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8Ew\x92\xE8"
    "\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B\x95W\x8F\x80\x82\xCD" "10\x82\xC5\x82\xB7\x81" "B";
// "出力音声ファイル名が指定されていないと、最終出力AVIファイル名の指定はできません。"
constexpr char kResultNeedsSound[] =
    "\x8Fo\x97\xCD\x89\xB9\x90\xBA\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4"
    "\x82\xA2\x82\xC8\x82\xA2\x82\xC6\x81" "A\x8D\xC5\x8F" "I\x8Fo\x97\xCD" "AVI\x83t\x83@\x83" "C\x83\x8B\x96\xBC"
    "\x82\xCC\x8Ew\x92\xE8\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";

// The buffer starts zeroed, so an item whose text is never filled in reads as an empty string.
// Text longer than 1023 bytes would come back cut.
std::string itemText(pf::HWND dialog, int item) {
    char text[1024] = {};
    pf::GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

int barOf(pf::HWND dialog, int bar) {
    return static_cast<int>(pf::SendDlgItemMessageA(dialog, bar, pf::TBM_GETPOS, 0, 0));
}

// Packs a WM_COMMAND wParam with the notice in the high word and the item id in the low word. Item
// 1091 (0x443) with EN_KILLFOCUS (0x200) gives 0x02000443. Narrowing the id to a WORD keeps it
// from spilling into the notice.
pf::WPARAM commandOf(int id, pf::WORD notice) { return (static_cast<pf::WPARAM>(notice) << 16) | static_cast<pf::WORD>(id); }

// The colour the swatch (item 1001) shows at its middle, 0xRRGGBB.
pf::DWORD swatchColour(pf::HWND dialog) {
    const pf::HWND swatch = pf::GetDlgItem(dialog, 1001);
    // Finishes any pending paint of the swatch first. Without it the frame read below could still
    // hold the colour from before the last change.
    pf::UpdateWindow(swatch);
    std::vector<pf::DWORD> pixels;
    pf::LONG width = 0;
    pf::LONG height = 0;
    // A failed read gives 0xFFFFFFFF, which no real pixel can equal because the top byte is masked
    // off below. A test comparing against a colour then fails instead of matching by chance.
    if (!pf::readWindowFrame(dialog, pixels, width, height)) return 0xFFFFFFFF;
    pf::RECT client{};
    pf::GetClientRect(swatch, &client);
    // The middle is taken in the swatch's client coordinates, moved to screen coordinates, and
    // then made relative to the dialog's window corner, because the pixel rows cover the dialog's
    // whole window and not just its client area.
    pf::POINT middle{client.right / 2, client.bottom / 2};
    pf::ClientToScreen(swatch, &middle);
    pf::RECT frame{};
    pf::GetWindowRect(dialog, &frame);
    // Rows lie one after another, each width pixels long. A point 3 down and 5 across in a frame
    // 200 wide is at index 605.
    const long index = (middle.y - frame.top) * width + (middle.x - frame.left);
    return index >= 0 && index < static_cast<long>(pixels.size()) ? pixels[static_cast<std::size_t>(index)] & 0xFFFFFF
                                                                  : 0xFFFFFFFF;
}

// Runs the dialogs of a started system object against the Japanese bundle and stands in for the
// file chooser. The helpers wrap their calls in onScenario and copy the outcome to a local, so the
// tests can check it after the scenario step ends. DialogScript expectations must be queued before
// the helper that opens the dialog is called.
class SetupDialogs : public kbq_test::PelorinLoadFixture {
protected:
    // The handler captures this, so it must not outlive the fixture; the destructor puts the
    // earlier handler back. Each request is kept for the tests to inspect, and the reply is
    // whatever answer_ holds at that moment, which is empty until a test sets it.
    SetupDialogs() {
        savedChooser_ = pf::setFileChooserHandler([this](const pf::FileChooserRequest& request) {
            requests_.push_back(request);
            return answer_;
        });
    }
    ~SetupDialogs() override {
        pf::setFileChooserHandler(savedChooser_);
    }

    // The bundle is checked before the run starts, since the dialogs and their texts come from it.
    // A failed load stops the test here and not in a dialog that cannot be found.
    void SetUp() override {
        ASSERT_TRUE(bundle_.loaded());
        startSmallRun();
    }

    // The colour goes in as the starting value and comes back through the same reference, so a
    // caller can tell from its own variable whether the dialog changed it.
    bool chooseColor(std::uint32_t& colour) {
        bool chosen = false;
        onScenario([&] { chosen = pelorin_->chooseColor(nullptr, colour, "title"); });
        return chosen;
    }
    // Opens a recording dialog with one of the system object's own dialog procedures and hands
    // that procedure the object as its parameter. The call is modal: it returns when the script
    // presses a closing button, with that button's id as the result.
    pf::INT_PTR runRecDialog(int templateId, pf::DLGPROC procedure) {
        pf::INT_PTR result = 0;
        onScenario([&] {
            FCDialog dialog(templateId, 0);
            dialog.setup(mainWindow(), procedure, pelorin_.get());
            result = dialog.doModal();
        });
        return result;
    }
    // Yields null when the system has no view or the view no viewport, in which case the dialog is
    // set up without an owner window.
    pf::HWND mainWindow() {
        FCLayerViewport* viewport = pelorin_->view() != nullptr ? pelorin_->view()->getViewport() : nullptr;
        return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
    }
    // The folder comes back with its closing backslash, so callers can append a file name directly
    // or must cut one character to compare bare folder names.
    std::string recFolder() {
        FCString folder;
        onScenario([&] { pelorin_->getRecFolder(folder); });
        return folder.getText();
    }
    const AsyncRecorder& recorder() { return pelorin_->asyncSubsystem().recorder(); }

    // Code page 932 has to be in force while the dialogs run, because the expected messages above
    // are written as the bytes of that code page and compared byte for byte.
    widgets_testing::LanguageBundleScope bundle_{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7176, 932};
    pf::FileChooserHandler savedChooser_;
    std::vector<pf::FileChooserRequest> requests_;
    std::optional<std::string> answer_;
};

TEST_F(SetupDialogs, TheChooserShowsTheColourAndTakesTheBars) {
    std::string text;
    int bars[3] = {};
    pf::DWORD swatch = 0;
    DialogScript::instance()
        .expect(kColorTemplate)
        .call([&](pf::HWND dialog) {
            text = itemText(dialog, 1091);
            bars[0] = barOf(dialog, 1588);
            bars[1] = barOf(dialog, 1589);
            bars[2] = barOf(dialog, 1590);
            swatch = swatchColour(dialog);
        })
        .press(pf::IDOK);
    // The three bytes map to the bars in order red, green, blue: 0x10 is 16, 0x20 is 32 and 0x30
    // is 48. Three different values would reveal swapped bars.
    std::uint32_t colour = 0x102030;
    EXPECT_TRUE(chooseColor(colour));
    // The text is six hex digits with no prefix.
    EXPECT_EQ(text, "102030");
    EXPECT_EQ(bars[0], 16);
    EXPECT_EQ(bars[1], 32);
    EXPECT_EQ(bars[2], 48);
    EXPECT_EQ(swatch, 0x102030u);
    EXPECT_EQ(colour, 0x102030u);

    // Typed and left: the bars and the swatch follow the text.
    DialogScript::instance()
        .expect(kColorTemplate)
        .setText(1091, "FF8000")
        .call([&](pf::HWND dialog) {
            // The focus-loss notice is sent by hand, as the edit's parent would receive it, with
            // the edit's handle in lParam. This is the moment at which the dialog reads the typed
            // text, so the bars are sampled right after it.
            pf::SendMessageA(dialog, pf::WM_COMMAND, commandOf(1091, pf::EN_KILLFOCUS),
                             reinterpret_cast<pf::LPARAM>(pf::GetDlgItem(dialog, 1091)));
            bars[0] = barOf(dialog, 1588);
            bars[1] = barOf(dialog, 1589);
            bars[2] = barOf(dialog, 1590);
            swatch = swatchColour(dialog);
        })
        .press(pf::IDOK);
    // The colour enters this second run as 0x102030, left by the first, so 0xFF8000 at the end can
    // come from nothing but the typed text.
    EXPECT_TRUE(chooseColor(colour));
    EXPECT_EQ(bars[0], 255);
    EXPECT_EQ(bars[1], 128);
    EXPECT_EQ(bars[2], 0);
    EXPECT_EQ(swatch, 0xFF8000u);
    EXPECT_EQ(colour, 0xFF8000u);
}

TEST_F(SetupDialogs, APageStepLandsOnSixteensAndTheEndOfATrackTakesTheColour) {
    int afterStep = -1;
    std::string text;
    DialogScript::instance()
        .expect(kColorTemplate)
        .call([&](pf::HWND dialog) {
            const pf::HWND green = pf::GetDlgItem(dialog, 1589);
            // Position 37 is chosen because it is no multiple of sixteen, so rounding has
            // something to do.
            pf::SendMessageA(green, pf::TBM_SETPOS, 1, 37);
            // The notice goes straight to the dialog and not to the bar, so the bar makes no page
            // step of its own. The move from 37 to 32 is therefore the dialog's work.
            pf::SendMessageA(dialog, pf::WM_HSCROLL, pf::TB_PAGEDOWN, reinterpret_cast<pf::LPARAM>(green));
            afterStep = barOf(dialog, 1589);
            // The end of the track is sent before the text is read, and by then the text must show
            // the rounded green: 32 is 0x20, giving 002000.
            pf::SendMessageA(dialog, pf::WM_HSCROLL, pf::TB_ENDTRACK, reinterpret_cast<pf::LPARAM>(green));
            text = itemText(dialog, 1091);
        })
        .press(pf::IDOK);
    std::uint32_t colour = 0x000000;
    EXPECT_TRUE(chooseColor(colour));
    EXPECT_EQ(afterStep, 32);
    EXPECT_EQ(text, "002000");
    EXPECT_EQ(colour, 0x002000u);
}

TEST_F(SetupDialogs, CancelKeepsTheColourAndTheItemFormWritesHexBack) {
    // A new colour is typed before the cancel, so an unchanged variable shows that the dialog's
    // edits were dropped and not merely that nothing was entered.
    DialogScript::instance().expect(kColorTemplate).setText(1091, "00ff00").press(pf::IDCANCEL);
    std::uint32_t colour = 0x123456;
    EXPECT_FALSE(chooseColor(colour));
    EXPECT_EQ(colour, 0x123456u);

    std::string shown;
    std::string after;
    std::string cancelled;
    // The owner window and its edit live inside this one scenario step, and both dialogs are
    // opened from it. The strings outside the lambda carry the results past the window's
    // destruction.
    onScenario([&] {
        platform::testing::TestWindow owner(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 300, 200});
        const pf::HWND edit = pf::CreateWindowExA(0, "EDIT", "ff0000", pf::WS_CHILD | pf::WS_VISIBLE, 5, 5, 100, 20,
                                                  owner.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{500}),
                                                  nullptr, nullptr);
        // A failed ASSERT here leaves the lambda but not the test. The three strings then stay
        // empty and the checks at the end fail as well.
        ASSERT_NE(edit, nullptr);
        DialogScript::instance()
            .expect(kColorTemplate)
            .call([&](pf::HWND dialog) { shown = itemText(dialog, 1091); })
            .press(pf::IDOK);
        // This form takes its starting colour from item 500 of the owner and writes the accepted
        // one back there. With the bare-hex flag the result has no prefix, and ff0000 makes the
        // round trip in the same lower-case form.
        EXPECT_TRUE(pelorin_->chooseColor(owner.handle(), 500, "", PelorinSystem::kChooseColorBareHex));
        after = itemText(owner.handle(), 500);
        // The edit gets a value that differs both from the earlier result and from the one typed
        // next, so a write after the cancel would be visible.
        pf::SetWindowTextA(edit, "0a0b0c");
        DialogScript::instance().expect(kColorTemplate).setText(1091, "ffffff").press(pf::IDCANCEL);
        EXPECT_FALSE(pelorin_->chooseColor(owner.handle(), 500, "", PelorinSystem::kChooseColorBareHex));
        cancelled = itemText(owner.handle(), 500);
    });
    EXPECT_EQ(shown, "ff0000");
    EXPECT_EQ(after, "ff0000");
    EXPECT_EQ(cancelled, "0a0b0c");
}

TEST_F(SetupDialogs, FreeRecordingNamesAgreeWithPython) {
    const std::string host = drive_.hostPath("game/recs");
    const std::string folder = "U:\\game\\recs\\";
    // The rule in python3: probes in tens, then the scan up to the first
    // free probe; "-" when every probe is taken.
    const auto pythonName = [&](const std::string& made) {
        // Creates the folder, runs the given preparation and then prints the name. Probing every
        // tenth number keeps the search short; the scan starts just after the last taken probe.
        // With 0 to 12 present, probes 0 and 10 are taken and 20 is free, so 11 to 20 are scanned
        // and 13, play_000d.avi, is the first gap.
        return host::test::commandOutput(
            "mkdir -p '" + host + "' && cd '" + host + "' && /usr/bin/python3 -c \"\nimport os\n" + made +
            "\nprev = -1\nfor p in range(0, 0x10000, 10):\n  if not os.path.exists('play_%04x.avi' % p):\n"
            "    print(next('play_%04x.avi' % n for n in range(prev + 1, p + 1) if not os.path.exists('play_%04x.avi' % n)))\n"
            "    break\n  prev = p\nelse:\n  print('-')\n\"");
    };
    // Brings the result into the form python prints, newline included. On failure the output
    // string is appended, which also checks that a search without a free name leaves the caller's
    // string alone.
    const auto ours = [&]() {
        FCString out("untouched");
        bool found = false;
        onScenario([&] { found = pelorin_->getRecFilename(out, folder.c_str()); });
        const std::string text = out.getText();
        return found ? text.substr(folder.size()) + "\n" : "-\n" + text;
    };
    // This call must come first: it also creates the folder that the other searches look in.
    EXPECT_EQ(pythonName(""), "play_0000.avi\n");
    EXPECT_EQ(ours(), "play_0000.avi\n");
    const std::string thirteen = pythonName("for n in range(13): open('play_%04x.avi' % n, 'w')");
    EXPECT_EQ(thirteen, "play_000d.avi\n");
    EXPECT_EQ(ours(), thirteen);
    // Filling the tens alone is enough, from 0 up to 65530 (0xfffa), the last multiple of ten
    // below 0x10000. Numbers between the probes, such as 13, are still free, but they are not
    // looked at once every probe is taken.
    const std::string full = pythonName("for n in range(0, 0x10000, 10): open('play_%04x.avi' % n, 'w')");
    EXPECT_EQ(full, "-\n");
    EXPECT_EQ(ours(), "-\nuntouched");

    // Without a folder: the recording folder under the save data.
    EXPECT_EQ(recFolder().substr(recFolder().size() - 4), "rec\\");
    FCString proposed;
    onScenario([&] { pelorin_->getRecFilename(proposed, nullptr); });
    EXPECT_EQ(std::string(proposed.getText()), recFolder() + "play_0000.avi");
}

TEST_F(SetupDialogs, TheFullDialogRefusesWhatCannotBeRecorded) {
    std::vector<std::string> messages;
    // A refusal is written into item 1001 of the dialog itself, which stays open. That is why one
    // script can press OK several times and read the text after each press.
    const auto note = [&](pf::HWND dialog) { messages.push_back(itemText(dialog, 1001)); };
    // The rates 0 and 31 lie just outside the accepted 1 to 30. Each later stage repairs what the
    // one before was refused for, so that each press is turned down for one new reason. Row 0 of
    // list 1109 turns the sound off, which leaves the final AVI without its sound file.
    DialogScript::instance()
        .expect(kRecTemplate)
        .setText(1091, "U:\\game\\v.avi")
        .setText(1092, "U:\\game\\s.wav")
        .setText(1093, "0")
        .press(pf::IDOK)
        .call(note)
        .setText(1093, "31")
        .press(pf::IDOK)
        .call(note)
        // Numbered pictures need a "*" in the name.
        .selectRow(1108, 2)
        .setText(1093, "")
        .setText(1091, "U:\\game\\shot.bmp")
        .press(pf::IDOK)
        .call(note)
        .setText(1091, "U:\\game\\shot*.bmp")
        // A final AVI needs a sound.
        .selectRow(1108, 1)
        .selectRow(1109, 0)
        .check(1115)
        .setText(1095, "U:\\game\\r.avi")
        .call([&](pf::HWND dialog) { messages.push_back(pf::IsWindowEnabled(pf::GetDlgItem(dialog, 1092)) ? "on" : "off"); })
        .press(pf::IDOK)
        .call(note)
        .press(pf::IDCANCEL);
    EXPECT_EQ(runRecDialog(kRecTemplate, &PelorinSystem::PrepareRecProc), pf::IDCANCEL);
    // Three refusals, the state of the sound field and a last refusal make five entries. The
    // ASSERT guards the indexing below.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], kFpsRefused);
    EXPECT_EQ(messages[1], kFpsRefused);
    // The wording of the picture-name refusal is not pinned. It must merely exist and differ from
    // the rate message, which shows that the emptied rate field was accepted.
    EXPECT_NE(messages[2], kFpsRefused);
    EXPECT_FALSE(messages[2].empty());
    EXPECT_EQ(messages[3], "off");
    EXPECT_EQ(messages[4], kResultNeedsSound);
    EXPECT_STREQ(recorder().getVideoFile().getText(), "") << "nothing handed to the recorder";
    EXPECT_TRUE(FCFileUty::isFolder(recFolder().c_str())) << "made when the dialog opened";
}

TEST_F(SetupDialogs, TheFullDialogHandsTheChoiceToTheRecorder) {
    // Set before the dialog runs, since pressing item 1103 asks the file chooser, which replies
    // with this path at once.
    answer_ = "U:\\game\\out\\a.avi";
    std::string sound;
    std::string result;
    DialogScript::instance()
        .expect(kRecTemplate)
        .press(1103)
        .call([&](pf::HWND dialog) {
            // Both names are read before anything else is entered, so they are what the dialog
            // derived from the chosen video: the same base name with .wav for the sound, and
            // result.avi in the same folder.
            sound = itemText(dialog, 1092);
            result = itemText(dialog, 1095);
        })
        .check(1115)
        .check(1116)
        .setText(1093, "0x1E")
        .press(pf::IDOK);
    EXPECT_EQ(runRecDialog(kRecTemplate, &PelorinSystem::PrepareRecProc), pf::IDOK);
    EXPECT_EQ(sound, "U:\\game\\out\\a.wav");
    EXPECT_EQ(result, "U:\\game\\out\\result.avi");
    ASSERT_EQ(requests_.size(), 1u);
    // A search with rfind at position 0 tests for a prefix. The folder's closing backslash is cut
    // first, so the check holds whether or not the chooser was given one.
    EXPECT_EQ(requests_[0].initialFolder.rfind(recFolder().substr(0, recFolder().size() - 1), 0), 0u)
        << requests_[0].initialFolder;
    // The script selects no rows in this dialog, so modes 1 and 3 are what it opens with.
    EXPECT_EQ(recorder().getVideoMode(), 1);
    EXPECT_EQ(recorder().getSoundMode(), 3);
    // The rate field also takes hex: 0x1E is 16 + 14, the upper limit of 30.
    EXPECT_EQ(recorder().getFps(), 30u);
    EXPECT_STREQ(recorder().getVideoFile().getText(), "U:\\game\\out\\a.avi");
    EXPECT_STREQ(recorder().getSoundFile().getText(), "U:\\game\\out\\a.wav");
    EXPECT_STREQ(recorder().getResultFile().getText(), "U:\\game\\out\\result.avi");
    EXPECT_TRUE(recorder().isOpenFolderAtEndOfRec());

    // An empty rate is 10; without a final AVI none is named.
    DialogScript::instance()
        .expect(kRecTemplate)
        .setText(1091, "U:\\game\\b.avi")
        .setText(1092, "U:\\game\\b.wav")
        .setText(1093, "")
        .press(pf::IDOK);
    EXPECT_EQ(runRecDialog(kRecTemplate, &PelorinSystem::PrepareRecProc), pf::IDOK);
    EXPECT_EQ(recorder().getFps(), 10u);
    EXPECT_STREQ(recorder().getSoundFile().getText(), "U:\\game\\b.wav");
    // The recorder still held result.avi from the first run, so an empty name shows that the
    // second choice replaced it.
    EXPECT_STREQ(recorder().getResultFile().getText(), "");
}

TEST_F(SetupDialogs, TheShortDialogProposesAFreeName) {
    std::string proposed;
    DialogScript::instance()
        .expect(kRecShort)
        .call([&](pf::HWND dialog) { proposed = itemText(dialog, 1091); })
        .selectRow(1109, 0)
        .press(pf::IDOK);
    // The script touches neither the name nor a rate, so the values checked below are the short
    // dialog's own, apart from the sound row.
    EXPECT_EQ(runRecDialog(kRecShort, &PelorinSystem::PrepareRecProc2), pf::IDOK);
    EXPECT_EQ(proposed, recFolder() + "play_0000.avi");
    EXPECT_EQ(recorder().getVideoMode(), 1);
    EXPECT_EQ(recorder().getSoundMode(), 0);
    EXPECT_EQ(recorder().getFps(), 30u);
    // The recorder gets the proposed name with a suffix appended after its extension, as in
    // play_0000.avi$$v$$.avi, and not the proposed name itself.
    EXPECT_EQ(std::string(recorder().getVideoFile().getText()), proposed + "$$v$$.avi");
    EXPECT_STREQ(recorder().getSoundFile().getText(), "");

    // Every name taken: the box says so and no name is proposed.
    std::string relative = recFolder().substr(3);
    for (char& c : relative)
        if (c == '\\') c = '/';
    // Creating the tens is sufficient, because the search gives up when each tenth name exists.
    host::test::commandOutput("cd '" + drive_.hostPath(relative) +
                              "' && /usr/bin/python3 -c \"\nfor n in range(0, 0x10000, 10): open('play_%04x.avi' % n, 'w')\"");
    std::string box;
    // The box needs its own script, queued ahead of the dialog's, because it is a separate modal
    // window that must be closed before the run can go on.
    DialogScript::instance().expect(211).call([&](pf::HWND dialog) { box = itemText(dialog, 1001); }).press(pf::IDOK);
    DialogScript::instance()
        .expect(kRecShort)
        .call([&](pf::HWND dialog) { proposed = itemText(dialog, 1091); })
        .press(pf::IDCANCEL);
    EXPECT_EQ(runRecDialog(kRecShort, &PelorinSystem::PrepareRecProc2), pf::IDCANCEL);
    // The variable still held the first run's name, so the empty string was really read from the
    // dialog.
    EXPECT_EQ(proposed, "");
    EXPECT_NE(box.find(recFolder()), std::string::npos) << box;
    EXPECT_NE(box.find("play_0000.avi"), std::string::npos) << box;
}

}  // namespace
