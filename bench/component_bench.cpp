// SPDX-License-Identifier: MIT
// The component as its clients see it: MD5 and Md5_File called through the
// vtable of _MD5 and through IDispatch::Invoke, each call with the result
// text that the interface allocates and the caller frees.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/big_file.h"
#include "bench/component_client.h"
#include "bench/texts.h"

namespace corvanta::bench {
namespace {

std::basic_string<OLECHAR> BigFileName() {
  const std::string& path = BigFilePath();
  return {path.begin(), path.end()};
}

// Calls `member` with one text through the vtable, for every iteration.
template <HRESULT (STDMETHODCALLTYPE _MD5::*Member)(BSTR*, BSTR*)>
void LoopThroughVtable(benchmark::State& state, const std::basic_string<OLECHAR>& argument, std::int64_t bytes) {
  Md5Object object;
  Text text(argument);
  if (!object) {
    state.SkipWithError("no MD5 object");
    return;
  }
  for (auto _ : state) {
    if (!CallThroughVtable<Member>(object, text)) {
      state.SkipWithError("the call gave no digest");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

// Calls the member named `name` with one text through IDispatch::Invoke.
void LoopThroughInvoke(benchmark::State& state, const OLECHAR* name, const std::basic_string<OLECHAR>& argument,
                       std::int64_t bytes) {
  Md5Object object;
  Text text(argument);
  InvokeCall call(object, name, text.Get());
  if (!call.Usable()) {
    state.SkipWithError("no MD5 object or no such member");
    return;
  }
  for (auto _ : state) {
    if (!call()) {
      state.SkipWithError("the call gave no digest");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

void TextVtable(benchmark::State& state) {
  const auto text = BenchText(state.range(0));
  LoopThroughVtable<&_MD5::MD5>(state, text, static_cast<std::int64_t>(text.size()));
  state.SetLabel(BenchTextLabel(state.range(0)));
}

void TextInvoke(benchmark::State& state) {
  const auto text = BenchText(state.range(0));
  LoopThroughInvoke(state, OLESTR("MD5"), text, static_cast<std::int64_t>(text.size()));
  state.SetLabel(BenchTextLabel(state.range(0)));
}

void FileVtable(benchmark::State& state) {
  if (BigFilePath().empty()) {
    state.SkipWithError("no file of 268,435,455 bytes");
    return;
  }
  LoopThroughVtable<&_MD5::Md5_File>(state, BigFileName(), kLargestFileBytes);
}

void FileInvoke(benchmark::State& state) {
  if (BigFilePath().empty()) {
    state.SkipWithError("no file of 268,435,455 bytes");
    return;
  }
  LoopThroughInvoke(state, OLESTR("Md5_File"), BigFileName(), kLargestFileBytes);
}

BENCHMARK(TextVtable)->Name("MD5_text/Vtable")->Arg(0)->Arg(1);
BENCHMARK(TextInvoke)->Name("MD5_text/Invoke")->Arg(0)->Arg(1);
BENCHMARK(FileVtable)->Name("Md5_File/Vtable")->Unit(benchmark::kMillisecond);
BENCHMARK(FileInvoke)->Name("Md5_File/Invoke")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench
