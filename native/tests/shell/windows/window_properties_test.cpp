// What the window manager and the user see of each window: hints, size, place, visibility.

#include <algorithm>
#include <string>

#include "shell/windows/window_harness.hpp"

namespace chimelo::shell::gtk::testing {
namespace {

using json = nlohmann::json;

// Helpers that ask the X tools about a window by its label; each call looks up the X id afresh, so
// a helper used inside pump_until picks up the window once it is realised and answers empty until
// then.
class WindowProperties : public WindowTest {
 protected:
  // xprop's view of one property of the window.
  // An id of 0 would make the tools wait for a click.
  std::string xprop(const std::string& label, const std::string& property) {
    if (xid(label) == 0) return {};
    return run("xprop -id " + std::to_string(xid(label)) + " " + property);
  }
  // "Absolute upper-left X", "Width", "Map State", ... from xwininfo.
  std::string xwininfo(const std::string& label, const std::string& field) {
    if (xid(label) == 0) return {};
    const std::string out = run("xwininfo -id " + std::to_string(xid(label)));
    // Takes the first "<field>:" in the output, skips the spaces after the colon and stops at the
    // next space or line end, so "  Width: 680" gives "680" and "Map State: IsViewable" gives
    // "IsViewable"; an absent field, or nothing after it, gives an empty string.
    const auto at = out.find(field + ":");
    if (at == std::string::npos) return {};
    const auto start = out.find_first_not_of(' ', at + field.size() + 1);
    const auto end = out.find_first_of(" \n", start);
    return start == std::string::npos ? std::string() : out.substr(start, end - start);
  }
  // Tests that read properties through xprop or xwininfo call this first; the tests that use only
  // the shell's own API leave it out.
  void require_tools() {
    if (!have_tool("xprop") || !have_tool("xwininfo")) GTEST_SKIP() << "xprop/xwininfo missing";
  }
};

TEST_F(WindowProperties, PopUpIsAboveOutOfTheTaskbarFramelessAndSized) {
  require_tools();
  ASSERT_TRUE(shell_->build_window(notify_window(340, 340)).ok());
  // Waiting for the page's "probe" report lets the page finish starting before any X state is
  // read.
  ASSERT_FALSE(wait_report("probe").is_null());
  // The window manager sets _NET_WM_STATE after mapping, so ABOVE is polled for instead of read
  // once.
  ASSERT_TRUE(pump_until([&] {
    return xprop("notify", "_NET_WM_STATE").find("ABOVE") != std::string::npos;
  })) << xprop("notify", "_NET_WM_STATE");
  const std::string state = xprop("notify", "_NET_WM_STATE");
  EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << state;
  EXPECT_EQ(xwininfo("notify", "Map State"), "IsViewable");
  const double scale = shell_->find_window("notify")->scale_factor();
  // Sizes are asked for in logical pixels while X reports physical ones: at scale 2 a 340 wide
  // window reads "680".
  EXPECT_EQ(xwininfo("notify", "Width"), std::to_string(int(340 * scale)));
  EXPECT_EQ(xwininfo("notify", "Height"), std::to_string(int(340 * scale)));
  // No frame: Motif hints ask for no decorations.
  EXPECT_NE(xprop("notify", "_MOTIF_WM_HINTS").find("0x2, 0x0, 0x0"), std::string::npos)
      << xprop("notify", "_MOTIF_WM_HINTS");
  // The user cannot resize it: the smallest and largest sizes are its size.
  const std::string hints = xprop("notify", "WM_NORMAL_HINTS");
  // Equal minimum and maximum hints are what keep the size fixed; at scale 1 both read "340 by
  // 340".
  EXPECT_NE(hints.find("minimum size: " + std::to_string(int(340 * scale)) + " by " +
                       std::to_string(int(340 * scale))),
            std::string::npos)
      << hints;
  EXPECT_NE(hints.find("maximum size: " + std::to_string(int(340 * scale)) + " by " +
                       std::to_string(int(340 * scale))),
            std::string::npos)
      << hints;
  // Built without taking the focus.
  EXPECT_NE(xprop("notify", "_NET_WM_USER_TIME").find("= 0"), std::string::npos)
      << xprop("notify", "_NET_WM_USER_TIME");
  // A transparent window needs an ARGB visual where the screen offers one.
  if (gdk_screen_get_rgba_visual(gdk_screen_get_default())) {
    EXPECT_EQ(xwininfo("notify", "Depth"), "32");
  }

  // Resizing and moving from native code, in logical pixels.
  ASSERT_TRUE(shell_->set_inner_size("notify", {520, 360}).ok());
  ASSERT_TRUE(shell_->set_position("notify", {30, 40}).ok());
  // Move and resize reach X asynchronously, so the new width and the new X are awaited together;
  // at scale 1 they read "520" and "30".
  EXPECT_TRUE(pump_until([&] {
    return xwininfo("notify", "Width") == std::to_string(int(520 * scale)) &&
           xwininfo("notify", "Absolute upper-left X") == std::to_string(int(30 * scale));
  })) << run("xwininfo -id " + std::to_string(xid("notify")));

  const std::vector<Monitor> monitors = shell_->monitors();
  // The monitor checks below assume a display with exactly one monitor.
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_GT(monitors[0].size.width, 0u);
  EXPECT_EQ(monitors[0].scale_factor, scale);
  EXPECT_TRUE(monitors[0].primary);  // the only one
}

TEST_F(WindowProperties, HomeWindowIsHiddenUntilItsPageShowsItAndCentred) {
  require_tools();
  ASSERT_TRUE(shell_->build_window(home_window()).ok());
  WebWindow* window = shell_->find_window("settings");
  // Right after build_window the home window is not visible yet; only its page shows it, which is
  // why the map state is polled next.
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window->gtk_window())));
  ASSERT_FALSE(wait_report("probe").is_null());
  ASSERT_TRUE(pump_until([&] { return xwininfo("settings", "Map State") == "IsViewable"; }));

  GdkMonitor* primary = gdk_display_get_primary_monitor(gdk_display_get_default());
  // When no monitor is marked primary, monitor 0 is used for the expected place.
  if (!primary) primary = gdk_display_get_monitor(gdk_display_get_default(), 0);
  GdkRectangle work{};
  gdk_monitor_get_workarea(primary, &work);
  // The expected place is the work-area origin plus half the spare room, times the integer scale:
  // a 1920 wide area at x 0 gives (1920 - 384) / 2 = 768, and a work area 400 high gives max(0,
  // -14) = 0, its top.
  const int scale = gdk_monitor_get_scale_factor(primary);
  // Centred; a window taller than the work area starts at its top.
  EXPECT_EQ(xwininfo("settings", "Absolute upper-left X"),
            std::to_string((work.x + std::max(0, (work.width - 384) / 2)) * scale));
  EXPECT_EQ(xwininfo("settings", "Absolute upper-left Y"),
            std::to_string((work.y + std::max(0, (work.height - 428) / 2)) * scale));
  const std::string state = xprop("settings", "_NET_WM_STATE");
  // Unlike the pop-up, the home window stays in the taskbar and is not kept above.
  EXPECT_EQ(state.find("SKIP_TASKBAR"), std::string::npos) << state;
  EXPECT_EQ(state.find("ABOVE"), std::string::npos) << state;
  // Min and max inner sizes reach the window manager.
  const std::string hints = xprop("settings", "WM_NORMAL_HINTS");
  // The expected limits are logical pixels multiplied by the monitor's integer scale.
  EXPECT_NE(hints.find("minimum size: " + std::to_string(384 * scale) + " by " +
                       std::to_string(390 * scale)),
            std::string::npos)
      << hints;
  EXPECT_NE(hints.find("maximum size: " + std::to_string(500 * scale) + " by " +
                       std::to_string(1400 * scale)),
            std::string::npos)
      << hints;
}

TEST_F(WindowProperties, LayoutEditorIsPlacedAboveAndFocused) {
  require_tools();
  // Built, kept above and focused, as the application does it.
  ASSERT_TRUE(shell_->build_window(posedit_window(100, 50, 400, 300)).ok());
  ASSERT_TRUE(shell_->set_always_on_top("posedit", true).ok());
  ASSERT_TRUE(shell_->set_focus("posedit").ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  const double scale = shell_->find_window("posedit")->scale_factor();
  // The place is polled, not read once, because it may reach X after the window is already
  // viewable.
  ASSERT_TRUE(pump_until([&] { return xwininfo("posedit", "Map State") == "IsViewable"; }));
  EXPECT_TRUE(pump_until([&] {
    return xwininfo("posedit", "Absolute upper-left X") == std::to_string(int(100 * scale)) &&
           xwininfo("posedit", "Absolute upper-left Y") == std::to_string(int(50 * scale));
  })) << run("xwininfo -id " + std::to_string(xid("posedit")));
  EXPECT_EQ(xwininfo("posedit", "Width"), std::to_string(int(400 * scale)));
  EXPECT_EQ(xwininfo("posedit", "Height"), std::to_string(int(300 * scale)));
  const std::string state = xprop("posedit", "_NET_WM_STATE");
  EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
  // xdotool prints the active window's id in decimal followed by a newline, so the expected text
  // is the X id plus "\n"; focus gets a shorter 10 second wait.
  EXPECT_TRUE(pump_until(
      [&] { return run("xdotool getactivewindow") == std::to_string(xid("posedit")) + "\n"; },
      std::chrono::seconds(10)))
      << run("xdotool getactivewindow") << " vs " << xid("posedit");
}

TEST_F(WindowProperties, LabelsAreUniqueAndClosedWindowsCanBeRebuilt) {
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  // A second window under a label already in use is refused, as are calls on an unknown label.
  EXPECT_FALSE(shell_->build_window(notify_window()).ok());
  EXPECT_FALSE(shell_->show("nope").ok());
  EXPECT_FALSE(shell_->set_inner_size("nope", {1, 1}).ok());

  // Closed by the window manager (as with Alt+F4): the label is free again.
  gtk_window_close(shell_->find_window("notify")->gtk_window());
  // The close is awaited by pumping the main loop until window_exists turns false before the label
  // is reused.
  ASSERT_TRUE(pump_until([&] { return !shell_->window_exists("notify"); }));
  ASSERT_TRUE(shell_->build_window(notify_window()).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
}

TEST_F(WindowProperties, ScaledDesktopReportsPhysicalPixels) {
  ASSERT_TRUE(shell_->build_window(notify_window(300, 200)).ok());
  ASSERT_FALSE(wait_report("probe").is_null());
  WebWindow* window = shell_->find_window("notify");
  const double scale = window->scale_factor();
  // At scale 1 with GDK_SCALE unset there is nothing to compare, so the test is skipped unless the
  // run sets GDK_SCALE.
  if (scale == 1.0 && !g_getenv("GDK_SCALE")) GTEST_SKIP() << "run with GDK_SCALE=2";
  EXPECT_EQ(scale, std::stod(g_getenv("GDK_SCALE")));
  // inner_size is in physical pixels: with GDK_SCALE=2 a 300 by 200 window should become 600 by
  // 400.
  ASSERT_TRUE(pump_until([&] { return window->inner_size().width == 300 * scale; }));
  EXPECT_EQ(window->inner_size().height, 200 * scale);
  const std::vector<Monitor> monitors = shell_->monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_EQ(monitors[0].scale_factor, scale);
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &geometry);
  // GDK gives monitor geometry in logical pixels, so the shell's monitor width is expected to be
  // that times the scale, e.g. 1920 at scale 2 reads 3840.
  EXPECT_EQ(monitors[0].size.width, geometry.width * scale);
}

}  // namespace
}  // namespace chimelo::shell::gtk::testing
