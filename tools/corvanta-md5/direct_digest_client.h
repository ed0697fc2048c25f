// The digest client that calls the members of a DigestObject in this
// process directly.
#pragma once

#include "digest_client.h"
#include "engine/digest_object.h"

namespace corvanta::cli {

class DirectDigestClient final : public DigestClient {
 public:
  CallStatus MD5(TextView text, std::string& digest) override;
  CallStatus Md5_File(TextView path, std::string& digest) override;
  CallStatus MD5Init() override;
  CallStatus MD5Update(std::span<const std::uint8_t> bytes) override;
  CallStatus MD5Final() override;
  CallStatus GetValues(std::string& digest) override;
  CallStatus Registers(std::array<std::string, 4>& registers) override;

 private:
  DigestObject object_;
};

}  // namespace corvanta::cli
