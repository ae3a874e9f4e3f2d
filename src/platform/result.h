#pragma once

#include <utility>
#include <variant>

#include <QString>

namespace orvek {

// What kind of failure an Error is, for callers that act on it (read again,
// say "no such row", name the refusing table). The numbers are shown in some
// messages ("codigo de error: 2 - ..."): they never change.
enum class ErrorKind {
  Other = 0,           // none of the kinds below
  NotFound = 1,        // no row with that key / end of rows
  DuplicateKey = 2,    // `subject` names the first unique key that the row duplicates
  ChangedByOther = 3,  // the stored row differs from the one read
  FieldRule = 4,       // `subject` names the failing field
  OutOfRange = 5,      // `subject` names a field whose value the database cannot keep
  Restricted = 6,      // a restrict relation refused; `subject` names the child table
  NotOpen = 7,         // the table is not open
  AutoNumber = 8,      // every attempt to number the row collided or failed
  Cancelled = 9,       // the user answered No
  Driver = 10,         // the database refused; `driverCode` holds its code when it gave one
};

// A failure as a value: a message in Spanish for the user, and the driver's or
// system's own text (may be empty) that the message quotes; its kind, the
// driver's native error code (QSqlError::nativeErrorCode, may be empty) and the
// key, field or table that the kind names.
struct Error {
  QString message{};
  QString detail{};
  ErrorKind kind = ErrorKind::Other;
  QString driverCode{};
  QString subject{};

  QString text() const { return detail.isEmpty() ? message : message + detail; }
};

// The outcome of an operation that can fail: a value or an Error.
// Marked [[nodiscard]]: a failure that nobody looks at is a failure lost.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : v_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Outcome of an operation with no value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : failed_(true), error_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  bool failed_ = false;
  Error error_;
};

using Status = Result<void>;

}  // namespace orvek
