// The core command sets by name: what the shell's core sets register and the bridge looks up
// for a "plugin:NAME|cmd" key.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/api/invoke.h"

namespace orvik::shell {

// A core command: must settle the Invoke's responder (or move it into work that will).
using CoreCommand = std::function<void(Invoke&)>;

// The core command sets by name, in registration order.
class CommandSets {
 public:
  void add_set(std::string name);  // an empty set; later add() calls fill it
  void add(std::string_view set, std::string command, CoreCommand fn);
  const CoreCommand* find(std::string_view set, std::string_view command) const;
  const std::vector<std::string>& names() const { return order_; }
  std::size_t size(std::string_view set) const;
  std::vector<std::string> commands(std::string_view set) const;  // in name order

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, CoreCommand, std::less<>>, std::less<>> sets_;
};

}  // namespace orvik::shell
