/*
 * Reads the two system colours anew for each default cell built.
 */
#include "widgets/UxLVCDATA.h"

UxLVCDATA::UxLVCDATA()
    : textColour(pf::GetSysColor(pf::COLOR_WINDOWTEXT)), backColour(pf::GetSysColor(pf::COLOR_WINDOW)) {}
