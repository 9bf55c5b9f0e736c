/*
 * Opening and rewinding do nothing, and decodeBlock refuses, so no sound is produced.
 */
#include "audio/FCWaveDecoder_WMA.h"

void FCWaveDecoder_WMA::open(const char* /*path*/, int /*argument*/) {}

void FCWaveDecoder_WMA::rewind() {}

bool FCWaveDecoder_WMA::decodeBlock(FCWaveBlock& /*block*/) { return false; }

int FCWaveDecoder_WMA::getKind() const { return kWma; }
