#include "app/run.hpp"

#include <pthread.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace chimelo::app {
namespace {

constexpr int kStartupFailure = 101;

struct ContextJob {
  shell::Launcher* launcher;
  shell::Status status = shell::Status::success();
};

void* build_context_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    job->status = job->launcher->build_context();
  } catch (const std::exception& e) {
    job->status = shell::Status::failure(e.what());
  } catch (...) {
    job->status = shell::Status::failure("unknown error");
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it. Nullopt when the
// thread cannot be made.
std::optional<shell::Status> build_context_on_startup_thread(shell::Launcher& launcher) {
  ContextJob job{&launcher};
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return std::nullopt;
  pthread_t thread;
  const bool made = pthread_attr_setstacksize(&attr, kStartupStackBytes) == 0 &&
                    pthread_create(&thread, &attr, build_context_thread, &job) == 0;
  pthread_attr_destroy(&attr);
  if (!made) return std::nullopt;
  pthread_join(thread, nullptr);
  return job.status;
}

}  // namespace

int run(shell::Launcher& launcher, AppOptions options, std::ostream& errors) {
  // Never destroyed, not even by exit(): the detached scheduler thread and queued tasks hold
  // references to it until the process is gone. The list keeps it reachable.
  static auto* const apps = new std::vector<App*>;
  auto* app = new App(launcher.services(), std::move(options));
  apps->push_back(app);
  launcher.configure(*app);

  const std::optional<shell::Status> context = build_context_on_startup_thread(launcher);
  if (!context) {
    errors << "unable to create thread with 8MiB stack\n";
    return kStartupFailure;
  }
  if (!*context) {
    errors << "failed to create the generated application context: " << context->error() << '\n';
    return kStartupFailure;
  }
  if (auto built = launcher.build(); !built) {
    errors << "error while building the application: " << built.error() << '\n';
    return kStartupFailure;
  }
  return launcher.run_loop();
}

void app_main(shell::Launcher& launcher) {
  const int status = run(launcher, AppOptions{}, std::cerr);
  std::cerr.flush();
  std::exit(status);
}

}  // namespace chimelo::app
