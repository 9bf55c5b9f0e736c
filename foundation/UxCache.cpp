#include "foundation/UxCache.h"

#include <algorithm>
#include <cstdint>

#include "foundation/FCHeap.h"
#include "foundation/FCString.h"

UxCache::~UxCache() { release(); }

bool UxCache::allocate(int size) {
    release();
    if (size < 0 || size > INT32_MAX - 2) return false;
    auto* buffer = static_cast<char*>(FCHeap::malloc(static_cast<std::size_t>(size) + 2, 0));
    if (!buffer) return false;
    buffer_ = read_ = buffer;
    size_ = size;
    count_ = 0;
    return true;
}

void UxCache::release() {
    FCHeap::free(buffer_);
    buffer_ = read_ = nullptr;
    size_ = 0;
    count_ = 0;
}

int UxCache::getSpace() const {
    if (!buffer_) return 0;
    return size_ - static_cast<int>(read_ - buffer_) - count_;
}

void UxCache::advance(int n) {
    if (n > 0) count_ += std::min(n, getSpace());
}

// The bytes are appended as a text, so they end at a zero byte among them;
// the buffer's two spare bytes leave room for the terminator.
int UxCache::take(FCString& destination, int n) {
    if (count_ < 1) return 0;
    if (n < 0 || n >= count_) {
        int taken = count_;
        read_[count_] = '\0';
        destination.append(read_);
        read_ = buffer_;
        count_ = 0;
        return taken;
    }
    char saved = read_[n];
    read_[n] = '\0';
    try {
        destination.append(read_);
    } catch (...) {
        read_[n] = saved;
        throw;
    }
    read_[n] = saved;
    read_ += n;
    count_ -= n;
    return n;
}
