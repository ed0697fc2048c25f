// SPDX-License-Identifier: MIT
// The lines of a list that arrives in pieces: each line is handed on as
// soon as its end has arrived, whatever the pieces' sizes.
#pragma once

#include <string>
#include <string_view>

namespace corvanta::lists {

class LineSplitter {
 public:
  // Calls line(text) for each line that ends in `piece`, without its '\n';
  // the start of a line whose end has not come yet is kept for the next.
  template <typename Line>
  void Feed(std::string_view piece, Line&& line) {
    for (;;) {
      const std::size_t end = piece.find('\n');
      if (end == std::string_view::npos) {
        pending_.append(piece);
        return;
      }
      if (pending_.empty()) {
        line(piece.substr(0, end));
      } else {
        pending_.append(piece.substr(0, end));
        line(std::string_view(pending_));
        pending_.clear();
      }
      piece.remove_prefix(end + 1);
    }
  }

  // At the end of the list: the last line, when it has no '\n'.
  template <typename Line>
  void End(Line&& line) {
    if (!pending_.empty()) {
      line(std::string_view(pending_));
      pending_.clear();
    }
  }

 private:
  std::string pending_;
};

}  // namespace corvanta::lists
