// SPDX-License-Identifier: MIT
#include "bench/ratio_report.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

namespace corvanta::bench {
namespace {

// kThroughput: the ratio of the median throughputs of two benchmarks run
// apart, for information. kSpeed and kTime: the median speed or time ratio
// of one paired benchmark, whose two sides ran interleaved.
enum class Measure { kThroughput, kSpeed, kTime };

// A ratio with its target: met at or above it for kThroughput and kSpeed,
// at or below it for kTime. A target of 0 only reports the ratio.
struct Comparison {
  std::string label;
  // Must equal the key that ReportRuns builds, the registered name followed by "/" and the
  // arguments if there are any.
  std::string subject;
  std::string reference;  // kThroughput only
  Measure measure;
  double target;
};

// The order of this list is the order of the report. An entry whose benchmark did not run is
// passed over in Finalize, so the list may name more than one program or one filtered run
// measures.
std::vector<Comparison> Comparisons() {
  std::vector<Comparison> list;
  // Steps through the same sizes as the registration of CompressionRatio, 64 bytes to 1 MiB by
  // factors of 4. Only 16 KiB and 1 MiB carry a target.
  for (long size = 64; size <= (1 << 20); size *= 4) {
    const std::string arg = std::to_string(size);
    const bool targeted = size == (16 << 10) || size == (1 << 20);
    list.push_back({"compression, " + arg + " bytes: ours / OpenSSL", "Paired/Compression_vs_OpenSSL/" + arg, "",
                    Measure::kSpeed, targeted ? 1.05 : 0.0});
  }
  list.push_back({"MD5Update in 32,767-byte calls: ours / OpenSSL", "Paired/MD5Update_32767_vs_OpenSSL", "",
                  Measure::kSpeed, 0.0});
  list.push_back({"Md5_File (vtable), 268,435,455 bytes: ours / OpenSSL", "Paired/Md5_File_vtable_vs_OpenSSL", "",
                  Measure::kSpeed, 1.0});
  list.push_back(
      {"HashFile (vtable), 1 GiB: ours / OpenSSL", "Paired/HashFile_1GiB_vs_OpenSSL", "", Measure::kSpeed, 1.1});
  list.push_back({"time of MD5(\"abc\") through the vtable / one compression",
                  "Paired/MD5_abc_vtable_vs_one_compression", "", Measure::kTime, 2.0});
  list.push_back({"time of MD5(\"abc\") through Invoke / through the vtable", "Paired/MD5_Invoke_vs_vtable/0", "",
                  Measure::kTime, 1.3});
  list.push_back({"time of MD5(1 KiB) through Invoke / through the vtable", "Paired/MD5_Invoke_vs_vtable/1", "",
                  Measure::kTime, 0.0});
  list.push_back({"time of HashText(\"abc\") through the vtable / one compression",
                  "Paired/HashText_abc_vtable_vs_one_compression", "", Measure::kTime, 1.6});
  list.push_back({"time of HashText(\"abc\") through Invoke / through the vtable", "Paired/HashText_Invoke_vs_vtable",
                  "", Measure::kTime, 1.2});
  list.push_back({"MD5 of 1 KiB of ASCII (vtable) / OpenSSL MD5() of its bytes", "Paired/MD5_text_vtable_vs_OpenSSL/0",
                  "", Measure::kSpeed, 0.95});
  list.push_back({"MD5 of 32,767 ASCII characters (vtable) / OpenSSL MD5()", "Paired/MD5_text_vtable_vs_OpenSSL/1", "",
                  Measure::kSpeed, 0.95});
  list.push_back({"MD5 of 1 KiB of all Windows-1252 above 0x7F (vtable) / OpenSSL",
                  "Paired/MD5_text_vtable_vs_OpenSSL/2", "", Measure::kSpeed, 0.85});
  list.push_back({"MD5 of 1 KiB of U+00A0 to U+00FF (vtable) / OpenSSL", "Paired/MD5_text_vtable_vs_OpenSSL/3", "",
                  Measure::kSpeed, 0.85});
  // The number after the slash selects the path, so "Paired/Lanes_Mixed256_vs_OpenSSL/2" is looked
  // up for avx2.
  for (const char* set : {"Equal16x4MiB", "Mixed256"}) {
    for (const auto& [path, arg] :
         {std::pair{"scalar", "0"}, std::pair{"sse2", "1"}, std::pair{"avx2", "2"}, std::pair{"avx512", "3"}}) {
      list.push_back({std::string("lanes, ") + set + ", " + path + " path: ours / OpenSSL one by one",
                      std::string("Paired/Lanes_") + set + "_vs_OpenSSL/" + arg, "", Measure::kSpeed, 0.0});
    }
  }
  list.push_back(
      {"Md5_File, C++ object / OpenSSL, run apart", "Md5_File/Object", "Md5_File/OpenSSL", Measure::kThroughput, 0.0});
  list.push_back({"MD5 of \"abc\", C++ object / OpenSSL MD5(), run apart", "MD5_text/Object/0", "MD5_text/OpenSSL/0",
                  Measure::kThroughput, 0.0});
  list.push_back({"MD5 of 1 KiB, C++ object / OpenSSL MD5(), run apart", "MD5_text/Object/1", "MD5_text/OpenSSL/1",
                  Measure::kThroughput, 0.0});
  return list;
}

// Takes a copy, so sorting leaves the stored samples in their order. The values must not be empty,
// which the callers check first. For 4, 1, 3, 2 the two middle values give 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// Prints through the base class, then files each usable run under its name for Finalize. Of the
// aggregates only the median is kept, since a mean or a deviation is no sample of the ratio.
// Failed runs are dropped, and so are those with no iterations, by which the time is divided
// below.
void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations == 0) {
      continue;
    }
    // Built from the function name and arguments alone. Other parts that the library can add to a
    // run's name, such as repetitions or threads, would keep the key from matching Comparisons().
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty()) {
      key += "/" + run.run_name.args;
    }
    Samples& samples = median ? medians_[key] : samples_[key];
    samples.nanoseconds.push_back(run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations));
    // A benchmark that did not set the counter adds nothing, so its vector stays empty and
    // Finalize can tell that there is no such figure.
    const auto keep = [&run](const char* name, std::vector<double>& into) {
      if (const auto counter = run.counters.find(name); counter != run.counters.end()) {
        into.push_back(counter->second.value);
      }
    };
    keep("bytes_per_second", samples.bytesPerSecond);
    keep("speed_ratio", samples.speedRatio);
    keep("time_ratio", samples.timeRatio);
  }
}

// Single runs take precedence, and the library's median serves only when no single runs were
// reported. The two are never mixed, which would count the median as one more sample. Null means
// that the benchmark gave no usable run.
const RatioReporter::Samples* RatioReporter::Find(const std::string& key) const {
  if (const auto found = samples_.find(key); found != samples_.end()) {
    return &found->second;
  }
  if (const auto found = medians_.find(key); found != medians_.end()) {
    return &found->second;
  }
  return nullptr;
}

// Needs all runs to have been through ReportRuns, as the medians are taken here over everything
// collected.
void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::ostream& out = GetOutputStream();
  out << "\nRatios, each the median over the repetitions above:\n";
  int met = 0;
  int missed = 0;
  for (const Comparison& c : Comparisons()) {
    const Samples* subject = Find(c.subject);
    if (subject == nullptr) {
      continue;
    }
    double ratio = 0;
    if (c.measure == Measure::kThroughput) {
      const Samples* reference = Find(c.reference);
      if (reference == nullptr || subject->bytesPerSecond.empty() || reference->bytesPerSecond.empty()) {
        continue;
      }
      // The two benchmarks ran apart, so their repetitions do not pair up and each side gets its
      // own median first: 600 MB/s against 500 MB/s gives 1.2.
      ratio = Median(subject->bytesPerSecond) / Median(reference->bytesPerSecond);
    } else {
      const std::vector<double>& ratios = c.measure == Measure::kSpeed ? subject->speedRatio : subject->timeRatio;
      if (ratios.empty()) {
        continue;
      }
      // Each value is already the ratio of two interleaved sides, so the median is taken of the
      // ratios and not of the times.
      ratio = Median(ratios);
    }
    std::string verdict;
    if (c.target > 0) {
      // A time ratio of 1.8 meets a target of 2.0, while a speed ratio of 1.04 misses 1.05. The
      // unrounded ratio decides: 1.0496 is printed as 1.050 and still misses 1.05.
      const bool isMet = c.measure == Measure::kTime ? ratio <= c.target : ratio >= c.target;
      (isMet ? met : missed) += 1;
      char text[48];
      std::snprintf(text, sizeof text, "  (target %s %.2f: %s)", c.measure == Measure::kTime ? "<=" : ">=", c.target,
                    isMet ? "met" : "NOT MET");
      verdict = text;
    }
    char line[160];
    // The width of 62 fits the longest label, which keeps the ratios in one column.
    std::snprintf(line, sizeof line, "  %-62s %6.3f", c.label.c_str(), ratio);
    out << line << verdict << '\n';
  }
  // Also the case when ratios were printed but none of them had a target above 0.
  if (met + missed == 0) {
    out << "No target was measured in this run.\n";
  } else {
    out << "Targets: " << met << " met, " << missed << " not met.\n";
  }
}

}  // namespace corvanta::bench
