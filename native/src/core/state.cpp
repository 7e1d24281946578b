/*
 * AppState's constructor and helpers; each helper reaches its guarded value only through with(),
 * so the lock covers just that copy or clear.
 */
#include "core/state.hpp"

namespace chimelo::state {

AppState::AppState(chimelo::Settings initial)
    : scheduler_state(SchedulerState{}), settings(std::move(initial)) {}

std::string AppState::language() const {
  return settings.with([](const chimelo::Settings& s) { return s.language; });
}

void AppState::clear_next_due() {
  scheduler_state.with([](SchedulerState& s) { s.next_due.clear(); });
}

}  // namespace chimelo::state
