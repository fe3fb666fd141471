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
  HostStatus set_bounds(const PhysicalRect& bounds) override;
  std::pair<std::int64_t, std::int64_t> view_size() const override { return size; }
  void reload() override;
  void set_zoom(double factor) override;
  void print() override;
  void set_background(Rgba color) override;
  void clear_browsing_data() override;
  HostStatus set_cookie(const WebCookie& cookie) override;
  HostStatus delete_cookie(const WebCookie& cookie) override;
  Result<std::vector<WebCookie>, WebviewHostError> cookies(const std::optional<std::string>& address) override;
  HostStatus reparent(NativeParent* parent) override;

  // "create_window", "create_view", "message_handler zibIpc@world", "user_script <world>",
  // "navigate <address>", "show", "focus", "set_fullscreen true", "close", "set_bounds 1,2 3x4",
  // "zoom 1.5", "print", "background 1,2,3,255", "clear_browsing_data", "set_cookie <name>",
  // "delete_cookie <name>", "cookies <address or *>", "reparent", "reload"...
  std::vector<std::string> calls;
  std::vector<std::string> evaluated;
  std::vector<UserScript> scripts;
  WindowOptions window;
  ViewOptions view;
  BackendEvents* events = nullptr;
  std::string address;    // the view's current top-level address
  std::string fail_step;  // a call name that answers an error
  bool closed = false;
  PhysicalRect bounds;
  std::pair<std::int64_t, std::int64_t> size{0, 0};  // what view_size answers
  double zoom = 1;
  Rgba background;
  std::vector<WebCookie> jar;  // set cookies, in order; delete removes by name, domain and path
  NativeParent* parent = nullptr;
};

}  // namespace zib::webview::testing
