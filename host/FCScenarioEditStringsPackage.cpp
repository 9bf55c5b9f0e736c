/*
 * Gives the text dialog's package its virtual destructor, defined out of line.
 */
#include "host/FCScenarioEditStringsPackage.h"

FCScenarioEditStringsPackage::~FCScenarioEditStringsPackage() = default;
