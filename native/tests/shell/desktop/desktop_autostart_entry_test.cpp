// The autostart entry's text: a desktop-entry reader must get the program's path back exactly.
#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/gtk/desktop/autostart_entry.hpp"

namespace chimelo::shell::gtk {
namespace {

// What a launcher does with the Exec value: unescape the string, expand "%%", split the
// quoted arguments (GLib's shell parser follows the same double-quote rules).
std::vector<std::string> exec_argv_as_read(const std::string& entry_text) {
  // GLib's key-file reader undoes the string escapes in the Exec value, as a launcher reading the
  // entry would.
  GKeyFile* file = g_key_file_new();
  GError* error = nullptr;
  EXPECT_TRUE(g_key_file_load_from_data(file, entry_text.c_str(), entry_text.size(),
                                        G_KEY_FILE_NONE, &error))
      << (error ? error->message : "");
  gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", &error);
  // The key file can be freed at once because the returned Exec string is a separate allocation,
  // released with g_free after expansion.
  g_key_file_free(file);
  if (exec == nullptr) {
    ADD_FAILURE() << (error ? error->message : "no Exec");
    g_clear_error(&error);
    return {};
  }
  std::string expanded;
  // Walks the value once: "%%" becomes a single "%", for example "100%%" reads back as "100%", and
  // any other "%" is a field code the entry must not contain, so it fails the test while the byte
  // is still copied.
  for (const char* p = exec; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      expanded += '%';
      ++p;
    } else {
      EXPECT_NE(p[0], '%') << "field code left in " << exec;
      expanded += p[0];
    }
  }
  g_free(exec);
  gint argc = 0;
  gchar** argv = nullptr;
  std::vector<std::string> args;
  // Splits with GLib's shell-style parser; the path comes back whole only if the entry quoted it
  // into exactly one argument.
  if (g_shell_parse_argv(expanded.c_str(), &argc, &argv, &error)) {
    for (gint i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    g_strfreev(argv);
  } else {
    ADD_FAILURE() << error->message;
    g_clear_error(&error);
  }
  return args;
}

TEST(DesktopAutostartEntry, ExecGivesTheExactPathBack) {
  // Covers spaces, both quote kinds, backslashes, shell expansions, percent signs that look like
  // field codes, shell operators, glob characters, control characters, non-ASCII text and leading
  // or trailing spaces; each must read back as one argument equal to the path.
  const std::vector<std::string> paths = {
      "/usr/bin/zolbe-chimelo",
      "/home/me/My Apps/zolbe chimelo",
      "/opt/a\"quote/b'single",
      "/opt/back\\slash/x",
      "/opt/$HOME/`id`/x",
      "/opt/100%/%f %u/x",
      "/opt/semi;amp&pipe|lt<gt>/x",
      "/opt/star*q?hash#tilde~(paren)/x",
      "/opt/tab\there/new\nline/cr\rx",
      "/opt/한글 폴더/치멜로",
      "/opt/ leading and trailing /",
  };
  for (const auto& path : paths) {
    auto text = autostart_entry_text(path);
    ASSERT_TRUE(text.has_value()) << path;
    EXPECT_EQ(exec_argv_as_read(*text), std::vector<std::string>{path}) << *text;
  }
}

TEST(DesktopAutostartEntry, GlibLauncherStartsTheProgram) {
  // A real script, named with double quotes inside a folder whose name has a space and "$HOME", is
  // launched through GDesktopAppInfo and proves it ran by touching "<its path>.ran".
  gchar* dir = g_dir_make_tmp("chimelo-exec-XXXXXX", nullptr);
  ASSERT_NE(dir, nullptr);
  std::filesystem::path root = dir;
  g_free(dir);
  std::filesystem::path folder = root / "My Apps $HOME";
  std::filesystem::create_directories(folder);
  std::filesystem::path program = folder / "zolbe \"chimelo\"";
  {
    std::ofstream script(program);
    script << "#!/bin/sh\ntouch \"$0.ran\"\n";
  }
  // owner_all gives the owner read, write and execute, which the launcher needs to run the script
  // directly.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  auto text = autostart_entry_text(program.string());
  ASSERT_TRUE(text.has_value());
  GKeyFile* file = g_key_file_new();
  ASSERT_TRUE(
      g_key_file_load_from_data(file, text->c_str(), text->size(), G_KEY_FILE_NONE, nullptr));
  GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(file);
  g_key_file_free(file);
  ASSERT_NE(info, nullptr) << *text;
  EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "ZOLBE-Chimelo");
  GError* error = nullptr;
  EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error))
      << (error ? error->message : "");
  g_clear_error(&error);
  g_object_unref(info);

  std::filesystem::path marker = program.string() + ".ran";
  // Launching does not wait for the script, so the marker is polled every 10 ms for at most 500
  // tries, about 5 seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) g_usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(marker)) << *text;
  std::filesystem::remove_all(root);
}

TEST(DesktopAutostartEntry, EntryText) {
  // The whole text for a plain path; Exec is quoted even though this path has no character that
  // needs it.
  EXPECT_EQ(autostart_entry_text("/usr/bin/zolbe-chimelo"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.4\n"
            "Name=ZOLBE-Chimelo\n"
            "Exec=\"/usr/bin/zolbe-chimelo\"\n"
            "Icon=com.zolbe-chimelo.app\n"
            "Terminal=false\n");
}

TEST(DesktopAutostartEntry, PathThatIsNotUtf8HasNoEntry) {
  // A path that is not valid UTF-8 cannot be written into the entry, so both the text and the bare
  // Exec argument come back empty; a lone \xc3 is a truncated two-byte sequence.
  EXPECT_FALSE(autostart_entry_text("/opt/\xff\xfe/app").has_value());
  EXPECT_FALSE(desktop_exec_argument("/opt/\xc3").has_value());
}

TEST(DesktopAutostartEntry, EntryPath) {
  struct Case {
    const char* xdg_config_home;
    const char* expected;
  };
  // XDG_CONFIG_HOME is used only when set, non-empty and absolute; unset, empty or relative values
  // fall back to the home folder plus ".config".
  const Case cases[] = {
      {nullptr, "/home/me/.config/autostart/ZOLBE-Chimelo.desktop"},
      {"", "/home/me/.config/autostart/ZOLBE-Chimelo.desktop"},
      {"relative/config", "/home/me/.config/autostart/ZOLBE-Chimelo.desktop"},
      {"/srv/cfg", "/srv/cfg/autostart/ZOLBE-Chimelo.desktop"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(autostart_entry_path(c.xdg_config_home, "/home/me"), c.expected)
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)");
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk
