// The built-in beep: a 660 Hz sine that rises in 20 ms to a fifth of full scale and falls away
// exponentially to silence at 400 ms. Made here, sample by sample, so it plays through the same
// path as a user's file.
#pragma once

#include <cstdint>
#include <vector>

namespace chimelo::shell::gtk {

inline constexpr int kBeepRate = 44100;
inline constexpr double kBeepHz = 660;
inline constexpr double kBeepPeak = 0.2;
inline constexpr double kBeepAttackSeconds = 0.02;
inline constexpr double kBeepDecaySeconds = 0.4;
/// A short tail at the floor level, so the tone ends in silence rather than a click.
inline constexpr double kBeepSeconds = 0.42;

/// The beep as signed 16-bit mono samples at `rate` per second.
std::vector<std::int16_t> beep_tone(int rate = kBeepRate);

}  // namespace chimelo::shell::gtk
