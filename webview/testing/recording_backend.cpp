#include "webview/testing/recording_backend.h"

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

}  // namespace zib::webview::testing
