/*
 * Keeps a class name and compares it with the tag record in a file, so that an object can
 * recognise its own data before reading it. A writer calls write and then stores its payload; a
 * reader calls check first.
 */
#include "foundation/FCSignature.h"

#include "foundation/FCFile.h"

FCSignature::FCSignature(const char* tag) : name_(kNameBlockSize, tag) {}

FCSignature::~FCSignature() = default;

void FCSignature::setName(const FCString& name) { name_ = name; }

void FCSignature::setName(const char* name) { name_.create(kNameBlockSize, name); }

int FCSignature::type() const { return 0; }

bool FCSignature::isSame(const FCSignature& other) const { return name_ == other.name_; }

bool FCSignature::isSame(const char* text) const { return name_ == text; }

bool FCSignature::check(FCFile& file) const {
    if (!file.isOpen()) return false;
    const pf::DWORD start = file.getPosition();
    FCString tag(kNameBlockSize);
    if (tag.load(file) && tag == name_) return true;
    // A failed load or a different name may have moved the file, so the saved position is
    // restored.
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start));
    return false;
}

const FCString& FCSignature::name() const { return name_; }

void FCSignature::write(FCFile& file) const { name_.save(file); }

bool FCSignature::read(FCFile& file) { return name_.load(file); }
