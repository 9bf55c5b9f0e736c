// The player's message colours: 272's dialog over an area's own colours or
// its stored record (the name row off for an area without a name, a
// shadow taken away, a second confirmation replacing the first), and 279's
// colour sections from values, for every area, and through its dialog;
// the message frame redrawn after a change unless flag 8 says not to.
#include <gtest/gtest.h>

#include <string>

#include "actions/tests/SystemActionsFixture.h"
#include "message/PelorinMessageParam.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/Window.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::dialogScript;

// Runs actions 272 and 279 on two message areas that the fixture prepares with the same colours,
// then reads back the stored record or the colour section. A dialog's answers are queued with
// dialogScript before the action that opens it, and what the dialog showed is copied into locals
// and checked afterwards. Colours are kept with red in the lowest byte, while the dialogs and the
// action's values put red first, so 0x00332211 appears as "112233". Tests that open a dialog first
// assert that the language bundle is loaded.
constexpr int kColorTestArea = 3;
constexpr int kColorTestOther = 4;
// Marks a colour that is not set, both in a stored record and as the edge of a section.
constexpr std::uint32_t kColorUnset = LocalFontParam::kUnset;

bool colorItemEnabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }
bool colorItemChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) == pf::BST_CHECKED; }
std::string colorItemText(pf::HWND dialog, int item) { return FCDialog::getItemText(dialog, item).getText(); }

class FontColorActionsTest : public actions_test::SystemActionsTest {
protected:
    // The actions without the message frame's redraw (context bit 8): the
    // fixture's areas have no frame for it to build.
    int runColour(int aid, int p0, int p1 = 0, int p2 = 0, int p3 = 0, const char* s0 = nullptr) {
        return runWith(8, aid, p0, p1, p2, p3, s0);
    }
    // Both areas get a text colour, no outline, a shadow and a filled section 2, so a test can
    // change one and use the other as the unchanged counterpart. Neither is given a name area
    // here.
    FontColorActionsTest() : bundle_(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7272, 932) {
        on([&](PelorinSystem& s) {
            for (int id : {kColorTestArea, kColorTestOther}) {
                PelorinMessageParam* area = s.prepareMessageArea(id);
                area->fontProp().textColour = 0x00332211;
                area->fontProp().flags &= ~FontProperty::kOutlined;
                area->setCharShadow(0, 0x000000FF, 3, 4);
                area->setColorSection(2, 0x10, 0x20);
            }
            // System register 14 names the current area, which is what an area number of -1
            // resolves to in 279.
            s.sreg(14, kColorTestArea);
        });
    }
    // The result is dereferenced unchecked, so this is only for areas that have been prepared.
    PelorinMessageParam& area(int id) { return *pelorin_->findMessageArea(id, false); }
    // Returns the colour first and the edge second. Both start at 0, so a section that
    // getColorSection does not fill reads as 0 and 0.
    std::pair<pf::ULONG, pf::ULONG> section(int id, int index) {
        pf::ULONG colour = 0;
        pf::ULONG edge = 0;
        area(id).getColorSection(index, colour, edge);
        return {colour, edge};
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. If there is no
    // record the test fails but goes on with a default one.
    LocalFontParam stored(int id) {
        LocalFontParam param;
        EXPECT_TRUE(pelorin_->findLfp(id, param));
        return param;
    }

    widgets_testing::LanguageBundleScope bundle_;
};

TEST_F(FontColorActionsTest, AnAreaWithoutANameStoresItsNameUnsetAndAShadowTakenAway) {
    ASSERT_TRUE(bundle_.loaded());
    bool nameOff = false;
    bool shadowShown = false;
    std::string colour;
    std::string shadow;
    dialogScript()
        .expect(215)
        .call([&](pf::HWND d) {
            // All four controls of the name row must be off, since this area has no name.
            nameOff = !colorItemEnabled(d, 1091) && !colorItemEnabled(d, 1103) && !colorItemEnabled(d, 1113) && !colorItemEnabled(d, 1114);
            shadowShown = colorItemChecked(d, 1116) && colorItemEnabled(d, 1098) && colorItemEnabled(d, 1101);
            colour = colorItemText(d, 1096);
            shadow = colorItemText(d, 1098) + " " + colorItemText(d, 1099) + " " + colorItemText(d, 1101);
        })
        .check(1116, false)
        .press(pf::IDOK);
    EXPECT_EQ(runColour(272, kColorTestArea), PelorinSystem::kActionNothing);
    EXPECT_TRUE(nameOff);
    EXPECT_TRUE(shadowShown);
    EXPECT_EQ(colour, "112233");
    // The fixture's shadow 0x000000FF is pure red and reads "ff0000", followed by its offsets 3
    // and 4.
    EXPECT_EQ(shadow, "ff0000 3 4");
    const LocalFontParam first = stored(kColorTestArea);
    EXPECT_EQ(first.name.text, kColorUnset);
    EXPECT_EQ(first.name.edge, kColorUnset);
    EXPECT_EQ(first.name.shadow, kColorUnset);
    EXPECT_EQ(first.message.text, 0x00332211u);
    EXPECT_EQ(first.message.shadow, kColorUnset) << "the unticked shadow";
    // Unticking clears the flag as well as the colour, so the two must agree in the record.
    EXPECT_EQ(first.flags & LocalFontParam::kMessageShadow, 0u);

    // The second time the dialog starts from the stored record; its
    // confirmation replaces it.
    bool shadowOff = false;
    // The callback runs before the edits that follow it in the script, so it sees the dialog as it
    // opened: the shadow unticked and its colour field disabled, as the first confirmation stored
    // them.
    dialogScript()
        .expect(215)
        .call([&](pf::HWND d) { shadowOff = !colorItemChecked(d, 1116) && !colorItemEnabled(d, 1098); })
        .setText(1096, "ff0000")
        .check(1115)
        .setText(1097, "00ff00")
        .check(1116)
        .setText(1098, "0000ff")
        .setText(1099, "-2")
        .setText(1101, "5")
        .press(pf::IDOK);
    runColour(272, kColorTestArea);
    EXPECT_TRUE(shadowOff);
    // Still one record for the area, so the second confirmation did not add another beside the
    // first.
    EXPECT_EQ(pelorin_->localFontParams().size(), 1u);
    const LocalFontParam second = stored(kColorTestArea);
    // The typed "ff0000" is red and is stored as 0x000000FF; the blue "0000ff" of the shadow
    // becomes 0x00FF0000 in the same way.
    EXPECT_EQ(second.message.text, 0x000000FFu);
    EXPECT_EQ(second.message.edge, 0x0000FF00u);
    EXPECT_EQ(second.message.shadow, 0x00FF0000u);
    EXPECT_EQ(second.message.shadowX, -2);
    EXPECT_EQ(second.message.shadowY, 5);
    // The whole value is compared, so this also shows that no name flag was set.
    EXPECT_EQ(second.flags, LocalFontParam::kMessageEdge | LocalFontParam::kMessageShadow);

    // Cancelled: nothing changes; no area: no dialog.
    dialogScript().expect(215).setText(1096, "000000").press(pf::IDCANCEL);
    runColour(272, kColorTestArea);
    EXPECT_EQ(stored(kColorTestArea).message.text, 0x000000FFu);
    // No dialog is scripted for this call, because area 77 does not exist and nothing may open.
    runColour(272, 77);
    EXPECT_EQ(pelorin_->localFontParams().size(), 1u);
}

TEST_F(FontColorActionsTest, AnAreaWithANameShowsItsNameRow) {
    ASSERT_TRUE(bundle_.loaded());
    // The name gets an outline but no shadow, so the edge's tick and colour field should be on and
    // the shadow's tick off.
    on([&](PelorinSystem&) {
        PelorinMessageParam& a = area(kColorTestOther);
        a.useNameArea();
        a.nameFontProp().textColour = 0x00FFEEDD;
        a.nameFontProp().outlineColour = 0x00010203;
        a.nameFontProp().flags |= FontProperty::kOutlined;
    });
    std::string name;
    bool edgeOn = false;
    dialogScript()
        .expect(215)
        .call([&](pf::HWND d) {
            name = colorItemText(d, 1091) + " " + colorItemText(d, 1092);
            edgeOn = colorItemEnabled(d, 1091) && colorItemChecked(d, 1113) && colorItemEnabled(d, 1092) && !colorItemChecked(d, 1114);
        })
        .press(pf::IDOK);
    runColour(272, kColorTestOther);
    // The bytes are reversed for display: 0x00FFEEDD reads "ddeeff" and 0x00010203 reads "030201".
    EXPECT_EQ(name, "ddeeff 030201");
    EXPECT_TRUE(edgeOn);
    const LocalFontParam param = stored(kColorTestOther);
    EXPECT_EQ(param.name.text, 0x00FFEEDDu);
    EXPECT_EQ(param.name.edge, 0x00010203u);
    // The mask leaves out the message flags, which depend on the fixture's own shadow and are not
    // the subject here.
    EXPECT_EQ(param.flags & (LocalFontParam::kNameEdge | LocalFontParam::kNameShadow), LocalFontParam::kNameEdge);
}

TEST_F(FontColorActionsTest, SectionsFromValuesForOneAreaOrEvery) {
    // The values are area, section, colour and edge, the last two with red first. So 0xFF0000 is
    // stored as 0x0000FF, while 0x00FF00 stays the same when its bytes are reversed.
    EXPECT_EQ(runColour(279, kColorTestArea, 2, 0xFF0000, 0x00FF00), PelorinSystem::kActionNothing);
    EXPECT_EQ(section(kColorTestArea, 2), std::make_pair(pf::ULONG{0x0000FF}, pf::ULONG{0x00FF00}));
    EXPECT_EQ(section(kColorTestOther, 2), std::make_pair(pf::ULONG{0x10}, pf::ULONG{0x20}));
    // An area number of -2 means every area: 0x123456 becomes 0x563412 in both, and 0x000001
    // becomes 0x010000.
    runColour(279, -2, 4, 0x123456, 0x000001);
    for (int id : {kColorTestArea, kColorTestOther})
        EXPECT_EQ(section(id, 4), std::make_pair(pf::ULONG{0x563412}, pf::ULONG{0x010000})) << id;
    // -1: the current area (system register 14).
    runColour(279, -1, 3, 0x0000FF, 0xFF0000);
    EXPECT_EQ(section(kColorTestArea, 3), std::make_pair(pf::ULONG{0xFF0000}, pf::ULONG{0x0000FF}));
    // The other area's section 3 was never set and reads 0 and 0, so -1 reached the current area
    // alone.
    EXPECT_EQ(section(kColorTestOther, 3), std::make_pair(pf::ULONG{0}, pf::ULONG{0}));
    // Sections outside 1 to 7 and areas that do not exist change nothing.
    for (int p1 : {0, 8}) runColour(279, kColorTestArea, p1, 0xFFFFFF, 0xFFFFFF);
    runColour(279, 77, 2, 0xFFFFFF, 0xFFFFFF);
    EXPECT_EQ(section(kColorTestArea, 0), std::make_pair(pf::ULONG{0}, pf::ULONG{0}));
    EXPECT_EQ(section(kColorTestArea, 2), std::make_pair(pf::ULONG{0x0000FF}, pf::ULONG{0x00FF00}));
}

TEST_F(FontColorActionsTest, TheSectionDialogStartsFromTheSectionOrTheRuby) {
    ASSERT_TRUE(bundle_.loaded());
    std::string shown;
    std::string caption;
    dialogScript()
        .expect(217)
        .call([&](pf::HWND d) {
            char text[64] = {};
            pf::GetWindowTextA(d, text, sizeof text);
            caption = text;
            shown = colorItemText(d, 1091) + " " + colorItemText(d, 1092) + (colorItemChecked(d, 1113) ? " on" : " off");
        })
        .setText(1091, "00ff80")
        .check(1113, false)
        .press(pf::IDOK);
    // A colour of -1 asks for the dialog instead of giving a value, and the text becomes its
    // caption.
    runColour(279, kColorTestArea, 2, -1, 0, "Section two");
    EXPECT_EQ(caption, "Section two");
    EXPECT_EQ(shown, "100000 200000 on");
    // The typed "00ff80" is stored as 0x80FF00. Unticking the edge stores the unset mark even
    // though its old colour was never edited.
    EXPECT_EQ(section(kColorTestArea, 2), std::make_pair(pf::ULONG{0x80FF00}, pf::ULONG{kColorUnset}))
        << "the unticked edge is none";

    // Section 7 has no colours of its own yet, so its dialog takes the ruby's: 0x00ABCDEF reads
    // "efcdab" and 0x00000102 reads "020100".
    on([&](PelorinSystem&) { area(kColorTestArea).setRubi(10, 2, 0x00ABCDEF, 0x00000102); });
    dialogScript()
        .expect(217)
        .call([&](pf::HWND d) { shown = colorItemText(d, 1091) + " " + colorItemText(d, 1092); })
        .press(pf::IDCANCEL);
    runColour(279, kColorTestArea, 7, -1);
    EXPECT_EQ(shown, "efcdab 020100");
    // The ruby's colours only fill in the dialog; after a cancel they have not been written to the
    // section.
    EXPECT_EQ(section(kColorTestArea, 7), std::make_pair(pf::ULONG{0}, pf::ULONG{0})) << "cancelled";
}

// The message frame's redraw notes the frame in register 77: a section
// outside 1 to 7 and the no-redraw flag (8) leave it as it was, for 279
// and for 272.
TEST_F(FontColorActionsTest, OnlyAChangedSectionWithoutTheNoRedrawFlagRedraws) {
    // A marker put into the register beforehand. A redraw overwrites it, so any other value found
    // later means the frame was redrawn.
    constexpr int kUntouched = 12345;
    const auto frameNoted = [&] {
        int value = 0;
        on([&](PelorinSystem& s) { value = s.reg(PelorinSystem::kRegMessageFrame); });
        return value != kUntouched;
    };
    on([&](PelorinSystem& s) {
        // A frame of its own, so that the redraw can build it.
        s.prepareMessageArea(kColorTestArea)->setFrame(0, 10, 10, 400, 780, 190, 20, 30, 700, 120, 30, 5, 200, 24);
        s.reg(PelorinSystem::kRegMessageFrame, kUntouched);
    });
    for (int p1 : {0, 8}) {
        runWith(0, 279, kColorTestArea, p1, 0xFFFFFF, 0xFFFFFF);
        EXPECT_FALSE(frameNoted()) << p1;
    }
    // Flag 8 holds back only the redraw; the section itself still changes, as the check of its
    // colours below shows.
    runWith(8, 279, kColorTestArea, 2, 0xFFFFFF, 0xFFFFFF);
    EXPECT_FALSE(frameNoted()) << "flag 8";
    EXPECT_EQ(section(kColorTestArea, 2), std::make_pair(pf::ULONG{0xFFFFFF}, pf::ULONG{0xFFFFFF}));
    // The redrawing case comes after the silent ones because it overwrites the marker, and they
    // could no longer be told apart from it.
    runWith(0, 279, kColorTestArea, 2, 0x000000, 0x000000);
    EXPECT_TRUE(frameNoted()) << "redrawn";

    // 272 the same: confirmed with flag 8 nothing is redrawn, without it
    // the frame is.
    ASSERT_TRUE(bundle_.loaded());
    // The marker is put back after the redraw above; otherwise the flag 8 check for 272 would fail
    // at once.
    on([&](PelorinSystem& s) { s.reg(PelorinSystem::kRegMessageFrame, kUntouched); });
    dialogScript().expect(215).press(pf::IDOK);
    runWith(8, 272, kColorTestArea);
    EXPECT_FALSE(frameNoted()) << "272 with flag 8";
    dialogScript().expect(215).press(pf::IDOK);
    runWith(0, 272, kColorTestArea);
    EXPECT_TRUE(frameNoted()) << "272 redrawn";
}

}  // namespace
