// Save and load time and peak memory of one store holding a large JSON-text value (a
// catalogue copy), and the start-up path of a saved catalogue: load, then "get_bulk" served to
// its end; and the page's command round trips while a 300 MB text is uploaded. Each
// measurement runs in a child process of its own so its peak memory is its own.
// Usage: store_bench [sizes in MB...]  (default 1 10 100)
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/body_routes.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class AllowAll final : public zib::Acl {
 public:
  std::optional<std::vector<zib::Scope>> admit(std::string_view, std::string_view) const override {
    return std::vector<zib::Scope>{};
  }
};

// Sends one store command and waits for its answer.
zib::Json call(zib::App& app, const std::string& name, zib::Json args) {
  struct Box {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    zib::Reply reply;
  };
  auto box = std::make_shared<Box>();
  zib::Invocation inv;
  inv.command = "plugin:store|" + name;
  inv.args.body = std::move(args);
  inv.resolver = zib::Resolver([box](zib::Reply r) {
    std::lock_guard lock(box->m);
    box->reply = std::move(r);
    box->done = true;
    box->cv.notify_all();
  });
  app.invoke(std::move(inv));
  std::unique_lock lock(box->m);
  box->cv.wait(lock, [&] { return box->done; });
  if (!box->reply.ok) {
    std::fprintf(stderr, "%s failed: %s\n", name.c_str(), std::get<0>(box->reply.value).dump().c_str());
    std::exit(1);
  }
  return std::get<0>(box->reply.value);
}

// A catalogue-like JSON text of about `bytes` bytes: quotes and escapes on every entry.
std::string catalogue_text(std::size_t bytes) {
  std::string out = "[";
  out.reserve(bytes + 256);
  for (long i = 0; out.size() < bytes; ++i) {
    if (i) out += ',';
    out += "{\"num\":" + std::to_string(i) + ",\"name\":\"Film " + std::to_string(i) +
           " (2024) \\\"VF\\\"\",\"stream_id\":" + std::to_string(100000 + i) +
           ",\"stream_icon\":\"https://img.example/p/" + std::to_string(i) + ".jpg\",\"category_id\":\"12\"}";
  }
  out += "]";
  return out;
}

// Stands in for the page server: keeps the one body "get_bulk" publishes.
class OneBody final : public zib::BodyRoutes {
 public:
  std::string publish(std::shared_ptr<zib::BodySource> source, std::string) override {
    source_ = std::move(source);
    return "http://bench.localhost/__zib_body/1";
  }
  std::shared_ptr<zib::BodySource> source_;
};

// Stands in for the page server's side of an upload: keeps the one sink "set_bulk" accepts.
class OneUpload final : public zib::BodyRoutes {
 public:
  std::string publish(std::shared_ptr<zib::BodySource>, std::string) override { return {}; }
  std::string accept(std::shared_ptr<zib::BodySink> sink, std::size_t) override {
    sink_ = std::move(sink);
    return "http://bench.localhost/__zib_upload/1";
  }
  std::shared_ptr<zib::BodySink> sink_;
};

// The window's main thread: runs what is posted to it, in order, one at a time.
class MainThread final : public zib::Executor {
 public:
  MainThread() : thread_([this] { loop(); }) {}
  ~MainThread() override {
    post(nullptr);
    thread_.join();
  }
  void post(zib::Job job) override {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    cv_.notify_one();
  }

 private:
  void loop() {
    for (;;) {
      zib::Job job;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (!job) return;
      job();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<zib::Job> jobs_;
  std::thread thread_;
};

// Reads the published body to its end as the page server would; its length, or -1.
long drain(zib::BodySource& source) {
  long total = 0;
  for (;;) {
    std::promise<zib::Result<zib::Bytes>> piece;
    auto next = piece.get_future();
    source.next([&piece](zib::Result<zib::Bytes> p) { piece.set_value(std::move(p)); });
    auto got = next.get();
    if (!got) return -1;
    if (got->empty()) return total;
    total += static_cast<long>(got->size());
  }
}

std::unique_ptr<zib::App> make_app() {
  zib::AppBuilder builder("0123456789abcdefghij");
  builder.service(zib::store::make_service());
  return builder.build(zib::AppInfo{"ZibTV", "bench", "app.zibtv.bench"}, std::make_shared<AllowAll>());
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Child: one measurement, its time in ms on standard output.
int child(const std::string& what, std::size_t mb) {
  auto app = make_app();
  const std::string path = "catalog-bench-" + std::to_string(mb) + ".json";
  const std::string saved = "catalog-saved-" + std::to_string(mb) + ".json";
  if (what == "save-saved") {
    // The page's saved catalogue: {"catalog": {"data": <text>, ...}}.
    auto rid = call(*app, "load", zib::Json{{"path", saved}, {"options", {{"autoSave", false}, {"createNew", true}}}});
    zib::Json args = zib::Json::object();
    args["rid"] = rid;
    args["key"] = "catalog";
    args["value"] = zib::Json{{"version", 1}, {"savedAt", 1700000000000}};
    args["value"]["data"] = catalogue_text(mb << 20);
    call(*app, "set", std::move(args));
    call(*app, "save", zib::Json{{"rid", rid}});
    std::printf("0\n");
  } else if (what == "bulk" || what == "bulk-only") {
    auto routes = std::make_shared<OneBody>();
    app->state().manage(std::shared_ptr<zib::BodyRoutes>(routes));
    auto start = Clock::now();
    auto rid = call(*app, "load", zib::Json{{"path", saved}, {"options", {{"autoSave", false}}}});
    if (what == "bulk-only") start = Clock::now();
    auto answer = call(*app, "get_bulk", zib::Json{{"rid", rid}, {"key", "catalog"}, {"field", "data"}});
    if (!answer.contains("bodyUrl") || !routes->source_ || drain(*routes->source_) <= 0) return 1;
    std::printf("%.1f\n", ms_since(start));
  } else if (what == "upload") {
    // The page server takes the body on the main thread and hands it to the store's sink;
    // meanwhile the page sends commands, which the main thread delivers and answers.
    auto routes = std::make_shared<OneUpload>();
    app->state().manage(std::shared_ptr<zib::BodyRoutes>(routes));
    auto main = std::make_shared<MainThread>();
    app->set_main_executor(main);
    auto rid = call(*app, "load", zib::Json{{"path", path}, {"options", {{"autoSave", false}, {"createNew", true}}}});
    call(*app, "set_bulk",
         zib::Json{{"rid", rid}, {"key", "catalog"}, {"field", "data"}, {"value", zib::Json::object()}});
    std::string text = catalogue_text(mb << 20);
    zib::Bytes body(text.begin(), text.end());
    std::string().swap(text);
    std::promise<zib::Status> stored;
    auto upload_start = Clock::now();
    main->post(
        [&] { routes->sink_->receive(std::move(body), [&stored](zib::Status s) { stored.set_value(std::move(s)); }); });
    auto upload_done = stored.get_future();
    // One round trip: a command delivered by the main thread, its answer back through it.
    auto round_trip = [&] {
      std::promise<void> answered;
      auto start = Clock::now();
      main->post([&] {
        zib::Invocation inv;
        inv.command = "plugin:store|length";
        inv.args.body = zib::Json{{"rid", rid}};
        // Answers reach the page through the main thread, as in the program.
        inv.resolver = zib::Resolver([&](zib::Reply) { main->post([&] { answered.set_value(); }); });
        app->invoke(std::move(inv));
      });
      answered.get_future().wait();
      return ms_since(start);
    };
    std::vector<double> during;
    do during.push_back(round_trip());
    while (upload_done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready);
    if (!upload_done.get()) return 1;
    double took = ms_since(upload_start);
    // The same for as long with no upload: what the machine itself adds.
    std::vector<double> idle;
    for (auto idle_start = Clock::now(); ms_since(idle_start) < took;) idle.push_back(round_trip());
    std::sort(during.begin(), during.end());
    std::sort(idle.begin(), idle.end());
    std::printf("%.1f %.1f %zu %.1f %.1f %.1f\n", during.back(), during[during.size() * 99 / 100], during.size(), took,
                idle.back(), idle[idle.size() * 99 / 100]);
  } else if (what == "save") {
    auto rid = call(*app, "load", zib::Json{{"path", path}, {"options", {{"autoSave", false}, {"createNew", true}}}});
    zib::Json args = zib::Json::object();  // built in place: a brace list would copy the value twice
    args["rid"] = rid;
    args["key"] = "items";
    args["value"] = catalogue_text(mb << 20);
    call(*app, "set", std::move(args));
    auto start = Clock::now();
    call(*app, "save", zib::Json{{"rid", rid}});
    std::printf("%.1f\n", ms_since(start));
  } else {
    auto start = Clock::now();
    auto rid = call(*app, "load", zib::Json{{"path", path}, {"options", {{"autoSave", false}}}});
    double took = ms_since(start);
    if (call(*app, "length", zib::Json{{"rid", rid}}) != 1) return 1;
    std::printf("%.1f\n", took);
  }
  std::fflush(stdout);
  std::_Exit(0);  // the stores need no save at exit
}

struct Measure {
  double ms = -1;
  long peak_mb = -1;
};

// The child's standard output, or nothing when it failed.
std::optional<std::string> child_output(const char* self, const std::string& what, std::size_t mb, long* peak_mb);

Measure run_child(const char* self, const std::string& what, std::size_t mb) {
  Measure m;
  if (auto out = child_output(self, what, mb, &m.peak_mb)) m.ms = std::atof(out->c_str());
  return m;
}

std::optional<std::string> child_output(const char* self, const std::string& what, std::size_t mb, long* peak_mb) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    std::string size = std::to_string(mb);
    ::execl(self, self, "--child", what.c_str(), size.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[64];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(pid, &status, 0, &usage);
  *peak_mb = usage.ru_maxrss / 1024;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return child(argv[2], std::stoul(argv[3]));
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::stoul(argv[i]));
  if (sizes.empty()) sizes = {1, 10, 100};

  char home_template[] = "/tmp/zib-store-bench-XXXXXX";
  if (!::mkdtemp(home_template)) return 1;
  ::setenv("XDG_CONFIG_HOME", home_template, 1);

  std::printf("%-8s %12s %14s %12s %14s %12s %14s %12s\n", "value", "save ms", "save peak MB", "load ms",
              "load peak MB", "start ms", "start peak MB", "get_bulk ms");
  for (std::size_t mb : sizes) {
    Measure save = run_child(argv[0], "save", mb);
    Measure load = run_child(argv[0], "load", mb);
    // start: load of a saved catalogue plus "get_bulk" served to its end; get_bulk: that
    // command and the serving alone.
    Measure start{};
    Measure bulk{};
    if (run_child(argv[0], "save-saved", mb).ms == 0) {
      start = run_child(argv[0], "bulk", mb);
      bulk = run_child(argv[0], "bulk-only", mb);
    }
    std::printf("%4zu MB  %12.1f %14ld %12.1f %14ld %12.1f %14ld %12.1f\n", mb, save.ms, save.peak_mb, load.ms,
                load.peak_mb, start.ms, start.peak_mb, bulk.ms);
    std::fflush(stdout);
  }
  // The page's commands while a large text is uploaded (goal: no round trip over 50 ms).
  const std::size_t upload_mb = 300;
  long upload_peak = 0;
  auto upload = child_output(argv[0], "upload", upload_mb, &upload_peak);
  double worst = -1, p99 = -1, took = -1, idle_worst = -1, idle_p99 = -1;
  int trips = 0;
  if (upload)
    std::sscanf(upload->c_str(), "%lf %lf %d %lf %lf %lf", &worst, &p99, &trips, &took, &idle_worst, &idle_p99);
  std::printf(
      "command round trips during a %zu MB upload: worst %.1f ms, 99th percentile %.1f ms of %d (goal: "
      "worst <= 50 ms); upload %.1f ms, peak %ld MB; with no upload: worst %.1f ms, 99th percentile %.1f ms\n",
      upload_mb, worst, p99, trips, took, upload_peak, idle_worst, idle_p99);
  std::error_code ec;
  fs::remove_all(home_template, ec);
  return 0;
}
