/*
 * Stores the wrapper's name, a null one as empty text, and its keep flag.
 */
#include "viewport/scobjBase.h"

scobjBase::scobjBase(const char* name, int keep) : name_(name != nullptr ? name : ""), keep_(keep) {}

scobjBase::scobjBase(const FCString& name, int keep) : name_(name), keep_(keep) {}

scobjBase::~scobjBase() = default;
