// A platform service: a named set of commands the page reaches as "plugin:<name>|<command>".
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/invocation.h"
#include "platform/core/json.h"

namespace zib {

class App;

enum class RunEvent { Ready, ExitRequested, Exit };

// A scope granted with a command: allow and deny lists of scope values.
struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

class Service {
 public:
  virtual ~Service() = default;
  virtual std::string name() const = 0;
  // Runs once when the application is built, in registration order.
  virtual void setup(App&) {}
  // Answers false when the service has no such command; otherwise it owns the answer.
  virtual bool handle(App& app, const std::string& command, Invocation& inv, const std::vector<Scope>& scopes) = 0;
  // The commands `handle` serves. A permission naming any other command of this service is
  // refused, so a grant can never reach a command that does not exist.
  virtual std::vector<std::string_view> commands() const { return {}; }
  virtual void on_run_event(App&, RunEvent) {}
  // Script the page runs before its own scripts (for example facts about the system).
  virtual std::string page_script() const { return {}; }
};

// Decides which plugin commands a window may call and with which scopes.
class Acl {
 public:
  virtual ~Acl() = default;
  // The scopes of the admitting entries, or nothing when the call is refused.
  virtual std::optional<std::vector<Scope>> admit(std::string_view command_key,
                                                  std::string_view window_label) const = 0;
  // Every command key the tables name ("plugin:<service>|<command>"), where they can say.
  virtual std::vector<std::string> granted_keys() const { return {}; }
};

}  // namespace zib
