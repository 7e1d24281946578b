// ZOLBE-Chimelo: a tray health-reminder application.
#include <cstdio>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "shell/gtk/gtk_launcher.hpp"

int main(int argc, char** argv) {
  // Answered before GTK, the bus or the single-instance check is touched.
  if (auto reply = chimelo::app::informational_reply({argv + (argc > 0 ? 1 : 0), argv + argc})) {
    const bool written = std::fputs(reply->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  // Never destroyed: app_main ends the process while other threads may still use the shell.
  auto* launcher = new chimelo::shell::gtk::GtkLauncher(argc, argv);
  chimelo::app::app_main(*launcher);
}
