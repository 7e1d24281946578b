// How our windows reach the screen. The web engine draws each page on the CPU and hands the
// frames over in shared memory: our pages are small and flat, and a CPU path works the same on
// every X server, with or without a GPU. That path still needs GL in the process that shows the
// windows (WebKit's DMA-BUF renderer, which composes translucent pages correctly; its
// non-composited fallback blends each partial repaint over the kept frame and leaves ghosts).
// The tray process shows no web view and keeps GL out (see gl_kept_out.hpp).
#pragma once

#include <array>
#include <utility>

namespace chimelo::shell::gtk {

/// The environment the process that shows the web views needs, as name and value: frames
/// drawn by Skia on the CPU and passed in shared memory instead of GPU buffers.
constexpr std::array<std::pair<const char*, const char*>, 2> kEngineProcessEnvironment{{
    {"WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1"},
    {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
}};

/// Sets kEngineProcessEnvironment for a process that shows web views (its web processes
/// inherit it). Call before GTK opens the display and before any other thread exists. Values
/// the user has set are kept.
void use_engine_process_rendering();

}  // namespace chimelo::shell::gtk
