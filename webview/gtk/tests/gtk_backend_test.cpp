// The WebKitGTK backend against a real web view, on a display of its own (Xvfb).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "webview/gtk/gtk_backend.h"

namespace zib::webview {
namespace {

// Set once in main before the tests run. The fixture's storage folders, the download source and
// the fake device folder all live below it, and it is removed at the end.
std::filesystem::path g_home;

// Runs the main loop until `ready` holds: the web view answers through it.
void until(const std::function<bool()>& ready) {
  while (!ready()) g_main_context_iteration(nullptr, TRUE);
}

// Answers the backend's questions with fixed values and ignores its notices. Top-level loads are
// allowed so that the fixture's own page is let through; downloads are refused but recorded.
struct Events final : BackendEvents {
  std::vector<std::string> downloads;
  void script_message(const std::optional<std::string>&) override {}
  bool allow_top_level(const std::string&) override { return true; }
  bool allow_new_window(const std::string&) override { return false; }
  // The address is stored before the refusal, so a test can check both that the backend asked and
  // what it asked about.
  bool allow_download(const std::string& address) override {
    downloads.push_back(address);
    return false;
  }
  DropEffect drag_enter(const std::optional<std::vector<std::string>>&, DragPoint) override { return DropEffect::None; }
  DropEffect drag_over(DragPoint) override { return DropEffect::None; }
  void drag_leave() override {}
  void drag_drop(const std::optional<std::vector<std::string>>&, DragPoint) override {}
  void resized(double, double, double) override {}
  void moved(int, int) override {}
  void focus_changed(bool) override {}
  void fullscreen_changed(bool) override {}
  bool close_requested() override { return true; }
  void view_close_requested() override {}
  void destroyed() override {}
};

// Gives each test a fresh backend with a shown window and a loaded page. `events` is declared
// before `backend` because create_view takes it by reference: members are destroyed in reverse
// order, so it outlives the backend even without TearDown.
struct GtkBackendTest : ::testing::Test {
  Events events;
  std::unique_ptr<GtkBackend> backend;

  void SetUp() override {
    GtkBackendOptions options;
    options.data_dir = (g_home / "data").string();
    options.cache_dir = (g_home / "cache").string();
    backend = std::make_unique<GtkBackend>(options);
    WindowOptions window;
    window.title = "test";
    window.width = 800;
    window.height = 600;
    ASSERT_TRUE(backend->create_window(window));
    ASSERT_TRUE(backend->create_view(ViewOptions{}, events));
    // The signal handler writes to this local through a pointer, so it has to be disconnected
    // before SetUp returns.
    bool loaded = false;
    g_signal_connect(backend->view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer data) {
                       if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(data) = true;
                     }),
                     &loaded);
    // The HTML is given directly, so no server is needed; the address serves as the page's base
    // address, on the same host the cookie test uses.
    webkit_web_view_load_html(backend->view(), "<p>page</p>", "http://zibtv.localhost/");
    backend->show(true);
    until([&] { return loaded; });
    // Matches on the data pointer alone, since the lambda has no name to look it up by. Left
    // connected, a later load in a test would write into a dead stack frame.
    g_signal_handlers_disconnect_matched(backend->view(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &loaded);
  }
  void TearDown() override { backend.reset(); }

  // GTK assigns sizes during layout, which runs from the main loop. Tests therefore poll this
  // through until() after a change of bounds or parent.
  PhysicalRect allocation() const {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(backend->view()), &a);
    return {a.x, a.y, a.width, a.height};
  }
};

TEST_F(GtkBackendTest, BoundsPlaceTheViewAndReparentingFillsTheNewParent) {
  ASSERT_TRUE(backend->set_bounds({10, 20, 300, 200}));
  until([&] { return allocation() == PhysicalRect{10, 20, 300, 200}; });
  EXPECT_EQ(backend->view_size(), (std::pair<std::int64_t, std::int64_t>{300, 200}));

  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(other), 640, 480);
  gtk_widget_show(other);
  ASSERT_TRUE(backend->reparent(reinterpret_cast<NativeParent*>(other)));
  // The widget tree changes within the reparent call and can be checked at once, while the new
  // size comes only with the next layout.
  EXPECT_EQ(gtk_widget_get_toplevel(GTK_WIDGET(backend->view())), other);
  until([&] { return allocation() == PhysicalRect{0, 0, 640, 480}; });
  // A parent that holds a child already, or holds none at all, is refused.
  EXPECT_FALSE(backend->reparent(reinterpret_cast<NativeParent*>(other)));
  // A label is no container, so it cannot take the view as a child.
  GtkWidget* label = gtk_label_new("x");
  // A new widget starts with a floating reference. Sinking it makes the test the owner, so the
  // unref below frees the label, which never gets a parent.
  g_object_ref_sink(label);
  EXPECT_FALSE(backend->reparent(reinterpret_cast<NativeParent*>(label)));
  g_object_unref(label);
  // The view has to leave `other` before that window is destroyed, because destroying a container
  // destroys its children too.
  ASSERT_TRUE(backend->reparent(reinterpret_cast<NativeParent*>(backend->window())));
  gtk_widget_destroy(other);
  // The view fills the window again: the bounds of 300 by 200 set at the start do not come back
  // with the old parent.
  until([&] { return allocation() == PhysicalRect{0, 0, 800, 600}; });
}

TEST_F(GtkBackendTest, ZoomAndBackgroundReachTheView) {
  backend->set_zoom(1.75);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(backend->view()), 1.75);
  backend->set_background({255, 0, 0, 255});
  GdkRGBA color;
  webkit_web_view_get_background_color(backend->view(), &color);
  // GdkRGBA channels run from 0 to 1, so a red of 255 arrives as 255 / 255 = 1.
  EXPECT_EQ(color.red, 1);
  EXPECT_EQ(color.green, 0);
  EXPECT_EQ(color.alpha, 1);
  backend->set_background({0, 0, 0, 0});
  webkit_web_view_get_background_color(backend->view(), &color);
  EXPECT_EQ(color.alpha, 0);
}

TEST_F(GtkBackendTest, CookiesAreSetListedDeletedAndCleared) {
  // The two cookies differ in their optional field, a flag and their SameSite value, so the
  // comparison below covers both forms of each on the way in and out.
  WebCookie kept{"kept", "1", "zibtv.localhost", "/", 4102444800.0, true, SameSite::Strict, false};
  WebCookie session{"session", "2", "zibtv.localhost", "/", std::nullopt, false, SameSite::Lax, false};
  ASSERT_TRUE(backend->set_cookie(kept));
  ASSERT_TRUE(backend->set_cookie(session));
  auto listed = backend->cookies("http://zibtv.localhost/");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2u);
  // Picks the expected cookie by name, so the order of the list does not matter.
  for (const auto& c : *listed) EXPECT_EQ(c, c.name == "kept" ? kept : session) << c.name;
  auto all = backend->cookies(std::nullopt);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2u);
  EXPECT_TRUE(backend->cookies("http://elsewhere.example/")->empty());

  ASSERT_TRUE(backend->delete_cookie(session));
  listed = backend->cookies("http://zibtv.localhost/");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].name, "kept");

  backend->clear_browsing_data();
  // Clearing hands back no result to wait for, so the test asks for the cookies again until none
  // are left.
  until([&] { return backend->cookies(std::nullopt)->empty(); });
}

TEST_F(GtkBackendTest, PrintingOpensTheDialogOverTheWindow) {
  GtkWidget* parent = nullptr;
  // The dialog runs in a loop of its own: answer it from there once it shows.
  guint poll = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* parent = static_cast<GtkWidget**>(data);
        // The list belongs to the caller but the windows in it do not, hence g_list_free without
        // any unref.
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next) {
          if (std::strcmp(G_OBJECT_TYPE_NAME(w->data), "GtkPrintUnixDialog") != 0) continue;
          // A dialog that exists but is not yet on screen is left for the next tick, 20 ms later.
          if (!gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
          *parent = GTK_WIDGET(gtk_window_get_transient_for(GTK_WINDOW(w->data)));
          // Cancelling ends the dialog's own loop, which lets print() return.
          gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
        }
        g_list_free(windows);
        return *parent ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
      },
      &parent);
  backend->print();  // returns once the dialog is answered
  // A null parent means the timer never removed itself. It must go now, since it points at a
  // local; if it did remove itself, its id is no longer valid to remove.
  if (!parent) g_source_remove(poll);
  EXPECT_EQ(parent, backend->window());
}

TEST_F(GtkBackendTest, DownloadsAreCancelledBeforeAnythingIsWritten) {
  // A local file serves as the source, so the download needs no network.
  std::filesystem::path file = g_home / "film.bin";
  std::ofstream(file) << "content";
  std::string uri = "file://" + file.string();
  WebKitDownload* download = webkit_web_view_download_uri(backend->view(), uri.c_str());
  g_object_ref(download);
  struct Outcome {
    bool finished = false, cancelled = false, destination_asked = false;
  } outcome;
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                     static_cast<Outcome*>(data)->cancelled =
                         g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
                   }),
                   &outcome);
  // WebKit emits "finished" after "failed" as well as after success, so waiting for it ends in
  // both cases, with `cancelled` already decided.
  g_signal_connect(download, "finished",
                   G_CALLBACK(+[](WebKitDownload*, gpointer data) { static_cast<Outcome*>(data)->finished = true; }),
                   &outcome);
  g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload*, gchar*, gpointer data) -> gboolean {
                     static_cast<Outcome*>(data)->destination_asked = true;
                     return FALSE;
                   }),
                   &outcome);
  until([&] { return outcome.finished; });
  EXPECT_TRUE(outcome.cancelled);
  // The refusal has to come before WebKit asks where to save, so this handler must never have run
  // and the destination below is still null.
  EXPECT_FALSE(outcome.destination_asked);
  EXPECT_EQ(events.downloads, std::vector<std::string>{uri});
  EXPECT_EQ(webkit_download_get_destination(download), nullptr);
  g_object_unref(download);
}

// Walks one folder through three states: missing, holding only a card node, and holding a render
// node as well. Plain empty files stand in for devices, so the check must not depend on opening a
// real one.
TEST(GpuRenderNode, OnlyARenderNodeCountsAsAGpu) {
  std::filesystem::path dri = g_home / "dri";
  EXPECT_FALSE(has_gpu_render_node(dri.string()));  // no such folder
  std::filesystem::create_directories(dri);
  std::ofstream(dri / "card0") << "";
  EXPECT_FALSE(has_gpu_render_node(dri.string()));
  std::ofstream(dri / "renderD128") << "";
  EXPECT_TRUE(has_gpu_render_node(dri.string()));
}

TEST_F(GtkBackendTest, WithoutAGpuThePageIsDrawnWithoutGlCompositing) {
  WebKitHardwareAccelerationPolicy policy =
      webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(backend->view()));
  // The expected policy depends on the machine running the test. With a render node only NEVER is
  // ruled out; without one it is required.
  if (has_gpu_render_node()) EXPECT_NE(policy, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  else EXPECT_EQ(policy, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

// A display of our own: Xvfb picks a free number and writes it to a pipe.
pid_t start_display() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // The child keeps just the write end. Descriptors from pipe() stay open across exec, so Xvfb
    // can use the number passed to it.
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr);
    // Reached only if exec fails. _exit skips the exit handlers and buffers copied from the
    // parent, and closing the write end lets the parent's read end.
    _exit(127);
  }
  // The parent has to drop its own write end, or the read below would never see end of file when
  // Xvfb dies without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // Covers a failed fork, a failed exec and an early exit of Xvfb alike: each closes the pipe with
  // nothing written. Otherwise "99\n" becomes the display ":99".
  if (number.empty()) return -1;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

}  // namespace
}  // namespace zib::webview

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs neither a display nor a home folder, so it works where Xvfb is absent.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  using namespace zib::webview;
  // A writable array, because mkdtemp replaces the X characters in place.
  char home[] = "/tmp/zib-gtk-test-XXXXXX";
  if (!mkdtemp(home)) return 1;
  g_home = home;
  // GLib remembers these folders after first looking them up, so they are set before GTK starts.
  // They keep the run out of the user's real folders.
  setenv("XDG_DATA_HOME", (g_home / "xdg-data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / "xdg-cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / "xdg-config").c_str(), 1);
  // Together with unsetting WAYLAND_DISPLAY, this keeps GTK on the Xvfb display even when run from
  // a Wayland desktop.
  setenv("GDK_BACKEND", "x11", 1);
  setenv("GTK_PRINT_BACKENDS", "file", 1);  // no wait on a print server
  unsetenv("WAYLAND_DISPLAY");
  pid_t display = start_display();
  // The order matters: start_display sets DISPLAY, which gtk_init_check then reads.
  if (display < 0 || !gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display for the web view tests\n");
    return 1;
  }
  int result = RUN_ALL_TESTS();
  kill(display, SIGTERM);
  // Reaps the display process, so it is gone before the folder is removed.
  waitpid(display, nullptr, 0);
  // The web view's own processes may still be tidying their storage below it: a file that
  // vanishes under remove_all is no failure of the tests; what is left goes on another try.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The error_code overloads report failure here instead of throwing, so the loop can try again
    // and the test result is still returned.
    std::error_code ignored;
    std::filesystem::remove_all(g_home, ignored);
    if (!std::filesystem::exists(g_home, ignored)) break;
    usleep(100 * 1000);
  }
  return result;
}
