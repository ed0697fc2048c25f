// SPDX-License-Identifier: MIT
// A console reporter that also remembers every run and, at the end, prints
// the ratios that matter: our throughput against OpenSSL's, and the cost of
// a call through each layer of the component against the layer below.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace corvanta::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  // The runs of one benchmark, or only the median of its repetitions when
  // the program was told to report aggregates only.
  struct Samples {
    std::vector<double> nanoseconds;
    std::vector<double> bytesPerSecond;
    std::vector<double> speedRatio;  // of a paired benchmark (bench/paired.h)
    std::vector<double> timeRatio;
  };
  const Samples* Find(const std::string& key) const;
  // Keyed by the benchmark's name with its arguments, e.g.
  // "Compression/OpenSSL/16384".
  std::map<std::string, Samples> samples_;
  std::map<std::string, Samples> medians_;
};

}  // namespace corvanta::bench
