#include "bench/ratio_report.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace corvanta::bench {
namespace {

enum class Measure { kThroughput, kTime };

// A ratio of `subject` to `reference`: of throughputs (higher is better,
// met at or above `target`) or of times per call (lower is better, met at
// or below `target`). A target of 0 only reports the ratio.
struct Comparison {
  std::string label;
  std::string subject;
  std::string reference;
  Measure measure;
  double target;
};

std::vector<Comparison> Comparisons() {
  std::vector<Comparison> list;
  for (long size = 64; size <= (1 << 20); size *= 4) {
    const std::string arg = std::to_string(size);
    const bool targeted = size == (16 << 10) || size == (1 << 20);
    list.push_back({"compression, " + arg + " bytes: ours / OpenSSL", "Compression/Corvanta/" + arg,
                    "Compression/OpenSSL/" + arg, Measure::kThroughput, targeted ? 1.05 : 0.0});
  }
  list.push_back({"MD5Update in 32,767-byte calls: ours / OpenSSL", "MD5Update_32767/Corvanta",
                  "MD5Update_32767/OpenSSL", Measure::kThroughput, 0.0});
  list.push_back({"MD5 of \"abc\", C++ object / OpenSSL MD5()", "MD5_text/Object/0", "MD5_text/OpenSSL/0",
                  Measure::kThroughput, 0.0});
  list.push_back({"MD5 of 1 KiB, C++ object / OpenSSL MD5()", "MD5_text/Object/1", "MD5_text/OpenSSL/1",
                  Measure::kThroughput, 0.0});
  list.push_back({"Md5_File, 268,435,455 bytes: C++ object / OpenSSL", "Md5_File/Object", "Md5_File/OpenSSL",
                  Measure::kThroughput, 1.0});
  list.push_back({"Md5_File through the vtable / OpenSSL", "Md5_File/Vtable", "Md5_File/OpenSSL",
                  Measure::kThroughput, 1.0});
  list.push_back({"Md5_File through Invoke / OpenSSL", "Md5_File/Invoke", "Md5_File/OpenSSL", Measure::kThroughput,
                  1.0});
  list.push_back({"time of MD5(\"abc\") through the vtable / one compression", "MD5_text/Vtable/0",
                  "Compression/Corvanta/64", Measure::kTime, 2.0});
  list.push_back({"time of MD5(\"abc\") through Invoke / through the vtable", "MD5_text/Invoke/0",
                  "MD5_text/Vtable/0", Measure::kTime, 1.3});
  list.push_back({"time of MD5(1 KiB) through Invoke / through the vtable", "MD5_text/Invoke/1",
                  "MD5_text/Vtable/1", Measure::kTime, 1.3});
  return list;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
      continue;
    }
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
      key += "/" + run.run_name.args;
    }
    Samples& samples = samples_[key];
    samples.nanoseconds.push_back(run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations));
    const auto rate = run.counters.find("bytes_per_second");
    if (rate != run.counters.end()) {
      samples.bytesPerSecond.push_back(rate->second.value);
    }
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  out << "\nRatios, each of the medians of the runs above:\n";
  bool allMet = true;
  for (const Comparison& c : Comparisons()) {
    const auto subject = samples_.find(c.subject);
    const auto reference = samples_.find(c.reference);
    if (subject == samples_.end() || reference == samples_.end()) {
      continue;
    }
    double ratio = 0;
    if (c.measure == Measure::kThroughput) {
      if (subject->second.bytesPerSecond.empty() || reference->second.bytesPerSecond.empty()) {
        continue;
      }
      ratio = Median(subject->second.bytesPerSecond) / Median(reference->second.bytesPerSecond);
    } else {
      ratio = Median(subject->second.nanoseconds) / Median(reference->second.nanoseconds);
    }
    std::string verdict;
    if (c.target > 0) {
      const bool met = c.measure == Measure::kThroughput ? ratio >= c.target : ratio <= c.target;
      allMet = allMet && met;
      char text[48];
      std::snprintf(text, sizeof text, "  (target %s %.2f: %s)", c.measure == Measure::kThroughput ? ">=" : "<=",
                    c.target, met ? "met" : "NOT MET");
      verdict = text;
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %-62s %6.3f", c.label.c_str(), ratio);
    out << line << verdict << '\n';
  }
  out << (allMet ? "Every target measured here is met.\n" : "Some target is not met.\n");
}

}  // namespace corvanta::bench
