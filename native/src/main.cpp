// ZOLBE-Chimelo: a tray health-reminder application.
#include "app/run.hpp"
#include "shell/gtk/gtk_launcher.hpp"

int main(int argc, char** argv) {
  // Never destroyed: app_main ends the process while other threads may still use the shell.
  auto* launcher = new chimelo::shell::gtk::GtkLauncher(argc, argv);
  chimelo::app::app_main(*launcher);
}
