// The extension modules through the system object's entry points and
// action 350: modules copied into the game's "ext" folder are loaded by
// their bare names, called in the script form and the call form, replaced
// and unloaded, the system object unloading what is left; names that reach
// out of "ext" are refused with -1 and leave their slot empty, and a module
// without "entry" stays loaded without being called.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "actions/ActionsStartup.h"
#include "actions/PelorinExtensions.h"
#include "actions/tests/module/ExtensionTestRecord.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// A load that worked, a call that ran and a call that did nothing all give this value. The tests
// therefore tell them apart by calls_, unloads_ and isValidExtension(); a refused load is the case
// that answers -1.
constexpr int kExtensionsNothing = PelorinSystem::kActionNothing;

// Gives each test a drive with modules inside and outside "ext" and a system object to load them.
// The modules report back through the record passed to a call, which also carries pointers to the
// fixture's counters.
class PelorinExtensionsTest : public kbq_test::PelorinLoadFixture {
protected:
    PelorinExtensionsTest() : previousRows_(SystemServices::installActionRows(nullptr)) {
        ActionsStartup::install();
        // One file has the plain name and one the "lib" prefix, so that both ways of finding a
        // bare name are covered: "alpha" is alpha.so, "beta" is libbeta.so.
        copyModule(EXTENSION_TEST_MODULE, "game/ext/alpha.so");
        copyModule(EXTENSION_TEST_MODULE, "game/ext/libbeta.so");
        copyModule(EXTENSION_NO_ENTRY_MODULE, "game/ext/noentry.so");
        // A real, loadable module just outside "ext". When a name that points here is refused, the
        // cause is the name and not a missing file.
        copyModule(EXTENSION_TEST_MODULE, "game/outside.so");
        // The link has a bare name and lies in "ext", but its target does not. It covers the case
        // that a check of the name alone would let through.
        std::filesystem::create_symlink(drive_.hostPath("game/outside.so"), drive_.hostPath("game/ext/link.so"));
        makePelorin();
    }
    ~PelorinExtensionsTest() override { SystemServices::installActionRows(previousRows_); }

    // The empty file written first means the target already exists, so the copy needs
    // overwrite_existing. copy_file by itself does not create missing folders.
    void copyModule(const char* from, const std::string& to) {
        drive_.writeFile(to, "");
        std::filesystem::copy_file(from, drive_.hostPath(to), std::filesystem::copy_options::overwrite_existing);
    }
    int load(int slot, const char* name) {
        int result = 0;
        onScenario([&] { result = pelorin_->loadExtension(slot, name); });
        return result;
    }
    // The slot goes in twice, as the argument and as record.index, so that a test can make the two
    // differ and see which one counts.
    int call(int slot, ExtensionTestRecord& record) {
        int result = 0;
        onScenario([&] { result = pelorin_->callExtension(slot, &record); });
        return result;
    }
    // A call request for the slot that counts into the test's counters.
    ExtensionTestRecord callRecord(int slot, int kind = PelorinExtensionParam::kCall) {
        ExtensionTestRecord record;
        record.index = slot;
        record.command = kind;
        record.value1 = 11;
        record.value2 = -22;
        // The record only borrows the counters. A module learns of them through a call, so an
        // unload is counted only if that module was called with such a record before.
        record.calls = &calls_;
        record.unloads = &unloads_;
        return record;
    }
    int query(int n) {
        int result = 0;
        onScenario([&] { result = pelorin_->liteQuery(n); });
        return result;
    }

    SystemServices::ActionRows previousRows_;
    int calls_ = 0;
    int unloads_ = 0;
};

TEST_F(PelorinExtensionsTest, LoadCallReplaceAndUnloadBySlot) {
    EXPECT_EQ(load(0, "alpha"), kExtensionsNothing);
    EXPECT_TRUE(pelorin_->isValidExtension(0));
    EXPECT_EQ(query(20), 1) << "Q20 tests slot 0";
    EXPECT_EQ(query(21), 0);

    // Slot 0 is in the record while the call passes 5, a slot that holds nothing. That entry runs
    // at all shows that the record's index is used.
    ExtensionTestRecord first = callRecord(0);
    EXPECT_EQ(call(5, first), kExtensionsNothing) << "the record's slot counts, not the argument";
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(first.layoutMatches) << "the record lies as modules expect";
    EXPECT_EQ(first.seenSystem, pelorin_.get()) << "the system object is filled in";
    EXPECT_EQ(first.seenIndex, 0);
    EXPECT_EQ(first.seenCommand, PelorinExtensionParam::kCall);
    EXPECT_EQ(first.seenValues[0], 11);
    EXPECT_EQ(first.seenValues[1], -22);
    EXPECT_EQ(first.result1, -11) << "the module answers through the record";
    EXPECT_EQ(first.result2, 0);

    // A second module into the same slot frees the first; the call then
    // runs the second's entry (the first is gone).
    EXPECT_EQ(load(0, "beta"), kExtensionsNothing) << "\"beta\" is libbeta.so";
    // The first module could count its own unloading because the call above had given it the
    // counter.
    EXPECT_EQ(unloads_, 1);
    ExtensionTestRecord second = callRecord(0);
    EXPECT_EQ(call(0, second), kExtensionsNothing);
    EXPECT_EQ(calls_, 2);

    // Kind 2 frees the slot; a call then does nothing.
    ExtensionTestRecord unload = callRecord(0, PelorinExtensionParam::kUnload);
    EXPECT_EQ(call(0, unload), kExtensionsNothing);
    EXPECT_EQ(unloads_, 2);
    EXPECT_FALSE(pelorin_->isValidExtension(0));
    EXPECT_EQ(query(20), 0);
    ExtensionTestRecord late = callRecord(0);
    EXPECT_EQ(call(0, late), kExtensionsNothing);
    EXPECT_EQ(calls_, 2);
}

TEST_F(PelorinExtensionsTest, TheSystemObjectUnloadsWhatIsLeft) {
    ASSERT_EQ(load(3, "alpha"), kExtensionsNothing);
    // A name that already has its suffix is taken as it stands, without trying the "lib" prefix,
    // so "beta.so" fails here although "beta" loads in the test above.
    ASSERT_EQ(load(9, "beta.so"), -1) << "the file is libbeta.so";
    ASSERT_EQ(load(9, "libbeta.so"), kExtensionsNothing);
    ExtensionTestRecord three = callRecord(3);
    ExtensionTestRecord nine = callRecord(9);
    // Both modules have to be called once before the system object goes; otherwise they would have
    // no counter to report their unloading to.
    call(3, three);
    call(9, nine);
    EXPECT_EQ(calls_, 2);
    onScenario([&] { pelorin_.reset(); });
    EXPECT_EQ(unloads_, 2);
}

TEST_F(PelorinExtensionsTest, NamesOutOfExtAndModulesWithoutEntryAreRefused) {
    // Parent folders, absolute paths and subfolders with either slash, drive letters, the empty
    // name, the link out of "ext" and a file that does not exist.
    const char* const refused[] = {"../outside", "..\\outside", "/abs/x", "a/b", "a\\b",
                                   "C:x",        "U:outside",   "",       "link", "missing"};
    for (const char* name : refused) {
        // Slot 1 is filled again on each turn, so the check below proves that a refused load also
        // frees the module that was there, rather than leaving it in place.
        ASSERT_EQ(load(1, "alpha"), kExtensionsNothing) << name;
        EXPECT_EQ(load(1, name), -1) << name;
        EXPECT_FALSE(pelorin_->isValidExtension(1)) << name << ": the slot stays empty";
        ExtensionTestRecord record = callRecord(1);
        EXPECT_EQ(call(1, record), kExtensionsNothing) << name;
        EXPECT_EQ(calls_, 0) << name;
    }
    EXPECT_EQ(load(4, nullptr), -1);

    // A module without "entry" loads, and its slot's calls do nothing.
    EXPECT_EQ(load(1, "noentry"), kExtensionsNothing);
    EXPECT_TRUE(pelorin_->isValidExtension(1));
    ExtensionTestRecord record = callRecord(1);
    EXPECT_EQ(call(1, record), kExtensionsNothing);
    EXPECT_EQ(calls_, 0);
    EXPECT_EQ(record.result1, ExtensionTestRecord::kMark) << "nothing answered";
    EXPECT_TRUE(PelorinExtensions::isBareName("alpha.so"));
    // Two dots in a row are refused even without a slash beside them.
    EXPECT_FALSE(PelorinExtensions::isBareName("a..b"));
}

TEST_F(PelorinExtensionsTest, ACallBeforeAnyLoadDoesNothingAndARecordMayLoad) {
    ExtensionTestRecord early = callRecord(0);
    EXPECT_EQ(call(0, early), kExtensionsNothing);
    EXPECT_EQ(calls_, 0);
    // seenIndex still has the -1 of a fresh record, which shows that no entry touched it.
    EXPECT_EQ(early.seenIndex, -1);
    EXPECT_FALSE(pelorin_->isValidExtension()) << "no manager yet";
    int result = 0;
    onScenario([&] { result = pelorin_->callExtension(0, nullptr); });
    EXPECT_EQ(result, kExtensionsNothing);
    // A slot out of range gives the "nothing" value, unlike a refused name, which gives -1.
    EXPECT_EQ(load(-1, "alpha"), kExtensionsNothing) << "a negative slot does nothing";
    EXPECT_EQ(load(10, "alpha"), kExtensionsNothing) << "nor does a slot past the last";
    EXPECT_FALSE(pelorin_->isValidExtension(10));

    // A record of kind kLoad takes its slot from index and its module from path, so this fills
    // slot 2 although the call itself passes 0.
    ExtensionTestRecord byRecord = callRecord(2, PelorinExtensionParam::kLoad);
    byRecord.path = "alpha";
    EXPECT_EQ(call(0, byRecord), kExtensionsNothing);
    EXPECT_TRUE(pelorin_->isValidExtension(2));
    EXPECT_EQ(byRecord.system, pelorin_.get());
    EXPECT_EQ(calls_, 0) << "a load does not call entry";
}

TEST_F(PelorinExtensionsTest, TheScriptFormFillsAFreshRecord) {
    int result = 0;
    // p1 0 loads the file s0; p1 1 calls with the slot, values and text.
    onScenario([&] { result = pelorin_->action(350, 128, 4, 0, 0, 0, "alpha", nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, kExtensionsNothing);
    EXPECT_TRUE(pelorin_->isValidExtension(4));
    onScenario([&] { result = pelorin_->action(350, 128, 4, 1, 5, 6, "hello", nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, kExtensionsNothing);
    // Request 7 comes between the real call and the probe, so that the probe would show 2 plain
    // calls if it had reached the module.
    onScenario([&] { pelorin_->action(350, 128, 4, 7, 0, 0, "hello", nullptr, nullptr, nullptr); });

    // The record the script form fills is out of the test's reach. The module therefore notes what
    // it was given, and this direct call reads it back in the plain fields, while the seen fields
    // describe the probe itself.
    ExtensionTestRecord probe = callRecord(4);
    probe.text = "probe";
    ASSERT_EQ(call(4, probe), kExtensionsNothing);
    EXPECT_EQ(probe.plainCalls, 1) << "request 7 does nothing";
    EXPECT_EQ(probe.plainIndex, 4);
    EXPECT_EQ(probe.plainValues[0], 5);
    EXPECT_EQ(probe.plainValues[1], 6);
    EXPECT_STREQ(probe.plainText, "hello");
    EXPECT_STREQ(probe.seenPath, "") << "a call carries no module file";
    EXPECT_STREQ(probe.seenText, "probe");

    // p1 2 unloads.
    onScenario([&] { result = pelorin_->action(350, 128, 4, 2, 0, 0, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(result, kExtensionsNothing);
    EXPECT_FALSE(pelorin_->isValidExtension(4));
    // The module can count this unload because the probe gave it the counters; the script form's
    // record did not.
    EXPECT_EQ(unloads_, 1);
}

TEST_F(PelorinExtensionsTest, SlotsOutsideTheTenAreIgnored) {
    ASSERT_EQ(load(3, "alpha"), kExtensionsNothing);
    ASSERT_EQ(load(3, "beta"), kExtensionsNothing);
    // The first replacement in slot 3, alpha by beta, went uncounted because alpha was never
    // called. This call arms beta, so the next load brings unloads_ to 1 and not 2.
    ExtensionTestRecord arm = callRecord(3);
    ASSERT_EQ(call(3, arm), kExtensionsNothing);
    EXPECT_EQ(load(3, "alpha"), kExtensionsNothing);
    EXPECT_EQ(unloads_, 1) << "a second load into slot 3 frees the module there first";

    // 10 is the first index past the ten slots and -5 lies below them; each is tried with loading,
    // calling and unloading.
    for (const int index : {10, -5}) {
        for (const int command : {PelorinExtensionParam::kLoad, PelorinExtensionParam::kCall,
                                  PelorinExtensionParam::kUnload}) {
            ExtensionTestRecord record = callRecord(index, command);
            record.path = "beta";
            EXPECT_EQ(call(0, record), kExtensionsNothing) << index << " " << command;
            // The system object is filled in before the index is looked at, so even an ignored
            // record carries it.
            EXPECT_EQ(record.system, pelorin_.get());
        }
    }
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(pelorin_->isValidExtension(3));
    // Going through all slots shows that an index out of range was not wrapped or clamped onto
    // another slot.
    for (int slot = 0; slot < PelorinExtensions::kSlots; ++slot) {
        EXPECT_EQ(pelorin_->isValidExtension(slot), slot == 3) << slot;
    }

    // A negative p0 goes to the inner call, whatever the record asks.
    ExtensionTestRecord negative = callRecord(3, PelorinExtensionParam::kUnload);
    int result = 0;
    onScenario([&] { result = pelorin_->callExtension(-1, &negative); });
    EXPECT_EQ(result, kExtensionsNothing);
    EXPECT_TRUE(pelorin_->isValidExtension(3));
    // With a negative p0 the record is not handled at all: the unload it asks for does not happen,
    // and its system pointer stays null, unlike in the loop above.
    EXPECT_EQ(negative.system, nullptr);
}

}  // namespace
