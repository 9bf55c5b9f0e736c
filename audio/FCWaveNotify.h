// FCWaveNotify: what a sound channel tells an object attached to it. A
// channel reports after every mixed block whether it carried sound (lip
// sync) and, when it stops, that it stopped and its general notice. Every
// operation of the base does nothing.
#pragma once

class FCWaveChannel;

class FCWaveNotify {
public:
    FCWaveNotify() = default;
    // A copy reports to the same channel.
    FCWaveNotify(const FCWaveNotify&) = default;
    FCWaveNotify& operator=(const FCWaveNotify&) = default;
    virtual ~FCWaveNotify();

    // A block of the sound was not heard (silent, or nothing added).
    virtual void onSilent(int value);
    // A block of the sound was mixed into the output.
    virtual void onSound(int value);
    // The channel stopped; true when it was stopped by request.
    virtual void onStop(bool requested);
    // The channel's general notice when it stops.
    virtual void onNotify(int value);

    // Asks the channel to drop this object for the kinds (1 the general
    // notice, 2 the lip-sync notices) and forgets the channel when it keeps
    // no listener of either kind; nothing without a channel.
    void detach(int kinds);

    FCWaveChannel* getChannel() const { return channel_; }
    void setChannel(FCWaveChannel* channel) { channel_ = channel; }

private:
    FCWaveChannel* channel_ = nullptr;
};
