/*
 * Masks memory in place by exclusive-or with a key and a table derived from it, so a second call
 * with the same key and count restores the bytes.
 */
#include "foundation/UxMemoryCrypto.h"

#include <algorithm>

#include "foundation/LittleEndian.h"
#include "foundation/UxStaticRandom.h"

// The table key starts one off the requested key so that the first table
// is really made.
UxMemoryCrypto::UxMemoryCrypto() : UxMemoryCrypto(0) {}

// The sum is unsigned because adding 1 to the largest int would overflow; it wraps to a different
// key there too.
UxMemoryCrypto::UxMemoryCrypto(int key) : tableKey_(static_cast<int>(static_cast<std::uint32_t>(key) + 1u)), table_{} {
    setKey(key);
}

void UxMemoryCrypto::setKey(int key) {
    if (tableKey_ == key) return;
    UxStaticRandom random(0);
    random.seed(static_cast<std::uint32_t>(key));
    for (std::uint32_t& word : table_) word = random.next();
    tableKey_ = key;
}

void UxMemoryCrypto::apply(int flag, void* buffer, pf::DWORD count, int key) {
    if (flag != 0 || buffer == nullptr) return;
    setKey(key);
    if (key == 0) return;
    const std::uint32_t keyWord = static_cast<std::uint32_t>(key);
    auto* bytes = static_cast<unsigned char*>(buffer);
    // Ten bytes give 2 words, the cap gives 16368; from word 256 on the table repeats.
    const pf::DWORD words = std::min(count, kMaxBytes) / 4;
    for (pf::DWORD i = 0; i < words; ++i) {
        unsigned char* p = bytes + 4 * i;
        storeU32(p, loadU32(p) ^ keyWord ^ table_[i % kTableSize]);
    }
}
