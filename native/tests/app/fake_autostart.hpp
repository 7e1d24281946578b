// Launch at login that records each switch and can be told to fail.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/autostart.hpp"

namespace chimelo::testing {

class FakeAutostart : public shell::Autostart {
 public:
  bool fails = false;
  bool enabled = false;
  std::vector<std::string> calls;  // "enable" / "disable"
  std::function<void()> on_call;   // lets a test look at the world at the moment of the call

  shell::Status enable() override { return change("enable", true); }
  shell::Status disable() override { return change("disable", false); }
  shell::Result<bool> is_enabled() override { return shell::Result<bool>::of(enabled); }

 private:
  shell::Status change(const char* name, bool value) {
    calls.push_back(name);
    if (on_call) on_call();
    if (fails) return shell::Status::failure("autostart refused");
    enabled = value;
    return shell::Status::success();
  }
};

}  // namespace chimelo::testing
