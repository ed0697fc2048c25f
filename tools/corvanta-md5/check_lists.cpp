// SPDX-License-Identifier: MIT
#include "check_lists.h"

#include <cstdio>
#include <string>
#include <vector>

#include "component/runtime/file_access.h"
#include "digest_lists/line_splitter.h"
#include "digest_lists/system_stream.h"
#include "file_problem.h"
#include "messages.h"

namespace corvanta::cli {

namespace {

constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// A batch ends after this many lines or this many bytes of names, so that
// a list of any length is checked in bounded memory; each batch is large
// enough to keep the threads and the lanes busy.
constexpr std::size_t kBatchLines = 4096;
constexpr std::size_t kBatchNameBytes = std::size_t{1} << 20;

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

struct ListTally {
  std::size_t wellFormed = 0;
  std::size_t malformed = 0;
  std::size_t unread = 0;
  std::size_t mismatched = 0;
  std::size_t verified = 0;  // listed FILEs that were read
};

// A LIST being read: standard input, or a file of any kind that reads.
class ListInput {
 public:
  explicit ListInput(bool systemErrors) : systemErrors_(systemErrors) {}

  // False, with the reason, when the LIST cannot be opened.
  bool Open(const Operand& list, std::string& reason) {
    if (list.standardInput) {
      stream_.UseStandardInput();
      useStream_ = true;
      return true;
    }
    if (systemErrors_) {
      useStream_ = true;
      const int error = stream_.Open(list.argument.text);
      if (error != 0) {
        reason = lists::SystemErrorText(error);
      }
      return error == 0;
    }
    const FileFailure failure = file_.OpenStream(list.argument.text);
    if (failure != FileFailure::None) {
      reason = FileFailureText(failure);
    }
    return failure == FileFailure::None;
  }

  // One read; `count` 0 at the end. False, with the reason, when it fails.
  bool Read(std::uint8_t* buffer, std::size_t capacity, std::size_t& count, std::string& reason) {
    if (useStream_) {
      const int error = stream_.Read(buffer, capacity, count);
      if (error != 0) {
        reason = FileFailureText(FileFailure::ReadError);
      }
      return error == 0;
    }
    const FileFailure failure = file_.Read(buffer, capacity, count);
    if (failure != FileFailure::None) {
      reason = FileFailureText(failure);
    }
    return failure == FileFailure::None;
  }

 private:
  bool systemErrors_;
  bool useStream_ = false;
  lists::SystemStream stream_;
  ReadOnlyFile file_;
};

// One line of a batch: a listed FILE, or a line that is not well formed.
struct BatchLine {
  bool listed = false;
  std::size_t number = 0;
  lists::ListedDigest entry;
};

class ListCheck {
 public:
  ListCheck(const CheckSettings& settings, const ModuleClassObject& classObject, DigestClient& client)
      : settings_(settings), words_(settings.words), classObject_(classObject), client_(client) {}

  bool Run(const Operand& list) {
    const std::string listName =
        words_.messageName(list.standardInput ? std::string_view("standard input") : list.argument.shown);
    ListInput input(words_.systemErrors);
    std::string reason;
    if (!input.Open(list, reason)) {
      Message(listName + ": " + reason);
      return false;
    }
    ListTally tally;
    std::vector<BatchLine> batch;
    std::size_t nameBytes = 0;
    std::size_t lineNumber = 0;
    const auto take = [&](std::string_view line) {
      ++lineNumber;
      BatchLine item;
      item.number = lineNumber;
      const lists::LineKind kind = lists::ReadListLine(line, settings_.digits, words_.dialect, item.entry, reading_);
      if (kind == lists::LineKind::Skipped) {
        return;
      }
      item.listed = kind == lists::LineKind::Listed;
      if (!item.listed) {
        item.entry = lists::ListedDigest();
      }
      nameBytes += item.entry.name.size();
      batch.push_back(std::move(item));
    };
    const auto checkBatch = [&] {
      CheckBatch(listName, batch, tally);
      batch.clear();
      nameBytes = 0;
    };
    lists::LineSplitter splitter;
    std::vector<std::uint8_t> buffer(kReadBytes);
    for (;;) {
      std::size_t count = 0;
      if (!input.Read(buffer.data(), buffer.size(), count, reason)) {
        checkBatch();
        std::string message = listName;
        message += ": ";
        message += reason;
        Message(message);
        return false;
      }
      if (count == 0) {
        break;
      }
      splitter.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), count), take);
      // A short read: the list has no more to give yet, so what it gave
      // is checked before waiting for more.
      if (batch.size() >= kBatchLines || nameBytes >= kBatchNameBytes || count < buffer.size()) {
        checkBatch();
      }
    }
    splitter.End(take);
    checkBatch();
    return Conclude(listName, tally);
  }

 private:
  void Warn(const std::string& listName, const BatchLine& line) const {
    if (settings_.warn) {
      Message(listName + ": " + std::to_string(line.number) + ": " + words_.improperLine);
    }
  }

  void PrintResult(const std::string& name, const char* result) const {
    if (settings_.status) {
      return;
    }
    const lists::ShownName shown = words_.resultName(name);
    std::printf("%s%s: %s\n", shown.escaped ? "\\" : "", shown.text.c_str(), result);
  }

  void Report(const lists::ListedDigest& listed, const DigestOutcome& outcome, ListTally& tally) const {
    if (outcome.missing && settings_.ignoreMissing) {
      return;
    }
    if (outcome.fixedReason != nullptr || !outcome.made) {
      ++tally.unread;
      if (outcome.fixedReason != nullptr) {
        NamedMessage(words_.messageName(listed.name).c_str(), outcome.fixedReason);
      } else {
        Message((outcome.reasonNamesInput ? words_.messageName(listed.name) + ": " : std::string()) + outcome.reason);
      }
      PrintResult(listed.name, "FAILED open or read");
      return;
    }
    ++tally.verified;
    if (!SameDigest(outcome.digest, listed.digest)) {
      ++tally.mismatched;
      PrintResult(listed.name, "FAILED");
    } else if (!settings_.quiet) {
      PrintResult(listed.name, "OK");
    }
  }

  // Digests the batch's FILEs and prints, in the order of the lines, each
  // FILE's result and each warning of a line that is not well formed.
  void CheckBatch(const std::string& listName, const std::vector<BatchLine>& batch, ListTally& tally) {
    std::vector<Argument> files;
    std::vector<std::size_t> lineOf;  // the batch line of each FILE
    for (std::size_t k = 0; k < batch.size(); ++k) {
      if (batch[k].listed) {
        const std::string& name = batch[k].entry.name;
        files.push_back({FileNameToUtf16(name), name});
        lineOf.push_back(k);
      } else {
        ++tally.malformed;
      }
    }
    tally.wellFormed += files.size();
    std::vector<DigestInput> inputs;
    inputs.reserve(files.size());
    for (const Argument& file : files) {
      inputs.push_back({&file, NamedFileKind(file, settings_.request)});
    }
    std::size_t printed = 0;  // the batch lines dealt with so far
    const auto warnUpTo = [&](std::size_t end) {
      for (; printed < end; ++printed) {
        Warn(listName, batch[printed]);
      }
    };
    DigestInOrder(inputs, settings_.jobs, settings_.request, classObject_, client_,
                  [&](std::size_t i, const DigestOutcome& outcome) {
                    warnUpTo(lineOf[i]);
                    Report(batch[lineOf[i]].entry, outcome, tally);
                    printed = lineOf[i] + 1;
                  });
    warnUpTo(batch.size());
    // What a list on a pipe has given so far is seen before the rest comes.
    std::fflush(stdout);
  }

  bool Conclude(const std::string& listName, const ListTally& tally) const {
    std::fflush(stdout);
    if (tally.wellFormed == 0) {
      Message(listName + ": " + words_.noLinesFound);
      return false;
    }
    const bool noneVerified = settings_.ignoreMissing && tally.verified == 0;
    if (!settings_.status) {
      if (tally.malformed > 0) {
        Message("WARNING: " + Counted(tally.malformed, "line is", "lines are") + " improperly formatted");
      }
      if (tally.unread > 0) {
        Message("WARNING: " + Counted(tally.unread, "listed file", "listed files") + " could not be read");
      }
      if (tally.mismatched > 0) {
        Message("WARNING: " + Counted(tally.mismatched, words_.computedOne, words_.computedMany) + " did NOT match");
      }
      if (noneVerified) {
        Message(listName + ": no file was verified");
      }
    }
    return tally.unread == 0 && tally.mismatched == 0 && !(settings_.strict && tally.malformed > 0) && !noneVerified;
  }

  const CheckSettings& settings_;
  const CheckWords& words_;
  const ModuleClassObject& classObject_;
  DigestClient& client_;
  lists::ListReading reading_;  // for every list of the run, as md5sum reads them
};

}  // namespace

bool CheckLists(std::span<const Operand> lists, const CheckSettings& settings, const ModuleClassObject& classObject,
                DigestClient& client) {
  ListCheck check(settings, classObject, client);
  bool allMatched = true;
  for (const Operand& list : lists) {
    allMatched = check.Run(list) && allMatched;
  }
  return allMatched;
}

}  // namespace corvanta::cli
