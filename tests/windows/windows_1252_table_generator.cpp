// SPDX-License-Identifier: MIT
// Writes component/platform/windows_1252_table.h to standard output: what
// the system's WideCharToMultiByte(1252, 0, ...) writes for each of the
// 65,536 UTF-16 units, one unit at a time, as runs of units that take
// consecutive bytes. A unit for which the conversion uses its default
// character is left out.
//
// Run under Wine (32-bit or 64-bit, both give the same table):
//   bash tests/windows/generate-windows-1252-table.sh
// The suite runs it too and checks that the tree's table is its output.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kUnits = 0x10000;
constexpr int kRunsPerLine = 5;

struct Run {
  unsigned first;
  unsigned count;
  unsigned byte;
};

// The default character that the generated table names.
constexpr unsigned char kDefaultByte = '?';

// The byte of `unit`, or -1 when the conversion gives its default character
// for it. Exits when the conversion fails or its default character is
// another.
int ByteOf(unsigned unit) {
  const auto text = static_cast<WCHAR>(unit);
  char written = 0;
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(1252, 0, &text, 1, &written, 1, nullptr, &usedDefault) != 1 ||
      (usedDefault && static_cast<unsigned char>(written) != kDefaultByte)) {
    std::fprintf(stderr, "WideCharToMultiByte(1252) of U+%04X did not give one byte or its default \"?\"\n", unit);
    std::exit(1);
  }
  return usedDefault ? -1 : static_cast<unsigned char>(written);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<Run> runs;
  for (unsigned unit = 0; unit < kUnits; ++unit) {
    const int value = ByteOf(unit);
    if (value < 0) {
      continue;
    }
    if (!runs.empty() && runs.back().first + runs.back().count == unit &&
        runs.back().byte + runs.back().count == static_cast<unsigned>(value)) {
      ++runs.back().count;
    } else {
      runs.push_back({unit, 1, static_cast<unsigned>(value)});
    }
  }
  std::printf(
      "// SPDX-License-Identifier: MIT\n"
      "// What the system's conversion to Windows-1252 writes for each UTF-16\n"
      "// unit: WideCharToMultiByte(1252, 0, ...) of the unit alone, with its best\n"
      "// fit for characters that the code page has not (U+0100 \"A\", U+011F \"g\",\n"
      "// U+FF21 \"A\"). A unit in none of the runs takes the default character\n"
      "// \"?\"; so does each half of a surrogate pair, the pair giving two.\n"
      "//\n"
      "// Generated under Wine by tests/windows/windows_1252_table_generator.cpp\n"
      "// (bash tests/windows/generate-windows-1252-table.sh); do not edit. The\n"
      "// Windows suite checks the table against the system's conversion.\n"
      "#pragma once\n"
      "\n"
      "#include <cstdint>\n"
      "\n"
      "namespace corvanta::windows_1252 {\n"
      "\n"
      "// `count` units from `first` on take the bytes from `byte` on, one each.\n"
      "struct Run {\n"
      "  char16_t first;\n"
      "  std::uint16_t count;\n"
      "  std::uint8_t byte;\n"
      "};\n"
      "\n"
      "// The byte that the conversion uses when a unit has none of its own.\n"
      "inline constexpr std::uint8_t kDefaultByte = '?';\n"
      "\n"
      "// %u units in %u runs, in the order of their units.\n"
      "// clang-format off\n"
      "inline constexpr Run kRuns[] = {\n",
      [&] {
        unsigned units = 0;
        for (const Run& run : runs) {
          units += run.count;
        }
        return units;
      }(),
      static_cast<unsigned>(runs.size()));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& run = runs[i];
    std::printf("%s{0x%04X, %3u, 0x%02X},%s", i % kRunsPerLine == 0 ? "    " : "", run.first, run.count, run.byte,
                i % kRunsPerLine == kRunsPerLine - 1 || i + 1 == runs.size() ? "\n" : " ");
  }
  std::printf(
      "};\n"
      "// clang-format on\n"
      "\n"
      "}  // namespace corvanta::windows_1252\n");
  return std::fflush(stdout) == 0 ? 0 : 1;
}
