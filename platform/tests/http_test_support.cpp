/*
 * Builds a complete application in the test process around the http service and turns its
 * callback-style replies into blocking calls. request() runs "fetch" and then "fetch_send" through
 * call(), and read_all() drains the body chunk by chunk over the same path. The data folder and
 * the process environment are shared state, so XDG_DATA_HOME is set before the app is built, and
 * the app is dropped before its folder is deleted.
 */
#include "platform/tests/http_test_support.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "platform/services/http.h"

namespace zib::testing {
namespace {

// Requests to 127.0.0.1 must never wander to a proxy of the machine running the tests.
const bool kNoProxies = [] {
  for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    ::unsetenv(v);
  return true;
}();

class HttpAcl final : public Acl {
 public:
  explicit HttpAcl(std::vector<Scope> scopes) : scopes_(std::move(scopes)) {}
  std::optional<std::vector<Scope>> admit(std::string_view key, std::string_view label) const override {
    // A search from position 0 is a prefix test: "plugin:http|fetch" in window "main" gets the
    // scopes, while another label or plugin gets nullopt.
    if (label != "main" || key.rfind("plugin:http|", 0) != 0) return std::nullopt;
    return scopes_;
  }

 private:
  std::vector<Scope> scopes_;
};

}  // namespace

std::vector<Scope> program_scopes() { return {scope_of({"http://*:*", "https://*:*"})}; }

Scope scope_of(std::vector<std::string> allow, std::vector<std::string> deny) {
  Scope s;
  for (auto& a : allow) s.allow.push_back(Json{{"url", a}});
  for (auto& d : deny) s.deny.push_back(Json{{"url", d}});
  return s;
}

HttpApp::HttpApp(std::vector<Scope> scopes, std::filesystem::path data_home, http::PosesAs poses_as,
                 http::Resolve resolve)
    : data_home_(std::move(data_home)) {
  (void)kNoProxies;
  // mkdtemp replaces the six X's in place, so it needs a writable string. A folder given by the
  // caller is not marked as owned and stays on disk, so a later HttpApp can look at what this one
  // wrote.
  if (data_home_.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zib-http-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    data_home_ = tmpl;
    own_home_ = true;
  }
  ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  AppBuilder builder("0123456789abcdefghij");
  builder.service(http::make_service(std::move(poses_as), std::move(resolve)));
  app_ = builder.build(AppInfo{"ZibTV", "1.2.0", "app.zibtv.test"}, std::make_shared<HttpAcl>(std::move(scopes)));
}

HttpApp::~HttpApp() {
  // The engine writes its cookie jar while it stops, so this has to come before the removal. The
  // error_code keeps a failed removal from throwing out of the destructor.
  app_.reset();
  std::error_code ec;
  if (own_home_) std::filesystem::remove_all(data_home_, ec);
}

std::filesystem::path HttpApp::local_folder() const { return data_home_ / "app.zibtv.test"; }

void HttpApp::shut_down() { app_.reset(); }

Reply2 HttpApp::call(const std::string& command, Json args) {
  struct Box {
    std::mutex m;
    std::condition_variable cv;
    Reply2 r;
  };
  // The resolver shares ownership of the box, so an answer that comes after the 30-second wait has
  // given up still writes into live memory.
  auto box = std::make_shared<Box>();
  Invocation inv;
  inv.command = "plugin:http|" + command;
  inv.args.body = std::move(args);
  inv.resolver = Resolver([box](Reply reply) {
    std::lock_guard lock(box->m);
    box->r.answered = true;
    box->r.ok = reply.ok;
    // Alternative 0 is JSON and alternative 1 is bytes; is_bytes keeps an empty byte answer apart
    // from a JSON one.
    if (reply.value.index() == 0) {
      box->r.value = std::get<0>(reply.value);
    } else {
      box->r.bytes = std::get<1>(reply.value);
      box->r.is_bytes = true;
    }
    box->cv.notify_all();
  });
  app_->invoke(std::move(inv));
  std::unique_lock lock(box->m);
  box->cv.wait_for(lock, std::chrono::seconds(30), [&] { return box->r.answered; });
  return box->r;
}

Reply2 HttpApp::request(Json client_config) {
  auto started = call("fetch", Json{{"clientConfig", std::move(client_config)}});
  if (!started.ok) return started;
  return call("fetch_send", Json{{"rid", started.value}});
}

Rid HttpApp::rid_of(const Reply2& send_answer) const { return send_answer.value.at("rid").get<Rid>(); }

Bytes HttpApp::read_all(Rid rid, std::string* error) {
  Bytes body;
  for (;;) {
    auto chunk = call("fetch_read_body", Json{{"rid", rid}});
    // A failure returns what has been read so far. `error` is left untouched on success, so the
    // caller should pass an empty string.
    if (!chunk.ok || !chunk.is_bytes || chunk.bytes.empty()) {
      if (error)
        *error =
            chunk.answered ? (chunk.value.is_string() ? chunk.value.get<std::string>() : "bad chunk") : "no answer";
      return body;
    }
    // The last byte is a flag: {'h', 'i', 0} appends "hi" and reads on, while {1} ends the body.
    std::uint8_t flag = chunk.bytes.back();
    if (flag == 1) {
      if (chunk.bytes.size() != 1 && error) *error = "end chunk carries data";
      return body;
    }
    body.insert(body.end(), chunk.bytes.begin(), chunk.bytes.end() - 1);
  }
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> header_values(const Json& answer, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& pair : answer.at("headers"))
    if (pair.at(0) == name) out.push_back(pair.at(1).get<std::string>());
  return out;
}

}  // namespace zib::testing
