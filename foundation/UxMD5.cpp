/*
 * Computes MD5 digests by feeding one OpenSSL context, which lives as long as the object and is
 * restarted by init for each message. final_ guards the order of calls: update and final work
 * while it is false, and getDigest and the copying getHexText once it is true. digestString,
 * digestFile and checkFile run the whole sequence themselves and drop any message in progress,
 * except where they refuse their argument first.
 */
#include "foundation/UxMD5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCString.h"

namespace {

constexpr char kMd5Caption[] = "UxMD5";
constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

UxMD5::UxMD5() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw NotEnoughMemoryException(kMd5Caption);
    init();
}

UxMD5::~UxMD5() { EVP_MD_CTX_free(context_); }

void UxMD5::init() {
    EVP_DigestInit_ex(context_, EVP_md5(), nullptr);
    final_ = false;
}

bool UxMD5::update(const void* bytes, pf::DWORD length) {
    if (final_) return false;
    if (length == 0) return true;
    return EVP_DigestUpdate(context_, bytes, length) == 1;
}

bool UxMD5::final() {
    if (final_) return false;
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_, digest_, &size) != 1 || size != kDigestSize) return false;
    for (int i = 0; i < kDigestSize; ++i) {
        // The high half of the byte comes first: 0xA3 becomes 'a' then '3'.
        hex_[2 * i] = kHexDigits[digest_[i] >> 4];
        hex_[2 * i + 1] = kHexDigits[digest_[i] & 0xF];
    }
    hex_[2 * kDigestSize] = '\0';
    // Set last, so a failed finish never exposes a partial digest through the guarded getters.
    final_ = true;
    return true;
}

bool UxMD5::getDigest(pf::BYTE* out) const {
    if (!final_ || out == nullptr) return false;
    std::memcpy(out, digest_, kDigestSize);
    return true;
}

bool UxMD5::getHexText(FCString& out) const {
    if (!final_) return false;
    out = hex_;
    return true;
}

bool UxMD5::digestString(const FCString& text) {
    if (text.isEmpty()) return false;
    init();
    return update(text.getText(), static_cast<pf::DWORD>(text.getLength())) && final();
}

bool UxMD5::digestFile(const char* path, pf::DWORD blockSize) {
    init();
    blockSize = std::max(blockSize, kFileBlockSize);
    FCHeapPtr large;
    unsigned char small[kFileBlockSize];
    unsigned char* block = small;
    // A larger block is taken from the heap; if that fails, reading goes on through the stack
    // buffer. Block size affects only speed, since the digest does not depend on how the input is
    // split.
    if (blockSize > kFileBlockSize && large.allocate(blockSize)) {
        block = static_cast<unsigned char*>(large.get());
    } else {
        blockSize = kFileBlockSize;
    }
    FCFile file;
    file.openRead(path);
    while (pf::DWORD got = file.read(block, blockSize)) update(block, got);
    file.close();
    return final();
}

bool UxMD5::checkFile(const char* path, const char* expected) {
    // hex_ is compared only after a successful digestFile, as it may still hold the text of an
    // earlier message.
    if (expected == nullptr || !digestFile(path, kFileBlockSize)) return false;
    return std::strcmp(hex_, expected) == 0;
}
