// Parses per second of the built-in start address and of a typical panel address, and matches
// per second of the three remote patterns, on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "orvik/build_settings.h"
#include "platform/url/url.h"
#include "platform/url/url_pattern.h"

namespace {

using orvik::url::parse;

const std::string kStartAddress = "https://" + std::string(orvik::build::kServiceHost) +
                                  "/app/starlingkeep?standalone=1&sv=1.0.0.17";
const std::string kPanelAddress =
    "https://" + std::string(orvik::build::kServiceHost) +
    "/app/starlingkeep/battle/room?id=8f14e45fceea167a&lang=fa&qxb=2#/lobby/table-7";

void BM_ParseStartAddress(benchmark::State& state) {
  for (auto _ : state) {
    auto url = parse(kStartAddress);
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseStartAddress);

void BM_ParsePanelAddress(benchmark::State& state) {
  for (auto _ : state) {
    auto url = parse(kPanelAddress);
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParsePanelAddress);

orvik::url::UrlPattern remote_pattern(const std::string& text) {
  auto init = orvik::url::parse_constructor_string(text).value();
  if (!init.search || init.search->empty()) init.search = "*";
  if (!init.hash || init.hash->empty()) init.hash = "*";
  if (!init.pathname || init.pathname->empty() || *init.pathname == "/") init.pathname = "*";
  return orvik::url::UrlPattern::compile(init).value();
}

void BM_MatchRemotePatterns(benchmark::State& state) {
  const orvik::url::UrlPattern patterns[] = {
      remote_pattern("https://" + std::string(orvik::build::kServiceHost)),
      remote_pattern("https://" + std::string(orvik::build::kSecondServiceHost)),
      remote_pattern("https://*." + std::string(orvik::build::kDomain)),
  };
  auto url = parse(kPanelAddress).value();
  for (auto _ : state) {
    for (const auto& pattern : patterns) benchmark::DoNotOptimize(pattern.matches(url));
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_MatchRemotePatterns);

}  // namespace
