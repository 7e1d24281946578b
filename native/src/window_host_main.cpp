// ZOLBE-Chimelo's window host: the windows and their web engine, in a process of their own that
// the program starts when a window is needed and that ends when the program lets it go.
#include "shell/gtk/host/window_host_run.hpp"
#include "shell/gtk/sound/gst_sound_player.hpp"

int main(int argc, char** argv) {
  chimelo::shell::gtk::GstSoundPlayer sound;
  return chimelo::shell::gtk::run_window_host(argc, argv, sound);
}
