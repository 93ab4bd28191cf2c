// The update chunk decoder against memcpy in the same run. A page sends an installer in 1 MiB
// base64 chunks; each chunk is decoded on the main thread, so the decoder's throughput bounds how
// long the windows stall per chunk. Both benchmarks count the bytes of one base64 chunk, so their
// MiB/s compare directly.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "src/main/base64.h"

namespace {

constexpr std::size_t kChunk = 1 << 20;  // base64 characters per chunk

std::string make_chunk(bool line_breaks) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937 rng(42);
  std::string chunk;
  chunk.reserve(kChunk);
  while (chunk.size() < kChunk) {
    if (line_breaks && chunk.size() % 78 == 76) {
      chunk += "\r\n";
      continue;
    }
    chunk += kAlphabet[rng() & 63];
  }
  chunk.resize(kChunk);
  return chunk;
}

void BM_DecodeChunk(benchmark::State& state) {
  const std::string chunk = make_chunk(state.range(0) != 0);
  for (auto _ : state) {
    auto bytes = orvik::main::decode_base64(chunk);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_DecodeChunk)->Arg(0)->Arg(1)->ArgName("line_breaks");

void BM_MemcpyChunk(benchmark::State& state) {
  const std::string chunk = make_chunk(false);
  std::vector<char> out(chunk.size());
  for (auto _ : state) {
    std::memcpy(out.data(), chunk.data(), chunk.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_MemcpyChunk);

}  // namespace
