#include "system/PelorinSI.h"

PelorinSI::~PelorinSI() { widget.reset(); }
