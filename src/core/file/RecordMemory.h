#pragma once
// A full competition is tens of megabytes of small heap records. Reading one into fresh memory
// is dominated by the kernel faulting in and zeroing 4 KiB pages one by one; asking for
// transparent huge pages on the heap the records are about to fill cuts that several times.

#include <cstddef>

namespace kestrelon {

// Best effort before bytes of records are allocated: grows the heap by that much with
// huge-page advice and keeps it for the allocations that follow. Does nothing for small loads
// or where the system does not support it.
void prepareHeapForRecords(std::size_t bytes);

}  // namespace kestrelon
