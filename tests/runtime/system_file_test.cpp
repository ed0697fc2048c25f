// SPDX-License-Identifier: MIT
// The one map of the system's failures under both the file access and the
// file stream: for each way a path fails to open, what ReadOnlyFile reports
// and what FileStream raises, side by side, so that a change to either
// report shows beside the other.
#include "component/runtime/system_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "component/runtime/file_access.h"
#include "component/runtime/file_stream.h"
#include "component/runtime/utf8_text.h"
#include "support/descriptor_limit.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::PathText;
using testing::TempDirectory;

// Opens the same path once through ReadOnlyFile and once through FileStream and holds both
// outcomes in one BothReports. ReportsOf makes the two opens and turns the stream's exception into
// plain values, which the tests compare with the expected failure, error number and text.
// Description builds the expected text with FileFailureDescription, so a test states only the
// reason. What makes a path fail has to last through both opens, because the second starts after
// the first has returned.
struct BothReports {
  FileFailure failure;
  ErrorNumber number;
  Utf16Text description;
};

// What ReadOnlyFile::Open reports of `path`, and what FileStream raises.
BothReports ReportsOf(TextView path) {
  BothReports reports{};
  ReadOnlyFile file;
  reports.failure = file.Open(path);
  // Rules out one combination only: a reported failure with the file left open. A successful open
  // passes.
  EXPECT_FALSE(reports.failure != FileFailure::None && file.IsOpen());
  try {
    FileStream stream(path);
    // Reached only when the stream opened. The zero value then matches none of the error numbers
    // expected below, and the description stays empty.
    reports.number = ErrorNumber{};
  } catch (const RuntimeError& error) {
    reports.number = error.Number();
    // The detail may be null, and a string must not be built from a null pointer. The text is
    // copied because the error object is gone once the handler ends.
    const OLECHAR* detail = error.DetailedDescription();
    reports.description = detail == nullptr ? Utf16Text() : Utf16Text(detail);
  }
  return reports;
}

Utf16Text Description(ErrorNumber number, TextView path, std::string_view reason) {
  return FileFailureDescription(number, path, reason);
}

TEST(SystemFile, EachFailureAsBothReportsGiveIt) {
  TempDirectory dir;
  const auto existing = dir.Write("abc", "abc");
  const auto loop = dir.Path() / "loop";
  // The link names itself, so following it never arrives at a file and the system gives up with
  // its error for too many links.
  std::filesystem::create_symlink(loop, loop);
  const auto fifo = dir.Path() / "fifo";
  // Nothing ever opens this FIFO for writing. A plain blocking open for reading would wait for a
  // writer, so this row also requires both opens to return without one.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Utf16Text withNul = PathText(existing);
  withNul.push_back(OLECHAR{0});
  Utf16Text loneSurrogate = PathText(dir.Path() / "x");
  // D800 is a high surrogate with no low one after it. It also lies outside DC80 to DCFF, the
  // units that stand for single bytes of a file name, so no file name can be made from it.
  loneSurrogate.push_back(OLECHAR{0xD800});

  // The two reports divide the failures differently, so each row gives both. FileNotFound from the
  // stream goes with NoSuchFile, NameTooLong or OpenFailed from the file access, and a change to
  // one column need not touch the other.
  const struct {
    const char* what;
    Utf16Text path;
    FileFailure failure;
    ErrorNumber number;
    const char* reason;
  } cases[] = {
      {"missing", PathText(dir.Path() / "missing"), FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
       "does not exist"},
      {"a file as a folder", PathText(existing / "x"), FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
       "does not exist: a part of its folder is not a folder"},
      {"a name too long", PathText(dir.Path() / std::string(300, 'a')), FileFailure::NameTooLong,
       ErrorNumber::FileNotFound, "names no file: the name is too long"},
      {"a loop of links", PathText(loop), FileFailure::OpenFailed, ErrorNumber::FileNotFound,
       "names no file: too many symbolic links"},
      {"empty", Utf16Text(), FileFailure::NoSuchFile, ErrorNumber::FileNotFound, "names no file: the path is empty"},
      {"a NUL", withNul, FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
       "names no file: the path holds a NUL character"},
      {"a lone surrogate", loneSurrogate, FileFailure::NoSuchFile, ErrorNumber::FileNotFound,
       "names no file: it holds a lone surrogate that stands for no byte"},
      {"a directory", PathText(dir.Path()), FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError,
       "is a directory, not a regular file"},
      {"a FIFO", PathText(fifo), FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError,
       "is a pipe, not a regular file"},
      {"a device", PathText("/dev/null"), FileFailure::NotRegularFile, ErrorNumber::PathFileAccessError,
       "is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BothReports reports = ReportsOf(c.path);
    EXPECT_EQ(reports.failure, c.failure);
    EXPECT_EQ(reports.number, c.number);
    EXPECT_EQ(reports.description, Description(c.number, c.path, c.reason));
  }
}

TEST(SystemFile, AFileThatMayNotBeReadAsBothReportsGiveIt) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads any file";
  }
  TempDirectory dir;
  const auto locked = dir.Write("locked", "abc");
  // This takes the owner's read permission too, so the open is refused although this process made
  // the file.
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const BothReports reports = ReportsOf(PathText(locked));
  EXPECT_EQ(reports.failure, FileFailure::PermissionDenied);
  EXPECT_EQ(reports.number, ErrorNumber::PermissionDenied);
  EXPECT_EQ(reports.description,
            Description(ErrorNumber::PermissionDenied, PathText(locked), "may not be read: permission denied"));
}

// EMFILE: error 67 for the stream, a failure to open for the file access.
TEST(SystemFile, NoFileLeftToOpenAsBothReportsGiveIt) {
  if (!testing::DescriptorLimit::kTestable) {
    GTEST_SKIP() << testing::DescriptorLimit::kNotTestable;
  }
  TempDirectory dir;
  // Written before the limit is set, since creating the file takes a descriptor as well.
  const Utf16Text path = PathText(dir.Write("abc", "abc"));
  BothReports reports{};
  {
    // The limit spans only the two opens. The reports are declared outside the block so that they
    // outlive it and are compared afterwards.
    const testing::DescriptorLimit limit(0);
    reports = ReportsOf(path);
  }
  EXPECT_EQ(reports.failure, FileFailure::OpenFailed);
  EXPECT_EQ(reports.number, ErrorNumber::TooManyFiles);
  EXPECT_EQ(reports.description,
            Description(ErrorNumber::TooManyFiles, path, "cannot be opened: this process has too many files open"));
}

}  // namespace
}  // namespace corvanta
