// SPDX-License-Identifier: MIT
// The client's messages on standard error, each led by the program's name.
#pragma once

#include <string>

namespace corvanta::cli {

// The name that leads each message: "corvanta-md5" unless a program sets
// its own at its start.
const char* ProgramName();
void SetProgramName(const char* name);

// "corvanta-md5: TEXT", after the output printed so far. The form that
// takes a C string allocates nothing, for the messages of a client out of
// memory.
void Message(const char* text);
void Message(const std::string& text);

// A usage error, with the hint to --help.
void UsageMessage(const std::string& text);

// Why an input has no digest when the client itself ran out of memory, or
// met a failure that it has no words for.
constexpr const char* kOutOfMemoryText = "out of memory";
constexpr const char* kUnexpectedErrorText = "unexpected internal error";

// "corvanta-md5: NAME: REASON", allocating nothing.
void NamedMessage(const char* name, const char* reason);

// Why an input has no digest when it holds more bytes than a digest can
// count: "larger than 268,435,455 bytes".
const std::string& TooLongText();

}  // namespace corvanta::cli
