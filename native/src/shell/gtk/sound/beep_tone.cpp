/*
 * Synthesises the beep sample by sample as a sine wave scaled by a piecewise exponential envelope,
 * then rounds each value to a signed 16-bit integer.
 */
#include "shell/gtk/sound/beep_tone.hpp"

#include <cmath>
#include <numbers>

namespace chimelo::shell::gtk {

namespace {

// Where the exponential ramps start and end: -80 dB, inaudible.
constexpr double kFloor = 0.0001;

// Attack rises geometrically from the floor to the peak: 0.0001 at t=0, 0.2 at 20 ms. Decay falls
// back to the floor by 0.4 s, and the tail holds the floor.
double envelope(double t) {
  if (t < kBeepAttackSeconds) return kFloor * std::pow(kBeepPeak / kFloor, t / kBeepAttackSeconds);
  if (t < kBeepDecaySeconds) {
    const double fall = (t - kBeepAttackSeconds) / (kBeepDecaySeconds - kBeepAttackSeconds);
    return kBeepPeak * std::pow(kFloor / kBeepPeak, fall);
  }
  return kFloor;
}

}  // namespace

std::vector<std::int16_t> beep_tone(int rate) {
  // At 44100 Hz, 0.42 s gives 18522 samples.
  const auto count = static_cast<std::size_t>(std::lround(kBeepSeconds * rate));
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double value = envelope(t) * std::sin(2 * std::numbers::pi * kBeepHz * t);
    // The envelope never exceeds 0.2, so samples stay within about ±6553.
    samples[i] = static_cast<std::int16_t>(std::lround(value * 32767));
  }
  return samples;
}

}  // namespace chimelo::shell::gtk
