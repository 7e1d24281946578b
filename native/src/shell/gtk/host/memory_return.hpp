// A large message leaves the allocator holding the pages it took (glibc keeps freed heap
// memory for reuse); after one has been dealt with, the free pages go back to the system.
#pragma once

#include <cstddef>

namespace chimelo::shell::gtk {

/// From this size on, a message is worth giving its memory back for.
inline constexpr std::size_t kLargeMessageBytes = 1u << 20;

/// Makes every block of a large message's size a mapping of its own, returned to the system
/// when freed. Without this glibc raises its thresholds after the first large block is freed,
/// and later ones stay in a thread's heap, which trimming does not shrink. Call once, at start.
void return_large_blocks_when_freed();

/// Gives the allocator's free pages back to the system a moment from now, once the work that
/// still holds the message's copies is likely done; calls close together trim once. Main
/// thread only.
void give_back_memory_soon();

}  // namespace chimelo::shell::gtk
