/*
 * Gives the name dialog's package its virtual destructor, defined out of line.
 */
#include "host/FCScenarioRegisterNamePackage.h"

FCScenarioRegisterNamePackage::~FCScenarioRegisterNamePackage() = default;
