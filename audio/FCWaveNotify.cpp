/*
 * Gives each listener notice an empty default, and lets detach forget the channel only once
 * detachNotify returns true.
 */
#include "audio/FCWaveNotify.h"

#include "audio/FCWaveChannel.h"

FCWaveNotify::~FCWaveNotify() = default;

void FCWaveNotify::onSilent(int /*value*/) {}

void FCWaveNotify::onSound(int /*value*/) {}

void FCWaveNotify::onStop(bool /*requested*/) {}

void FCWaveNotify::onNotify(int /*value*/) {}

void FCWaveNotify::detach(int kinds) {
    if (channel_ && channel_->detachNotify(kinds)) channel_ = nullptr;
}
