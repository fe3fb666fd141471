// The sixteen store commands the page reaches as "plugin:store|<name>".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/invocation.h"

namespace zib {
class App;
}

namespace zib::store {

// Stateless: looks the service's state up on every call. Each known command becomes its own
// task on the runtime and answers exactly once; an unknown name answers false (not handled).
struct StoreCommandHandler {
  bool operator()(App& app, const std::string& command, Invocation& inv) const;
  static std::vector<std::string_view> names();  // every command it answers
};

}  // namespace zib::store
