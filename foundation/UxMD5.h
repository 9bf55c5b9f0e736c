// MD5 message digests (RFC 1321) of memory, of a string's bytes or of a
// file read in blocks, given as 16 bytes or as 32 lowercase hexadecimal
// characters. One object digests one message at a time: init starts it,
// update adds to it, final closes it; a final digest refuses further input
// until the next init. The digest itself is computed by OpenSSL's libcrypto.
#pragma once

#include "platform/kernel/Types.h"

class FCString;
struct evp_md_ctx_st;

class UxMD5 {
public:
    static constexpr int kDigestSize = 16;
    // The smallest block through which files are read.
    static constexpr pf::DWORD kFileBlockSize = 16384;

    // Constructs and calls init.
    UxMD5();
    virtual ~UxMD5();

    UxMD5(const UxMD5&) = delete;
    UxMD5& operator=(const UxMD5&) = delete;

    // Starts a message: the initial state, nothing digested, not final.
    void init();
    // Adds bytes to the message; false, nothing done, once final.
    bool update(const void* bytes, pf::DWORD length);
    // Closes the message and makes the digest and its text; false when
    // final already.
    bool final();
    bool isFinal() const { return final_; }

    // Copy the digest or its text when final; false, output unchanged,
    // otherwise.
    bool getDigest(pf::BYTE* out) const;
    bool getHexText(FCString& out) const;
    const char* getHexText() const { return hex_; }

    // init, then the digest of the string's bytes (terminator excluded).
    // An empty string gives false and changes nothing.
    bool digestString(const FCString& text);
    // init, then the digest of the whole file, read through blocks of at
    // least 16384 bytes. The file is opened as FCFile opens it for reading,
    // so a missing file fails as that open fails.
    bool digestFile(const char* path, pf::DWORD blockSize);
    // digestFile with 16384-byte blocks, then whether the text equals the
    // expected one exactly (case-sensitive).
    bool checkFile(const char* path, const char* expected);

private:
    evp_md_ctx_st* context_;
    pf::BYTE digest_[kDigestSize] = {};
    bool final_ = false;
    char hex_[2 * kDigestSize + 1] = {};
};
