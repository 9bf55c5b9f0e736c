/*
 * Hands out equal slots of one heap block and keeps a bit per slot for those claimed through get
 * with −1. That call sets the lowest clear bit and free clears it again. Access by a slot number
 * neither looks at the bits nor changes them, so it reserves nothing.
 */
#include "viewport/UxFixedBuffer.h"

#include <cstdint>
#include <limits>

#include "platform/kernel/Heap.h"

UxFixedBuffer::UxFixedBuffer(int count, int slotSize) {
    if (count > 0) create(count, slotSize);
}

UxFixedBuffer::~UxFixedBuffer() { release(); }

int UxFixedBuffer::create(int count, int slotSize) {
    if (count <= 0) return kNoCount;
    // The old block goes before the new size is checked, so pointers into it are dead even when
    // create then fails.
    release();
    if (slotSize > 0) {
        // Rounded up to a multiple of 4 without passing the int range.
        if (slotSize > std::numeric_limits<int>::max() - 3) return kNoMemory;
        // Adding 3 and clearing the two low bits rounds up: 10 becomes 13, then 12; 12 stays 12.
        slotSize_ = (slotSize + 3) & ~3;
    }
    // Reached with a stored size of 0 after a reset or on a new object; create then needs a slot
    // size of its own.
    if (slotSize_ <= 0) return kNoSlotSize;
    // The block must be addressable by int offsets: indexOf and pointerAt
    // work in int slot numbers and the product must not wrap.
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(slotSize_);
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return kNoMemory;
    void* block = pf::HeapAlloc(pf::GetProcessHeap(), 0, static_cast<std::size_t>(bytes));
    if (block == nullptr) {
        release();
        return kNoMemory;
    }
    data_ = static_cast<pf::BYTE*>(block);
    count_ = count;
    used_.create(static_cast<pf::DWORD>(count));
    return kDone;
}

void UxFixedBuffer::release() {
    if (data_ != nullptr) pf::HeapFree(pf::GetProcessHeap(), 0, data_);
    data_ = nullptr;
    count_ = 0;
    used_.create(1);
}

void UxFixedBuffer::reset(bool forget) {
    if (forget) {
        // The block is now the business of whoever still holds its address; the destructor will
        // not free it.
        data_ = nullptr;
        count_ = 0;
        used_.create(1);
    } else {
        release();
    }
    slotSize_ = 0;
}

pf::BYTE* UxFixedBuffer::get(int index, int* slot) {
    if (data_ == nullptr) return nullptr;
    if (index == -1) {
        // The search starts at slot 0, so the lowest freed slot is the next one given out.
        const pf::LONG first = used_.findNextClear(0);
        if (first < 0 || first >= count_) return nullptr;
        used_.set(static_cast<pf::DWORD>(first));
        if (slot != nullptr) *slot = static_cast<int>(first);
        return pointerAt(static_cast<int>(first));
    }
    if (index < 0 || index >= count_) return nullptr;
    if (slot != nullptr && *slot != index) *slot = index;
    return pointerAt(index);
}

void UxFixedBuffer::free(const void* address) {
    if (!contains(address)) return;
    // The address may lie anywhere inside the slot, since indexOf rounds down to the slot number.
    used_.reset(static_cast<pf::DWORD>(indexOf(address)));
}

bool UxFixedBuffer::contains(const void* address) const {
    if (data_ == nullptr || address == nullptr) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    // Comparing the distance from the start avoids forming an end address that could wrap.
    return at >= start && at - start < blockSize();
}

int UxFixedBuffer::indexOf(const void* address) const {
    // 0 is also the number of the first slot, so a caller that must tell the two apart asks
    // contains first, as free does.
    if (!contains(address)) return 0;
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(data_);
    // With slots of 12 bytes, offset 30 lies in slot 2. The divisor is above 0 here, because
    // contains fails for a block size of 0.
    return static_cast<int>(offset / static_cast<std::uintptr_t>(slotSize_));
}

pf::BYTE* UxFixedBuffer::pointerAt(int index) const {
    if (data_ == nullptr || index < 0 || index >= count_) return nullptr;
    return data_ + static_cast<std::size_t>(index) * static_cast<std::size_t>(slotSize_);
}
