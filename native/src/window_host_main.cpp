// ZOLBE-Chimelo's window host: the windows and their web engine, in a process of their own that
// the program starts when a window is needed and that ends when the program lets it go.
#include "shell/gtk/host/window_host_run.hpp"

int main(int argc, char** argv) {
  return chimelo::shell::gtk::run_window_host(argc, argv);
}
