// A large message leaves the allocator holding the pages it took (glibc keeps freed heap
// memory for reuse); after one has been dealt with, the free pages go back to the system.
#pragma once

#include <cstddef>

namespace chimelo::shell::gtk {

/// From this size on, a message is worth giving its memory back for.
inline constexpr std::size_t kLargeMessageBytes = 1u << 20;

/// Gives the allocator's free pages back to the system a moment from now, once the work that
/// still holds the message's copies is likely done; calls close together trim once. Main
/// thread only.
void give_back_memory_soon();

}  // namespace chimelo::shell::gtk
