// SPDX-License-Identifier: MIT
// The numbered runtime error that ends a member. It travels inside the
// component as this one exception type and leaves every interface method
// as a status; nothing else is thrown across that boundary.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "component/platform/platform.h"

namespace corvanta {

// The component's members raise 6 and 9, and 13 where an element of an
// array of variants is no number; the runtime's own services may also fail
// with 5 (a conversion they cannot make, an argument they do not know) or
// 7 (memory runs out). The digests of files of any size raise 53, 57, 67,
// 70 and 75.
enum class ErrorNumber : std::int32_t {
  InvalidProcedureCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
  FileNotFound = 53,
  DeviceIoError = 57,
  TooManyFiles = 67,
  PermissionDenied = 70,
  PathFileAccessError = 75,
};

class RuntimeError final : public std::exception {
 public:
  explicit RuntimeError(ErrorNumber number) noexcept : number_(number) {}

  // An error whose description says more than its number does: which
  // argument or file, and why. The text is shared by the copies that an
  // exception makes, so copying never fails.
  RuntimeError(ErrorNumber number, std::basic_string<OLECHAR> description)
      : number_(number), detail_(std::make_shared<const std::basic_string<OLECHAR>>(std::move(description))) {}

  ErrorNumber Number() const noexcept { return number_; }
  // The runtime's description of the number: "Overflow", "Subscript out of range", "Type mismatch".
  const char* Description() const noexcept { return DescriptionOf(number_); }
  const char* what() const noexcept override { return Description(); }

  // The description that names the argument or file and the reason, ended
  // by a NUL; null for an error that has only its number's description.
  const OLECHAR* DetailedDescription() const noexcept { return detail_ ? detail_->c_str() : nullptr; }

  static const char* DescriptionOf(ErrorNumber number) noexcept {
    switch (number) {
      case ErrorNumber::InvalidProcedureCall:
        return "Invalid procedure call or argument";
      case ErrorNumber::Overflow:
        return "Overflow";
      case ErrorNumber::OutOfMemory:
        return "Out of memory";
      case ErrorNumber::SubscriptOutOfRange:
        return "Subscript out of range";
      case ErrorNumber::TypeMismatch:
        return "Type mismatch";
      case ErrorNumber::FileNotFound:
        return "File not found";
      case ErrorNumber::DeviceIoError:
        return "Device I/O error";
      case ErrorNumber::TooManyFiles:
        return "Too many files";
      case ErrorNumber::PermissionDenied:
        return "Permission denied";
      case ErrorNumber::PathFileAccessError:
        return "Path/File access error";
    }
    return "Application-defined or object-defined error";
  }

 private:
  ErrorNumber number_;
  std::shared_ptr<const std::basic_string<OLECHAR>> detail_;
};

[[noreturn]] inline void Raise(ErrorNumber number) { throw RuntimeError(number); }

// Raises error `number` with a description of its own.
[[noreturn]] inline void Raise(ErrorNumber number, std::basic_string<OLECHAR> description) {
  throw RuntimeError(number, std::move(description));
}

// Error `number` with the description "<number's description>: <argument> <reason>".
inline RuntimeError ArgumentError(ErrorNumber number, std::string_view argument, std::string_view reason) {
  std::basic_string<OLECHAR> text;
  const std::string_view description = RuntimeError::DescriptionOf(number);
  text.append(description.begin(), description.end());
  text.append({OLECHAR{':'}, OLECHAR{' '}});
  text.append(argument.begin(), argument.end());
  text += OLECHAR{' '};
  text.append(reason.begin(), reason.end());
  return RuntimeError(number, std::move(text));
}

// A runtime error leaves an interface method as the status 0x800A0000 plus
// its number.
inline constexpr std::uint32_t kRuntimeErrorStatusBase = 0x800A0000u;

// The status (an HRESULT's 32 bits) that carries error `number`.
constexpr std::int32_t StatusOfError(ErrorNumber number) {
  return static_cast<std::int32_t>(kRuntimeErrorStatusBase + static_cast<std::uint32_t>(number));
}

}  // namespace corvanta
