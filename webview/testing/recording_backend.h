// A backend for tests: records every call in order, answers from settable state, can fail a
// chosen step, and lets the test play the window system's events.
#pragma once
#include <string>
#include <vector>

#include "webview/core/backend.h"

namespace zib::webview::testing {

class RecordingBackend final : public Backend {
 public:
  HostStatus create_window(const WindowOptions& options) override;
  HostStatus create_view(const ViewOptions& options, BackendEvents& events) override;
  HostStatus register_message_handler(const std::string& name, const std::string& world) override;
  HostStatus add_user_script(const UserScript& script) override;
  HostStatus navigate(const std::string& address) override;
  void evaluate(const std::string& script) override;
  std::string current_address() const override { return address; }
  void set_fullscreen(bool fullscreen) override;
  void show(bool visible) override;
  void focus() override;
  void close() override;

  // "create_window", "create_view", "message_handler zibIpc@world", "user_script <world>",
  // "navigate <address>", "show", "focus", "set_fullscreen true", "close"...
  std::vector<std::string> calls;
  std::vector<std::string> evaluated;
  std::vector<UserScript> scripts;
  WindowOptions window;
  ViewOptions view;
  BackendEvents* events = nullptr;
  std::string address;    // the view's current top-level address
  std::string fail_step;  // a call name that answers an error
  bool closed = false;
};

}  // namespace zib::webview::testing
