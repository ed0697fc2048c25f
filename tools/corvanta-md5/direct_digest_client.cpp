/*
 * Forwards each digest call to the one object_ and reports its end as a CallStatus. Each method
 * hands Status a lambda that makes the call and converts any result to std::string. Since the
 * stepwise calls share object_, one message's MD5Init, MD5Update and MD5Final must go to the same
 * client, in that order.
 */
#include "direct_digest_client.h"

#include <new>

#include "component/runtime/runtime_error.h"

namespace corvanta::cli {

namespace {

template <std::size_t N>
std::string Ascii(const ShortText<N>& text) {
  char buffer[N + 1];
  return std::string(text.Ascii(buffer));
}

// Runs one member call and turns the runtime error that ends it into its status.
template <typename Call>
CallStatus Status(Call&& call) {
  // Only these two exception types become a status; any other passes on to the caller.
  try {
    call();
  } catch (const RuntimeError& error) {
    return {static_cast<std::int32_t>(error.Number()), error.Description()};
  } catch (const std::bad_alloc&) {
    return {static_cast<std::int32_t>(ErrorNumber::OutOfMemory), RuntimeError::DescriptionOf(ErrorNumber::OutOfMemory)};
  }
  return {};
}

}  // namespace

CallStatus DirectDigestClient::MD5(TextView text, std::string& digest) {
  return Status([&] { digest = Ascii(object_.MD5(text)); });
}

CallStatus DirectDigestClient::Md5_File(TextView path, std::string& digest) {
  return Status([&] { digest = Ascii(object_.Md5_File(path)); });
}

CallStatus DirectDigestClient::MD5Init() {
  return Status([&] { object_.MD5Init(); });
}

CallStatus DirectDigestClient::MD5Update(std::span<const std::uint8_t> bytes) {
  return Status([&] {
    // The length is narrowed to a signed 32-bit value, so a piece must stay below 2 GiB.
    const auto length = static_cast<std::int32_t>(bytes.size());
    object_.MD5Update(length, ByteArray(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
  });
}

CallStatus DirectDigestClient::MD5Final() {
  return Status([&] { object_.MD5Final(); });
}

CallStatus DirectDigestClient::GetValues(std::string& digest) {
  return Status([&] { digest = Ascii(object_.GetValues()); });
}

CallStatus DirectDigestClient::Registers(std::array<std::string, 4>& registers) {
  return Status([&] {
    // All four texts are built before the assignment, so a failure leaves `registers` as it was.
    registers = {Ascii(object_.RegisterA()), Ascii(object_.RegisterB()), Ascii(object_.RegisterC()),
                 Ascii(object_.RegisterD())};
  });
}

}  // namespace corvanta::cli
