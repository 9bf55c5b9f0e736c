// The social client's text encodings: percent-encoding, the UTF-8 form,
// the search terms, base64, HMAC-SHA1 and the nonce.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <string>

#include "foundation/FCHeap.h"
#include "web/UxSocialClient.h"

namespace {

// A character's position is its 6-bit value, and socialBase64Value has to stay the exact inverse
// of this order.
constexpr char kSocialBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kSocialEncodingCaption[] = "UxSocialClient - encode";

bool socialUnreserved(unsigned char c) {
    // Spelled out as ASCII ranges, not isalnum, so the locale cannot let a byte of 0x80 or above
    // pass unencoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The alphabet index of a base64 character; -1 for "=", -2 outside.
int socialBase64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return -1;
    return -2;
}

// Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. count is what
// remains of the input and may exceed 3; bytes past it are not read. The single byte 0x4D gives
// 0x4D0000, indexes 19 and 16, and so "TQ==".
void socialBase64Quartet(const unsigned char* in, int count, char* out) {
    const unsigned value = (static_cast<unsigned>(in[0]) << 16) | (count > 1 ? static_cast<unsigned>(in[1]) << 8 : 0u) |
                           (count > 2 ? static_cast<unsigned>(in[2]) : 0u);
    out[0] = kSocialBase64Alphabet[(value >> 18) & 63];
    out[1] = kSocialBase64Alphabet[(value >> 12) & 63];
    out[2] = count > 1 ? kSocialBase64Alphabet[(value >> 6) & 63] : '=';
    out[3] = count > 2 ? kSocialBase64Alphabet[value & 63] : '=';
}

// Decodes the whole quartets of text into bytes, up to the first quartet
// that ends in padding (what follows it is ignored); false for a character
// outside the alphabet or padding in the first two places of a quartet or
// before a character that is not padding.
bool socialBase64Bytes(const char* text, int length, std::string& bytes) {
    // A tail of one to three characters is never looked at; decodeBase64 into an FCString reports
    // it through the length instead.
    for (int at = 0; at + 4 <= length; at += 4) {
        int values[4];
        for (int i = 0; i < 4; ++i) {
            values[i] = socialBase64Value(text[at + i]);
            if (values[i] == -2) return false;
        }
        // Only -1 can still be negative here, so this tests the padding's place: the first byte
        // needs two real characters, and "=" in third place demands "=" in fourth.
        if (values[0] < 0 || values[1] < 0 || (values[2] == -1 && values[3] != -1)) return false;
        // Each "=" takes one byte off the three. "TQ==" has the values 19 and 16 and two pads: 19
        // << 18 plus 16 << 12 is 0x4D0000, of which only the byte 0x4D is kept.
        const int pads = (values[3] == -1 ? 1 : 0) + (values[2] == -1 ? 1 : 0);
        const unsigned value = (static_cast<unsigned>(values[0]) << 18) | (static_cast<unsigned>(values[1]) << 12) |
                               (values[2] >= 0 ? static_cast<unsigned>(values[2]) << 6 : 0u) |
                               (values[3] >= 0 ? static_cast<unsigned>(values[3]) : 0u);
        bytes.push_back(static_cast<char>((value >> 16) & 0xFF));
        if (pads < 2) bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
        if (pads < 1) bytes.push_back(static_cast<char>(value & 0xFF));
        if (pads > 0) break;
    }
    return true;
}

void socialAppendBytes(FCString& out, const std::string& bytes) {
    if (bytes.empty()) return;
    FCString piece;
    // Passed with its length because decoded data may hold zero bytes, at which an append of plain
    // C text would end.
    piece.assignBytes(FCString::kDefaultBlockSize, bytes.data(), static_cast<int>(bytes.size()),
                      kSocialEncodingCaption);
    out += piece;
}

void socialJoinTerm(FCString& target, const FCString& encoded, const char* separator) {
    // A term that encoded to nothing must not leave a separator dangling at the end of the target.
    if (encoded.isEmpty()) return;
    if (!target.isEmpty()) target.append(separator);
    target += encoded;
}

}  // namespace

void UxSocialClient::urlEncode(const char* text, FCString& out, bool upper, bool spaceAsPlus) {
    if (text == nullptr) return;
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string encoded;
    // Read as unsigned char so that the shift below gives an index of 0 to 15; a negative char
    // would index outside the digits. The byte 0xE9 becomes "%E9", or "%e9" in lower case. The
    // loop ends at the first zero byte, also for the FCString forms.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (socialUnreserved(*p)) {
            encoded.push_back(static_cast<char>(*p));
        } else if (*p == ' ' && spaceAsPlus) {
            // A literal "+" in the text is not unreserved and becomes "%2B", so the two stay
            // distinct.
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[*p >> 4]);
            encoded.push_back(digits[*p & 15]);
        }
    }
    out.append(encoded.c_str());
}

void UxSocialClient::urlEncode(const FCString& text, FCString& out, bool spaceAsPlus) {
    urlEncode(text.getText(), out, true, spaceAsPlus);
}

void UxSocialClient::urlEncodeLower(const FCString& text, FCString& out, bool spaceAsPlus) {
    urlEncode(text.getText(), out, false, spaceAsPlus);
}

void UxSocialClient::urlEncodeUTF8(FCString& out, const char* text) {
    if (text == nullptr) return;
    // The conversion comes first, since the service expects the escapes of UTF-8 bytes: an e with
    // acute accent becomes "%C3%A9" whatever the active code page. The buffer belongs to this
    // method and goes back through FCHeap::free.
    char* utf8 = FCString::mbToUtf8(text);
    if (utf8 == nullptr) return;
    urlEncode(utf8, out, true, false);
    FCHeap::free(utf8);
}

void UxSocialClient::encodeTerms(int count, FCString* terms) {
    for (int i = 0; i < count; ++i) {
        // A fresh string for each term, because urlEncodeUTF8 appends. Running this twice over the
        // same terms would encode them twice, turning "%20" into "%2520".
        FCString encoded;
        urlEncodeUTF8(encoded, terms[i].getText());
        terms[i] = encoded;
    }
}

void UxSocialClient::appendOrTerm(FCString& target, const char* text) {
    FCString encoded;
    urlEncodeUTF8(encoded, text);
    // The separator goes in as plain text, its blanks unencoded: "a" followed by "b c" gives "a OR
    // b%20c".
    socialJoinTerm(target, encoded, " OR ");
}

void UxSocialClient::appendAndTerm(FCString& target, const char* text) {
    FCString encoded;
    urlEncodeUTF8(encoded, text);
    socialJoinTerm(target, encoded, " ");
}

// Takes a term that is percent-encoded already; plain text belongs in appendOrTerm.
void UxSocialClient::joinOrTerm(FCString& target, const FCString& encoded) { socialJoinTerm(target, encoded, " OR "); }

void UxSocialClient::joinAndTerm(FCString& target, const FCString& encoded) { socialJoinTerm(target, encoded, " "); }

void UxSocialClient::encodeBase64(const void* bytes, int count, FCString& out) {
    if (bytes == nullptr || count <= 0) return;
    const auto* in = static_cast<const unsigned char*>(bytes);
    std::string text;
    // The exact size of the result, counting a started group of three as whole: 4 bytes give 6 / 3
    // * 4 = 8 characters.
    text.reserve(static_cast<std::size_t>(count + 2) / 3 * 4);
    for (int at = 0; at < count; at += 3) {
        char quartet[4];
        socialBase64Quartet(in + at, count - at, quartet);
        text.append(quartet, 4);
    }
    out.append(text.c_str());
}

void UxSocialClient::encodeBase64(const FCString& bytes, FCString& out) {
    // Goes by the stored length, so zero bytes inside the string are encoded too, unlike in
    // urlEncode.
    encodeBase64(bytes.getText(), bytes.getLength(), out);
}

int UxSocialClient::encodeBase64(const void* bytes, int count, char* buffer, int capacity) {
    if (bytes == nullptr || buffer == nullptr || count <= 0) return 0;
    const auto* in = static_cast<const unsigned char*>(bytes);
    int written = 0;
    for (int at = 0; at < count; at += 3) {
        // Tested before each quartet, so a result of 0 can leave earlier quartets in the buffer: 4
        // bytes need 8 characters, and with a capacity of 7 the first four are written before this
        // returns.
        if (written + 4 > capacity) return 0;
        socialBase64Quartet(in + at, count - at, buffer + written);
        written += 4;
    }
    return written;
}

bool UxSocialClient::decodeBase64(const FCString& in, FCString& out) {
    const int length = in.getLength();
    std::string bytes;
    if (!socialBase64Bytes(in.getText(), length, bytes)) return false;
    socialAppendBytes(out, bytes);
    // False does not mean that out is unchanged: six characters append the bytes of their first
    // quartet and still give false. An empty text gives true and appends nothing.
    return length % 4 == 0;
}

int UxSocialClient::decodeBase64(const char* in, int length, void* buffer, int capacity) {
    if (in == nullptr || buffer == nullptr || length <= 0) return 0;
    // Decoded into a string first, so the size is known before anything is copied and a bad
    // character leaves the buffer untouched. Unlike the FCString form, this one does not report a
    // leftover tail.
    std::string bytes;
    if (!socialBase64Bytes(in, length, bytes) || bytes.size() > static_cast<std::size_t>(capacity)) return 0;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

int UxSocialClient::decodeBase64(const FCString& in, void* buffer, int capacity) {
    return decodeBase64(in.getText(), in.getLength(), buffer, capacity);
}

void UxSocialClient::hmacSha1(const void* message, std::size_t length, const void* key, std::size_t keyLength,
                              unsigned char* digest) {
    unsigned int size = 0;
    // Sized for the largest digest OpenSSL can write; only the first kDigestSize bytes are copied
    // out, so the caller's digest needs room for 20.
    unsigned char result[EVP_MAX_MD_SIZE];
    // An empty key is a valid HMAC key; OpenSSL wants a pointer all the same.
    static const unsigned char kNoKey = 0;
    if (HMAC(EVP_sha1(), keyLength > 0 ? key : &kNoKey, static_cast<int>(keyLength),
             static_cast<const unsigned char*>(message), length, result, &size) == nullptr ||
        size != kDigestSize) {
        std::memset(result, 0, sizeof result);
    }
    std::memcpy(digest, result, kDigestSize);
}

bool UxSocialClient::makeNonce(FCString& out) {
    // 16 random bytes: a nonce the service never sees twice.
    unsigned char random[16];
    // Emptied before the random bytes are drawn, so that a failure cannot leave an earlier nonce
    // behind to be used again.
    out.clear();
    if (RAND_bytes(random, sizeof random) != 1) return false;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = kApplicationText;
    for (unsigned char byte : random) {
        // Two digits for each byte, high half first and leading zero kept (0x0A gives "0a"), so
        // the length is fixed: 8 characters of application text and 32 digits, 40 in all.
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 15]);
    }
    out = text.c_str();
    return true;
}
