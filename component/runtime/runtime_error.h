// The numbered runtime error that ends a member. It travels inside the
// component as this one exception type and leaves every interface method
// as a status; nothing else is thrown across that boundary.
#pragma once

#include <cstdint>
#include <exception>

namespace corvanta {

// The component's members raise 6 and 9, and 13 where an element of an
// array of variants is no number; the runtime's own services may also fail
// with 5 (a conversion they cannot make) or 7 (memory runs out).
enum class ErrorNumber : std::int32_t {
  InvalidProcedureCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
};

class RuntimeError final : public std::exception {
 public:
  explicit RuntimeError(ErrorNumber number) noexcept : number_(number) {}

  ErrorNumber Number() const noexcept { return number_; }
  // The runtime's description of the number: "Overflow", "Subscript out of range", "Type mismatch".
  const char* Description() const noexcept { return DescriptionOf(number_); }
  const char* what() const noexcept override { return Description(); }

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
    }
    return "Application-defined or object-defined error";
  }

 private:
  ErrorNumber number_;
};

[[noreturn]] inline void Raise(ErrorNumber number) { throw RuntimeError(number); }

// A runtime error leaves an interface method as the status 0x800A0000 plus
// its number.
inline constexpr std::uint32_t kRuntimeErrorStatusBase = 0x800A0000u;

// The status (an HRESULT's 32 bits) that carries error `number`.
constexpr std::int32_t StatusOfError(ErrorNumber number) {
  return static_cast<std::int32_t>(kRuntimeErrorStatusBase + static_cast<std::uint32_t>(number));
}

}  // namespace corvanta
