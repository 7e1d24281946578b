/*
 * Fills buffers from getrandom(2) through one function-local instance, created on first use.
 */
#include "theme/random_source.hpp"

#include <sys/random.h>

#include <cerrno>

namespace chimelo::theme {
namespace {

class SystemRandomSource final : public RandomSource {
 public:
  void fill(std::span<std::uint8_t> out) noexcept override {
    std::size_t done = 0;
    // getrandom may return fewer bytes than asked, so it loops; an interrupted call is retried,
    // and any other error stops, leaving the rest of `out` untouched.
    while (done < out.size()) {
      const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        return;
      }
      done += static_cast<std::size_t>(got);
    }
  }
};

}  // namespace

RandomSource& system_random_source() {
  static SystemRandomSource source;
  return source;
}

}  // namespace chimelo::theme
