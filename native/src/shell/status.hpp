#pragma once

#include <optional>
#include <string>
#include <utility>

namespace chimelo::shell {

/// Outcome of a shell operation: success, or failure with a description.
/// Platform errors travel as values; no shell operation throws.
class Status {
 public:
  /// A successful outcome.
  static Status success() { return Status(); }
  /// A failed outcome carrying a human-readable description.
  static Status failure(std::string message) { return Status(std::move(message)); }

  /// True on success.
  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  /// The failure's description; empty on success.
  const std::string& error() const {
    static const std::string none;
    return error_ ? *error_ : none;
  }

 private:
  Status() = default;
  explicit Status(std::string message) : error_(std::move(message)) {}
  std::optional<std::string> error_;
};

/// A value or a failure description. `T` must not itself be a `std::string`-like error.
template <class T>
class Result {
 public:
  /// A successful result holding `value`.
  static Result of(T value) { return Result(std::move(value), {}); }
  /// A failed result with a description.
  static Result failure(std::string message) { return Result(std::nullopt, std::move(message)); }

  /// True when a value is present.
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  /// The value; only valid when `ok()`.
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  /// The failure's description; empty on success.
  const std::string& error() const { return error_; }

 private:
  Result(std::optional<T> value, std::string error)
      : value_(std::move(value)), error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

}  // namespace chimelo::shell
