// UxDeltaAnimation: the writer and player of delta animations. It reads a
// list file that names the frames of an animation and how to code them;
// building writes the frames as a delta-animation file, playing reads one
// through the decoder it is.
#pragma once

#include <string>

#include "animation/DeltaFrameList.h"
#include "animation/UxDeltaDecoder.h"

class UxDeltaAnimation : public UxDeltaDecoder {
public:
    using Names = DeltaFrameList::Names;

    // Reads the list file (FCFile's errors when it cannot be opened); a
    // "data" line counts only when its number equals selector.
    void parseList(const char* path, int selector) { frames_.parse(path, selector); }
    // The comparison, source and mask names of frame number n.
    Names frameNames(int n) const { return frames_.frameNames(n); }
    std::string maskFileName(const std::string& name) const { return frames_.maskFileName(name); }
    // The next frame's names: 0 use them, 1 no more frames, -1 skip.
    int nextFrameNames(Names& names) { return frames_.next(names); }

    const DeltaFrameList& frameList() const { return frames_; }

private:
    DeltaFrameList frames_;
};
