/*
 * Tests ReminderIdSource, which builds an id from "r", the time in whole milliseconds since the
 * epoch, "_" and a counter. The counter starts at 1 and rises by one per id whatever the time.
 * Times before the epoch give 0 ms, next() without an argument uses the wall clock, and concurrent
 * calls never get the same counter value. The process-wide source returned by
 * reminder_id_counter() backs new_reminder_id().
 */
#include "settings/reminder_id.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace chimelo {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::system_clock;

// Milliseconds are truncated, not rounded. After two ids, peek_counter() shows 3, the value the
// next id will use.
TEST(ReminderIdTest, MillisecondsThenCounterStartingAtOne) {
  ReminderIdSource source;
  // 999,999 ns past the millisecond still counts as the same millisecond.
  const system_clock::time_point t{std::chrono::duration_cast<system_clock::duration>(
      milliseconds(1700000000123) + nanoseconds(999999))};
  EXPECT_EQ(source.next(t), "r1700000000123_1");
  EXPECT_EQ(source.next(t), "r1700000000123_2");  // same millisecond, different counter
  EXPECT_EQ(source.peek_counter(), 3u);
}

// Both 1500 ms and 1 ns before the epoch give 0 ms, while the counter still advances from 1 to 2.
TEST(ReminderIdTest, ClockBeforeEpochGivesZeroMilliseconds) {
  ReminderIdSource source;
  const system_clock::time_point before_1970 = system_clock::time_point{} - milliseconds(1500);
  EXPECT_EQ(source.next(before_1970), "r0_1");
  const system_clock::time_point just_before =
      system_clock::time_point{} -
      std::chrono::duration_cast<system_clock::duration>(nanoseconds(1));
  EXPECT_EQ(source.next(just_before), "r0_2");
}

// The id's millisecond part must lie between clock readings taken just before and just after the
// call, and a fresh source starts its counter at 1.
TEST(ReminderIdTest, WallClockIdHasCurrentMilliseconds) {
  ReminderIdSource source;
  const auto before =
      std::chrono::duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::string id = source.next();
  const auto after =
      std::chrono::duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  ASSERT_EQ(id.front(), 'r');
  const auto underscore = id.find('_');
  ASSERT_NE(underscore, std::string::npos);
  const long long ms = std::stoll(id.substr(1, underscore - 1));
  EXPECT_GE(ms, before);
  EXPECT_LE(ms, after);
  EXPECT_EQ(id.substr(underscore + 1), "1");
}

// Eight threads draw 2000 ids each at one fixed time point, so ids differ only by counter. 16000
// distinct ids show that no counter value was handed out twice.
TEST(ReminderIdTest, ConcurrentIdsNeverShareACounterValue) {
  ReminderIdSource source;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<std::string>> ids(kThreads);
  std::vector<std::thread> threads;
  const system_clock::time_point t{};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < kPerThread; ++n) ids[i].push_back(source.next(t));
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<std::string> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Exactly the values 1..N were handed out.
  for (int n = 1; n <= kThreads * kPerThread; ++n) {
    EXPECT_TRUE(all.count("r0_" + std::to_string(n))) << n;
  }
}

// Other tests draw from this shared counter, so the start value is read rather than assumed; the
// two draws must take start and start + 1.
TEST(ReminderIdTest, ProcessWideSourceAdvancesByOnePerId) {
  const auto start = reminder_id_counter().peek_counter();
  const std::string a = new_reminder_id();
  const std::string b = new_reminder_id();
  EXPECT_TRUE(a.ends_with("_" + std::to_string(start))) << a;
  EXPECT_TRUE(b.ends_with("_" + std::to_string(start + 1))) << b;
}

}  // namespace
}  // namespace chimelo
