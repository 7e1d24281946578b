/*
 * Tests the dialog-backed commands pick_file, export_theme and import_theme through an AppHarness
 * whose fake dialogs stay open until the test answers or drops them. A command sent with h.call
 * opens a dialog and sends no reply; h.dialogs.answer then hands over a path or nullopt, and the
 * single reply lands in h.replies. Exported files are the sealed container, 48 bytes longer than
 * the content and starting with "QS2\x01". Imports are classed as plain, unsigned, invalid,
 * tooLarge or cancelled, in the JSON form import_result_to_json builds. Further tests cover failed
 * writes over an older file, file modes, cleanup of stale temporaries and the size limit shared by
 * export and import.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <optional>
#include <set>

#include "app/app_harness.hpp"
#include "app/import_result.hpp"
#include "settings/json_write.hpp"
#include "theme/theme_container.hpp"

namespace chimelo::testing {
namespace {

using shell::Reply;

// Quotes and escapes text as a JSON string, so theme contents with quotes, newlines or Korean text
// can be spliced into argument JSON.
std::string json_string(const std::string& text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// Builds the expected import reply in the app's own encoding, so tests compare whole reply texts
// instead of parsing them.
std::string import_reply(const char* kind, const std::optional<std::string>& json) {
  return app::import_result_to_json({kind, json});
}

// Each test gets a fresh harness with theme file work inline (the harness default), so a reply
// arrives inside dialogs.answer and can be checked straight after it.
class DialogCommands : public ::testing::Test {
 protected:
  void SetUp() override { h.set_up(); }

  // Runs a dialog command and answers its dialog with `path`; returns the reply.
  Reply run_dialog(std::string_view command, std::string_view args,
                   std::optional<std::filesystem::path> path) {
    // Three checks guard the dialog flow: no reply while the dialog is open, exactly one dialog
    // open, and exactly one reply once it is answered.
    const std::size_t before = h.replies.size();
    h.call(command, args);
    EXPECT_EQ(h.replies.size(), before) << "answered before the dialog closed";
    EXPECT_EQ(h.dialogs.open.size(), 1u);
    h.dialogs.answer(std::move(path));
    EXPECT_EQ(h.replies.size(), before + 1);
    return h.replies.back();
  }
  // The content goes through json_string, so any text, empty included, becomes a valid "content"
  // argument.
  Reply export_to(const std::filesystem::path& path, const std::string& content) {
    return run_dialog("export_theme", R"({"content":)" + json_string(content) + "}", path);
  }
  Reply import_from(std::optional<std::filesystem::path> path) {
    return run_dialog("import_theme", "{}", std::move(path));
  }

  AppHarness h;
};

// Kinds are matched exactly: "Font" with a capital, the empty kind and "theme" get no filter at
// all, and no case sets a dialog title.
TEST_F(DialogCommands, PickFileOffersTheFilterOfItsKind) {
  struct Case {
    const char* kind;
    std::vector<shell::FileFilter> filters;
  };
  const Case cases[] = {
      {"font", {{"글씨체 (ttf/otf)", {"ttf", "otf"}}}},
      {"image", {{"이미지 / GIF", {"png", "jpg", "jpeg", "gif", "webp", "bmp"}}}},
      {"sound", {{"소리 (wav)", {"wav"}}}},
      {"Font", {}},
      {"", {}},
      {"theme", {}},
  };
  for (const Case& c : cases) {
    h.call("pick_file", R"({"kind":)" + json_string(c.kind) + "}");
    ASSERT_EQ(h.dialogs.open.size(), 1u);
    const auto& options = std::get<shell::OpenFileOptions>(h.dialogs.open.front().options);
    EXPECT_EQ(options.filters, c.filters) << c.kind;
    EXPECT_FALSE(options.title);
    // Closing each dialog keeps dialogs.open at one entry for the next case's ASSERT.
    h.dialogs.answer(std::nullopt);
  }
}

TEST_F(DialogCommands, PickFileAnswersThePathOrNull) {
  // The chosen path comes back as a JSON string with its inner quotes escaped and its Korean kept;
  // a cancelled dialog gives JSON null.
  EXPECT_EQ(run_dialog("pick_file", R"({"kind":"font"})", "/home/u/폰트 \"1\".ttf"),
            Reply::success(R"("/home/u/폰트 \"1\".ttf")"));
  EXPECT_EQ(run_dialog("pick_file", R"({"kind":"font"})", std::nullopt), Reply::success("null"));
}

// Export offers a save dialog named "my-theme.quibeS2" with the theme filter, and import offers an
// open dialog with the same filter; the file read back is classed as unsigned.
TEST_F(DialogCommands, ExportThenImportRoundTripsThroughTheContainer) {
  const std::string content = R"({"_chimelo":"theme","v":1,"theme":"dark","uiSize":"m"})";
  const auto path = h.dir.path() / "mine.quibeS2";
  h.call("export_theme", R"({"content":)" + json_string(content) + "}");
  const auto& options = std::get<shell::SaveFileOptions>(h.dialogs.open.front().options);
  EXPECT_EQ(options.default_name, "my-theme.quibeS2");
  EXPECT_EQ(options.filters, (std::vector<shell::FileFilter>{{"CHIMELO theme", {"quibeS2"}}}));
  h.dialogs.answer(path);
  EXPECT_EQ(h.replies.back(), Reply::success("true"));

  const std::string file = read_file(path);
  // The file is 48 bytes longer than the content and starts with the four magic bytes, yet "dark"
  // is nowhere in it, so the content is not stored as plain text.
  EXPECT_EQ(file.size(), content.size() + 48);
  EXPECT_EQ(file.substr(0, 4), std::string("QS2\x01", 4));
  EXPECT_EQ(file.find("dark"), std::string::npos);  // not readable as plain text

  h.call("import_theme");
  const auto& open = std::get<shell::OpenFileOptions>(h.dialogs.open.front().options);
  EXPECT_EQ(open.filters, (std::vector<shell::FileFilter>{{"CHIMELO theme", {"quibeS2"}}}));
  h.dialogs.answer(path);
  EXPECT_EQ(h.replies.back(), Reply::success(import_reply("unsigned", content)));
}

// Exporting the same text twice gives different bytes, yet both files import to the same reply, so
// the difference never reaches the content.
TEST_F(DialogCommands, TwoExportsDifferButImportAlike) {
  const auto a = h.dir.path() / "a.quibeS2";
  const auto b = h.dir.path() / "b.quibeS2";
  export_to(a, "같은 테마");
  export_to(b, "같은 테마");
  EXPECT_NE(read_file(a), read_file(b));
  EXPECT_EQ(import_from(a), import_from(b));
}

// Empty content still yields the 48-byte container, which imports as unsigned empty text; an empty
// file instead imports as plain, as ImportClassifiesWhatItReads shows.
TEST_F(DialogCommands, ExportOfNothingWritesTheBareContainer) {
  const auto path = h.dir.path() / "empty.quibeS2";
  EXPECT_EQ(export_to(path, ""), Reply::success("true"));
  EXPECT_EQ(read_file(path).size(), 48u);
  EXPECT_EQ(import_from(path).text, import_reply("unsigned", ""));
}

// Cancelling answers null and writes nothing: the temporary folder still holds only its settings
// folder. Exporting onto a directory or into a missing folder answers false, and the directory and
// its contents are left as they were.
TEST_F(DialogCommands, ExportAnswersNullWhenCancelledAndFalseWhenTheWriteFails) {
  h.call("export_theme", R"({"content":"x"})");
  h.dialogs.answer(std::nullopt);
  EXPECT_EQ(h.replies.back(), Reply::success("null"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir.path()), {}), 1);  // settings

  const auto folder = h.dir.path() / "a folder";
  std::filesystem::create_directories(folder / "inside");
  EXPECT_EQ(export_to(folder, "x"), Reply::success("false"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "inside"));
  EXPECT_EQ(export_to(h.dir.path() / "missing" / "t.quibeS2", "x"), Reply::success("false"));
}

// The disk fills part-way through an export over an earlier theme file: that file stays whole
// and importable, nothing else is left behind, and the page hears of the failure.
TEST_F(DialogCommands, ExportOntoAFullDiskKeepsTheOldFileWhole) {
  // An export over an existing file is made to fail part-way; the old bytes, their import and a
  // folder holding only that one file prove nothing was torn or left behind.
  const auto folder = h.dir.path() / "themes";
  std::filesystem::create_directory(folder);
  const auto path = folder / "mine.quibeS2";
  ASSERT_EQ(export_to(path, "the old theme"), Reply::success("true"));
  const std::string old_file = read_file(path);

  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // SIGXFSZ is ignored so that writing past the limit fails with an error instead of killing the
  // test process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // 64 KiB of content is far past the 4096-byte limit, so the write fails part-way through.
  const Reply reply = export_to(path, std::string(64 * 1024, 't'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(reply, Reply::success("false"));
  EXPECT_EQ(read_file(path), old_file);
  EXPECT_EQ(import_from(path).text, import_reply("unsigned", "the old theme"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// Written through a private temporary file, a new theme file still gets what the user's umask
// gives any new file; a file replaced keeps its mode, so a private one is not opened to others.
TEST_F(DialogCommands, AnExportedThemeFollowsTheUmaskUnlessItReplacesAFileOfAnotherMode) {
  using std::filesystem::perms;
  // Expected modes: a new file under umask 022 is 0644, under 077 0600, under 002 0664; a replaced
  // file keeps its earlier mode whatever the umask.
  constexpr perms rw = perms::owner_read | perms::owner_write;
  const struct {
    const char* what;
    mode_t umask;
    std::optional<perms> before;
    perms after;
  } cases[] = {
      {"new", 022, std::nullopt, rw | perms::group_read | perms::others_read},
      {"new-private-umask", 077, std::nullopt, rw},
      {"new-group-umask", 002, std::nullopt,
       rw | perms::group_read | perms::group_write | perms::others_read},
      {"private", 022, rw, rw},
      {"group", 022, rw | perms::group_read | perms::group_write,
       rw | perms::group_read | perms::group_write},
      {"kept-under-private-umask", 077, rw | perms::group_read | perms::others_read,
       rw | perms::group_read | perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = h.dir.path() / (std::string(c.what) + ".quibeS2");
    if (c.before) {
      write_file(path, "an older theme");
      std::filesystem::permissions(path, *c.before);
    }
    // The umask is changed only around the export and restored at once, so the harness's own file
    // writes keep the usual one.
    const mode_t old_umask = ::umask(c.umask);
    const Reply reply = export_to(path, "theme");
    ::umask(old_umask);
    ASSERT_EQ(reply, Reply::success("true"));
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, c.after);
  }
}

// Temporary files of exports killed before their rename (8 MiB each at worst) go at the next
// export into that folder, whatever theme file they were for; nothing else there is touched.
TEST_F(DialogCommands, ExportRemovesTemporariesThatKilledExportsLeftInItsFolder) {
  // Stale temporaries look like ".<name>.quibeS2.tmp-" plus six characters; ".notes.txt.tmp-…"
  // lacks the theme extension, ".old.quibeS2.tmp-AbC12" has only five, and the matching name here
  // is a directory, so each of these stays.
  const auto folder = h.dir.path() / "themes";
  std::filesystem::create_directory(folder);
  for (const char* name : {".old.quibeS2.tmp-AbC123", ".new.quibeS2.tmp-x0Y9zz",
                           ".notes.txt.tmp-AbC123", ".old.quibeS2.tmp-AbC12", "kept.quibeS2"}) {
    write_file(folder / name, "torn");
  }
  std::filesystem::create_directory(folder / ".dir.quibeS2.tmp-Dir123");
  ASSERT_EQ(export_to(folder / "new.quibeS2", "theme"), Reply::success("true"));
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    left.insert(entry.path().filename().string());
  }
  EXPECT_EQ(left,
            (std::set<std::string>{".notes.txt.tmp-AbC123", ".old.quibeS2.tmp-AbC12",
                                   "kept.quibeS2", ".dir.quibeS2.tmp-Dir123", "new.quibeS2"}));
}

// Any text that is valid UTF-8 imports as plain, even with a BOM, when it isn't JSON, when it is
// just "QS2" or when it is empty; bytes that aren't UTF-8 and a "QS2\x01" header with only 47
// bytes in all are invalid.
TEST_F(DialogCommands, ImportClassifiesWhatItReads) {
  const auto dir = h.dir.path();
  const auto sealed = dir / "sealed.quibeS2";
  export_to(sealed, "theme text");
  std::string tampered = read_file(sealed);

  struct Case {
    const char* name;
    std::string content;
    std::string reply;
  };
  std::vector<Case> cases{
      {"plain.json", R"({"theme":"dark"})", import_reply("plain", R"({"theme":"dark"})")},
      {"bom.json", "\xEF\xBB\xBF{} ", import_reply("plain", "\xEF\xBB\xBF{} ")},
      {"three.txt", "abc", import_reply("plain", "abc")},
      {"QS2.txt", "QS2", import_reply("plain", "QS2")},
      {"empty.quibeS2", "", import_reply("plain", "")},
      {"utf16.json", std::string("\xFF\xFE{\0}\0", 6), import_reply("invalid", std::nullopt)},
      {"short.quibeS2", std::string("QS2\x01", 4) + std::string(43, 'a'),
       import_reply("invalid", std::nullopt)},
  };
  // The sealed file is 48 + 10 = 58 bytes, so these offsets run from just past the magic to its
  // last byte; flipping one bit at any of them must make the import invalid.
  for (std::size_t at : {4u, 15u, 16u, 47u, 48u, 57u}) {
    std::string changed = tampered;
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    cases.push_back({"tampered.quibeS2", changed, import_reply("invalid", std::nullopt)});
  }
  for (const Case& c : cases) {
    write_file(dir / c.name, c.content);
    EXPECT_EQ(import_from(dir / c.name), Reply::success(c.reply)) << c.name;
  }
}

// A missing file and a directory are invalid; a sparse file one byte over kMaxThemeFileBytes is
// tooLarge; a cancelled dialog gives a reply with only the kind.
TEST_F(DialogCommands, ImportRefusesWhatItCannotOrShouldNotRead) {
  const auto dir = h.dir.path();
  std::filesystem::create_directory(dir / "folder.quibeS2");
  // A sparse file just over the limit: refused without being read.
  {
    write_file(dir / "huge.quibeS2", "");
    std::filesystem::resize_file(dir / "huge.quibeS2", app::kMaxThemeFileBytes + 1);
  }
  const std::string invalid = import_reply("invalid", std::nullopt);
  EXPECT_EQ(import_from(dir / "missing.quibeS2").text, invalid);
  EXPECT_EQ(import_from(dir / "folder.quibeS2").text, invalid);
  EXPECT_EQ(import_from(dir / "huge.quibeS2").text, import_reply("tooLarge", std::nullopt));
  EXPECT_EQ(import_from(std::nullopt).text, R"({"kind":"cancelled"})");
}

// Export and import share one limit, so every theme this app writes comes back.
TEST_F(DialogCommands, ThemesAtTheSizeLimitComeBackAndLargerOnesAreRefusedWithTheirOwnAnswer) {
  // The prefix, the 'A' filler and the closing two bytes add up to exactly kMaxThemeTextBytes.
  const auto dir = h.dir.path();
  std::string at_limit = R"({"homeBgData":")";
  at_limit.append(app::kMaxThemeTextBytes - at_limit.size() - 2, 'A');
  at_limit += "\"}";
  ASSERT_EQ(at_limit.size(), app::kMaxThemeTextBytes);

  EXPECT_EQ(export_to(dir / "limit.quibeS2", at_limit), Reply::success("true"));
  EXPECT_EQ(import_from(dir / "limit.quibeS2"), Reply::success(import_reply("unsigned", at_limit)));
  write_file(dir / "limit.json", at_limit);
  EXPECT_EQ(import_from(dir / "limit.json"), Reply::success(import_reply("plain", at_limit)));

  // One byte over the limit is refused before any save dialog opens, with an error reply rather
  // than a success value.
  const std::string over = at_limit + " ";
  h.call("export_theme", R"({"content":)" + json_string(over) + "}");
  EXPECT_TRUE(h.dialogs.open.empty()) << "no file dialog for a theme import would refuse";
  EXPECT_EQ(h.replies.back(), Reply::error("the theme is larger than 8 MiB"));

  // Over the limit, plain text and a sealed file one byte longer than the at-limit one both get
  // the tooLarge answer.
  const std::string too_large = import_reply("tooLarge", std::nullopt);
  write_file(dir / "over.json", over);
  EXPECT_EQ(import_from(dir / "over.json").text, too_large);
  // A sealed file one byte over: the document inside would be one byte over the limit.
  write_file(dir / "over.quibeS2", read_file(dir / "limit.quibeS2") + "x");
  EXPECT_EQ(import_from(dir / "over.quibeS2").text, too_large);
}

// drop() ends a dialog with no result; each command treats that as a cancel, answering null for
// pick_file and export and the cancelled kind for import.
TEST_F(DialogCommands, ADialogThatEndsWithoutAResultCountsAsCancelled) {
  struct Case {
    const char* command;
    const char* args;
    const char* reply;
  };
  const Case cases[] = {
      {"pick_file", R"({"kind":"image"})", "null"},
      {"export_theme", R"({"content":"x"})", "null"},
      {"import_theme", "{}", R"({"kind":"cancelled"})"},
  };
  for (const Case& c : cases) {
    h.replies.clear();
    h.call(c.command, c.args);
    EXPECT_TRUE(h.replies.empty());
    h.dialogs.drop();
    ASSERT_EQ(h.replies.size(), 1u) << c.command;
    EXPECT_EQ(h.replies[0], Reply::success(c.reply)) << c.command;
  }
}

// Both dialogs stay open together; the first answer goes to the first dialog opened, and each
// command replies with its own dialog's result.
TEST_F(DialogCommands, TwoDialogsOpenAtOnceEachGetTheirOwnAnswer) {
  h.call("pick_file", R"({"kind":"font"})");
  h.call("pick_file", R"({"kind":"sound"})");
  h.dialogs.answer("/a.ttf");
  h.dialogs.answer(std::nullopt);
  EXPECT_EQ(h.replies, (std::vector<Reply>{Reply::success(R"("/a.ttf")"), Reply::success("null")}));
}

// An absent text leaves the "json" key out instead of writing null, and a present text is escaped,
// its newline written as \n.
TEST(ImportResult, JsonLeavesAnAbsentTextOut) {
  EXPECT_EQ(app::import_result_to_json(app::import_result_of_kind("invalid")),
            R"({"kind":"invalid"})");
  EXPECT_EQ(app::import_result_to_json(app::import_result_with_json("plain", "{\"a\":\"\n\"}")),
            R"({"kind":"plain","json":"{\"a\":\"\n\"}"})");
}

}  // namespace
}  // namespace chimelo::testing
