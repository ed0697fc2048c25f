// SPDX-License-Identifier: MIT
// The benchmark program: Google Benchmark's usual flags, plus a table of
// ratios at the end of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/ratio_report.h"
#include "engine/lane_path.h"

namespace {

// The processor's model name and which of avx2 and avx512f its flags list,
// from /proc/cpuinfo, and the multi-lane path that a digest without a
// given path would take, in the context that heads every report.
void AddProcessorContext() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  std::string model = "unknown";
  std::string flags;
  while (std::getline(cpuinfo, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    if (key == "model name" && model == "unknown") {
      model = line.substr(colon + 2);
    } else if (key == "flags" && flags.empty()) {
      flags = line.substr(colon + 1);
    }
  }
  const auto has = [&flags](const std::string& flag) {
    std::istringstream words(flags);
    std::string word;
    while (words >> word) {
      if (word == flag) {
        return "yes";
      }
    }
    return "no";
  };
  std::ostringstream vector;
  vector << "avx2 " << has("avx2") << ", avx512f " << has("avx512f");
  benchmark::AddCustomContext("cpu_model", model);
  benchmark::AddCustomContext("cpu_vector_flags", vector.str());
  const corvanta::LaneChoice choice = corvanta::ChooseLanePath();
  std::ostringstream path;
  path << corvanta::LanePathName(choice.path);
  if (!choice.note.empty()) {
    path << " (" << choice.note << ")";
  }
  benchmark::AddCustomContext("md5_lanes_path", path.str());
}

}  // namespace

int main(int argc, char** argv) {
  AddProcessorContext();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  // Colours only on a terminal, so that a saved log stays plain text.
  corvanta::bench::RatioReporter reporter(isatty(STDOUT_FILENO) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                                     : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
