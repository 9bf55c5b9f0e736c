// FCWaveDecoder_WMA: ASF/WMA files are recognised and played as nothing: a
// channel given one ends at its first mix.
#pragma once

#include "audio/FCWaveDecoder.h"

class FCWaveDecoder_WMA : public FCWaveDecoder {
public:
    using FCWaveDecoder::open;
    void open(const char* path, int argument) override;
    void rewind() override;
    bool decodeBlock(FCWaveBlock& block) override;
    int getKind() const override;
};
