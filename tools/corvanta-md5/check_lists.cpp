/*
 * Checks each LIST operand by digesting the files it names again and comparing the results with
 * the listed digests. For each LIST, Run reads the whole content into memory, cuts it into lines,
 * hands the entries that parse to CheckFiles as one batch, and lets Conclude turn the counts into
 * warnings and a verdict. A ListTally carries those counts from step to step and starts from zero
 * for every LIST. A LIST that fails does not stop the ones after it.
 */
#include "check_lists.h"

#include <cstdio>
#include <string>
#include <vector>

#include "component/runtime/file_access.h"
#include "digest_lines.h"
#include "digest_work.h"
#include "file_problem.h"
#include "messages.h"
#include "standard_input.h"

namespace corvanta::cli {

namespace {

// 65,536 bytes per read; the buffer is reused, so only the collected content grows with the LIST.
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

// The whole LIST, or false with the reason.
bool ReadList(const Operand& list, std::string& content, std::string& reason) {
  std::vector<std::uint8_t> buffer(kReadBytes);
  if (list.standardInput) {
    UseBinaryInput();
    for (;;) {
      bool failed = false;
      const std::size_t count = ReadInput(buffer.data(), buffer.size(), failed);
      if (failed) {
        reason = "read error";
        return false;
      }
      content.append(reinterpret_cast<const char*>(buffer.data()), count);
      // A count below the buffer's size is taken as the end of the input. Input of exactly 65,536
      // bytes therefore needs a second call before the loop ends.
      if (count < buffer.size()) {
        return true;
      }
    }
  }
  // A LIST may be any file that reads: a regular file, a pipe, a FIFO.
  ReadOnlyFile file;
  FileFailure failure = file.OpenStream(list.argument.text);
  // A failed open skips the loop and goes straight to the reason below.
  while (failure == FileFailure::None) {
    std::size_t count = 0;
    failure = file.Read(buffer.data(), buffer.size(), count);
    // Only a successful read of 0 bytes ends the content here. A short read does not, since a pipe
    // may hand over fewer bytes than were asked for while more are still to come.
    if (failure == FileFailure::None && count == 0) {
      return true;
    }
    content.append(reinterpret_cast<const char*>(buffer.data()), count);
  }
  reason = FileFailureText(failure);
  return false;
}

// The listed digits are uppercase; the usual digest comes in lowercase.
bool SameDigest(std::string_view made, std::string_view listed) {
  if (made.size() != listed.size()) {
    return false;
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    // Only the made digest is folded to uppercase: an 'f' becomes 102 - 97 + 65 = 70, 'F'. The
    // 16-digit form is uppercase already and passes unchanged, so one comparison serves both
    // forms.
    const char c = made[i] >= 'a' && made[i] <= 'f' ? static_cast<char>(made[i] - 'a' + 'A') : made[i];
    if (c != listed[i]) {
      return false;
    }
  }
  return true;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The counts of one LIST. A listed file adds to at most one of unread and mismatched, and a line
// that does not parse counts only as malformed.
struct ListTally {
  std::size_t wellFormed = 0;
  std::size_t malformed = 0;
  std::size_t unread = 0;
  std::size_t mismatched = 0;
};

// Holds references only, so the options, the class object and the client must outlive it.
// CheckLists keeps it as a local and reuses it for all LISTs.
class ListCheck {
 public:
  ListCheck(const Options& options, const ModuleClassObject& classObject, DigestClient& client)
      : options_(options), classObject_(classObject), client_(client) {}

  bool Run(const Operand& list) {
    const std::string listName = list.standardInput ? std::string("standard input") : list.argument.shown;
    std::string content;
    std::string reason;
    if (!ReadList(list, content, reason)) {
      Message(listName + ": " + reason);
      return false;
    }
    ListTally tally;
    std::vector<ListedDigest> listed;
    std::size_t lineNumber = 0;
    // For "a\r\nb" the first line ends at index 2 and the next starts at 3. No newline follows, so
    // the second line ends at size 4 and start becomes 5, which ends the loop. A final newline
    // thus adds no empty line, while an empty line in the middle is still parsed and numbered.
    for (std::size_t start = 0; start < content.size();) {
      std::size_t end = content.find('\n', start);
      if (end == std::string::npos) {
        end = content.size();
      }
      std::string_view line(content.data() + start, end - start);
      start = end + 1;
      ++lineNumber;
      // Lists written on Windows end their lines with CR LF.
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      ListedDigest entry;
      // The expected digit count follows --standard, so a LIST has to be checked in the mode that
      // made it.
      if (ReadDigestLine(line, entry, options_.standard ? kStandardDigestDigits : kDigestTextDigits)) {
        listed.push_back(std::move(entry));
        continue;
      }
      ++tally.malformed;
      if (options_.warn) {
        Message(listName + ": " + std::to_string(lineNumber) + ": improperly formatted digest line");
      }
    }
    // Entries are not merged: a file listed twice is digested and counted twice.
    tally.wellFormed = listed.size();
    CheckFiles(listed, tally);
    return Conclude(listName, tally);
  }

 private:
  void CheckFiles(const std::vector<ListedDigest>& listed, ListTally& tally) {
    std::vector<Argument> files;
    // The inputs keep pointers into files, so files must never reallocate while it is filled.
    // Reserving the full size first guarantees that; without it, a later push_back could leave
    // earlier pointers dangling.
    files.reserve(listed.size());
    std::vector<DigestInput> inputs;
    inputs.reserve(listed.size());
    for (const ListedDigest& entry : listed) {
      files.push_back({FileNameToUtf16(entry.name), entry.name});
      // A listed name "-" stands for standard input, not for a file of that name.
      inputs.push_back({&files.back(), entry.name == "-" ? InputKind::StandardInput : InputKind::File});
    }
    const DigestRequest request{false, options_.standard, {}};
    // The callback's index i selects the entry in listed, which works because inputs was filled in
    // the same order. The request asks for no registers and names no encoding, as neither applies
    // to a check.
    DigestInOrder(inputs, options_.jobs, request, classObject_, client_,
                  [&](std::size_t i, const DigestOutcome& outcome) {
                    const ShownName shown = ShowName(listed[i].name);
                    const char* escape = shown.escaped ? "\\" : "";
                    // Tested before made, because a fixed reason is a plain C string with its own
                    // message path. Both kinds of failure count as unread and print the same
                    // result line.
                    if (outcome.fixedReason != nullptr) {
                      ++tally.unread;
                      NamedMessage(shown.text.c_str(), outcome.fixedReason);
                      if (!options_.status) {
                        std::printf("%s%s: FAILED open or read\n", escape, shown.text.c_str());
                      }
                    } else if (!outcome.made) {
                      ++tally.unread;
                      Message((outcome.reasonNamesInput ? shown.text + ": " : std::string()) + outcome.reason);
                      if (!options_.status) {
                        std::printf("%s%s: FAILED open or read\n", escape, shown.text.c_str());
                      }
                    } else if (!SameDigest(outcome.digest, listed[i].digest)) {
                      ++tally.mismatched;
                      if (!options_.status) {
                        std::printf("%s%s: FAILED\n", escape, shown.text.c_str());
                      }
                    } else if (!options_.status && !options_.quiet) {
                      std::printf("%s%s: OK\n", escape, shown.text.c_str());
                    }
                  });
  }

  bool Conclude(const std::string& listName, const ListTally& tally) const {
    // Pushes the buffered result lines out before the closing messages, so that the two keep their
    // order when they share a terminal.
    std::fflush(stdout);
    // Covers an empty LIST too. The message appears even with --status, and the LIST fails with or
    // without --strict.
    if (tally.wellFormed == 0) {
      Message(listName + ": no properly formatted digest lines found");
      return false;
    }
    if (!options_.status) {
      if (tally.malformed > 0) {
        Message("WARNING: " + Counted(tally.malformed, "line is", "lines are") + " improperly formatted");
      }
      if (tally.unread > 0) {
        Message("WARNING: " + Counted(tally.unread, "listed file", "listed files") + " could not be read");
      }
      if (tally.mismatched > 0) {
        Message("WARNING: " + Counted(tally.mismatched, "computed digest", "computed digests") + " did NOT match");
      }
    }
    // With three matching files and one malformed line the result is true, but false under
    // --strict.
    return tally.unread == 0 && tally.mismatched == 0 && !(options_.strict && tally.malformed > 0);
  }

  const Options& options_;
  const ModuleClassObject& classObject_;
  DigestClient& client_;
};

}  // namespace

bool CheckLists(const Options& options, const ModuleClassObject& classObject, DigestClient& client) {
  ListCheck check(options, classObject, client);
  bool allMatched = true;
  for (const Operand& list : options.operands) {
    // Run stands on the left so that it is called for every LIST; with the operands swapped, &&
    // would skip the rest after the first failure.
    allMatched = check.Run(list) && allMatched;
  }
  return allMatched;
}

}  // namespace corvanta::cli
