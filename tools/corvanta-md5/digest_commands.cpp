#include "digest_commands.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/message_limits.h"
#include "file_problem.h"
#include "messages.h"
#include "standard_input.h"

namespace corvanta::cli {

namespace {

constexpr std::size_t kPieceBytes = kLargestPiece;

void ReportError(const CallStatus& status) {
  Message("error " + std::to_string(status.number) + ": " + status.description);
}

class Digests {
 public:
  Digests(const Options& options, DigestClient& client) : options_(options), client_(client) {}

  // False when one operand has no digest.
  bool Run() {
    bool allDigested = true;
    for (const Operand& operand : options_.operands) {
      std::string digest;
      bool made = false;
      if (operand.standardInput) {
        made = DigestStandardInput(digest);
      } else if (options_.files) {
        made = DigestFile(operand.argument, digest);
      } else {
        made = DigestText(operand.argument, digest);
      }
      if (made) {
        PrintDigest(operand, digest);
      }
      allDigested = allDigested && made;
    }
    return allDigested;
  }

 private:
  bool DigestText(const Argument& text, std::string& digest) {
    const CallStatus status = client_.MD5(text.text, digest);
    if (status.Failed()) {
      ReportError(status);
      return false;
    }
    return true;
  }

  bool DigestFile(const Argument& file, std::string& digest) {
    const CallStatus status = client_.Md5_File(file.text, digest);
    if (status.Failed()) {
      ReportError(status);
      return false;
    }
    if (digest.empty()) {
      Message(file.shown + ": " + DescribeFileProblem(file.text));
      return false;
    }
    return true;
  }

  // MD5Init, MD5Update in pieces that each call is sure to take, MD5Final.
  bool DigestStandardInput(std::string& digest) {
    UseBinaryInput();
    CallStatus status = client_.MD5Init();
    const auto piece = std::make_unique<std::uint8_t[]>(kPieceBytes);
    std::int64_t total = 0;
    while (!status.Failed()) {
      bool failed = false;
      const std::size_t count = ReadInput(piece.get(), kPieceBytes, failed);
      if (failed) {
        Message("standard input: read error");
        return false;
      }
      if (count == 0) {
        break;
      }
      total += static_cast<std::int64_t>(count);
      if (total > kLongestMessage) {
        Message("standard input: " + TooLongText());
        return false;
      }
      status = client_.MD5Update({piece.get(), count});
      if (count < kPieceBytes) {
        break;
      }
    }
    if (!status.Failed()) {
      status = client_.MD5Final();
    }
    if (!status.Failed()) {
      status = client_.GetValues(digest);
    }
    if (status.Failed()) {
      ReportError(status);
      return false;
    }
    return true;
  }

  void PrintDigest(const Operand& operand, const std::string& digest) {
    if (options_.files) {
      std::printf("%s  %s\n", digest.c_str(), operand.argument.shown.c_str());
    } else {
      std::printf("%s\n", digest.c_str());
    }
    if (options_.registers) {
      PrintRegisters();
    }
  }

  void PrintRegisters() {
    std::array<std::string, 4> registers;
    const CallStatus status = client_.Registers(registers);
    if (status.Failed()) {
      ReportError(status);
      return;
    }
    const char names[] = "ABCD";
    for (std::size_t i = 0; i < registers.size(); ++i) {
      std::printf("Register%c %s\n", names[i], registers[i].c_str());
    }
  }

  const Options& options_;
  DigestClient& client_;
};

}  // namespace

int RunDigests(const Options& options, DigestClient& client) {
  bool succeeded = Digests(options, client).Run();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    Message("write error");
    succeeded = false;
  }
  return succeeded ? kExitSuccess : kExitFailure;
}

}  // namespace corvanta::cli
