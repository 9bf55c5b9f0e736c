/*
 * Passes each coding call on to one codec object that lives as long as the service, and takes its
 * plain buffers from FCHeap.
 */
#include "foundation/FCCompress.h"

#include "foundation/FCHeap.h"
#include "foundation/UxCompressLzssOrg.h"

FCCompress::FCCompress() : codec_(std::make_unique<UxCompressLzssOrg>()) {}

// Defined here because deleting the codec needs its complete type, and the header only declares
// that class.
FCCompress::~FCCompress() = default;

int FCCompress::decode(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode) {
    return codec_->decode(out, outCapacity, in, inLength, mode);
}

int FCCompress::encode(pf::BYTE** out, const pf::BYTE* in, int inLength, int mode) {
    return codec_->encode(out, in, inLength, mode);
}

int FCCompress::encodeToBuffer(pf::BYTE* out, int outCapacity, const pf::BYTE* in, int inLength, int mode) {
    return codec_->encodeToBuffer(out, outCapacity, in, inLength, mode);
}

bool FCCompress::encodeToFile(FCFile& file, const pf::BYTE* in, int inLength, int mode) {
    return codec_->encodeToFile(file, in, inLength, mode);
}

int FCCompress::decodeFromFile(FCFile& file, pf::BYTE* out, int outCapacity, int inLength, int mode) {
    return codec_->decodeFromFile(file, out, outCapacity, inLength, mode);
}

// The block comes from FCHeap, so it has to go back through freeBuffer rather than delete.
pf::BYTE* FCCompress::allocBuffer(std::size_t size) { return static_cast<pf::BYTE*>(FCHeap::malloc(size, 0)); }

void FCCompress::freeBuffer(void* buffer) { FCHeap::free(buffer); }
