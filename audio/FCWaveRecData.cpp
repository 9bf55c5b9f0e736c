/*
 * Each record owns one heap buffer from construction until destruction.
 */
#include "audio/FCWaveRecData.h"

#include "foundation/FCHeap.h"

FCWaveRecData::FCWaveRecData() : data_(static_cast<std::uint8_t*>(FCHeap::malloc(kBytes, 0))) {}

FCWaveRecData::~FCWaveRecData() { FCHeap::free(data_); }
