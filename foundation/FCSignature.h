// FCSignature: the class-name tag that a serialised object writes into a
// file in front of its payload and checks when it reads it back. The tag
// is the FCString record of the name ("FCVSurface" is the 23 bytes
// FF FF FF 7F, 00 00 00 00, 0B 00 00 00, the ten letters and 00); it
// carries no payload length and no version.
//
// Writers construct a tag with their class name and, when the file is
// open, write it and then the payload. Readers read the payload only when
// check is true; otherwise they read nothing and keep their contents.
#pragma once

#include "foundation/FCString.h"

class FCFile;

class FCSignature {
public:
    // Block size of the name.
    static constexpr int kNameBlockSize = 256;

    explicit FCSignature(const char* tag);
    virtual ~FCSignature();

    FCSignature(const FCSignature&) = default;
    FCSignature& operator=(const FCSignature&) = default;

    // The same object: a list of tagged objects finds each one as itself,
    // whatever names the others carry.
    bool operator==(const FCSignature& other) const { return this == &other; }

    // Shares the other's text.
    virtual void setName(const FCString& name);
    // Re-creates the name from the text (block 256).
    virtual void setName(const char* name);
    // The object type code: 0 for a plain tag; the scenario objects that
    // derive from this class answer their own codes.
    virtual int type() const;
    // Both names share one text, or are equal byte for byte.
    virtual bool isSame(const FCSignature& other) const;
    virtual bool isSame(const char* text) const;
    // Reads a tag at the file's position and compares it with the name
    // (case-sensitive). On a match the file stays behind the tag, at the
    // payload; otherwise it goes back where it was. False for a file that
    // is not open, without reading.
    virtual bool check(FCFile& file) const;
    virtual const FCString& name() const;
    // The name as one FCString record; nothing when the file is not open.
    virtual void write(FCFile& file) const;
    // One FCString record into the name; what the string's reader answers.
    virtual bool read(FCFile& file);

private:
    FCString name_;
};
