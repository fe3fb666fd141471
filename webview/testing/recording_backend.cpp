#include "webview/testing/recording_backend.h"

#include <sstream>

namespace zib::webview::testing {
namespace {
HostStatus outcome(const RecordingBackend& b, const std::string& step) {
  if (b.fail_step == step) return Err{WebviewHostError::web_view(step + " failed", 0x80004005u)};
  return {};
}
}  // namespace

HostStatus RecordingBackend::create_window(const WindowOptions& options) {
  calls.push_back("create_window");
  window = options;
  return outcome(*this, "create_window");
}

HostStatus RecordingBackend::create_view(const ViewOptions& options, BackendEvents& e) {
  calls.push_back("create_view");
  view = options;
  events = &e;
  return outcome(*this, "create_view");
}

HostStatus RecordingBackend::register_message_handler(const std::string& name, const std::string& world) {
  calls.push_back("message_handler " + name + "@" + world);
  return outcome(*this, "message_handler");
}

HostStatus RecordingBackend::add_user_script(const UserScript& script) {
  calls.push_back("user_script " + (script.world.empty() ? std::string("page") : script.world));
  scripts.push_back(script);
  return outcome(*this, "user_script");
}

HostStatus RecordingBackend::navigate(const std::string& a) {
  calls.push_back("navigate " + a);
  if (auto s = outcome(*this, "navigate"); !s) return s;
  address = a;
  return {};
}

void RecordingBackend::evaluate(const std::string& script) { evaluated.push_back(script); }

void RecordingBackend::set_fullscreen(bool fullscreen) {
  calls.push_back(std::string("set_fullscreen ") + (fullscreen ? "true" : "false"));
  if (events) events->fullscreen_changed(fullscreen);
}

void RecordingBackend::show(bool visible) { calls.push_back(visible ? "show" : "hide"); }
void RecordingBackend::focus() { calls.push_back("focus"); }

void RecordingBackend::close() {
  calls.push_back("close");
  closed = true;
  if (events) events->destroyed();
}

HostStatus RecordingBackend::set_bounds(const PhysicalRect& b) {
  calls.push_back("set_bounds " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) +
                  "x" + std::to_string(b.height));
  if (auto s = outcome(*this, "set_bounds"); !s) return s;
  bounds = b;
  return {};
}

void RecordingBackend::reload() { calls.push_back("reload"); }

void RecordingBackend::set_zoom(double factor) {
  std::ostringstream text;
  text << "zoom " << factor;
  calls.push_back(text.str());
  zoom = factor;
}

void RecordingBackend::print() { calls.push_back("print"); }

void RecordingBackend::set_background(Rgba c) {
  calls.push_back("background " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                  std::to_string(c.a));
  background = c;
}

void RecordingBackend::clear_browsing_data() {
  calls.push_back("clear_browsing_data");
  jar.clear();
}

namespace {
bool same_cookie(const WebCookie& a, const WebCookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}
}  // namespace

HostStatus RecordingBackend::set_cookie(const WebCookie& cookie) {
  calls.push_back("set_cookie " + cookie.name);
  if (auto s = outcome(*this, "set_cookie"); !s) return s;
  std::erase_if(jar, [&](const WebCookie& c) { return same_cookie(c, cookie); });
  jar.push_back(cookie);
  return {};
}

HostStatus RecordingBackend::delete_cookie(const WebCookie& cookie) {
  calls.push_back("delete_cookie " + cookie.name);
  if (auto s = outcome(*this, "delete_cookie"); !s) return s;
  std::erase_if(jar, [&](const WebCookie& c) { return same_cookie(c, cookie); });
  return {};
}

Result<std::vector<WebCookie>, WebviewHostError> RecordingBackend::cookies(const std::optional<std::string>& a) {
  calls.push_back("cookies " + a.value_or("*"));
  if (auto s = outcome(*this, "cookies"); !s) return Err{s.error()};
  return jar;
}

HostStatus RecordingBackend::reparent(NativeParent* p) {
  calls.push_back("reparent");
  if (auto s = outcome(*this, "reparent"); !s) return s;
  parent = p;
  return {};
}

}  // namespace zib::webview::testing
