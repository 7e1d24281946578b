/*
 * Looks up the native texts in a fixed table with a linear scan. Each entry holds its key and both
 * translations.
 */
#include "app/texts.hpp"

#include <array>

namespace chimelo::app {
namespace {

struct Entry {
  std::string_view key;
  std::string_view korean;
  std::string_view english;
};

// U+23F8 and U+25B6 carry no variation selector; the title dash is U+2014.
constexpr std::array<Entry, 9> kTexts{{
    {"open", "설정 열기", "Open settings"},
    {"test", "테스트 알림", "Test notification"},
    {"quit", "종료", "Quit"},
    {"pause", "\u23F8 잠시 멈춤", "\u23F8 Pause"},
    {"resume", "\u25B6 다시 시작", "\u25B6 Resume"},
    {"tooltip", "CHIMELO 건강 알림", "CHIMELO health reminder"},
    {"winTitle", "CHIMELO \u2014 건강 알림", "CHIMELO \u2014 Health Reminder"},
    {"ok", "확인", "OK"},
    {"cancel", "취소", "Cancel"},
}};

}  // namespace

// The first entry whose key matches wins, and the language only chooses between that entry's two
// columns.
std::string tr(std::string_view language, std::string_view key) {
  const bool english = language == "en";
  for (const Entry& entry : kTexts) {
    if (entry.key == key) {
      return std::string(english ? entry.english : entry.korean);
    }
  }
  // An unknown key such as "help" comes back as "help" in either language.
  return std::string(key);
}

}  // namespace chimelo::app
