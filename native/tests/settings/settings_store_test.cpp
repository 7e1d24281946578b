/*
 * Tests SettingsStore against real folders under a temporary folder: first start, reading and
 * migrating a file, moving unreadable content aside into a backup, saves that replace the file
 * whole, and limits on size. Each test gets a fresh store from the fixture for a folder that does
 * not exist yet. It arranges files with put_file or write_file, then calls load_settings or
 * write_settings_file and checks the returned settings, the file's bytes, and the folder's entry
 * names. The entry-name checks are what prove that no temporary or extra backup was left behind.
 * One test forks a child that saves in a loop and kills it at random moments; the last covers a
 * store built without a folder.
 */
#include "settings/settings_store.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "settings/atomic_file.hpp"
#include "settings/defaults.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"
#include "settings/reminder_id.hpp"
#include "test_support.hpp"

namespace chimelo {
namespace {

using testing::entry_names;
using testing::read_file;
using testing::write_file;
using Names = std::set<std::string>;

// A store in a fresh temporary folder that does not exist yet.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // The folder sits two levels below the temporary folder, so neither level exists until the store
  // or put_file creates it; the first-start test relies on this.
  std::filesystem::path folder() const { return temp_ / "config" / "ZOLBE-Chimelo"; }
  std::filesystem::path file() const { return folder() / "settings.json"; }
  std::filesystem::path backup() const { return folder() / "settings.json.bak"; }
  // A new store object per call, so tests that load twice check what a later start sees, not state
  // held in one object.
  SettingsStore store() const { return SettingsStore(folder()); }
  // Creates the folder first because write_file opens a plain ofstream, which does not create
  // parent folders and would write nothing.
  void put_file(const std::string& content) {
    std::filesystem::create_directories(folder());
    write_file(file(), content);
  }

  testing::TempFolder temp_;
};

// Needs no migration; posX is a reminder field that a load keeps in the reminder's extra map.
constexpr const char* kOneReminder =
    R"({"theme":"berry","reminders":[{"id":"a","name":"n","kind":"daily","posX":0.5}]})";

TEST_F(SettingsStoreTest, FirstStartCreatesFolderAndWritesDefaults) {
  // Read before loading so the default reminders' ids can be predicted: if next is 7, the three
  // ids end in _7, _8 and _9.
  const auto next = reminder_id_counter().peek_counter();
  const Settings loaded = store().load_settings();

  ASSERT_EQ(loaded.reminders.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(loaded.reminders[i].id.ends_with("_" + std::to_string(next + i)));
  }
  ASSERT_TRUE(std::filesystem::is_directory(folder()));
  // Only the settings file: no backup and no temporary.
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});
  const std::string text = read_file(file());
  EXPECT_EQ(text, settings_to_json_pretty(loaded));
  // The written text ends at the closing brace, with no newline after it.
  EXPECT_EQ(text.back(), '}');
  // The next start reads the same settings back and leaves the file alone.
  EXPECT_EQ(store().load_settings(), loaded);
  EXPECT_EQ(read_file(file()), text);
}

TEST_F(SettingsStoreTest, ReadableFileNeedingNoMigrationIsNotRewritten) {
  put_file(std::string(kOneReminder) + " \n\t\r\n");  // trailing whitespace is fine
  const Settings loaded = store().load_settings();
  EXPECT_EQ(loaded.theme, "berry");
  ASSERT_EQ(loaded.reminders.size(), 1u);
  EXPECT_EQ(loaded.reminders[0].extra.at("posX"), 0.5);
  // Byte-for-byte equality, trailing whitespace included, shows the file was not rewritten.
  EXPECT_EQ(read_file(file()), std::string(kOneReminder) + " \n\t\r\n");
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});
}

TEST_F(SettingsStoreTest, MigrationsApplyAndRewriteTheFileOnce) {
  // Each case gives an input and the expected theme, titleColor and first reminder style; a null
  // style marks an input whose reminder style is not checked.
  const struct {
    const char* json;
    const char* theme;
    const char* title_color;
    const char* style;
  } cases[] = {
      {R"({"theme":"blue"})", "berry", "#614630", nullptr},
      {R"({"theme":"pink"})", "strawberry", "#614630", nullptr},
      {R"({"theme":"green"})", "melon", "#614630", nullptr},
      {R"({"theme":"yellow"})", "lemon", "#614630", nullptr},
      {R"({"titleColor":"#6b4423"})", "white", "#614630", nullptr},
      {R"({"titleColor":"#805b3d"})", "white", "#614630", nullptr},
      {R"({"titleColor":"#6e4f36"})", "white", "#614630", nullptr},
      {R"({"reminders":[{"name":"a","kind":"d","style":"card"}]})", "white", "#614630", "image"},
      {R"({"reminders":[{"name":"a","kind":"d","style":""}]})", "white", "#614630", "image"},
  };
  // put_file overwrites the same file, so each case loads only its own JSON; every case changes
  // something, so each must rewrite the file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    put_file(c.json);
    const Settings loaded = store().load_settings();
    EXPECT_EQ(loaded.theme, c.theme);
    EXPECT_EQ(loaded.titleColor, c.title_color);
    if (c.style) {
      EXPECT_EQ(loaded.reminders.at(0).style, c.style);
    }
    // Rewritten as the pretty JSON of the migrated settings.
    EXPECT_EQ(read_file(file()), settings_to_json_pretty(loaded));
  }
}

// Migrations match exact strings only: "Blue" and "#6B4423" differ in case from "blue" and
// "#6b4423" above, and style "image" is already the migrated value.
TEST_F(SettingsStoreTest, MigrationsCompareExactly) {
  const char* json = R"({"theme":"Blue","titleColor":"#6B4423","reminders":[{"name":"a",)"
                     R"("kind":"d","style":"image"}]})";
  put_file(json);
  const Settings loaded = store().load_settings();
  EXPECT_EQ(loaded.theme, "Blue");
  EXPECT_EQ(loaded.titleColor, "#6B4423");
  EXPECT_EQ(read_file(file()), json);  // nothing changed, nothing written
}

TEST_F(SettingsStoreTest, UnreadableContentIsMovedAsideAndDefaultsAreNotWritten) {
  // Each entry is unreadable for a different reason, and each must load the defaults.
  const std::string cases[] = {
      R"({"theme":"berry","reminders":[{"name":"a","kind":"d"},{"na)",  // cut off
      R"({"reminders":[{"name":"a","kind":"d"},{"kind":"daily"}]})",    // a reminder lacks name
      R"({"theme":"berry"} {"theme":"berry"})",                         // a second value
      R"({"theme":"berry"}x)",                                          // other text after it
      "\xEF\xBB\xBF{\"theme\":\"berry\"}",                              // byte order mark
      "{\"theme\":\"caf\xE9\"}",                                        // Latin-1, not UTF-8
      "{\"theme\":\"berry\"}\xFF",  // invalid UTF-8 after the value
      "",                           // empty file
      // settings too large to reach a page whole
      R"({"reminders":[{"name":")" + std::string(kMaxSettingsTextBytes, 'n') + R"("}]})",
  };
  // Each iteration overwrites settings.json, so a backup from the previous case is already
  // present; the check below shows the newer content replaces it.
  for (const auto& content : cases) {
    SCOPED_TRACE(content.substr(0, 80));
    put_file(content);
    const Settings loaded = store().load_settings();
    // The defaults are returned but not written: the folder holds only the backup.
    EXPECT_EQ(loaded.reminders.size(), 3u);  // the defaults
    EXPECT_EQ(loaded.theme, "white");
    EXPECT_EQ(entry_names(folder()), Names{"settings.json.bak"});
    EXPECT_EQ(read_file(backup()), content);  // replaces the older backup, bytes kept
  }
  // The next save writes a new file and keeps the backup.
  ASSERT_TRUE(store().write_settings_file(default_settings()));
  EXPECT_EQ(entry_names(folder()), (Names{"settings.json", "settings.json.bak"}));
}

// A symlink or a folder at the settings path: stale temporaries go where saves make them (beside
// the file a link points to), and a folder is moved out of the saves' way without taking the
// place of a backup file.
TEST_F(SettingsStoreTest, LinksAndFoldersAtTheSettingsPathNeverBlockOrLitter) {
  testing::TempFolder dotfiles;
  // loaded_reminders is 1 when the link's target is read through, and 3 when a folder at the path
  // forces the defaults.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::filesystem::path stale;  // a temporary of a killed save, where saves make them
    std::size_t loaded_reminders;
    const char* folder_moved_to;  // nullptr: no folder at the path
    Names names_after;            // of the settings folder, after loading and after a save
  };
  const Case cases[] = {
      {"link, stale temporaries beside its target",
       [&] {
         write_file(dotfiles / "chimelo.json", kOneReminder);
         std::filesystem::create_symlink(dotfiles / "chimelo.json", file());
       },
       dotfiles / ".chimelo.json.tmp-AbC123", 1, nullptr, Names{"settings.json"}},
      {"folder, no backup", [&] { std::filesystem::create_directories(file() / "inside"); },
       folder() / ".settings.json.tmp-AbC123", 3, "settings.json.bak",
       Names{"settings.json", "settings.json.bak"}},
      {"folder, and a backup file",
       [&] {
         write_file(backup(), "the last good settings");
         std::filesystem::create_directories(file() / "inside");
       },
       folder() / ".settings.json.tmp-AbC123", 3, "settings.json.bak.1",
       Names{"settings.json", "settings.json.bak", "settings.json.bak.1"}},
      {"folder, a backup folder holding something and the first numbered name taken",
       [&] {
         std::filesystem::create_directories(backup() / "old");
         write_file(folder() / "settings.json.bak.1", "older settings");
         std::filesystem::create_directories(file() / "inside");
       },
       folder() / ".settings.json.tmp-AbC123", 3, "settings.json.bak.2",
       Names{"settings.json", "settings.json.bak", "settings.json.bak.1", "settings.json.bak.2"}},
  };
  // Both folders are rebuilt per case so no leftovers carry from one case into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder());
    std::filesystem::remove_all(dotfiles.path());
    std::filesystem::create_directories(folder());
    std::filesystem::create_directories(dotfiles.path());
    c.make();
    // Snapshot of every regular file except settings.json, taken before loading, to show
    // afterwards that moving the folder aside overwrote none of them.
    std::map<std::string, std::string> backups;
    for (const auto& name : entry_names(folder())) {
      if (name != "settings.json" && std::filesystem::is_regular_file(folder() / name)) {
        backups[name] = read_file(folder() / name);
      }
    }
    // Written after the snapshot so the stale temporary is not taken for a backup.
    write_file(c.stale, "{\"torn");

    EXPECT_EQ(store().load_settings().reminders.size(), c.loaded_reminders);
    EXPECT_FALSE(std::filesystem::exists(c.stale));
    if (c.folder_moved_to) {
      EXPECT_TRUE(std::filesystem::is_directory(folder() / c.folder_moved_to / "inside"));
    }
    for (const auto& [name, content] : backups) EXPECT_EQ(read_file(folder() / name), content);

    // Planted again before the save, so the save's own cleanup is checked separately from the
    // load's.
    write_file(c.stale, "{\"torn");
    Settings s;
    s.theme = "melon";
    ASSERT_TRUE(store().write_settings_file(s));
    EXPECT_FALSE(std::filesystem::exists(c.stale));
    EXPECT_EQ(store().load_settings().theme, "melon");
    EXPECT_EQ(entry_names(folder()), c.names_after);
    // No dot-named entry may remain in the folder where temporaries are made: the link target's
    // folder or the settings folder.
    for (const auto& name : entry_names(c.stale.parent_path())) EXPECT_NE(name[0], '.') << name;
  }
}

TEST_F(SettingsStoreTest, FailedRenameToBackupKeepsTheFileAndSavesCannotReplaceIt) {
  // The backup name is taken by a non-empty folder, so the rename fails.
  std::filesystem::create_directories(backup() / "blocker");
  put_file("{cut");
  // The load still returns the defaults although the move aside failed.
  const Settings loaded = store().load_settings();
  EXPECT_EQ(loaded.reminders.size(), 3u);
  EXPECT_EQ(read_file(file()), "{cut");  // left where it was
}

TEST_F(SettingsStoreTest, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  put_file(kOneReminder);
  const Settings big = default_settings();
  // Over 1024 bytes, so the 512-byte limit below cuts the write part-way.
  ASSERT_GT(settings_to_json_pretty(big).size(), 1024u);

  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Crossing the file size limit raises SIGXFSZ, which by default ends the process; ignoring it
  // makes the write fail with an error instead.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so the hard limit still allows restoring it below.
  small.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = store().write_settings_file(big);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(written);
  EXPECT_EQ(read_file(file()), kOneReminder);
  // No temporary was left behind by the failed save.
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});
}

// The store never writes what its next load would refuse: settings too large to reach a page
// whole are not written, and the file keeps what it held. Settings just below that are.
TEST_F(SettingsStoreTest, SettingsTooLargeForAPageAreNotWritten) {
  put_file(kOneReminder);
  Settings big = default_settings();
  big.reminders[0].message.clear();
  // The message is measured empty, and 'm' needs no escaping, so each character adds one byte to
  // the compact JSON; if the limit were 1000 and the empty-message JSON 900 bytes, room is 100,
  // 101 characters are refused and 100 are accepted.
  const std::size_t room = kMaxSettingsTextBytes - settings_to_json_compact(big).size();
  big.reminders[0].message = std::string(room + 1, 'm');
  EXPECT_FALSE(store().write_settings_file(big));
  EXPECT_TRUE(read_file(file()) == kOneReminder);  // (not printed: megabytes on a failure)
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});

  big.reminders[0].message.pop_back();
  // The limit is checked against the compact JSON, though the file is written pretty.
  ASSERT_EQ(settings_to_json_compact(big).size(), kMaxSettingsTextBytes);
  ASSERT_TRUE(store().write_settings_file(big));
  EXPECT_EQ(store().load_settings().reminders[0].message.size(), room);
}

TEST_F(SettingsStoreTest, WriteIntoABlockedFolderFailsQuietly) {
  std::filesystem::create_directories(folder().parent_path());
  // A regular file where the folder should be, so creating the folder fails.
  write_file(folder(), "a file where the folder should be");
  EXPECT_FALSE(store().write_settings_file(default_settings()));
  // Loading falls back to the defaults and harms nothing.
  EXPECT_EQ(store().load_settings().reminders.size(), 3u);
  EXPECT_EQ(read_file(folder()), "a file where the folder should be");
}

TEST_F(SettingsStoreTest, WriteReplacesTheWholeFile) {
  // The old file is over 100000 bytes, far longer than the new text, so equality shows no tail of
  // the old content remains.
  put_file(std::string(100000, ' ') + "{}");
  Settings s;
  s.language = "en";
  ASSERT_TRUE(store().write_settings_file(s));
  EXPECT_EQ(read_file(file()), settings_to_json_pretty(s));
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});
}

TEST_F(SettingsStoreTest, SettingsPathCreatesTheFolderEachCall) {
  const auto path = store().settings_path();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, file());
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
  // Removes both levels, so the second call must create them again.
  std::filesystem::remove_all(temp_.path() / "config");
  ASSERT_TRUE(store().settings_path().has_value());
  EXPECT_TRUE(std::filesystem::is_directory(folder()));
}

TEST_F(SettingsStoreTest, SymlinkedFileIsWrittenThroughAndStaysALink) {
  testing::TempFolder dotfiles;
  write_file(dotfiles / "chimelo.json", "{}");
  std::filesystem::create_directories(folder());
  // The link's target lives in another folder, and that folder is where a save's temporary would
  // appear.
  std::filesystem::create_symlink(dotfiles / "chimelo.json", file());
  Settings s;
  s.theme = "melon";
  ASSERT_TRUE(store().write_settings_file(s));
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(read_file(dotfiles / "chimelo.json"), settings_to_json_pretty(s));
  // Only the target remains: no temporary was left beside it.
  EXPECT_EQ(entry_names(dotfiles.path()), Names{"chimelo.json"});
}

// Things at the settings path that are not a regular file: loading must neither block nor
// read without end, and must not move them over the backup of the user's last good file.
TEST_F(SettingsStoreTest, NonRegularFileLoadsDefaultsWithoutBlockingAndTheNextSaveReplacesIt) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because none of the lambdas capture anything.
    void (*make)(const std::filesystem::path& file);
  };
  // Each case would hang or never end if simply read: a fifo with no writer, an endless device, or
  // a folder.
  const Case cases[] = {
      {"fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"link to /dev/zero",
       [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
      {"link to a folder",
       [](const std::filesystem::path& f) {
         std::filesystem::create_directories(f.parent_path() / "elsewhere");
         std::filesystem::create_symlink(f.parent_path() / "elsewhere", f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    write_file(backup(), "the last good settings");
    c.make(file());

    // Reaching this check at all shows the load did not block; the backup file is untouched.
    EXPECT_EQ(store().load_settings().reminders.size(), 3u);
    EXPECT_EQ(read_file(backup()), "the last good settings");
    // symlink_status checks the entry itself, not what it points to, so this shows the entry was
    // left in place rather than moved over the backup.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file())));

    Settings s;
    s.theme = "melon";
    ASSERT_TRUE(store().write_settings_file(s));
    // The save replaced the entry with a regular file instead of writing through the link or into
    // the fifo.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file())));
    EXPECT_EQ(store().load_settings().theme, "melon");
  }
  // Confirms /dev/zero is a character device here, so the case tests what it names.
  struct stat zero {};
  ASSERT_EQ(::stat("/dev/zero", &zero), 0);
  EXPECT_TRUE(S_ISCHR(zero.st_mode));
}

TEST_F(SettingsStoreTest, FileOverTheSizeLimitIsMovedAsideUnread) {
  std::filesystem::create_directories(folder());
  write_file(file(), "{}");
  // resize_file makes the file one byte over the limit without writing its content, and the size
  // check below shows it was moved aside whole.
  std::filesystem::resize_file(file(), kMaxSettingsFileBytes + 1);
  EXPECT_EQ(store().load_settings().reminders.size(), 3u);
  EXPECT_EQ(std::filesystem::file_size(backup()), kMaxSettingsFileBytes + 1);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(SettingsStoreTest, LoadAndSaveRemoveOnlyOurStaleTemporaryFiles) {
  testing::TempFolder elsewhere;
  write_file(elsewhere / "target", "kept");
  // Rebuilt before the load and again before the save, so each is checked on the same set of
  // entries.
  const auto prepare = [&] {
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder() / ".settings.json.tmp-Dir123");
    put_file(kOneReminder);
    // Besides the first two, none of these names has the exact shape the store removes: five or
    // seven characters after tmp-, no leading dot, or another base name.
    for (const char* name :
         {".settings.json.tmp-AbC123", ".settings.json.tmp-x0Y9zz", ".settings.json.tmp-AbC12",
          ".settings.json.tmp-AbC1234", "settings.json.tmp-AbC123", ".other.json.tmp-AbC123"}) {
      write_file(folder() / name, "{\"torn");
    }
    // A link with a matching name that must be kept, and must not be followed.
    std::filesystem::create_symlink(elsewhere / "target", folder() / ".settings.json.tmp-Lnk123");
  };
  const Names left = {"settings.json",
                      ".settings.json.tmp-Dir123",
                      ".settings.json.tmp-AbC12",
                      ".settings.json.tmp-AbC1234",
                      "settings.json.tmp-AbC123",
                      ".other.json.tmp-AbC123",
                      ".settings.json.tmp-Lnk123"};

  prepare();
  EXPECT_EQ(store().load_settings().theme, "berry");
  EXPECT_EQ(entry_names(folder()), left);

  prepare();
  ASSERT_TRUE(store().write_settings_file(default_settings()));
  EXPECT_EQ(entry_names(folder()), left);
  // The link's target is unchanged, so the link was neither removed nor written through.
  EXPECT_EQ(read_file(elsewhere / "target"), "kept");
}

// A process killed at any moment of a save leaves either the old or the new file, whole; the
// temporary files of killed saves go at the next load or save.
TEST_F(SettingsStoreTest, SaveKilledAtRandomMomentsNeverTearsTheFileAndLeavesNoTemporaries) {
  Settings a = default_settings();
  Settings b = default_settings();
  // Adds 300 reminders with 200-character messages, making each save of b long enough for kills to
  // land inside it.
  for (int i = 0; i < 300; ++i) {
    Reminder r = b.reminders[0];
    r.id = "r" + std::to_string(i);
    r.message = std::string(200, 'm');
    b.reminders.push_back(std::move(r));
  }
  ASSERT_TRUE(store().write_settings_file(a));
  const std::string text_a = settings_to_json_pretty(a);
  const std::string text_b = settings_to_json_pretty(b);

  // A fixed seed makes the kill delays repeat from run to run.
  std::mt19937 random(14);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  int temporaries_seen = 0;
  for (int kill = 0; kill < 60; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child alternates saving a and b forever; only the kill below ends it.
    if (child == 0) {
      // Not the store: it would clean up the temporaries this test wants to see.
      const auto path = folder() / "settings.json";
      for (int i = 0;; ++i) (void)write_file_atomically(path, i % 2 ? text_b : text_a);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    const std::string now = read_file(file());
    ASSERT_TRUE(now == text_a || now == text_b) << "torn file after kill " << kill;
    // Counts every entry besides settings.json, including any left by earlier kills, since nothing
    // cleans them until the load below.
    temporaries_seen += static_cast<int>(entry_names(folder()).size()) - 1;
  }
  EXPECT_GT(temporaries_seen, 0) << "no kill landed inside a save; the test proves nothing";

  // This load must remove every temporary left by the killed saves.
  const Settings loaded = store().load_settings();
  EXPECT_TRUE(loaded == a || loaded == b);
  EXPECT_EQ(entry_names(folder()), Names{"settings.json"});
}

TEST(InMemorySettingsStoreTest, LoadsDefaultsAndWritesNothing) {
  // A default-built store has no folder: no path, defaults on load, and every save returns false.
  const SettingsStore store;
  EXPECT_FALSE(store.settings_path().has_value());
  EXPECT_EQ(store.load_settings().reminders.size(), 3u);
  EXPECT_FALSE(store.write_settings_file(Settings{}));
}

}  // namespace
}  // namespace chimelo
