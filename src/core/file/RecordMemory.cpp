#include "core/file/RecordMemory.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace kestrelon {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace {

constexpr std::size_t kWorthIt = std::size_t{16} << 20;
// Below the allocator's largest mmap threshold, so each chunk comes from the heap itself.
constexpr std::size_t kChunk = std::size_t{16} << 20;
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void adviseHugePages(void* p, std::size_t size) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void prepareHeapForRecords(std::size_t bytes) {
    if (bytes < kWorthIt) return;
    // Freed heap stays with the process instead of being trimmed, and chunks this size are
    // carved from the heap rather than mapped apart, so the advised range serves the records.
    static const bool configured = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kChunk) + 4096) == 1 &&
                                   mallopt(M_TRIM_THRESHOLD, 512 << 20) == 1;
    if (!configured) return;
    std::vector<void*> chunks;
    for (std::size_t grown = 0; grown < bytes; grown += kChunk) {
        void* p = std::malloc(kChunk);
        if (!p) break;
        adviseHugePages(p, kChunk);
        chunks.push_back(p);
    }
    for (void* p : chunks) std::free(p);
}

#else

void prepareHeapForRecords(std::size_t) {}

#endif

}  // namespace kestrelon
