/*
 * Holds the opening 14 bytes of a BMP as one heap block, either built by create or filled from a
 * file by read. A null block means there is no header, and validity and the two getters all follow
 * from that pointer.
 */
#include "surface/FCBitmapFileHeader.h"

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/LittleEndian.h"

FCBitmapFileHeader::FCBitmapFileHeader() = default;

FCBitmapFileHeader::FCBitmapFileHeader(FCFile& file) { read(file); }

FCBitmapFileHeader::~FCBitmapFileHeader() { discard(); }

void FCBitmapFileHeader::discard() {
    FCHeap::free(header_);
    header_ = nullptr;
}

void FCBitmapFileHeader::create(pf::DWORD fileSize, pf::DWORD pixelOffset) {
    auto* block = static_cast<pf::BYTE*>(FCHeap::malloc(kSize, FCHeap::kZeroMemory));
    // The old header is dropped only after the new block exists, so a failed allocation leaves the
    // previous header as it was.
    if (block == nullptr) throw NotEnoughMemoryException("FCBitmapFileHeader - create");
    discard();
    header_ = block;
    header_[0] = 'B';
    header_[1] = 'M';
    storeU32(header_ + 2, fileSize);
    storeU32(header_ + 10, pixelOffset);
}

void FCBitmapFileHeader::read(FCFile& file) {
    if (!file.isOpen()) return;
    // Supplies the block that the file's bytes then overwrite, so the zeros passed here never
    // outlast a successful read.
    create(0, 0);
    file.seek(pf::FILE_BEGIN, 0);
    if (file.read(header_, kSize) != kSize || loadU16(header_) != kType) discard();
}

pf::DWORD FCBitmapFileHeader::getFileSize() const { return header_ ? loadU32(header_ + 2) : 0; }

pf::DWORD FCBitmapFileHeader::getPixelOffset() const { return header_ ? loadU32(header_ + 10) : 0; }

bool isBmp(FCFile& file) {
    if (!file.isOpen()) return false;
    // Reading the header moves the file to its start, so the position must be taken before.
    const pf::DWORD position = file.getPosition();
    FCBitmapFileHeader header(file);
    file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(position));
    return header.isValid();
}
