/*
 * Drives a WebviewHost with no real web view behind it: a recording backend notes each platform
 * call, and the tests play the platform by calling backend.events directly. Messages go in through
 * script_message, pass the host and the App, and come back as script text in backend.evaluated.
 * Window events and exit codes are gathered by callbacks installed in the fixture. create() has to
 * run before a test uses backend.events, and several tests clear calls or evaluated afterwards so
 * that set-up traffic does not count. Results are checked right after each call, so the whole path
 * is expected to run synchronously.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "manifest/app_context.h"
#include "webview/core/bridge.h"
#include "webview/core/webview_host.h"
#include "webview/testing/recording_backend.h"

namespace zib::webview {
namespace {

// Twenty characters long. The wrong key used further down has the same length, so that message has
// to be refused on content and not on size.
constexpr const char* kKey = "0123456789abcdefghij";
// The port is part of the origin: the navigation test expects the same host on port 9 to be turned
// away.
constexpr const char* kOrigin = "http://zibtv.localhost:8123";

// Contributes nothing but its page_script() text, which the set-up test looks for in the page
// script; handle() returns false whatever the command is.
class FactsService final : public Service {
 public:
  std::string name() const override { return "facts"; }
  bool handle(App&, const std::string&, Invocation&, const std::vector<Scope>&) override { return false; }
  std::string page_script() const override { return "window.__facts = 1"; }
};

// Members are destroyed in reverse order, so the host goes before the backend and the App it was
// given by reference, and ctx goes last because the host was handed a pointer to its icon. Keep
// this order when adding members.
struct HostTest : ::testing::Test {
  manifest::AppContext ctx = manifest::build_app_context();
  std::unique_ptr<App> app;
  testing::RecordingBackend backend;
  std::unique_ptr<WebviewHost> host;
  std::vector<std::pair<WindowEventKind, Json>> window_events;
  std::vector<int> exits;

  void SetUp() override {
    AppBuilder builder(kKey);
    builder.service(std::make_unique<FactsService>());
    // The label is checked for each event, so a window event reported under another name fails
    // whichever test caused it.
    builder.on_window_event([this](App&, const std::string& label, const WindowEvent& e) {
      EXPECT_EQ(label, "main");
      window_events.emplace_back(e.kind, e.data);
    });
    app = builder.build(ctx.info, ctx.acl);
    // Exit codes are collected in a vector instead of ending the test process, which also lets a
    // test see that the exit was asked for exactly once.
    app->set_exit_handler([this](int code) { exits.push_back(code); });
    HostOptions options;
    options.origin = kOrigin;
    host = std::make_unique<WebviewHost>(*app, backend, ctx.main_window(), &ctx.default_window_icon, options);
    // The fixture's unique_ptr owns the host. The empty deleters let the App hold it as a
    // shared_ptr without freeing it a second time; the host exists only after the App, which is
    // why both links are made here and not in the builder.
    app->set_page_sink(std::shared_ptr<PageSink>(host.get(), [](PageSink*) {}));
    app->set_window_control(std::shared_ptr<WindowControl>(host.get(), [](WindowControl*) {}));
  }

  // Builds the message a page would send. The two ids differ so that a reply shows its outcome: a
  // success is sent to 11, a refusal to 12.
  std::string command(const std::string& cmd, Json payload = Json::object(), const std::string& key = kKey) {
    return Json{{"cmd", cmd}, {"callback", 11}, {"error", 12}, {"payload", payload}, {"key", key}}.dump();
  }
};

TEST_F(HostTest, SetsUpInOrderAndOpensThePageOfItsOrigin) {
  ASSERT_TRUE(host->create());
  // The whole list is compared, so an extra or moved call fails too. The message handler and both
  // scripts must be in place before navigate, or the first document would load without them; show
  // and focus come last, once navigation has been started.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{
                               "create_window",
                               "create_view",
                               "message_handler zibIpc@zibtv-bridge",
                               "user_script zibtv-bridge",
                               "user_script page",
                               "navigate http://zibtv.localhost:8123/index.html",
                               "show",
                               "focus",
                           }));
  EXPECT_EQ(backend.window.title, "ZibTV");
  EXPECT_EQ(backend.window.width, 1400);
  EXPECT_EQ(backend.window.height, 900);
  EXPECT_EQ(backend.window.min_width, 1024);
  EXPECT_EQ(backend.window.min_height, 680);
  EXPECT_TRUE(backend.window.center);
  EXPECT_EQ(backend.window.icon, &ctx.default_window_icon);
  EXPECT_EQ(backend.view.user_agent, "ZibTV/0.1.0");
  EXPECT_TRUE(backend.view.take_file_drops);
  EXPECT_FALSE(backend.view.zoom_hotkeys);
  EXPECT_FALSE(backend.view.controlled_by_automation);
  // Scripts are kept in the order of registration: index 0 is zibtv-bridge and index 1 is page.
  // The allowed pattern names the host without the port 8123.
  for (const auto& s : backend.scripts) {
    EXPECT_EQ(s.allow_pattern, "http://zibtv.localhost/*");
    EXPECT_TRUE(s.top_frame_only);
  }
  // The key and the services' facts are in the page's script only.
  EXPECT_NE(backend.scripts[1].source.find(kKey), std::string::npos);
  EXPECT_NE(backend.scripts[1].source.find("window.__facts = 1"), std::string::npos);
  EXPECT_EQ(backend.scripts[0].source.find(kKey), std::string::npos);
}

TEST_F(HostTest, AFailingStepStopsTheSetUp) {
  // A new backend for each step keeps the calls of one round out of the next. The name of the
  // failing step must turn up in the error text, so these strings are part of what is checked.
  for (const char* step : {"create_window", "create_view", "message_handler", "user_script", "navigate"}) {
    testing::RecordingBackend failing;
    failing.fail_step = step;
    WebviewHost h(*app, failing, ctx.main_window(), nullptr, HostOptions{"main", "zibtv", kOrigin});
    auto s = h.create();
    ASSERT_FALSE(s) << step;
    EXPECT_EQ(s.error().display(), std::string("Web view error: ") + step + " failed (0x80004005)");
    // Even when navigate, the last step before it, fails, the window has not been shown.
    EXPECT_EQ(std::count(failing.calls.begin(), failing.calls.end(), "show"), 0) << step;
  }
}

TEST_F(HostTest, AnApplicationPageOrAFullAddress) {
  // A copy, so changing its url in the loop leaves the fixture's context alone.
  auto window = ctx.main_window();
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "http://zibtv.localhost:8123/index.html"},
      {"/settings", "http://zibtv.localhost:8123/settings"},
      {"zibtv://localhost:8123/x", "http://zibtv.localhost:8123/x"},
      {"https://example.org/", "https://example.org/"},
  };
  for (auto [url, address] : cases) {
    window.url = url;
    WebviewHost h(*app, backend, window, nullptr, HostOptions{"main", "zibtv", kOrigin});
    // The address can be computed without create(), so no window or view is needed here.
    EXPECT_EQ(h.initial_address(), address) << url;
  }
}

TEST_F(HostTest, CommandsFromOurPageAreAnsweredInIt) {
  ASSERT_TRUE(host->create());
  backend.events->script_message(command("plugin:app|version"));
  ASSERT_EQ(backend.evaluated.size(), 1u);
  // The leading check of window.__ZIB_INTERNALS__ makes the script do nothing in a document that
  // lacks the object, instead of raising an error there.
  EXPECT_EQ(backend.evaluated[0], "window.__ZIB_INTERNALS__&&window.__ZIB_INTERNALS__.__reply(11,\"1.2.0\")");
  // The "key" in this payload is an argument of the store command and is separate from the message
  // key beside "cmd". The command is refused by the access list, so the answer goes to the error
  // id.
  backend.events->script_message(command("plugin:store|has", {{"rid", 1}, {"key", "k"}}));
  ASSERT_EQ(backend.evaluated.size(), 2u);
  EXPECT_NE(backend.evaluated[1].find("__reply(12,\"Command plugin:store|has not allowed by ACL\")"),
            std::string::npos);
}

TEST_F(HostTest, MessagesThatAreNotOursReachNothing) {
  ASSERT_TRUE(host->create());
  backend.events->script_message(std::nullopt);  // not a text
  backend.events->script_message(command("plugin:app|version", Json::object(), "another-key-of-20chr"));
  backend.events->script_message("not json");
  // The next message carries the right key, so its refusal shows that the address of the current
  // document is checked as well.
  backend.address = "http://127.0.0.1:8123/";  // a document that is not ours holds the view
  backend.events->script_message(command("plugin:app|version"));
  EXPECT_TRUE(backend.evaluated.empty());
  // Nor does anything reach such a document.
  host->evaluate("main", "1");
  EXPECT_TRUE(backend.evaluated.empty());
  // Back on our origin, the label decides: the script for "other-window" is dropped. The earlier
  // "1" does not turn up either, so refused scripts are not queued for later.
  backend.address = std::string(kOrigin) + "/index.html";
  host->evaluate("other-window", "1");
  host->evaluate("main", "2");
  EXPECT_EQ(backend.evaluated, (std::vector<std::string>{"2"}));
}

TEST_F(HostTest, TheTopLevelDocumentStaysOnOurOriginAndNoWindowOpens) {
  ASSERT_TRUE(host->create());
  EXPECT_TRUE(backend.events->allow_top_level("http://zibtv.localhost:8123/settings"));
  for (const char* away : {"http://127.0.0.1:8123/", "https://www.youtube.com/", "http://zibtv.localhost:9/",
                           "file:///etc/passwd", "about:blank", "data:text/html,x"})
    EXPECT_FALSE(backend.events->allow_top_level(away)) << away;
  // Being on our own origin does not help here: new windows and downloads are refused for it too.
  EXPECT_FALSE(backend.events->allow_new_window("http://zibtv.localhost:8123/"));
  EXPECT_FALSE(backend.events->allow_new_window("https://example.org/"));
  EXPECT_FALSE(backend.events->allow_download("http://zibtv.localhost:8123/film.mkv"));
}

TEST_F(HostTest, ResizesReachHooksAndThePageInPhysicalPixels) {
  ASSERT_TRUE(host->create());
  auto listen = Json{
      {"cmd", "plugin:event|listen"},
      {"callback", 1},
      {"error", 2},
      {"key", kKey},
      {"payload", {{"event", "zib://resize"}, {"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"handler", 77}}}};
  backend.events->script_message(listen.dump());
  // Clears what registering the listener produced, so the count below covers the resize alone.
  backend.evaluated.clear();
  backend.events->resized(1400, 900, 2);
  backend.events->resized(1400, 900, 2);  // unchanged: nothing new
  ASSERT_EQ(window_events.size(), 2u);
  EXPECT_EQ(window_events[0].first, WindowEventKind::ScaleChanged);
  EXPECT_EQ(window_events[1].first, WindowEventKind::Resized);
  EXPECT_EQ(window_events[1].second, (Json{{"width", 2800}, {"height", 1800}}));
  ASSERT_EQ(backend.evaluated.size(), 1u);
  EXPECT_NE(backend.evaluated[0].find("__reply(77,{\"event\":\"zib://resize\""), std::string::npos);
  // This is a plain text match, so it relies on height being written before width.
  EXPECT_NE(backend.evaluated[0].find("\"payload\":{\"height\":1800,\"width\":2800}"), std::string::npos);
  EXPECT_EQ(host->inner_size("main"), (Json{{"width", 2800}, {"height", 1800}}));
}

TEST_F(HostTest, ViewOperationsReachTheBackendConverted) {
  EXPECT_FALSE(host->set_zoom(2));  // no view yet
  ASSERT_TRUE(host->create());
  backend.calls.clear();
  backend.events->resized(800, 600, 1.5);
  // With the first field true the values are multiplied by the scale and rounded: at 1.5, 10 gives
  // 15, -1.5 gives -2.25 and then -2, and 100.5 gives 150.75 and then 151. With false they are
  // taken as they are, so 7 stays 7, and 5e9 is cut to 2147483647, the largest signed 32-bit
  // value.
  ASSERT_TRUE(host->set_bounds({true, 10, -1.5, 100.5, 10}));
  ASSERT_TRUE(host->set_bounds({false, 0, 0, 5e9, 7}));
  // Sizes read back are clamped to the unsigned 32-bit range: -3 becomes 0 and 5000000000 becomes
  // 4294967295.
  backend.size = {-3, 5000000000ll};
  auto bounds = host->webview_bounds();
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->x, 0);
  EXPECT_EQ(bounds->y, 0);
  EXPECT_EQ(bounds->size, (PhysicalSize{0, 4294967295u}));
  ASSERT_TRUE(host->set_zoom(1.5));
  // Zero, negative, not-a-number and infinite factors are refused before the backend is called, as
  // the recorded list below holds only "zoom 1.5".
  for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(host->set_zoom(bad)) << bad;
  // The backend receives alpha as either opaque or clear here: 200 is passed on as 255, while 0
  // stays 0.
  ASSERT_TRUE(host->set_background_color({1, 2, 3, 200}));
  ASSERT_TRUE(host->set_background_color({1, 2, 3, 0}));
  ASSERT_TRUE(host->print_page());
  ASSERT_TRUE(host->reload_page());
  ASSERT_TRUE(host->clear_all_browsing_data());
  EXPECT_FALSE(host->reparent_webview(nullptr));
  // Any non-null address will do as a parent, since only the pointer value is compared.
  auto* parent = reinterpret_cast<NativeParent*>(&backend);
  ASSERT_TRUE(host->reparent_webview(parent));
  EXPECT_EQ(backend.parent, parent);
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"set_bounds 15,-2 151x15", "set_bounds 0,0 2147483647x7",
                                                     "zoom 1.5", "background 1,2,3,255", "background 1,2,3,0", "print",
                                                     "reload", "clear_browsing_data", "reparent"}));
  backend.fail_step = "set_bounds";
  EXPECT_FALSE(host->set_bounds({false, 0, 0, 1, 1}));
}

TEST_F(HostTest, CookiesAreSetListedAndDeletedWithTheirExpiryResolved) {
  ASSERT_TRUE(host->create());
  // The clock is read on both sides of the call, so the expiry must lie between before + 60 and
  // after + 60 however long the call takes.
  double before = seconds_since_epoch();
  ASSERT_TRUE(host->set_cookie({"a", "1", "zibtv.localhost", "/", CookieMaxAge{60}, true, SameSite::Lax, false}));
  double after = seconds_since_epoch();
  ASSERT_TRUE(host->set_cookie({"b", "2", "zibtv.localhost", "/", {}, {}, {}, {}}));
  auto listed = host->cookies_for_url(std::nullopt);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 2u);
  ASSERT_TRUE((*listed)[0].expires);
  EXPECT_GE(*(*listed)[0].expires, before + 60);
  EXPECT_LE(*(*listed)[0].expires, after + 60);
  EXPECT_EQ((*listed)[0].same_site, SameSite::Lax);
  EXPECT_FALSE((*listed)[1].expires);  // a session cookie
  // The stored value was "1" and this one is empty, yet the cookie goes: name, domain and path are
  // enough to find it.
  ASSERT_TRUE(host->delete_cookie({"a", "", "zibtv.localhost", "/", {}, {}, {}, {}}));
  listed = host->cookies_for_url("http://zibtv.localhost:8123/");
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].name, "b");
  // A date out of range never reaches the web view.
  auto far = host->set_cookie({"c", "3", "zibtv.localhost", "/", CookieDate{1e15}, {}, {}, {}});
  ASSERT_FALSE(far);
  EXPECT_EQ(far.error().text, "overflow adding duration to date");
  EXPECT_EQ(backend.jar.size(), 1u);
}

TEST_F(HostTest, ViewOperationsOffTheMainThreadAreRefused) {
  HostOptions options;
  options.origin = kOrigin;
  // create() still succeeds with this check answering false; the refusal applies to the later view
  // operations, which fail without any backend call.
  options.on_main_thread = [] { return false; };
  WebviewHost elsewhere(*app, backend, ctx.main_window(), &ctx.default_window_icon, options);
  ASSERT_TRUE(elsewhere.create());
  backend.calls.clear();
  auto zoom = elsewhere.set_zoom(2);
  ASSERT_FALSE(zoom);
  EXPECT_EQ(zoom.error().kind, HostErrorKind::NotMainThread);
  EXPECT_FALSE(elsewhere.cookies_for_url(std::nullopt));
  EXPECT_TRUE(backend.calls.empty());
}

TEST_F(HostTest, DroppedFilesAreReportedAsWindowEvents) {
  ASSERT_TRUE(host->create());
  std::vector<std::string> files{"/tmp/a.m3u"};
  EXPECT_EQ(backend.events->drag_enter(files, {5, 6}), DropEffect::Copy);
  backend.events->drag_over({7, 8});
  backend.events->drag_drop(files, {9, 10});
  ASSERT_EQ(window_events.size(), 3u);
  EXPECT_EQ(window_events[0].second, (Json{{"type", "enter"}, {"paths", files}, {"position", {{"x", 5}, {"y", 6}}}}));
  // An "over" event carries the position but no paths, so a listener has to keep those from
  // "enter" or wait for "drop". The kind is DragDrop for all three, and the "type" field tells
  // them apart.
  EXPECT_EQ(window_events[1].second, (Json{{"type", "over"}, {"position", {{"x", 7}, {"y", 8}}}}));
  EXPECT_EQ(window_events[2].second, (Json{{"type", "drop"}, {"paths", files}, {"position", {{"x", 9}, {"y", 10}}}}));
  for (const auto& e : window_events) EXPECT_EQ(e.first, WindowEventKind::DragDrop);
}

TEST_F(HostTest, FullScreenGoesThroughTheWindowService) {
  ASSERT_TRUE(host->create());
  EXPECT_FALSE(host->is_fullscreen("main"));
  auto set = Json{{"cmd", "plugin:window|set_fullscreen"},
                  {"callback", 1},
                  {"error", 2},
                  {"key", kKey},
                  {"payload", {{"label", "main"}, {"value", true}}}};
  // The command passes through the App to the window control set in SetUp, which is this same
  // host, and from there to the backend.
  backend.events->script_message(set.dump());
  EXPECT_EQ(backend.calls.back(), "set_fullscreen true");
  EXPECT_TRUE(host->is_fullscreen("main"));
  EXPECT_FALSE(host->is_fullscreen("other"));
}

TEST_F(HostTest, ClosingDestroysTheWindowThenEndsTheProgramOnce) {
  ASSERT_TRUE(host->create());
  EXPECT_TRUE(backend.events->close_requested());
  backend.events->view_close_requested();  // the page or an automation session closes the view
  EXPECT_TRUE(backend.closed);
  backend.events->destroyed();  // a second report changes nothing
  // Two ways of closing were used, yet there is one CloseRequested, one Destroyed and a single
  // exit with code 0. Scripts sent after that are dropped without an error.
  ASSERT_EQ(window_events.size(), 2u);
  EXPECT_EQ(window_events[0].first, WindowEventKind::CloseRequested);
  EXPECT_EQ(window_events[1].first, WindowEventKind::Destroyed);
  EXPECT_EQ(exits, (std::vector<int>{0}));
  host->evaluate("main", "after");
  EXPECT_TRUE(backend.evaluated.empty());
}

TEST_F(HostTest, AutomationIsAskedForExplicitly) {
  // The fourth option turns automation on. It is left out elsewhere, and the set-up test checks
  // that the view then gets false.
  HostOptions options{"main", "zibtv", kOrigin, true};
  WebviewHost h(*app, backend, ctx.main_window(), nullptr, options);
  ASSERT_TRUE(h.create());
  EXPECT_TRUE(backend.view.controlled_by_automation);
}

}  // namespace
}  // namespace zib::webview
