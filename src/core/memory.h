// Table memory: blocks of fixed-size slots, cache-line aligned, on large pages where the
// system gives them, written through at allocation.
#pragma once
#include <cstdint>
#include <type_traits>

namespace vorn {

// A fuzzing build caps the sizes so that its command streams cannot ask for gigabytes.
#ifdef VORN_TABLE_MB_MAX
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = VORN_TABLE_MB_MAX;
#elif defined(__EMSCRIPTEN__)
// The WebAssembly module's memory ends at 2 GB, and a table takes a power of two in size:
// the next one above 1024 MB never fits.
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = 1024;
#else
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = 8192;
#endif

// The transposition table's size at start-up, in MB. A browser tab has far less memory to
// spare than an engine on a machine of its own, so the WebAssembly build starts smaller.
#ifdef __EMSCRIPTEN__
constexpr int TABLE_MB_START = 32;
#else
constexpr int TABLE_MB_START = 128 < TABLE_MB_MAX ? 128 : TABLE_MB_MAX;
#endif

// Starts loading the cache line of a table slot that will be read soon (p must lie inside
// the table). WebAssembly has no prefetch instruction: there a load whose value is dropped
// starts the fetch instead, and lets the loads of several slots overlap.
[[gnu::always_inline]] inline void prefetch_slot(const void* p) {
#ifdef __EMSCRIPTEN__
  (void)*static_cast<const volatile char*>(p);
#else
  __builtin_prefetch(p);
#endif
}

// Smallest power of two >= megabytes * 2^20 / slot_bytes (1 when that is 0 or 1).
uint64_t table_slots_for_size(uint64_t megabytes, uint64_t slot_bytes);

// A zeroed block of table_slots_for_size(megabytes, counted_bytes) slots of slot_bytes
// each, its count in slot_count; null when it cannot be had (no memory, or a size the
// address space or a 32-bit slot count cannot hold). A table whose size counts its slots
// at more bytes than they take (counted_bytes > slot_bytes) takes less memory than it names.
void* allocate_slots(int megabytes, uint64_t counted_bytes, uint64_t slot_bytes, uint32_t& slot_count);
// Releases a block of allocate_slots (null is allowed).
void release_slots(void* slots_start);

// Gives a table record (size_mb, slot_count, index_mask, storage) a new zeroed block of
// megabytes, its slots counted at counted_bytes each (by default their own size); on
// failure the old block, size and storage stay and 0 is returned.
template <class Table>
int reallocate_table(Table& table, int megabytes,
                     uint64_t counted_bytes = sizeof(std::remove_pointer_t<decltype(Table::storage)>)) {
  using Slot = std::remove_pointer_t<decltype(table.storage)>;
  uint32_t slots = 0;
  void* block = allocate_slots(megabytes, counted_bytes, sizeof(Slot), slots);
  if (!block) return 0;
  release_slots(table.storage);
  table.size_mb = megabytes;
  table.slot_count = slots;
  table.index_mask = slots - 1;
  table.storage = static_cast<Slot*>(block);
  return 1;
}

}  // namespace vorn
