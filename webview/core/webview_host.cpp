/*
 * Runs one window and its web view through a Backend. Manifest settings become window and view
 * options, and create() brings everything up in order. After that, calls from the program go down
 * to the backend and the backend's events come up as window events under the host's label. Calls
 * that may come from another thread are moved to the main thread by on_main, while the shell's own
 * calls are turned away by ready() unless they are already there. alive_ links the two directions:
 * create() sets it, destroyed() clears it, and work that was posted earlier checks it before
 * touching the view.
 */
#include "webview/core/webview_host.h"

#include <cmath>

#include "platform/services/log.h"
#include "webview/core/bridge.h"
#include "webview/core/protocol.h"

namespace zib::webview {
namespace {
constexpr const char* kLog = "zibtv::webview";
}

WindowOptions window_options(const manifest::WindowConfig& w, const manifest::WindowIcon* icon) {
  WindowOptions s;
  s.title = w.title;
  s.width = w.width;
  s.height = w.height;
  s.min_width = w.min_width;
  s.min_height = w.min_height;
  s.max_width = w.max_width;
  s.max_height = w.max_height;
  s.x = w.x;
  s.y = w.y;
  s.center = w.center;
  s.resizable = w.resizable;
  s.maximizable = w.maximizable;
  s.minimizable = w.minimizable;
  s.closable = w.closable;
  s.decorations = w.decorations;
  s.maximized = w.maximized;
  s.fullscreen = w.fullscreen;
  s.focus = w.focus;
  s.skip_taskbar = w.skip_taskbar;
  s.always_on_top = w.always_on_top;
  s.icon = icon;
  return s;
}

ViewOptions view_options(const manifest::WindowConfig& w, bool automation) {
  ViewOptions s;
  s.user_agent = w.user_agent;
  s.javascript_enabled = !w.javascript_disabled;
  // An unset value means off, so developer tools need an explicit yes in the configuration.
  s.devtools = w.devtools.value_or(false);
  s.zoom_hotkeys = w.zoom_hotkeys_enabled;
  s.general_autofill = w.general_autofill_enabled;
  s.incognito = w.incognito;
  s.take_file_drops = w.drag_drop_enabled;
  s.controlled_by_automation = automation;
  s.theme = w.theme;
  // Transparent wins over a configured colour. With neither, the background stays unset and the
  // backend keeps its own default.
  if (w.transparent) s.background = Rgba{0, 0, 0, 0};
  else if (w.background_color) {
    const auto& c = *w.background_color;
    s.background = background_color(Rgba{c[0], c[1], c[2], c[3]});
  }
  return s;
}

// The window configuration is copied, but the app, the backend and the icon are only referred to
// and must outlive the host. The drop target's callback holds `this`.
WebviewHost::WebviewHost(App& app, Backend& backend, const manifest::WindowConfig& window,
                         const manifest::WindowIcon* icon, HostOptions options)
    : app_(app),
      backend_(backend),
      window_(window),
      icon_(icon),
      options_(std::move(options)),
      drop_target_([this](const DragNotice& n) {
        // The fields depend on the kind: paths come with Enter and Drop, a position with
        // everything but Leave. A page handler must not expect both each time.
        Json data{{"type", drag_kind_name(n.kind)}};
        if (n.kind == DragKind::Enter || n.kind == DragKind::Drop) data["paths"] = n.paths;
        if (n.kind != DragKind::Leave) data["position"] = {{"x", n.position.x}, {"y", n.position.y}};
        window_event(WindowEventKind::DragDrop, std::move(data));
        return true;
      }) {
  // Seeded from the configuration, so is_fullscreen has an answer before the first state change is
  // reported.
  fullscreen_ = window_.fullscreen;
}

// An address with a scheme is used as it stands, unless the scheme is the program's own protocol,
// which is rewritten to its http form. Anything else is taken as a path under the page server's
// origin.
std::string WebviewHost::initial_address() const {
  const std::string& url = window_.url;
  if (auto parts = split_uri_scheme(url)) {
    if (parts->first == options_.protocol) return protocol_address_to_webview(url, "http", options_.protocol);
    return url;
  }
  // An application page: "<protocol>://localhost:<port>/<url>", as the web view reaches it.
  std::string base = protocol_address_to_request(options_.origin, "http", options_.protocol);
  // "index.html" and "/index.html" lead to the same address, and an empty path becomes "/".
  std::string path = url.starts_with('/') ? url : "/" + url;
  return protocol_address_to_webview(base + path, "http", options_.protocol);
}

// Each step relies on the ones before it: the view needs the window, and the scripts need the
// view's content manager. Scripts run at document start, so they must be in place before
// navigate() or the first page would load without its bridge.
HostStatus WebviewHost::create() {
  if (auto s = backend_.create_window(window_options(window_, icon_)); !s) return s;
  if (auto s = backend_.create_view(view_options(window_, options_.automation), *this); !s) return s;
  // From here on the window's end is reported by destroyed(). If an earlier step fails, that
  // method stays silent.
  alive_ = true;
  // The bridge world and its handler first, then the page's own scripts, then the page.
  if (auto s = backend_.register_message_handler(std::string(kMessageHandler), std::string(kBridgeWorld)); !s) return s;
  // Both scripts are bound to this pattern and, by the final `true`, to the top frame. An embedded
  // frame therefore gets neither of them.
  std::string pattern = origin_pattern(options_.origin);
  if (auto s = backend_.add_user_script({relay_script(options_.origin), std::string(kBridgeWorld), pattern, true}); !s)
    return s;
  // The empty world name below puts this script in the page's own world, while the relay lives in
  // the bridge world beside the message handler.
  std::string page = page_bridge_script(options_.origin, app_.channel_key(), options_.label, app_.page_scripts());
  if (auto s = backend_.add_user_script({std::move(page), "", pattern, true}); !s) return s;
  if (auto s = backend_.navigate(initial_address()); !s) return s;
  backend_.show(window_.visible);
  if (window_.focus) backend_.focus();
  return {};
}

// On the main thread the job runs at once, so its effect is there when the caller goes on. From
// elsewhere it is queued and the caller returns before it has run.
void WebviewHost::on_main(Job job) {
  if (options_.on_main_thread()) job();
  else app_.run_on_main(std::move(job));
}

void WebviewHost::evaluate(const std::string& window_label, const std::string& script) {
  if (window_label != options_.label) return;
  // The script is captured by value because the job may run after the caller has gone. Life and
  // address are checked inside the job, since both can change while it waits.
  on_main([this, script] {
    if (!alive_) return;
    // Answers and events are for our own page only, never for a document that got in.
    if (!is_own_address(options_.origin, backend_.current_address())) return;
    backend_.evaluate(script);
  });
}

// Reads the state last reported by the window. Just after set_fullscreen it can still give the old
// value, because only fullscreen_changed updates it.
bool WebviewHost::is_fullscreen(const std::string& label) { return label == options_.label && fullscreen_; }

void WebviewHost::set_fullscreen(const std::string& label, bool value) {
  if (label != options_.label) return;
  on_main([this, value] {
    if (alive_) backend_.set_fullscreen(value);
  });
}

// Gives the physical size stored by resized(). An unknown label gets 0 by 0 instead of an error.
Json WebviewHost::inner_size(const std::string& label) {
  std::lock_guard lock(size_mutex_);
  if (label != options_.label) return Json{{"width", 0}, {"height", 0}};
  return Json{{"width", size_.width}, {"height", size_.height}};
}

void WebviewHost::script_message(const std::optional<std::string>& text) {
  if (!text) return;  // only texts are messages
  // The check uses the top-level address at the moment of delivery, as the message itself carries
  // no origin.
  std::string address = backend_.current_address();
  if (!is_own_address(options_.origin, address)) {
    log::warn(kLog, "a page message from a document that is not the program's own was dropped");
    return;
  }
  app_.handle_page_message(options_.label, *text);
}

bool WebviewHost::allow_top_level(const std::string& address) {
  if (is_own_address(options_.origin, address)) return true;
  log::warn(kLog, "refused to leave the program's page for another address");
  return false;
}

bool WebviewHost::allow_new_window(const std::string&) { return false; }

bool WebviewHost::allow_download(const std::string&) {
  log::warn(kLog, "a download was refused: the program saves nothing the page asks for");
  return false;
}

HostStatus WebviewHost::ready() const {
  // The thread is checked first, so a call from another thread gets NotMainThread even when the
  // view is already gone.
  if (!options_.on_main_thread()) return Err{WebviewHostError::simple(HostErrorKind::NotMainThread)};
  if (!alive_) return Err{WebviewHostError::web_view("the web view is gone")};
  return {};
}

HostStatus WebviewHost::set_bounds(const Rect& rect) {
  if (auto s = ready(); !s) return s;
  double scale;
  {
    // The scale is copied and the lock given up before the backend is called. A backend that
    // reported a resize from within that call would enter resized(), which takes the same mutex.
    std::lock_guard lock(size_mutex_);
    scale = scale_;
  }
  return backend_.set_bounds(to_physical(rect, scale));
}

Result<WebviewBounds, WebviewHostError> WebviewHost::webview_bounds() {
  if (auto s = ready(); !s) return Err{s.error()};
  auto [width, height] = backend_.view_size();
  return WebviewBounds{0, 0, clamp_size(width, height)};
}

HostStatus WebviewHost::reload_page() {
  if (auto s = ready(); !s) return s;
  backend_.reload();
  return {};
}

HostStatus WebviewHost::set_zoom(double factor) {
  if (auto s = ready(); !s) return s;
  // NaN and infinity fail the first test, zero and negative factors the second. The backend sees
  // only finite, positive values.
  if (!std::isfinite(factor) || factor <= 0)
    return Err{WebviewHostError::web_view("the zoom factor must be a positive number")};
  backend_.set_zoom(factor);
  return {};
}

HostStatus WebviewHost::print_page() {
  if (auto s = ready(); !s) return s;
  backend_.print();
  return {};
}

HostStatus WebviewHost::set_background_color(Rgba color) {
  if (auto s = ready(); !s) return s;
  backend_.set_background(background_color(color));
  return {};
}

HostStatus WebviewHost::clear_all_browsing_data() {
  if (auto s = ready(); !s) return s;
  backend_.clear_browsing_data();
  return {};
}

HostStatus WebviewHost::set_cookie(const Cookie& cookie) { return with_cookie(cookie, &Backend::set_cookie); }

HostStatus WebviewHost::delete_cookie(const Cookie& cookie) { return with_cookie(cookie, &Backend::delete_cookie); }

// Setting and deleting share this path and differ only in the Backend method passed in. A cookie
// that cannot be resolved is answered with its error before the backend is touched.
HostStatus WebviewHost::with_cookie(const Cookie& cookie, HostStatus (Backend::*change)(const WebCookie&)) {
  if (auto s = ready(); !s) return s;
  auto resolved = resolve_cookie(cookie, seconds_since_epoch());
  if (!resolved) return Err{resolved.error()};
  return (backend_.*change)(*resolved);
}

Result<std::vector<WebCookie>, WebviewHostError> WebviewHost::cookies_for_url(
    const std::optional<std::string>& address) {
  if (auto s = ready(); !s) return Err{s.error()};
  return backend_.cookies(address);
}

HostStatus WebviewHost::reparent_webview(NativeParent* parent) {
  if (auto s = ready(); !s) return s;
  if (!parent) return Err{WebviewHostError::web_view("no parent to move the web view into")};
  return backend_.reparent(parent);
}

DropEffect WebviewHost::drag_enter(const std::optional<std::vector<std::string>>& files, DragPoint at) {
  // The setting is checked on entry only; later drag calls go straight to the drop target.
  if (!window_.drag_drop_enabled) return DropEffect::None;
  return drop_target_.enter(files, at);
}
DropEffect WebviewHost::drag_over(DragPoint at) { return drop_target_.over(at); }
void WebviewHost::drag_leave() { drop_target_.leave(); }
void WebviewHost::drag_drop(const std::optional<std::vector<std::string>>& files, DragPoint at) {
  drop_target_.drop(files, at);
}

void WebviewHost::window_event(WindowEventKind kind, Json data) {
  app_.dispatch_window_event(options_.label, WindowEvent{kind, std::move(data)});
}

void WebviewHost::resized(double width, double height, double scale) {
  PhysicalSize size = physical_size(width, height, scale);
  bool scale_changed;
  {
    std::lock_guard lock(size_mutex_);
    // A repeated report ends here without events. Size and scale are both compared, because the
    // scale can change while the physical size stays the same.
    if (size == size_ && scale == scale_) return;
    scale_changed = scale != scale_;
    size_ = size;
    scale_ = scale;
  }
  // Events are sent after the lock is released: a listener that asks for inner_size would
  // otherwise block on the same mutex. A scale change is announced before the resize, and both
  // carry the same size.
  Json payload{{"width", size.width}, {"height", size.height}};
  if (scale_changed) window_event(WindowEventKind::ScaleChanged, Json{{"scaleFactor", scale}, {"size", payload}});
  window_event(WindowEventKind::Resized, payload);
  app_.emit_to(options_.label, kResizeEvent, payload);
}

void WebviewHost::moved(int x, int y) { window_event(WindowEventKind::Moved, Json{{"x", x}, {"y", y}}); }

void WebviewHost::focus_changed(bool focused) { window_event(WindowEventKind::Focused, Json(focused)); }

void WebviewHost::fullscreen_changed(bool fullscreen) { fullscreen_ = fullscreen; }

// The listeners are told, but they have no say: the answer is yes in every case and the window
// goes on to close.
bool WebviewHost::close_requested() {
  window_event(WindowEventKind::CloseRequested, Json::object());
  return true;
}

void WebviewHost::view_close_requested() {
  if (alive_) backend_.close();
}

void WebviewHost::web_process_ended() {
  log::warn(kLog, "the page's process ended: reloading the page");
  // What belonged to the dead page is dropped before a reload is planned, so the new page does not
  // start among its leftovers.
  app_.page_gone(options_.label);
  if (options_.on_page_gone) options_.on_page_gone();
  // A page that keeps dying is reloaded less and less often, never in a tight loop.
  constexpr std::chrono::milliseconds kFirst{250}, kLongest{30000};
  constexpr std::chrono::seconds kCalm{60};
  auto now = std::chrono::steady_clock::now();
  // The wait goes 250, 500, 1000 ms and so on up to 16000, then stays at 30000. It starts over
  // when the page ends more than 60 seconds after its last planned reload. Ends at 0, 10 and 80
  // seconds give 250, 500 and 250 ms, since 80 is 69.5 seconds after the reload planned for 10.5.
  if (reload_delay_.count() == 0 || now - last_reload_ > kCalm) reload_delay_ = kFirst;
  else reload_delay_ = std::min(reload_delay_ * 2, kLongest);
  // This is the time the reload is due, not the time the process ended, so the waiting itself does
  // not count as calm.
  last_reload_ = now + reload_delay_;
  std::string home = initial_address();
  app_.runtime().spawn_after(reload_delay_, [this, home] {
    // The timer may fire on another thread, so the navigation is handed to the main thread. The
    // window can close during the wait, hence the second look at alive_.
    on_main([this, home] {
      if (alive_) (void)backend_.navigate(home);
    });
  });
}

void WebviewHost::destroyed() {
  // The exchange lets the first call through and stops any repeat. The flag is already false when
  // listeners hear of the end, so a script they send is dropped.
  if (!alive_.exchange(false)) return;
  window_event(WindowEventKind::Destroyed, Json::object());
  app_.request_exit(0);
}

}  // namespace zib::webview
