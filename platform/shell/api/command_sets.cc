// The core command sets: names in registration order, commands by name within each.
#include "platform/shell/api/command_sets.h"

#include <utility>

namespace orvik::shell {

void CommandSets::add_set(std::string name) {
  if (sets_.try_emplace(name).second) order_.push_back(std::move(name));
}

void CommandSets::add(std::string_view set, std::string command, CoreCommand fn) {
  auto it = sets_.find(set);
  if (it == sets_.end()) {
    add_set(std::string(set));
    it = sets_.find(set);
  }
  it->second.insert_or_assign(std::move(command), std::move(fn));
}

const CoreCommand* CommandSets::find(std::string_view set, std::string_view command) const {
  auto s = sets_.find(set);
  if (s == sets_.end()) return nullptr;
  auto c = s->second.find(command);
  return c == s->second.end() ? nullptr : &c->second;
}

std::size_t CommandSets::size(std::string_view set) const {
  auto s = sets_.find(set);
  return s == sets_.end() ? 0 : s->second.size();
}

std::vector<std::string> CommandSets::commands(std::string_view set) const {
  std::vector<std::string> out;
  if (auto s = sets_.find(set); s != sets_.end())
    for (const auto& [name, fn] : s->second) out.push_back(name);
  return out;
}

}  // namespace orvik::shell
