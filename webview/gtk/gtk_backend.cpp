/*
 * Implements the backend with GTK and WebKitGTK. create_window comes first, then create_view,
 * which needs the window and stores the receiver of events; handlers, scripts and the first
 * navigation follow. GTK signals enter through the static functions of Glue, which find the
 * backend in their data pointer and pass the news to events_. The destroy signal clears window_
 * and view_, so the methods test these before use. Cookie calls look synchronous but turn the main
 * loop until WebKit has answered.
 */
#include "webview/gtk/gtk_backend.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

#include "platform/services/log.h"

namespace zib::webview {
namespace {

constexpr const char* kLog = "zibtv::webview";

WebviewHostError gtk_error(const char* what) { return WebviewHostError::web_view(what); }

bool has_target(GdkDragContext* context, const char* mime) {
  // Interned atoms are unique for each name, so comparing pointers is enough to compare the types.
  GdkAtom wanted = gdk_atom_intern_static_string(mime);
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == wanted) return true;
  return false;
}

// No value means the data could not be read. An empty list means it was read but held no local
// files. Entries that are not file URIs are skipped, and escapes are decoded, so %20 comes back as
// a space.
std::optional<std::vector<std::string>> file_paths(GtkSelectionData* data) {
  // GTK marks a failed transfer with a length of -1. Zero is a valid, empty selection.
  if (!data || gtk_selection_data_get_length(data) < 0) return std::nullopt;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return std::nullopt;
  std::vector<std::string> paths;
  for (gchar** u = uris; *u; ++u) {
    if (gchar* path = g_filename_from_uri(*u, nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  return paths;
}

// An asynchronous answer of the web view, waited for on the main loop like a message pump.
struct Pending {
  // A Pending lives on the caller's stack while WebKit holds its address. wait() must therefore
  // return before the caller leaves, or the callback would write into a dead frame.
  bool done = false;
  bool ok = false;
  GError* error = nullptr;
  GList* cookies = nullptr;
  // Owns both the error and the cookie list, whichever the finish call filled in. An empty list is
  // a null pointer, which the list function accepts.
  ~Pending() {
    if (error) g_error_free(error);
    g_list_free_full(cookies, [](gpointer c) { soup_cookie_free(static_cast<SoupCookie*>(c)); });
  }
  // Each turn blocks until something happens and then dispatches it, so other handlers run in the
  // meantime and may even destroy the window. Callers should not rely on view state read before
  // the wait. It has to run on the main loop's thread.
  void wait() const {
    while (!done) g_main_context_iteration(nullptr, TRUE);
  }
  // WebKit's own message is preferred; `what` is used when the call failed without one.
  HostStatus status(const char* what) const {
    if (ok) return {};
    return Err{gtk_error(error ? error->message : what)};
  }
};

// The caller owns the result and must free it. The age of -1 makes a session cookie, which it
// stays unless an expiry is set below.
SoupCookie* to_soup(const WebCookie& c) {
  SoupCookie* s = soup_cookie_new(c.name.c_str(), c.value.c_str(), c.domain.c_str(), c.path.c_str(), -1);
  if (c.expires) {
    // Fractions are cut down to whole seconds: 1000.9 becomes 1000. A time outside GLib's date
    // range gives null, and the cookie then remains a session cookie.
    GDateTime* at = g_date_time_new_from_unix_utc(static_cast<gint64>(std::floor(*c.expires)));
    if (at) {
      soup_cookie_set_expires(s, at);
      g_date_time_unref(at);
    }
  }
  // Attributes that are not set are left at libsoup's defaults instead of being forced to false.
  if (c.http_only) soup_cookie_set_http_only(s, *c.http_only);
  if (c.secure) soup_cookie_set_secure(s, *c.secure);
  if (c.same_site) {
    SoupSameSitePolicy policy = *c.same_site == SameSite::Strict ? SOUP_SAME_SITE_POLICY_STRICT
                                : *c.same_site == SameSite::Lax  ? SOUP_SAME_SITE_POLICY_LAX
                                                                 : SOUP_SAME_SITE_POLICY_NONE;
    soup_cookie_set_same_site_policy(s, policy);
  }
  return s;
}

WebCookie from_soup(SoupCookie* s) {
  WebCookie c;
  c.name = soup_cookie_get_name(s);
  c.value = soup_cookie_get_value(s);
  c.domain = soup_cookie_get_domain(s);
  c.path = soup_cookie_get_path(s);
  // A session cookie has no expiry date, so the field stays empty, which to_soup turns back into a
  // session cookie.
  if (GDateTime* at = soup_cookie_get_expires(s)) c.expires = static_cast<double>(g_date_time_to_unix(at));
  c.http_only = soup_cookie_get_http_only(s);
  c.secure = soup_cookie_get_secure(s);
  switch (soup_cookie_get_same_site_policy(s)) {
    case SOUP_SAME_SITE_POLICY_STRICT: c.same_site = SameSite::Strict; break;
    case SOUP_SAME_SITE_POLICY_LAX: c.same_site = SameSite::Lax; break;
    // Everything other than Strict and Lax is reported as None.
    default: c.same_site = SameSite::None; break;
  }
  return c;
}

// The finish call collects the outcome and fills the error, which then belongs to the Pending.
// Setting `done` is what ends the loop in wait().
void cookie_added(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  p->ok = webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &p->error);
  p->done = true;
}

void cookie_deleted(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  p->ok = webkit_cookie_manager_delete_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &p->error);
  p->done = true;
}

void cookies_read(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  p->cookies = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &p->error);
  // A null list is also the answer when there are no cookies, so success is judged by the error
  // and not by the list.
  p->ok = !p->error;
  p->done = true;
}

// Differs from cookies_read only in the finish function, which has to match the call that was
// started.
void all_cookies_read(GObject* manager, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  p->cookies = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), result, &p->error);
  p->ok = !p->error;
  p->done = true;
}

HostStatus change_cookie(WebKitWebContext* context, const WebCookie& cookie, bool add) {
  // The context is missing until create_view has run.
  if (!context) return Err{gtk_error("no web view")};
  WebKitCookieManager* manager = webkit_web_context_get_cookie_manager(context);
  SoupCookie* soup = to_soup(cookie);
  Pending pending;
  if (add) webkit_cookie_manager_add_cookie(manager, soup, nullptr, cookie_added, &pending);
  else webkit_cookie_manager_delete_cookie(manager, soup, nullptr, cookie_deleted, &pending);
  // The cookie is needed only to start the request, so it can go before the answer comes.
  // `pending` has to stay until wait() returns.
  soup_cookie_free(soup);
  pending.wait();
  return pending.status(add ? "the cookie could not be set" : "the cookie could not be deleted");
}

// Nobody waits for this answer, so a failure is logged here and not returned. The error belongs to
// this function and is freed after use.
void data_cleared(GObject* manager, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, &error)) {
    log::warn(kLog, std::string("clearing the browsing data failed: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
  }
}

// Gives up the reference that print() kept for a job that was still running.
void print_finished(WebKitPrintOperation* operation, gpointer) { g_object_unref(operation); }

// GTK sizes and places widgets in logical pixels, within its own 16-bit range.
int to_logical(std::int32_t physical, int scale) {
  double v = static_cast<double>(physical) / (scale > 0 ? scale : 1);
  // For example 301 physical pixels at scale 2 are 150.5, rounded to 151. Negative values become 0
  // and large ones stop at 32767. A scale of zero or less is treated as 1, which avoids a division
  // by zero.
  return static_cast<int>(std::clamp(std::round(v), 0.0, static_cast<double>(G_MAXINT16)));
}

// Undoes what set_bounds leaves on the widget. A size request of -1 hands the size back to GTK's
// own measuring.
void fill_parent(GtkWidget* view) {
  gtk_widget_set_halign(view, GTK_ALIGN_FILL);
  gtk_widget_set_valign(view, GTK_ALIGN_FILL);
  gtk_widget_set_margin_start(view, 0);
  gtk_widget_set_margin_top(view, 0);
  gtk_widget_set_margin_end(view, 0);
  gtk_widget_set_margin_bottom(view, 0);
  gtk_widget_set_size_request(view, -1, -1);
}

}  // namespace

// Render nodes are entries such as renderD128. A directory that cannot be opened counts as having
// none, and create_view then turns hardware acceleration off.
bool has_gpu_render_node(const std::string& dri_dir) {
  GDir* dir = g_dir_open(dri_dir.c_str(), 0, nullptr);
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir))
    if (g_str_has_prefix(name, "renderD")) found = true;
  g_dir_close(dir);
  return found;
}

struct GtkBackend::Glue {
  // Signals are connected with `this` as their data, so the cast gives back the backend. It holds
  // no reference, which means the backend must outlive the widgets it listens to.
  static GtkBackend* self(gpointer data) { return static_cast<GtkBackend*>(data); }

  static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* b = self(data);
    // TRUE stops GTK from closing the window, so the host's answer is turned round. Without a
    // receiver the window closes as usual.
    return b->events_ && !b->events_->close_requested();
  }

  static void destroy(GtkWidget*, gpointer data) {
    auto* b = self(data);
    // GTK is already taking the widgets down. The pointers are cleared before the host is told, so
    // a call it makes in reply finds no window instead of a dying one.
    b->window_ = nullptr;
    b->view_ = nullptr;
    if (b->events_) b->events_->destroyed();
  }

  static gboolean configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* b = self(data);
    // This event comes for size changes too. Comparing with the last place keeps a plain resize
    // from being reported as a move.
    if (b->events_ && (event->x != b->last_x_ || event->y != b->last_y_)) {
      b->last_x_ = event->x;
      b->last_y_ = event->y;
      b->events_->moved(event->x, event->y);
    }
    return FALSE;
  }

  static gboolean window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* b = self(data);
    // The mask tells which states changed. Without this test, maximizing or losing focus would
    // also be reported as a fullscreen change.
    if (b->events_ && (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN))
      b->events_->fullscreen_changed(event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
    return FALSE;
  }

  static gboolean focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    if (auto* e = self(data)->events_) e->focus_changed(true);
    // FALSE lets GTK carry on with its own focus handling.
    return FALSE;
  }
  static gboolean focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    if (auto* e = self(data)->events_) e->focus_changed(false);
    return FALSE;
  }

  // The allocation is in logical pixels; the scale factor goes along so that the host can work out
  // the physical size.
  static void size_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
    if (auto* e = self(data)->events_)
      e->resized(allocation->width, allocation->height, gtk_widget_get_scale_factor(widget));
  }

  static void script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* b = self(data);
    if (!b->events_) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // Values other than strings are passed on as "no text" and not converted, so an object is not
    // mistaken for a message.
    if (!value || !jsc_value_is_string(value)) {
      b->events_->script_message(std::nullopt);
      return;
    }
    gchar* text = jsc_value_to_string(value);
    std::string message = text ? text : "";
    g_free(text);
    b->events_->script_message(message);
  }

  // TRUE means the decision was made here, FALSE leaves it to WebKit's default. Only refusals are
  // made here; whatever is allowed takes the default path.
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer data) {
    auto* b = self(data);
    if (!b->events_) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      auto* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (!b->events_->allow_new_window(uri ? uri : "")) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // Navigation actions do not tell a frame from the top-level document; responses do.
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Frames and their resources pass without a check. The top-level rule is for the main
      // document alone.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      if (!b->events_->allow_top_level(uri ? uri : "")) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  static void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* b = self(data);
    if (event != WEBKIT_LOAD_COMMITTED || !b->events_) return;
    // A document without a response of its own (about:blank and the like) is caught here.
    const char* uri = webkit_web_view_get_uri(view);
    // By now the foreign document is already in place, so it is replaced with the first address
    // ever given to navigate(). Before any navigation there is no such address and nothing is
    // loaded.
    if (!b->events_->allow_top_level(uri ? uri : "") && !b->home_.empty())
      webkit_web_view_load_uri(view, b->home_.c_str());
  }

  static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer) {
    // A refused navigation keeps the page as it was: no error page in its place.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return TRUE;
    // A load is also cancelled when another one takes its place, which is no failure to show.
    // Other errors are logged, and FALSE lets WebKit put up its error page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    log::warn(kLog, std::string("page load failed: ") + (error ? error->message : "unknown error"));
    return FALSE;
  }

  static GtkWidget* create_view(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    auto* b = self(data);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The host is asked so that it learns of the attempt, but its answer does not change the
    // outcome.
    if (b->events_) b->events_->allow_new_window(uri ? uri : "");
    return nullptr;  // no second window, ever
  }

  static void view_close(WebKitWebView*, gpointer data) {
    if (auto* e = self(data)->events_) e->view_close_requested();
  }

  static void process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    log::warn(kLog, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "the page's process ran out of memory"
                                                                       : "the page's process ended unexpectedly");
    // Asked for by the program itself (closing): nothing to recover.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (auto* e = self(data)->events_) e->web_process_ended();
  }

  static void download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* b = self(data);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    // A download goes on only if a receiver exists and agrees. In every other case it is
    // cancelled, and a missing address is passed as an empty one.
    if (b->events_ && b->events_->allow_download(uri ? uri : "")) return;
    webkit_download_cancel(download);
  }

  // Automation gets the view that already exists, not a new one.
  static WebKitWebView* automation_view(WebKitAutomationSession*, gpointer data) { return self(data)->view_; }

  static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* b = self(data);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, b->options_.app_name.c_str());
    webkit_application_info_set_version(info, b->options_.version[0], b->options_.version[1], b->options_.version[2]);
    webkit_automation_session_set_application_info(session, info);
    // The session keeps its own reference to the information, so the local one is released here.
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), b);
  }

  // Drag and drop. GTK announces a leave just before a drop, so a leave is only reported once
  // the main loop has come round without a drop.
  static void reset_drag(GtkBackend* b) {
    // The context is kept only to compare with, to tell a new drag from the current one. No
    // reference is taken on it.
    b->drag_ = nullptr;
    b->drag_is_files_ = false;
    b->drag_entered_ = false;
    b->drop_requested_ = false;
  }

  static gboolean drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* b = self(data);
    if (!b->events_) return FALSE;
    // The first motion of a drag starts the sequence. A motion carries no file names, so they are
    // requested here and arrive in drag_data_received, which reports the entry. Until then motions
    // are claimed but not reported; afterwards each one is reported as a move over the view.
    if (context != b->drag_) {
      reset_drag(b);
      b->drag_ = context;
      b->drag_is_files_ = has_target(context, "text/uri-list");
      if (b->drag_is_files_) gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
    }
    if (!b->drag_is_files_) return FALSE;  // text and the like: the page handles it
    b->drag_at_ = {x, y};
    if (b->drag_entered_) {
      DropEffect effect = b->events_->drag_over(b->drag_at_);
      // An action of zero tells the source that a drop here would not be accepted.
      gdk_drag_status(context, effect == DropEffect::Copy ? GDK_ACTION_COPY : GdkDragAction(0), time);
    }
    return TRUE;
  }

  static void drag_data_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                 GtkSelectionData* selection, guint, guint time, gpointer data) {
    auto* b = self(data);
    if (!b->events_ || context != b->drag_ || !b->drag_is_files_) return;
    // Keeps the web view's own handler from taking the same data, so the page does not also
    // receive the files as an ordinary drop.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    auto files = file_paths(selection);
    // Two requests end in this handler: one made on entry and one made on the drop. The flag tells
    // them apart.
    if (b->drop_requested_) {
      b->events_->drag_drop(files, {x, y});
      // The first flag reports success; the second, FALSE, tells the source not to delete its
      // files, as this is a copy and not a move.
      gtk_drag_finish(context, TRUE, FALSE, time);
      reset_drag(b);
      return;
    }
    if (!b->drag_entered_) {
      DropEffect effect = b->events_->drag_enter(files, b->drag_at_);
      // If the files could not be read, the drag does not count as entered. Moves and the leave
      // then go unreported, and drag_drop refuses the drop.
      b->drag_entered_ = files.has_value();
      gdk_drag_status(context, effect == DropEffect::Copy ? GDK_ACTION_COPY : GdkDragAction(0), time);
    }
  }

  static gboolean deferred_leave(gpointer data) {
    auto* b = self(data);
    // The source is removed on return, so its id must be forgotten now. The destructor would
    // otherwise remove an id that no longer exists.
    b->pending_leave_ = 0;
    // A drop did follow the leave. Its state is still needed and is reset once the dropped data
    // has arrived.
    if (b->drop_requested_) return G_SOURCE_REMOVE;
    if (b->drag_entered_ && b->events_) b->events_->drag_leave();
    reset_drag(b);
    return G_SOURCE_REMOVE;
  }

  static void drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
    auto* b = self(data);
    if (context != b->drag_ || !b->drag_is_files_) return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // At most one check is queued at a time. It holds a bare pointer to the backend, which is why
    // the destructor removes it.
    if (!b->pending_leave_) b->pending_leave_ = g_idle_add(deferred_leave, b);
  }

  static gboolean drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
    auto* b = self(data);
    if (context != b->drag_ || !b->drag_is_files_ || !b->events_) return FALSE;
    // Set before the data is requested, so that the answer is taken as the drop and a waiting
    // leave stays quiet.
    b->drop_requested_ = true;
    b->drag_at_ = {x, y};
    // No entry was reported, so the host gets no drop either. The source is told that it failed,
    // and the reset takes back the flag set above.
    if (!b->drag_entered_) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      reset_drag(b);
      return TRUE;
    }
    // The files are read again for the drop. The drag is finished when they arrive, not here; TRUE
    // only claims the drop.
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
    return TRUE;
  }
};

GtkBackend::GtkBackend(GtkBackendOptions options) : options_(std::move(options)) {}

// The order matters. The queued leave goes first because it points at this object. events_ is
// cleared before the window is destroyed, so the destroy handler does not call a host that may be
// gone. The content manager and the context were created here, and their references are released
// last.
GtkBackend::~GtkBackend() {
  if (pending_leave_) g_source_remove(pending_leave_);
  events_ = nullptr;
  if (window_) gtk_widget_destroy(window_);
  if (content_) g_object_unref(content_);
  if (context_) g_object_unref(context_);
}

HostStatus GtkBackend::create_window(const WindowOptions& options) {
  // Kept for show(), which applies the maximized and fullscreen settings.
  window_options_ = options;
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window_) return Err{gtk_error("the window could not be created")};
  GtkWindow* w = GTK_WINDOW(window_);
  gtk_window_set_title(w, options.title.c_str());
  gtk_window_set_default_size(w, static_cast<int>(options.width), static_cast<int>(options.height));
  GdkGeometry geometry{};
  int hints = 0;
  // One given side is enough to set the hint; the other gets a harmless limit. A maximum width of
  // 800 alone gives 800 by 32767, and a minimum height alone leaves the width at 0.
  if (options.min_width || options.min_height) {
    geometry.min_width = static_cast<int>(options.min_width.value_or(0));
    geometry.min_height = static_cast<int>(options.min_height.value_or(0));
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (options.max_width || options.max_height) {
    geometry.max_width = static_cast<int>(options.max_width.value_or(G_MAXINT16));
    geometry.max_height = static_cast<int>(options.max_height.value_or(G_MAXINT16));
    hints |= GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(w, nullptr, &geometry, GdkWindowHints(hints));
  // Centring wins over a position, and a position counts only when both x and y are given.
  // Otherwise the window manager chooses.
  if (options.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  else if (options.x && options.y) gtk_window_move(w, static_cast<int>(*options.x), static_cast<int>(*options.y));
  gtk_window_set_resizable(w, options.resizable);
  gtk_window_set_decorated(w, options.decorations);
  gtk_window_set_deletable(w, options.closable);
  gtk_window_set_skip_taskbar_hint(w, options.skip_taskbar);
  gtk_window_set_keep_above(w, options.always_on_top);
  gtk_window_set_focus_on_map(w, options.focus);
  // The pixels must be exactly four bytes each: a 32 by 32 icon needs 4096. Any other length would
  // let the pixbuf read past the data, so such an icon is left out. Multiplying as size_t keeps
  // large sizes from wrapping.
  if (options.icon && options.icon->rgba.size() == std::size_t{options.icon->width} * options.icon->height * 4) {
    // The bytes are copied, so the window's icon does not depend on the manifest's memory. The
    // pixbuf and the window take their own references, and the local ones are released.
    GBytes* bytes = g_bytes_new(options.icon->rgba.data(), options.icon->rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, options.icon->width,
                                                  options.icon->height, options.icon->width * 4);
    g_bytes_unref(bytes);
    gtk_window_set_icon(w, pixbuf);
    g_object_unref(pixbuf);
  }
  // No receiver is known until create_view, so the handlers test events_ before they report.
  g_signal_connect(window_, "delete-event", G_CALLBACK(Glue::delete_event), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(Glue::destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(Glue::configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(Glue::window_state), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(Glue::focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(Glue::focus_out), this);
  return {};
}

// The receiver is stored as a bare pointer and must stay valid until the window or this backend is
// gone.
HostStatus GtkBackend::create_view(const ViewOptions& options, BackendEvents& events) {
  if (!window_) return Err{gtk_error("no window to hold the web view")};
  events_ = &events;
  // An incognito view keeps its data in memory, so the two directories and the cookie file below
  // are used only for an ordinary one.
  WebKitWebsiteDataManager* data =
      options.incognito ? webkit_website_data_manager_new_ephemeral()
                        : webkit_website_data_manager_new("base-data-directory", options_.data_dir.c_str(),
                                                          "base-cache-directory", options_.cache_dir.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  if (!options.incognito) {
    std::string cookies = options_.data_dir + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context_), cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  // Downloads are announced by the context and not by the view, so this has to be connected here.
  g_signal_connect(context_, "download-started", G_CALLBACK(Glue::download_started), this);
  if (options.controlled_by_automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(Glue::automation_started), this);
  }

  WebKitSettings* settings = webkit_settings_new();
  if (options.user_agent) webkit_settings_set_user_agent(settings, options.user_agent->c_str());
  webkit_settings_set_enable_javascript(settings, options.javascript_enabled);
  webkit_settings_set_enable_developer_extras(settings, options.devtools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Compositing through a software GL costs more per frame than drawing the page on the CPU:
  // every change on screen took two frames or more.
  if (!has_gpu_render_node())
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  content_ = webkit_user_content_manager_new();
  // The context, the content manager and the automation flag can be given only while the view is
  // being built, so it is made with all its properties at once.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings,
                                            "user-content-manager", content_, "is-controlled-by-automation",
                                            static_cast<gboolean>(options.controlled_by_automation), nullptr));
  g_object_unref(settings);
  if (!view) return Err{gtk_error("the web view could not be created")};
  view_ = WEBKIT_WEB_VIEW(view);
  // view_ has to be set before this call, because set_background does nothing without it. Doing it
  // before the first load spares the user a flash of the default colour.
  if (options.background) set_background(*options.background);
  g_signal_connect(view, "decide-policy", G_CALLBACK(Glue::decide_policy), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(Glue::load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(Glue::load_failed), this);
  g_signal_connect(view, "create", G_CALLBACK(Glue::create_view), this);
  g_signal_connect(view, "close", G_CALLBACK(Glue::view_close), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(Glue::process_terminated), this);
  g_signal_connect(view, "size-allocate", G_CALLBACK(Glue::size_allocate), this);
  // Without these handlers drags stay with WebKit, and the page gets them as ordinary web drops.
  if (options.take_file_drops) {
    g_signal_connect(view, "drag-motion", G_CALLBACK(Glue::drag_motion), this);
    g_signal_connect(view, "drag-leave", G_CALLBACK(Glue::drag_leave), this);
    g_signal_connect(view, "drag-drop", G_CALLBACK(Glue::drag_drop), this);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(Glue::drag_data_received), this);
  }
  // The window takes ownership of the view. view_ is a plain pointer after this, which is why the
  // destroy handler clears it.
  gtk_container_add(GTK_CONTAINER(window_), view);
  return {};
}

HostStatus GtkBackend::register_message_handler(const std::string& name, const std::string& world) {
  if (!content_) return Err{gtk_error("no web view")};
  // The name is the signal's detail, so this handler hears only its own messages. It is connected
  // before the registration, leaving no moment in which a message could arrive unheard.
  std::string signal = "script-message-received::" + name;
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(Glue::script_message), this);
  if (!webkit_user_content_manager_register_script_message_handler_in_world(content_, name.c_str(), world.c_str()))
    return Err{gtk_error("the page's message handler could not be registered")};
  return {};
}

HostStatus GtkBackend::add_user_script(const UserScript& script) {
  if (!content_) return Err{gtk_error("no web view")};
  const gchar* allow[] = {script.allow_pattern.c_str(), nullptr};
  // A null list means every page. An empty pattern therefore removes the limit instead of matching
  // nothing.
  const gchar* const* allow_list = script.allow_pattern.empty() ? nullptr : allow;
  auto frames = script.top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
  WebKitUserScript* s =
      !script.world.empty()
          ? webkit_user_script_new_for_world(script.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                             script.world.c_str(), allow_list, nullptr)
          : webkit_user_script_new(script.source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                   allow_list, nullptr);
  // A null script is answered with its own error kind, so a bad script can be told from a missing
  // view.
  if (!s) return Err{WebviewHostError::simple(HostErrorKind::InitScriptError)};
  webkit_user_content_manager_add_script(content_, s);
  webkit_user_script_unref(s);
  return {};
}

HostStatus GtkBackend::navigate(const std::string& address) {
  if (!view_) return Err{gtk_error("no web view")};
  // The first address stays the home that load_changed returns to; later navigations do not change
  // it.
  if (home_.empty()) home_ = address;
  webkit_web_view_load_uri(view_, address.c_str());
  return {};
}

// Nothing waits for the result: without a callback, the script's value and any error it throws are
// dropped.
void GtkBackend::evaluate(const std::string& script) {
  if (view_)
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// Gives an empty string when there is no view or no page yet, so callers need no null check.
std::string GtkBackend::current_address() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

// Only asks the window manager, which may take its time or refuse. The real state comes back
// through window_state.
void GtkBackend::set_fullscreen(bool fullscreen) {
  if (!window_) return;
  if (fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  else gtk_window_unfullscreen(GTK_WINDOW(window_));
}

void GtkBackend::show(bool visible) {
  if (!window_) return;
  if (!visible) {
    gtk_widget_hide(window_);
    return;
  }
  // Shows the view along with the window. The maximized and fullscreen wishes are applied on each
  // showing, so a window that is hidden and shown again returns to its configured state.
  gtk_widget_show_all(window_);
  if (window_options_.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  if (window_options_.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
}

void GtkBackend::focus() {
  if (!window_) return;
  gtk_window_present(GTK_WINDOW(window_));
  // Raising the window alone would not send the keys to the page, so the view takes the focus as
  // well.
  if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

// The rest follows from the destroy signal, which clears the pointers and tells the host.
void GtkBackend::close() {
  if (window_) gtk_widget_destroy(window_);
}

HostStatus GtkBackend::set_bounds(const PhysicalRect& b) {
  if (!view_) return Err{gtk_error("no web view")};
  // A web view asks for more room than it needs, so its place is kept by margins on all four
  // sides within the parent as it is now. GTK has no negative place: the edge is the least.
  GtkWidget* view = GTK_WIDGET(view_);
  GtkWidget* parent = gtk_widget_get_parent(view);
  int scale = gtk_widget_get_scale_factor(view);
  int x = to_logical(b.x, scale), y = to_logical(b.y, scale);
  int width = to_logical(b.width, scale), height = to_logical(b.height, scale);
  // Take a parent 800 wide and a view at 200 with width 600 in physical pixels at scale 2. In
  // logical pixels that is 100 and 300, so the end margin is 800 - 100 - 300 = 400. A view that
  // reaches past the parent gets 0. The margins are not worked out again here when the parent
  // changes size.
  int room_x = parent ? gtk_widget_get_allocated_width(parent) : 0;
  int room_y = parent ? gtk_widget_get_allocated_height(parent) : 0;
  gtk_widget_set_halign(view, GTK_ALIGN_FILL);
  gtk_widget_set_valign(view, GTK_ALIGN_FILL);
  gtk_widget_set_margin_start(view, x);
  gtk_widget_set_margin_top(view, y);
  gtk_widget_set_margin_end(view, std::clamp(room_x - x - width, 0, int{G_MAXINT16}));
  gtk_widget_set_margin_bottom(view, std::clamp(room_y - y - height, 0, int{G_MAXINT16}));
  gtk_widget_set_size_request(view, width, height);
  return {};
}

std::pair<std::int64_t, std::int64_t> GtkBackend::view_size() const {
  if (!view_) return {0, 0};
  GtkWidget* view = GTK_WIDGET(view_);
  // The widget's size is logical, so it is multiplied up: 400 by 300 at scale 2 gives 800 by 600.
  std::int64_t scale = gtk_widget_get_scale_factor(view);
  return {gtk_widget_get_allocated_width(view) * scale, gtk_widget_get_allocated_height(view) * scale};
}

void GtkBackend::reload() {
  if (view_) webkit_web_view_reload(view_);
}

void GtkBackend::set_zoom(double factor) {
  if (view_) webkit_web_view_set_zoom_level(view_, factor);
}

void GtkBackend::print() {
  if (!view_) return;
  WebKitPrintOperation* operation = webkit_print_operation_new(view_);
  GtkWindow* parent = window_ ? GTK_WINDOW(window_) : nullptr;
  // The dialog runs its own loop; a print it starts ends later, and the operation with it.
  if (webkit_print_operation_run_dialog(operation, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
    g_signal_connect(operation, "finished", G_CALLBACK(print_finished), nullptr);
  else g_object_unref(operation);
}

void GtkBackend::set_background(Rgba c) {
  if (!view_) return;
  // GTK wants each channel from 0 to 1: 255 becomes 1 and 51 becomes 0.2.
  GdkRGBA color{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
  webkit_web_view_set_background_color(view_, &color);
}

void GtkBackend::clear_browsing_data() {
  if (!context_) return;
  // The time span of 0 means everything, whatever its age. The call returns at once, and data may
  // still be there until data_cleared has run.
  webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(context_), WEBKIT_WEBSITE_DATA_ALL, 0,
                                    nullptr, data_cleared, nullptr);
}

HostStatus GtkBackend::set_cookie(const WebCookie& cookie) { return change_cookie(context_, cookie, true); }

HostStatus GtkBackend::delete_cookie(const WebCookie& cookie) { return change_cookie(context_, cookie, false); }

Result<std::vector<WebCookie>, WebviewHostError> GtkBackend::cookies(const std::optional<std::string>& address) {
  if (!context_) return Err{gtk_error("no web view")};
  WebKitCookieManager* manager = webkit_web_context_get_cookie_manager(context_);
  Pending pending;
  // With an address, the answer holds the cookies that apply to it; without one, the whole store.
  if (address) webkit_cookie_manager_get_cookies(manager, address->c_str(), nullptr, cookies_read, &pending);
  else webkit_cookie_manager_get_all_cookies(manager, nullptr, all_cookies_read, &pending);
  pending.wait();
  if (auto s = pending.status("the cookies could not be read"); !s) return Err{s.error()};
  std::vector<WebCookie> out;
  // The values are copied out while `pending` still owns the list, which it frees on return.
  for (GList* c = pending.cookies; c; c = c->next) out.push_back(from_soup(static_cast<SoupCookie*>(c->data)));
  return out;
}

HostStatus GtkBackend::reparent(NativeParent* parent) {
  if (!view_) return Err{gtk_error("no web view")};
  auto* target = reinterpret_cast<GtkWidget*>(parent);
  // A bin holds a single child, so one that is already filled is refused, even if the child is
  // this very view. The test comes before the view is taken out, so a refusal leaves it where it
  // was. Null fails the first check.
  if (!GTK_IS_CONTAINER(target) || (GTK_IS_BIN(target) && gtk_bin_get_child(GTK_BIN(target))))
    return Err{gtk_error("the new parent cannot hold the web view")};
  GtkWidget* view = GTK_WIDGET(view_);
  // Removing the view drops its parent's reference, which may be the last one. This extra
  // reference keeps it alive until the new parent has taken hold.
  g_object_ref(view);
  if (GtkWidget* old = gtk_widget_get_parent(view)) gtk_container_remove(GTK_CONTAINER(old), view);
  // The margins were worked out for the old parent's size, so the view starts by filling the new
  // one.
  fill_parent(view);
  gtk_container_add(GTK_CONTAINER(target), view);
  g_object_unref(view);
  return {};
}

}  // namespace zib::webview
