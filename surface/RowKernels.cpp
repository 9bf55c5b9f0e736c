/*
 * Lists the usable forms once, narrowest first, and picks the last, so the order of the pushes
 * decides which kernels run.
 */
#include "surface/RowKernels.h"

namespace surface {

const std::vector<const RowKernels*>& availableRowKernels() {
    static const std::vector<const RowKernels*> forms = [] {
        std::vector<const RowKernels*> list{&kSse2RowKernels};
        // The processor's own report, which includes the system's saving of
        // the wide registers.
        __builtin_cpu_init();
        if (__builtin_cpu_supports("sse4.1")) list.push_back(&kSse41RowKernels);
        if (__builtin_cpu_supports("avx2")) list.push_back(&kAvx2RowKernels);
        // AVX2 is tested too because this form borrows the AVX2 kernels.
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
            list.push_back(&kAvx512RowKernels);
        return list;
    }();
    return forms;
}

const RowKernels& rowKernels() {
    // The list is never empty, since SSE2 is unconditional, so back() is valid.
    static const RowKernels& chosen = *availableRowKernels().back();
    return chosen;
}

}  // namespace surface
