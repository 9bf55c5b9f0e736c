// The remembered state of a MIDI channel: its initial values, copying to
// and from the loop point, and what it sends.
#include "audio/FCMidiChannel.h"

#include <gtest/gtest.h>

#include <vector>

#include "MidiTestSupport.h"
#include "audio/FCMidi.h"
#include "platform/sound/MidiLog.h"

namespace {

using miditest::msg;

TEST(FCMidiChannel, ResetGivesTheInitialState) {
    FCMidiChannel channel;
    // Dirties a note, the volume, the program and the bend first, so that the checks show reset
    // clearing them and not just a fresh object.
    channel.setSounding(60, true);
    channel.setVolume(3);
    channel.setProgram(msg(0xC5, 9));
    channel.setPitchBend(msg(0xE5, 0, 0));
    channel.reset(5);
    EXPECT_EQ(channel.getChannel(), 5);
    EXPECT_EQ(channel.getVolume(), 100);
    EXPECT_FALSE(channel.isSounding(60));
    // Data bytes 0x00 and 0x40 are the centre of the 14-bit bend: 0x40 shifted left by 7 is 8192.
    EXPECT_EQ(channel.getPitchBend(), static_cast<pf::LONG>(msg(0xE5, 0x00, 0x40)));
    EXPECT_EQ(channel.getPressure(), static_cast<pf::LONG>(msg(0xD5, 0)));
    for (pf::LONG slot : {channel.getProgram(), channel.getSustain(), channel.getModulation(), channel.getPan(),
                          channel.getExpression()})
        EXPECT_EQ(slot, FCMidiChannel::kNone);
}

TEST(FCMidiChannel, CopyTakesTheOtherSlotsOnlyWhereTheOtherHasOne) {
    FCMidiChannel from;
    from.reset(2);
    from.setVolume(70);
    from.setPitchBend(msg(0xE2, 1, 2));
    from.setPressure(msg(0xD2, 9));
    from.setProgram(msg(0xC2, 4));
    from.setPan(msg(0xB2, 10, 20));
    from.setSounding(61, true);

    FCMidiChannel to;
    to.reset(7);
    // Sustain is set on this side alone and pan on both, so the copy must keep the first and
    // replace the second. The kept message still carries channel 7 in its status byte, while the
    // copied ones carry channel 2.
    to.setSustain(msg(0xB7, 64, 127));
    to.setPan(msg(0xB7, 10, 99));
    to.copyFrom(from);
    EXPECT_EQ(to.getChannel(), 2);
    EXPECT_EQ(to.getVolume(), 70);
    EXPECT_EQ(to.getPitchBend(), static_cast<pf::LONG>(msg(0xE2, 1, 2)));
    EXPECT_EQ(to.getPressure(), static_cast<pf::LONG>(msg(0xD2, 9)));
    EXPECT_EQ(to.getProgram(), static_cast<pf::LONG>(msg(0xC2, 4)));
    EXPECT_EQ(to.getPan(), static_cast<pf::LONG>(msg(0xB2, 10, 20)));
    EXPECT_EQ(to.getSustain(), static_cast<pf::LONG>(msg(0xB7, 64, 127))) << "kept: the other has none";
    EXPECT_EQ(to.getModulation(), FCMidiChannel::kNone);
    EXPECT_FALSE(to.isSounding(61)) << "notes are not copied";
}

TEST(FCMidiChannel, ResendAndSilenceSendInTheirOrder) {
    miditest::PlayerBench bench;
    const std::string path =
        bench.file("song.mid", miditest::song(miditest::kMsDivision, {miditest::Track().end(1000)}));
    // Playing opens the device that the channel's messages go out on; the log is cleared
    // afterwards so that it holds what resend sends.
    bench.midi().play(path.c_str(), 0, 0, false);
    pf::clearMidiLog();

    FCMidiChannel channel;
    channel.reset(4);
    channel.setVolume(80);
    channel.setExpression(msg(0xB4, 11, 90));
    channel.setModulation(msg(0xB4, 1, 5));
    channel.setProgram(msg(0xC4, 33));
    channel.setSustain(msg(0xB4, 64, 127));
    channel.setPan(msg(0xB4, 10, 0));
    channel.setPressure(msg(0xD4, 7));
    channel.resend(bench.midi());
    // The order is resend's own, not that of the setters above: volume, bend, pressure, program,
    // sustain, modulation, pan, expression. The bend was never set and goes out as the centre that
    // reset gave it.
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())),
              (std::vector<pf::DWORD>{msg(0xB4, 7, 80), msg(0xE4, 0, 0x40), msg(0xD4, 7), msg(0xC4, 33),
                                      msg(0xB4, 64, 127), msg(0xB4, 1, 5), msg(0xB4, 10, 0), msg(0xB4, 11, 90)}));

    pf::clearMidiLog();
    channel.setSounding(127, true);
    channel.setSounding(3, true);
    // The note number wraps at 128: 200 - 128 = 72.
    channel.setSounding(200, true);  // note 72
    channel.silence(bench.midi());
    // A note-on with velocity 0 is MIDI's other form of note-off. The notes go out in rising
    // order, although 127 was set first.
    EXPECT_EQ(miditest::messagesOnly(miditest::shortMessages(pf::midiLog())),
              (std::vector<pf::DWORD>{msg(0x94, 3, 0), msg(0x94, 72, 0), msg(0x94, 127, 0)}));
}

}  // namespace
