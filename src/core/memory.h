// Table memory: blocks of fixed-size slots, cache-line aligned, on large pages where the
// system gives them, written through at allocation.
#pragma once
#include <cstdint>

namespace vorn {

// A fuzzing build caps the sizes so that its command streams cannot ask for gigabytes.
#ifdef VORN_TABLE_MB_MAX
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = VORN_TABLE_MB_MAX;
#else
constexpr int TABLE_MB_MIN = 1, TABLE_MB_MAX = 8192;
#endif

// Smallest power of two >= megabytes * 2^20 / slot_bytes (1 when that is 0 or 1).
uint64_t table_slots_for_size(uint64_t megabytes, uint64_t slot_bytes);

// A zeroed block of table_slots_for_size(megabytes, slot_bytes) slots, its count in
// slot_count; null when it cannot be had (no memory, or a size the address space or a
// 32-bit slot count cannot hold).
void* allocate_slots(int megabytes, uint64_t slot_bytes, uint32_t& slot_count);
// Releases a block of allocate_slots (null is allowed).
void release_slots(void* slots_start);

}  // namespace vorn
