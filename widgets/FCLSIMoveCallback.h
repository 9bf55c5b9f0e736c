// FCLSIMoveCallback: the function a slider calls after every knob move
// made with the pointer, with the parameters its installer gave.
//
// FCLSIMoveCallbackParams: those parameters. The owner object comes first
// (the system object, for the system's own callback), then eight words
// whose meaning is the installer's, then a text. The system's callback
// reads the kind of value (1 to 10), a script layer id, the scale mode (0
// raw, 1 percent, 2 inverted percent) and a value of the kind (an extra
// flag, a voice id, a layer id) from the first four words.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

struct FCLSIMoveCallbackParams {
    static constexpr int kWords = 8;

    // The object the callback works on; a pointer in its own field, as it
    // does not fit a 32-bit word.
    void* owner = nullptr;
    std::int32_t words[kWords] = {};
    FCString text;

    // The system callback's words.
    std::int32_t kind() const { return words[0]; }
    std::int32_t layerId() const { return words[1]; }
    std::int32_t scaleMode() const { return words[2]; }
    std::int32_t value() const { return words[3]; }
};

class FCLSIMoveCallback {
public:
    // low, range, new position, old position, parameters.
    using Callback = int (*)(int, int, int, int, const FCLSIMoveCallbackParams&);

    FCLSIMoveCallback() = default;
    virtual ~FCLSIMoveCallback();
    FCLSIMoveCallback(const FCLSIMoveCallback&) = delete;
    FCLSIMoveCallback& operator=(const FCLSIMoveCallback&) = delete;

    // The callback and a copy of the parameters.
    void set(Callback callback, const FCLSIMoveCallbackParams& params);
    // The callback's answer; −1 without a callback.
    int call(int low, int range, int position, int previous) const;
    const FCLSIMoveCallbackParams& getMoveParams() const { return params_; }

private:
    Callback callback_ = nullptr;
    FCLSIMoveCallbackParams params_;
};
