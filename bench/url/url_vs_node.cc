// Our URL parser against Node's `new URL(...)` on the same realistic addresses, in one run, both
// pinned to one core. Every round times each address on both sides one right after the other,
// ours first in one round and Node's first in the next, so that a change of the machine's load
// falls on both alike. Prints ns per parse for each address and overall, and the ratio Node
// time / our time, per round and as medians over the rounds.
//
// Node runs as one child process for the whole run (bench/url/url_vs_node.js), so its JIT stays
// warm between rounds, and waits on its stdin while ours runs; ours waits on Node's answer while
// Node runs. Each side builds the whole result: ours the full Url (the href and every
// component's offsets), Node's a URL object whose href it reads. Both add the href's length to a
// sink that is printed, and the hrefs of both are compared before timing, so both do the same
// work on the same addresses.
//
//   orvik_url_vs_node [--rounds N] [--iterations N] [--cpu N] [--node PATH]
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvik/build_settings.h"
#include "platform/url/url.h"

extern char** environ;

namespace {

struct Address {
  std::string name;
  std::string input;
  std::string base;  // empty: an absolute address
};

std::vector<Address> addresses() {
  const std::string host(orvik::build::kServiceHost), second(orvik::build::kSecondServiceHost);
  return {
      {"start", "https://" + host + "/app/starlingkeep?standalone=1&sv=1.0.0.17", ""},
      {"panel",
       "https://" + host +
           "/app/starlingkeep/battle/room?id=8f14e45fceea167a&lang=fa&qxb=2#/lobby/table-7",
       ""},
      {"settings",
       "https://" + host +
           "/app/starlingkeep/profile/settings/notifications?tab=sound&from=menu#volume",
       ""},
      {"second", "https://" + second + "/games/backgammon/room/77?seat=2&watch=0", ""},
      {"encoded",
       "https://" + host +
           "/app/starlingkeep/\xD8\xAC\xD8\xAF\xD9\x88\xD9\x84/rooms "
           "list?name=\xD8\xB9\xD9\x84\xDB\x8C"
           " \xD8\xB1\xD8\xB6\xD8\xA7&q=a b#game rules",
       ""},
      {"upper-host", "HTTPS://APP.Orvik.IR/App/StarlingKeep?Standalone=1", ""},
      {"port", "https://" + host + ":8443/app/starlingkeep/lobby?table=7", ""},
      {"dot-segments", "https://" + host + "/app/./starlingkeep/battle/../lobby/?x=1", ""},
      {"relative", "../battle/room?id=42#/lobby",
       "https://" + host + "/app/starlingkeep/profile/settings"},
      {"relative-query", "?tab=privacy",
       "https://" + host + "/app/starlingkeep/profile/settings?tab=sound"},
  };
}

struct Options {
  int rounds = 15;
  long iterations = 20000;
  int cpu = -1;
  std::string node = "node";
};

std::optional<Options> options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (arg == "--rounds") {
      o.rounds = std::atoi(value);
    } else if (arg == "--iterations") {
      o.iterations = std::atol(value);
    } else if (arg == "--cpu") {
      o.cpu = std::atoi(value);
    } else if (arg == "--node") {
      o.node = value;
    } else {
      return std::nullopt;
    }
  }
  if (o.rounds < 1 || o.iterations < 1) return std::nullopt;
  return o;
}

// Pins this process (and so the Node child, which inherits the mask) to one core: the one asked
// for, or the last one that this process may run on. Returns the core, or -1 when not pinned.
int pin(int wanted) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  int cpu = wanted;
  if (cpu < 0) {
    for (int i = CPU_SETSIZE - 1; i >= 0 && cpu < 0; --i) {
      if (CPU_ISSET(i, &allowed)) cpu = i;
    }
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

class Node {
 public:
  bool start(const std::string& program) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string script = URL_VS_NODE_SCRIPT;
    char* args[] = {const_cast<char*>(program.c_str()), script.data(), nullptr};
    int rc = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (rc != 0) return false;
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
    return in_ != nullptr && out_ != nullptr;
  }
  std::optional<nlohmann::json> ask(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
    std::string answer = read_line();
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  }
  std::string quit() {
    std::fputs("quit\n", in_);
    std::fflush(in_);
    std::string sink = read_line();
    std::fclose(in_);
    std::fclose(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return sink;
  }

 private:
  std::string read_line() {
    std::string line;
    for (int ch; (ch = std::fgetc(out_)) != EOF && ch != '\n';)
      line.push_back(static_cast<char>(ch));
    return line;
  }
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

std::size_t our_sink = 0;

// ns per parse for one address, over `iterations` parses that each build the whole Url.
double time_ours(const std::string& input, const orvik::url::Url* base, long iterations) {
  std::size_t local = 0;
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < iterations; ++i) {
    auto url = orvik::url::parse(input, base);
    local += url ? url->href().size() : 0;
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  our_sink += local;
  return std::chrono::duration<double, std::nano>(elapsed).count() /
         static_cast<double>(iterations);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> opts = options(argc, argv);
  if (!opts) {
    std::fprintf(stderr, "usage: %s [--rounds N] [--iterations N] [--cpu N] [--node PATH]\n",
                 argv[0]);
    return 2;
  }
  const std::vector<Address> list = addresses();
  std::vector<std::optional<orvik::url::Url>> bases;
  for (const Address& a : list) {
    if (a.base.empty()) {
      bases.emplace_back();
    } else {
      bases.emplace_back(orvik::url::parse(a.base).value());
    }
  }
  auto base_of = [&](std::size_t i) { return bases[i] ? &*bases[i] : nullptr; };

  int cpu = pin(opts->cpu);
  Node node;
  if (!node.start(opts->node)) {
    std::fprintf(stderr, "cannot start %s\n", opts->node.c_str());
    return 1;
  }
  nlohmann::json request = nlohmann::json::array();
  for (const Address& a : list) {
    request.push_back({a.input, a.base.empty() ? nlohmann::json(nullptr) : nlohmann::json(a.base)});
  }
  std::optional<nlohmann::json> hrefs = node.ask(request.dump());
  if (!hrefs || !hrefs->is_array() || hrefs->size() != list.size()) {
    std::fprintf(stderr, "node gave no answer\n");
    return 1;
  }
  bool same_work = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto ours = orvik::url::parse(list[i].input, base_of(i));
    std::string theirs = (*hrefs)[i].is_string() ? (*hrefs)[i].get<std::string>() : "(failure)";
    std::string mine = ours ? ours->href() : "(failure)";
    if (mine != theirs) {
      std::printf("warning: %s parses differently: ours %s, node %s\n", list[i].name.c_str(),
                  mine.c_str(), theirs.c_str());
      same_work = false;
    }
  }

  std::printf(
      "orvik_url_vs_node: %zu addresses, %d rounds of %ld parses per address and side, "
      "alternating; ",
      list.size(), opts->rounds, opts->iterations);
  if (cpu >= 0) {
    std::printf("both pinned to CPU %d\n", cpu);
  } else {
    std::printf("not pinned (sched_setaffinity failed)\n");
  }

  auto run_node = [&](std::size_t i) -> std::optional<double> {
    std::optional<nlohmann::json> answer =
        node.ask("run " + std::to_string(i) + " " + std::to_string(opts->iterations));
    if (!answer || !answer->is_number()) return std::nullopt;
    return answer->get<double>();
  };

  // Warm-up: Node's JIT compiles its loops, and both sides touch their code and allocator pages.
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      time_ours(list[i].input, base_of(i), opts->iterations);
      if (!run_node(i)) {
        std::fprintf(stderr, "node gave no timings\n");
        return 1;
      }
    }
  }

  std::vector<std::vector<double>> ours_ns(list.size()), node_ns(list.size()), ratios(list.size());
  std::vector<double> ours_overall, node_overall, overall_ratios;
  std::vector<double> ours_absolute, node_absolute, absolute_ratios;
  for (int round = 0; round < opts->rounds; ++round) {
    bool ours_first = round % 2 == 0;
    std::vector<double> ours(list.size()), theirs(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (ours_first) ours[i] = time_ours(list[i].input, base_of(i), opts->iterations);
      std::optional<double> n = run_node(i);
      if (!n) {
        std::fprintf(stderr, "node gave no timings\n");
        return 1;
      }
      theirs[i] = *n;
      if (!ours_first) ours[i] = time_ours(list[i].input, base_of(i), opts->iterations);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      ours_ns[i].push_back(ours[i]);
      node_ns[i].push_back(theirs[i]);
      ratios[i].push_back(theirs[i] / ours[i]);
    }
    // Overall: the mean over the addresses, each address weighing the same.
    ours_overall.push_back(mean(ours));
    node_overall.push_back(mean(theirs));
    overall_ratios.push_back(node_overall.back() / ours_overall.back());
    // The same over the absolute addresses alone: against a base Node takes about twice its time
    // for an absolute address, and the margin should not rest on that.
    std::vector<double> ours_abs, theirs_abs;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].base.empty()) continue;
      ours_abs.push_back(ours[i]);
      theirs_abs.push_back(theirs[i]);
    }
    ours_absolute.push_back(mean(ours_abs));
    node_absolute.push_back(mean(theirs_abs));
    absolute_ratios.push_back(node_absolute.back() / ours_absolute.back());
    std::printf("round %d (%s first): ours %7.1f ns/parse, node %7.1f ns/parse, node/ours %.2f\n",
                round + 1, ours_first ? "ours" : "node", ours_overall.back(), node_overall.back(),
                overall_ratios.back());
  }

  std::printf("\nmedians over %d rounds, ns per parse; ratio = node time / our time\n",
              opts->rounds);
  std::printf("  %-15s %9s %9s %7s %7s %7s  %s\n", "address", "ours", "node", "ratio", "min", "max",
              "input");
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto [lo, hi] = std::minmax_element(ratios[i].begin(), ratios[i].end());
    std::string input = list[i].input;
    if (!list[i].base.empty()) input += "  (against " + list[i].base + ")";
    std::printf("  %-15s %9.1f %9.1f %7.2f %7.2f %7.2f  %s\n", list[i].name.c_str(),
                median(ours_ns[i]), median(node_ns[i]), median(ratios[i]), *lo, *hi, input.c_str());
  }
  auto summary = [](const char* name, const std::vector<double>& ours,
                    const std::vector<double>& theirs, const std::vector<double>& ratio) {
    auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
    std::printf("  %-15s %9.1f %9.1f %7.2f %7.2f %7.2f\n", name, median(ours), median(theirs),
                median(ratio), *lo, *hi);
  };
  summary("overall", ours_overall, node_overall, overall_ratios);
  summary("absolute only", ours_absolute, node_absolute, absolute_ratios);
  std::string node_sink = node.quit();
  std::printf("\nsinks: ours %zu, node %s%s\n", our_sink, node_sink.c_str(),
              same_work ? "" : " (the parsers disagree on some address: see the warnings)");
  return 0;
}
