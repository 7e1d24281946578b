// The outcome of reading JSON: a complete value, or an error message (never a partial value).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace chimelo {

// A read error: one message, with " at line L column C" appended when it comes from text.
struct ReadError {
  std::string message;
};

// Holds either a `T` or a `ReadError`. Both convert implicitly, so a reader can
// `return value;` or `return ReadError{"..."};`.
template <class T>
class ReadResult {
 public:
  ReadResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  ReadResult(ReadError error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The error message; only when !ok().
  const std::string& error() const { return std::get<1>(v_).message; }

 private:
  std::variant<T, ReadError> v_;
};

// A read that yields nothing but success or an error.
using ReadStatus = ReadResult<std::monostate>;
inline ReadStatus read_ok() {
  return std::monostate{};
}

}  // namespace chimelo
