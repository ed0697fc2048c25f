// The client's messages on standard error, each led by the program's name.
#pragma once

#include <string>

namespace corvanta::cli {

constexpr const char* kProgram = "corvanta-md5";

// "corvanta-md5: TEXT".
void Message(const std::string& text);

// A usage error, with the hint to --help.
void UsageMessage(const std::string& text);

// Why an input has no digest when it holds more bytes than a digest can
// count: "larger than 268,435,455 bytes".
const std::string& TooLongText();

}  // namespace corvanta::cli
