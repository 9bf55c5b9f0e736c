// HeapObject: an object whose memory comes from the process heap, so that a
// failed allocation is an answer its maker can report (and tests can bring
// about through the heap's failure hook) instead of ending the process.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "foundation/Diagnostic.h"
#include "platform/kernel/Heap.h"

template <class Object>
class HeapObject final : public Object {
public:
    using Object::Object;

    static void* operator new(std::size_t size) {
        void* block = pf::HeapAlloc(pf::GetProcessHeap(), 0, size);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    static void operator delete(void* block) { pf::HeapFree(pf::GetProcessHeap(), 0, block); }
};

// A new Object on the process heap; when the heap refuses,
// NotEnoughMemoryException under the caption.
template <class Object, class... Args>
Object* makeOnHeap(const char* caption, Args&&... args) {
    try {
        return new HeapObject<Object>(std::forward<Args>(args)...);
    } catch (std::bad_alloc&) {
        throw NotEnoughMemoryException(caption);
    }
}
