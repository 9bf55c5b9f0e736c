/*
 * Builds the three positioned texts as empty strings of the default block size, with both
 * coordinates at zero.
 */
#include "foundation/FCPosString.h"

FCPosString::FCPosString() : FCString(kDefaultBlockSize) {}
FCPosString::~FCPosString() = default;

UxPosString::UxPosString() : FCString(kDefaultBlockSize) {}
UxPosString::~UxPosString() = default;

UxPosPairStrings::UxPosPairStrings() : FCString(kDefaultBlockSize) {}
UxPosPairStrings::~UxPosPairStrings() = default;
