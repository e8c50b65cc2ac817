// Table memory blocks: sizing, alignment, the large-page hint, release.
#include "core/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vorn {

uint64_t table_slots_for_size(uint64_t megabytes, uint64_t slot_bytes) {
  if (slot_bytes == 0) return 1;
  // A count of megabytes this large cannot be multiplied out; it is far beyond any table.
  if (megabytes > (UINT64_MAX >> 20)) return uint64_t(1) << 63;
  const uint64_t quotient = (megabytes << 20) / slot_bytes;
  uint64_t slots = 1;
  while (slots < quotient && slots < (uint64_t(1) << 63)) slots <<= 1;
  return slots;
}

namespace {

constexpr uint64_t LARGE_PAGE = uint64_t(1) << 21;
constexpr uint64_t CACHE_LINE = 64;

// Every probe lands on a random cache line of the table, so without large pages nearly
// every probe also misses the address-translation cache. A refused hint changes nothing.
// Windows has no such hint for ordinary memory (its large pages need a privilege and an
// allocation of their own), so there the tables use normal pages.
void advise_large_pages(void* block, uint64_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + uintptr_t(LARGE_PAGE - 1)) & ~uintptr_t(LARGE_PAGE - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + uintptr_t(bytes)) & ~uintptr_t(LARGE_PAGE - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), size_t(end - start), MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace

// Slot counts live in 32-bit fields, and the byte count must fit the address space: on a
// 32-bit build 4096 MB is 2^32 bytes, which a size_t would wrap to 0.
//
// The slots start on a cache line, so that a 64-byte bucket is one line and one memory
// fetch (calloc alone puts it across two), and a table of large pages starts on a large
// page. The block calloc returned is kept in the word just before the slots, for
// release_slots.
void* allocate_slots(int megabytes, uint64_t counted_bytes, uint64_t slot_bytes, uint32_t& slot_count) {
  if (megabytes < 0) return nullptr;
  const uint64_t slots = table_slots_for_size(uint64_t(megabytes), counted_bytes);
  if (slots > (uint64_t(1) << 31)) return nullptr;
  const uint64_t bytes = slots * slot_bytes;
  const uint64_t align = bytes >= LARGE_PAGE ? LARGE_PAGE : CACHE_LINE;
  const uint64_t total = bytes + align;
  if (total > uint64_t(PTRDIFF_MAX) || total > uint64_t(SIZE_MAX)) return nullptr;
  void* block = std::calloc(size_t(total), 1);
  if (!block) return nullptr;
  // calloc's block is aligned for a pointer, so the gap is at least one pointer wide.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + uintptr_t(align)) & ~uintptr_t(align - 1);
  void* slots_start = reinterpret_cast<void*>(start);
  std::memcpy(static_cast<char*>(slots_start) - sizeof block, &block, sizeof block);
  advise_large_pages(slots_start, bytes);
  // calloc's zero pages would otherwise be faulted in one by one during the first search,
  // slowing it and the answer to a "stop" that arrives meanwhile.
  std::memset(slots_start, 0, size_t(bytes));
  slot_count = uint32_t(slots);
  return slots_start;
}

void release_slots(void* slots_start) {
  if (!slots_start) return;
  void* block;
  std::memcpy(&block, static_cast<char*>(slots_start) - sizeof block, sizeof block);
  std::free(block);
}

}  // namespace vorn
