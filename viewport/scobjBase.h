// scobjBase: the base of the scenario-side wrappers of engine objects (a
// layer viewport, a print area, a window): the name they were made with and
// whether the object they wrap outlives them (keep flag 1 when the wrapper
// made it and releases it, 0 when it only refers to it; the derived class
// decides).
#pragma once

#include "foundation/FCString.h"

class scobjBase {
public:
    scobjBase(const char* name, int keep);
    scobjBase(const FCString& name, int keep);
    virtual ~scobjBase();

    scobjBase(const scobjBase&) = delete;
    scobjBase& operator=(const scobjBase&) = delete;

    const FCString& getName() const { return name_; }
    int getKeep() const { return keep_; }
    void setKeep(int keep) { keep_ = keep; }

protected:
    FCString name_;
    int keep_;
};
