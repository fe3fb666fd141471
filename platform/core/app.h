// The application shell: managed state, resources, services, the page's command channel and
// events. Nothing here knows about IPTV.
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/invocation.h"
#include "platform/core/json.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/service.h"
#include "platform/core/state.h"

namespace zib {

class App;
class EventBus;

enum class WindowEventKind { Resized, Moved, Focused, CloseRequested, Destroyed, ScaleChanged, DragDrop };
struct WindowEvent {
  WindowEventKind kind;
  Json data;
};

// Handles a command without a service prefix; answers whether the name was handled.
using CommandHandler = std::function<bool(App&, Invocation&)>;
using WindowHook = std::function<void(App&, const std::string& window_label, const WindowEvent&)>;

// Where the page's answers and events go: the web view host evaluates the script in the page.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void evaluate(const std::string& window_label, const std::string& script) = 0;
};

// Window control the window layer offers to the "window" service.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual bool is_fullscreen(const std::string& label) = 0;
  virtual void set_fullscreen(const std::string& label, bool value) = 0;
  virtual Json inner_size(const std::string& label) = 0;
};

struct AppInfo {
  std::string name;
  std::string version;
  std::string identifier;
  std::string shell_version = "0.1.0";
};

class App {
 public:
  ~App();

  StateRegistry& state() { return state_; }
  ResourceTable& resources() { return resources_; }
  Runtime& runtime();
  EventBus& events() { return *events_; }
  const AppInfo& info() const { return info_; }
  const std::string& channel_key() const { return key_; }

  template <class T>
  std::shared_ptr<T> get_state() const {
    return state_.get<T>();
  }

  // Events to the page: to every window, or to one label.
  void emit(std::string_view event, const Json& payload);
  void emit_to(std::string_view label, std::string_view event, const Json& payload);
  // To every window, with the payload's keys in the order given (where a wire form fixes it).
  void emit_ordered(std::string_view event, const OrderedJson& payload);

  // Runs `job` on the main thread.
  void run_on_main(Job job);
  void set_main_executor(std::shared_ptr<Executor> executor);
  void set_page_sink(std::shared_ptr<PageSink> sink);
  void set_window_control(std::shared_ptr<WindowControl> control);
  WindowControl* window_control() const { return window_control_.get(); }

  // A text message from a page's bridge. Dropped unless it is a well-formed command carrying
  // this run's channel key and at most kMaxMessageBytes long; arguments nested too deep are
  // answered as an error.
  void handle_page_message(const std::string& window_label, std::string_view text);
  static constexpr std::size_t kMaxMessageBytes = 32u << 20;
  // Routes an already accepted call (permission check included).
  void invoke(Invocation inv);
  // Answers a call on a runtime worker: `work` runs there, and a throw is answered as the
  // call's error as in invoke.
  using CallWork = std::function<void(App&, Invocation&)>;
  void spawn_call(Invocation inv, CallWork work);
  // The same on a thread of its own (Runtime::spawn_thread), for calls that may take minutes.
  void spawn_call_on_own_thread(Invocation inv, CallWork work);

  void dispatch_window_event(const std::string& window_label, const WindowEvent& event);
  // The page in `window_label` died with its process: what it held goes (its listeners, its
  // requests in flight); what outlives a page (loaded stores) stays for the reloaded one.
  void page_gone(const std::string& window_label);
  void dispatch_run_event(RunEvent event);
  // Asks the event loop to end; runs the exit event first. Set by the loop's owner.
  void request_exit(int code);
  void set_exit_handler(std::function<void(int)> handler) { exit_handler_ = std::move(handler); }

  // Whether `event` is one only the program itself sends (the page may listen, never emit it).
  bool is_native_event(std::string_view event) const;

  // Scripts every page runs first (service facts), joined.
  std::string page_scripts() const;
  Service* service(std::string_view name) const;

  // Sends a JSON value to a page callback (replies and events).
  void call_page(const std::string& window_label, std::uint32_t callback, const Json& value);
  void call_page_bytes(const std::string& window_label, std::uint32_t callback, const Bytes& value);

 private:
  friend class AppBuilder;
  App();
  Job call_job(Invocation inv, CallWork work);
  Resolver make_resolver(const std::string& window_label, std::uint32_t ok_cb, std::uint32_t err_cb);
  void route(Invocation& inv);
  void call_page_text(const std::string& window_label, std::uint32_t callback, const std::string& json_text);

  AppInfo info_;
  std::string key_;
  StateRegistry state_;
  ResourceTable resources_;
  std::unique_ptr<Runtime> runtime_;
  std::mutex runtime_mutex_;
  std::unique_ptr<EventBus> events_;
  std::vector<std::unique_ptr<Service>> services_;
  CommandHandler command_handler_;
  std::vector<WindowHook> window_hooks_;
  std::shared_ptr<const Acl> acl_;
  std::set<std::string, std::less<>> served_;  // "plugin:<service>|<command>" of every listed command
  mutable std::mutex io_mutex_;
  std::shared_ptr<Executor> main_;
  std::shared_ptr<PageSink> sink_;
  std::shared_ptr<WindowControl> window_control_;
  std::function<void(int)> exit_handler_;
  std::vector<std::string> native_events_;
  bool exiting_ = false;
};

class AppBuilder {
 public:
  // Makes the command-channel key of this run.
  AppBuilder();
  explicit AppBuilder(std::string fixed_key);  // tests only

  template <class T>
  AppBuilder& manage(std::shared_ptr<T> value) {
    app_->state_.manage(std::move(value));
    return *this;
  }
  AppBuilder& service(std::unique_ptr<Service> service);
  AppBuilder& command_handler(CommandHandler handler);
  AppBuilder& on_window_event(WindowHook hook);
  // Events the program sends itself: a page emitting one would pass for the program.
  AppBuilder& native_events(std::vector<std::string> names);
  const std::string& channel_key() const { return app_->key_; }

  // Finishes the application: built-in services, then every service's set-up in order.
  std::unique_ptr<App> build(AppInfo info, std::shared_ptr<const Acl> acl);

 private:
  std::unique_ptr<App> app_;
};

// 16 random bytes from the system, written as 20 Z85 characters.
std::string make_channel_key();

// The text a page sees for a refused or unknown command.
std::string not_found_text(std::string_view command);
std::string not_allowed_text(std::string_view command);

}  // namespace zib
