// What the host needs of a window system and its web view. The WebKitGTK backend implements
// it (webview/gtk/), and so does the recording double of the tests (webview/testing/). Every
// call and every event happens on the main thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manifest/window_config.h"
#include "manifest/window_icon.h"
#include "webview/core/bounds.h"
#include "webview/core/cookies.h"
#include "webview/core/drag_drop.h"
#include "webview/core/errors.h"

namespace zib::webview {

// A container of the window system the view can move into (a GtkContainer on GTK).
struct NativeParent;

struct WindowOptions {
  std::string title;
  double width = 0, height = 0;  // logical
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool maximized = false;
  bool fullscreen = false;
  bool focus = true;
  bool skip_taskbar = false;
  bool always_on_top = false;
  const manifest::WindowIcon* icon = nullptr;
};

struct ViewOptions {
  std::optional<std::string> user_agent;
  bool javascript_enabled = true;
  bool devtools = false;
  bool zoom_hotkeys = false;
  bool general_autofill = true;
  bool incognito = false;
  bool take_file_drops = false;           // report dropped files instead of opening them
  bool controlled_by_automation = false;  // construct-only on WebKitGTK
  std::optional<manifest::Theme> theme;
  std::optional<Rgba> background;
};

struct UserScript {
  std::string source;
  std::string world;          // a script world of its own; empty: the page's world
  std::string allow_pattern;  // empty: every page
  bool top_frame_only = true;
};

// What the backend reports. Answers are the host's decisions.
class BackendEvents {
 public:
  virtual ~BackendEvents() = default;
  // A message of the bridge world's handler; nothing when the page sent something other than
  // a text.
  virtual void script_message(const std::optional<std::string>& text) = 0;
  // The top-level document is about to become `address`.
  virtual bool allow_top_level(const std::string& address) = 0;
  virtual bool allow_new_window(const std::string& address) = 0;
  // A download of `address` begins; false cancels it before anything is written.
  virtual bool allow_download(const std::string& address) = 0;
  virtual DropEffect drag_enter(const std::optional<std::vector<std::string>>& files, DragPoint at) = 0;
  virtual DropEffect drag_over(DragPoint at) = 0;
  virtual void drag_leave() = 0;
  virtual void drag_drop(const std::optional<std::vector<std::string>>& files, DragPoint at) = 0;
  // The view's size in logical pixels and the window's scale.
  virtual void resized(double width, double height, double scale) = 0;
  virtual void moved(int x, int y) = 0;
  virtual void focus_changed(bool focused) = 0;
  virtual void fullscreen_changed(bool fullscreen) = 0;
  // The user asks to close the window; true lets it close.
  virtual bool close_requested() = 0;
  // The page (or an automation session) asks to close the view.
  virtual void view_close_requested() = 0;
  virtual void destroyed() = 0;
  // The process running the page ended under it (crash, out of memory, killed).
  virtual void web_process_ended() {}
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual HostStatus create_window(const WindowOptions& options) = 0;
  virtual HostStatus create_view(const ViewOptions& options, BackendEvents& events) = 0;
  virtual HostStatus register_message_handler(const std::string& name, const std::string& world) = 0;
  virtual HostStatus add_user_script(const UserScript& script) = 0;
  virtual HostStatus navigate(const std::string& address) = 0;
  virtual void evaluate(const std::string& script) = 0;
  virtual std::string current_address() const = 0;
  virtual void set_fullscreen(bool fullscreen) = 0;
  virtual void show(bool visible) = 0;
  virtual void focus() = 0;
  // Destroys the window; `destroyed` follows.
  virtual void close() = 0;

  // Placed inside its parent, in physical pixels.
  virtual HostStatus set_bounds(const PhysicalRect& bounds) = 0;
  // The view's size in physical pixels.
  virtual std::pair<std::int64_t, std::int64_t> view_size() const = 0;
  virtual void reload() = 0;
  virtual void set_zoom(double factor) = 0;
  // The print dialog for the page, over the window.
  virtual void print() = 0;
  virtual void set_background(Rgba color) = 0;
  // Cookies, storage and caches of every site; finishes later, its outcome unreported.
  virtual void clear_browsing_data() = 0;
  virtual HostStatus set_cookie(const WebCookie& cookie) = 0;
  virtual HostStatus delete_cookie(const WebCookie& cookie) = 0;
  // The cookies sent to `address`; none: every cookie.
  virtual Result<std::vector<WebCookie>, WebviewHostError> cookies(const std::optional<std::string>& address) = 0;
  // Into another container, filling it.
  virtual HostStatus reparent(NativeParent* parent) = 0;
};

}  // namespace zib::webview
