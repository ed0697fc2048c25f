// SPDX-License-Identifier: MIT
#include "standard_input.h"

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvanta::cli {

// Reads stdin through the C library; UseBinaryInput has to run before the first ReadInput, or
// Windows text mode would turn CR LF into LF.
bool InputIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

void UseBinaryInput() {
#if defined(_WIN32)
  _setmode(_fileno(stdin), _O_BINARY);
#endif
}

std::size_t ReadInput(std::uint8_t* buffer, std::size_t capacity, bool& failed) {
  const std::size_t count = std::fread(buffer, 1, capacity, stdin);
  // End of input also gives a short count, so ferror tells the two apart.
  failed = count < capacity && std::ferror(stdin) != 0;
  return count;
}

}  // namespace corvanta::cli
