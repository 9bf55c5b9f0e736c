#include "system/LocalPosCorrector.h"

#include "foundation/FCString.h"

void LocalPosCorrector::save(FCString& out) const { out.clear(); }

void LocalPosCorrector::load(const FCString& /*text*/) { clear(); }
