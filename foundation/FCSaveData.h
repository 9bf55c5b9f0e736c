// FCSaveData: the base of the register arrays that save themselves into an
// object stream (the string registers here, the integer registers of the
// scenario host). It holds no data.
#pragma once

class FCFile;

class FCSaveData {
public:
    FCSaveData() = default;
    FCSaveData(const FCSaveData&) = default;
    FCSaveData& operator=(const FCSaveData&) = default;
    virtual ~FCSaveData() = default;

    // The stream form at the file's position; nothing when the file is not
    // open.
    virtual void write(FCFile& file) const = 0;
    // Reads the stream form; a stream that is not this object's form leaves
    // the object and the file's position unchanged.
    virtual void read(FCFile& file) = 0;
};
