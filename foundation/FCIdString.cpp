/*
 * Builds the empty text; the id starts from its in-class initializer.
 */
#include "foundation/FCIdString.h"

FCIdString::FCIdString() : FCString(kDefaultBlockSize) {}

FCIdString::~FCIdString() = default;
