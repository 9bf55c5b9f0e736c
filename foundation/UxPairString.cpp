/*
 * Passes each paired text's block size to its FCString base at construction.
 */
#include "foundation/UxPairString.h"

UxPairString::UxPairString(int blockSize) : FCString(blockSize) {}
UxPairString::~UxPairString() = default;

UxPairIntString::UxPairIntString() : FCString(kDefaultBlockSize) {}
UxPairIntString::~UxPairIntString() = default;
