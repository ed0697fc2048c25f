// The benchmark program: Google Benchmark's usual flags, plus a table of
// ratios at the end of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/ratio_report.h"

int main(int argc, char** argv) {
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
