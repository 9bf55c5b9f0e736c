/*
 * Holds one function pointer with its parameters; set replaces both together, and a null callback
 * makes call answer −1.
 */
#include "widgets/FCLSIMoveCallback.h"

FCLSIMoveCallback::~FCLSIMoveCallback() = default;

void FCLSIMoveCallback::set(Callback callback, const FCLSIMoveCallbackParams& params) {
    callback_ = callback;
    params_ = params;
}

int FCLSIMoveCallback::call(int low, int range, int position, int previous) const {
    return callback_ != nullptr ? callback_(low, range, position, previous, params_) : -1;
}
