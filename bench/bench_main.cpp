// The benchmark program: Google Benchmark's usual flags, plus a table of
// ratios at the end of the run.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  corvanta::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
