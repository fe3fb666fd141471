#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "platform/core/body_routes.h"
#include "platform/services/http/address_class.h"
#include "platform/services/shell.h"
#include "platform/tests/http_test_server.h"
#include "platform/tests/http_test_support.h"

namespace zib::testing {
namespace {

bool contains(const Json& v, std::string_view part) {
  return v.is_string() && v.get<std::string>().find(part) != std::string::npos;
}

TEST(HttpNetwork, TheCallersConnectTimeOutEndsAnUnansweredConnection) {
  SilentListener silent;
  if (!silent.ready()) GTEST_SKIP() << "this kernel accepted every queued connection";
  HttpApp h;
  auto began = std::chrono::steady_clock::now();
  auto answer =
      h.request({{"url", "http://127.0.0.1:" + std::to_string(silent.port()) + "/"}, {"connectTimeout", 300}});
  auto took = std::chrono::steady_clock::now() - began;
  ASSERT_TRUE(answer.answered);
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(contains(answer.value, "timed out")) << answer.value.dump();
  // Far below libcurl's own five-minute default: the caller's value was applied.
  EXPECT_LT(took, std::chrono::seconds(20));
}

struct TlsServer {
  std::filesystem::path dir;
  std::shared_ptr<shell::Child> child;
  int port = 0;

  TlsServer() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zib-tls-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    auto made = shell::spawn({"openssl",
                              {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                               "-keyout", (dir / "key.pem").string(), "-out", (dir / "cert.pem").string(), "-days", "1",
                               "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}});
    if (!made || !(*made)->wait().success()) return;
    std::promise<int> listening;
    auto once = std::make_shared<std::once_flag>();
    auto spawned = shell::spawn(
        {"openssl",
         {"s_server", "-accept", "127.0.0.1:0", "-cert", (dir / "cert.pem").string(), "-key",
          (dir / "key.pem").string(), "-www"},
         std::nullopt,
         {},
         true},
        {[&listening, once](shell::Stream, std::string line) {
           const std::string mark = "ACCEPT 127.0.0.1:";
           if (auto at = line.find(mark); at != std::string::npos)
             std::call_once(*once, [&] { listening.set_value(std::atoi(line.c_str() + at + mark.size())); });
         },
         {}});
    if (!spawned) return;
    child = *spawned;
    auto f = listening.get_future();
    if (f.wait_for(std::chrono::seconds(10)) == std::future_status::ready) port = f.get();
  }
  ~TlsServer() {
    if (child) {
      child->kill();
      child->wait();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

TEST(HttpNetwork, CertificatesAreCheckedWhateverThePageAsks) {
  TlsServer tls;
  ASSERT_NE(tls.port, 0) << "openssl s_server did not start";
  HttpApp h;
  const Json dangers[] = {nullptr, Json{{"acceptInvalidCerts", true}, {"acceptInvalidHostnames", true}},
                          Json{{"acceptInvalidCerts", true}}};
  for (const auto& danger : dangers) {
    auto answer = h.request({{"url", "https://127.0.0.1:" + std::to_string(tls.port) + "/"}, {"danger", danger}});
    EXPECT_FALSE(answer.ok) << danger.dump();
    EXPECT_TRUE(contains(answer.value, "certificate")) << answer.value.dump();
  }
}

TEST(HttpNetwork, TheEnvironmentsProxyIsUsedAndThePagesIgnored) {
  TestHttpServer proxy(
      [](const SeenRequest& r, Connection& c) { c.respond("HTTP/1.1 200 OK", {}, "via proxy " + r.target); });
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  HttpApp h;
  auto answer = h.request(
      {{"url", "http://zib-proxy-test.invalid/list?x=1"}, {"proxy", {{"all", {{"url", "http://127.0.0.1:1"}}}}}});
  ::unsetenv("http_proxy");
  ASSERT_TRUE(answer.ok) << answer.value.dump();
  EXPECT_EQ(text(h.read_all(h.rid_of(answer))), "via proxy http://zib-proxy-test.invalid/list?x=1");
}

TEST(HttpNetwork, CookiesPersistInThePrivateJarAndSessionOnesDoNot) {
  TestHttpServer server([](const SeenRequest& r, Connection& c) {
    if (r.target == "/login")
      c.respond("HTTP/1.1 200 OK",
                {{"Set-Cookie", "keep=1; Max-Age=3600; Path=/"}, {"Set-Cookie", "session=2; Path=/"}}, "");
    else c.respond("HTTP/1.1 200 OK", {}, r.header("cookie"));
  });
  std::filesystem::path home;
  {
    HttpApp first;
    home = first.data_home();
    ASSERT_TRUE(first.request({{"url", server.url("/login")}}).ok);
    auto echo = first.request({{"url", server.url("/echo")}});
    ASSERT_TRUE(echo.ok);
    std::string sent = text(first.read_all(first.rid_of(echo)));
    EXPECT_NE(sent.find("keep=1"), std::string::npos) << sent;
    EXPECT_NE(sent.find("session=2"), std::string::npos) << sent;
    first.shut_down();

    auto jar = first.local_folder() / "cookies.txt";
    struct stat st {};
    ASSERT_EQ(::stat(jar.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(jar);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("keep"), std::string::npos);
    EXPECT_EQ(content.find("session"), std::string::npos);

    HttpApp second(program_scopes(), home);
    auto again = second.request({{"url", server.url("/echo")}});
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(text(second.read_all(second.rid_of(again))), "keep=1");
  }
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
}

}  // namespace
}  // namespace zib::testing

namespace zib::testing {
namespace {

// Two loopback servers: "public" stands for a server on the internet (the test's switch makes
// its port count as public), "home" for the user's own provider on the home network. A
// server's /to/<port>/<path> redirects to that path on that port of `host`.
struct RedirectWorld {
  static void serve(const SeenRequest& r, Connection& c) {
    const std::string prefix = "/to/";
    if (r.target.rfind(prefix, 0) != 0) {
      c.respond("HTTP/1.1 200 OK", {}, "here");
      return;
    }
    auto rest = r.target.substr(prefix.size());
    auto slash = rest.find('/');
    auto host = rest.substr(0, slash);
    c.respond("HTTP/1.1 302 Found", {{"Location", "http://" + host + rest.substr(slash)}}, "");
  }
  TestHttpServer pub{serve};
  TestHttpServer home{serve};
  int public_port = pub.port();
  HttpApp h{program_scopes(), {}, [port = public_port](std::string_view ip, long p) -> std::optional<http::Reach> {
              if (ip == "127.0.0.1" && p == port) return http::Reach::Public;
              return std::nullopt;
            }};
  std::string hop(const TestHttpServer& s, const std::string& host_port, const std::string& path = "/end") {
    return s.url("/to/" + host_port + path);
  }
};

TEST(HttpNetwork, RedirectsFromAPublicAddressStayOutOfThePrivateNetwork) {
  RedirectWorld w;
  const std::string home = "127.0.0.1:" + std::to_string(w.home.port());
  const std::string home_by_name = "localhost:" + std::to_string(w.home.port());
  const std::string pub = "127.0.0.1:" + std::to_string(w.pub.port());
  struct Case {
    std::string name, url;
    bool reaches_end;
  };
  const std::vector<Case> cases = {
      {"the user's own private address", w.home.url("/end"), true},
      {"private to private", w.hop(w.home, home), true},
      {"public to public", w.hop(w.pub, pub), true},
      {"private to public", w.hop(w.home, pub), true},
      {"public to private", w.hop(w.pub, home), false},
      {"public to a name that points at loopback", w.hop(w.pub, home_by_name), false},
      {"public, public, then private", w.hop(w.pub, pub, "/to/" + home + "/end"), false},
      {"private, public, then private", w.hop(w.home, pub, "/to/" + home + "/end"), false},
  };
  for (const auto& c : cases) {
    auto before = w.home.requests().size();
    auto answer = w.h.request({{"url", c.url}});
    ASSERT_TRUE(answer.answered) << c.name;
    EXPECT_EQ(answer.ok, c.reaches_end) << c.name << ": " << answer.value.dump();
    if (c.reaches_end) continue;
    EXPECT_TRUE(contains(answer.value, "may not redirect to a loopback, link-local or private")) << c.name;
    // The refusal comes after the connection, before any request: the home server saw none
    // beyond the hops that came before the public one.
    std::size_t home_hops = c.url.rfind(w.home.url("/"), 0) == 0 ? 1 : 0;
    EXPECT_EQ(w.home.requests().size() - before, home_hops) << c.name;
  }
}

// Loopback servers standing for a public provider, one on the home network, and one on this
// machine; "page" stands for the program's own page server. Each answers "here", or redirects
// /to/<host:port>/<path> there.
struct ProviderWorld {
  class Page final : public BodyRoutes {
   public:
    explicit Page(unsigned port) : port_(port) {}
    std::string publish(std::shared_ptr<BodySource>, std::string) override { return {}; }
    unsigned port() const override { return port_; }

   private:
    unsigned port_;
  };

  TestHttpServer pub{RedirectWorld::serve}, lan{RedirectWorld::serve}, home{RedirectWorld::serve},
      page{RedirectWorld::serve};
  HttpApp h{program_scopes(), {}, [this](std::string_view ip, long p) -> std::optional<http::Reach> {
              if (ip != "127.0.0.1") return std::nullopt;
              if (p == pub.port()) return http::Reach::Public;
              if (p == lan.port()) return http::Reach::Network;
              return std::nullopt;
            }};
  ProviderWorld() { h.app().state().manage(std::shared_ptr<BodyRoutes>(std::make_shared<Page>(page.port()))); }
  static std::string at(const TestHttpServer& s, const std::string& host = "127.0.0.1") {
    return host + ":" + std::to_string(s.port());
  }
  std::size_t seen() const {
    return pub.requests().size() + lan.requests().size() + home.requests().size() + page.requests().size();
  }
};

TEST(HttpNetwork, ProviderDataReachesOnlyTheSubscriptionsOwnNetwork) {
  ProviderWorld w;
  const std::string pub = w.at(w.pub), lan = w.at(w.lan), home = w.at(w.home);
  auto url = [](const std::string& host_port, const std::string& path = "/media") {
    return "http://" + host_port + path;
  };
  struct Case {
    std::string name, subscription, url;
    bool reaches;
  };
  const std::vector<Case> cases = {
      {"a public subscription's public media", url(pub, "/"), url(pub), true},
      {"a public subscription's media at another public host", url(pub, "/"), url(pub, "/to/" + pub + "/media"), true},
      {"a public subscription naming a home host", url(pub, "/"), url(lan), false},
      {"a public subscription naming this machine", url(pub, "/"), url(home), false},
      {"a public subscription naming this machine by name", url(pub, "/"), url(w.at(w.home, "localhost")), false},
      {"a public subscription's media redirected home", url(pub, "/"), url(pub, "/to/" + lan + "/media"), false},
      {"a home subscription's own media", url(lan, "/"), url(lan), true},
      {"a home subscription's public media", url(lan, "/"), url(pub), true},
      {"a home subscription naming this machine", url(lan, "/"), url(home), false},
      {"a home subscription known by name", url(w.at(w.lan, "localhost"), "/"), url(lan), true},
      {"a subscription on this machine (the loopback providers)", url(home, "/"), url(home), true},
      {"a subscription on this machine naming a home host", url(home, "/"), url(lan), false},
      {"a list read from a file naming a public host", "file:", url(pub), true},
      {"a list read from a file naming a home host", "file:", url(lan), false},
      {"a list read from a file naming this machine", "file:", url(home), false},
      {"a list read from a file, its entry redirected home", "file:", url(pub, "/to/" + lan + "/media"), false},
      {"no subscription: the user's own address", "", url(home), true},
      {"no subscription: a home address", "", url(lan), true},
  };
  for (const auto& c : cases) {
    Json config{{"url", c.url}};
    if (!c.subscription.empty()) config["subscription"] = c.subscription;
    auto before = w.seen();
    auto answer = w.h.request(config);
    ASSERT_TRUE(answer.answered) << c.name;
    EXPECT_EQ(answer.ok, c.reaches) << c.name << ": " << answer.value.dump();
    if (c.reaches) continue;
    EXPECT_TRUE(contains(answer.value, "may not")) << c.name << ": " << answer.value.dump();
    // Refused once connected, before a request: only the public hop, if any, was asked.
    std::size_t asked = c.url.find("/to/") != std::string::npos ? 1 : 0;
    EXPECT_EQ(w.seen() - before, asked) << c.name;
  }
}

// A subscription whose name this run has not seen yet is resolved off the network thread:
// every other transfer goes on while the name resolves.
TEST(HttpNetwork, AResolvingSubscriptionNameHoldsNoOtherTransfer) {
  struct Resolver {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> asked{0};
  };
  auto resolver = std::make_shared<Resolver>();
  TestHttpServer home{RedirectWorld::serve};
  HttpApp h{program_scopes(), {}, {}, [resolver](const std::string& host) -> std::vector<std::string> {
              if (host != "slow.example") return {};
              ++resolver->asked;
              resolver->released.wait();
              return {"127.0.0.1"};
            }};
  const Json media{{"url", home.url("/media")}, {"subscription", "http://slow.example:8080/"}};
  auto started = h.call("fetch", Json{{"clientConfig", media}});
  ASSERT_TRUE(started.ok) << started.value.dump();
  for (int i = 0; i < 2000 && resolver->asked == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(resolver->asked, 1);

  auto other = h.request({{"url", home.url("/other")}});
  EXPECT_TRUE(other.ok) << other.value.dump();
  resolver->release.set_value();
  // The subscription resolves to this machine, where its media are.
  auto answer = h.call("fetch_send", Json{{"rid", started.value}});
  EXPECT_TRUE(answer.ok) << answer.value.dump();
  // Known from now on: no second resolving.
  EXPECT_TRUE(h.request(media).ok);
  EXPECT_EQ(resolver->asked, 1);
}

TEST(HttpNetwork, TheProgramsOwnAddressesAreNeverReached) {
  ProviderWorld w;
  const std::string page = w.at(w.page);
  const std::string own = "http://zibtv.localhost:" + std::to_string(w.page.port()) + "/";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"the page server", "http://" + page + "/"},
      {"the page server by name", "http://" + w.at(w.page, "localhost") + "/"},
      {"the page's origin", own},
      {"another .localhost name", "http://other.localhost:" + std::to_string(w.home.port()) + "/"},
      {"a redirect to the page server", "http://" + w.at(w.home) + "/to/" + page + "/"},
      {"a redirect to the page's origin",
       "http://" + w.at(w.home) + "/to/zibtv.localhost:" + std::to_string(w.page.port()) + "/"},
  };
  for (const auto& [name, url] : cases) {
    auto answer = w.h.request({{"url", url}});
    ASSERT_TRUE(answer.answered) << name;
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_TRUE(contains(answer.value, "the program's own addresses")) << name << ": " << answer.value.dump();
  }
  EXPECT_TRUE(w.page.requests().empty());
  // Another loopback service still answers the user's own address.
  EXPECT_TRUE(w.h.request({{"url", "http://" + w.at(w.home) + "/"}}).ok);
}

TEST(HttpFetch, TheSubscriptionIsAnHttpAddress) {
  HttpApp h;
  for (const Json& bad : {Json(3), Json("not an address"), Json("file:///etc/passwd"), Json("ftp://host/")}) {
    auto answer = h.request({{"url", "http://127.0.0.1:1/"}, {"subscription", bad}});
    EXPECT_FALSE(answer.ok) << bad.dump();
    EXPECT_TRUE(contains(answer.value, "expected `subscription` as an http(s) address")) << answer.value.dump();
  }
}

TEST(HttpAddressClass, WhereEachAddressLeads) {
  using http::Reach;
  const std::pair<const char*, Reach> cases[] = {
      {"127.0.0.1", Reach::Loopback},
      {"127.9.9.9", Reach::Loopback},
      {"0.0.0.0", Reach::Loopback},
      {"::1", Reach::Loopback},
      {"::", Reach::Loopback},
      {"::ffff:127.0.0.1", Reach::Loopback},
      {"64:ff9b::7f00:1", Reach::Loopback},  // NAT64 of 127.0.0.1
      {"2002:7f00:1::1", Reach::Loopback},   // 6to4 of 127.0.0.1
      {"", Reach::Loopback},
      {"not an address", Reach::Loopback},
      {"10.1.2.3", Reach::Network},
      {"172.16.0.1", Reach::Network},
      {"172.31.255.255", Reach::Network},
      {"192.168.1.1", Reach::Network},
      {"169.254.169.254", Reach::Network},
      {"100.64.0.1", Reach::Network},
      {"192.0.0.8", Reach::Network},
      {"198.18.0.1", Reach::Network},
      {"198.19.255.255", Reach::Network},
      {"224.0.0.1", Reach::Network},
      {"239.255.255.250", Reach::Network},
      {"255.255.255.255", Reach::Network},
      {"fe80::1", Reach::Network},
      {"fc00::1", Reach::Network},
      {"fd12::3", Reach::Network},
      {"fec0::1", Reach::Network},
      {"ff02::1", Reach::Network},
      {"ff0e::fb", Reach::Network},
      {"::ffff:192.168.0.1", Reach::Network},
      {"64:ff9b::a9fe:a9fe", Reach::Network},  // NAT64 of 169.254.169.254
      {"64:ff9b::c0a8:101", Reach::Network},   // NAT64 of 192.168.1.1
      {"2002:c0a8:101::1", Reach::Network},    // 6to4 of 192.168.1.1
      {"2002:a00:1::", Reach::Network},        // 6to4 of 10.0.0.1
      {"8.8.8.8", Reach::Public},
      {"172.15.0.1", Reach::Public},
      {"172.32.0.1", Reach::Public},
      {"192.169.0.1", Reach::Public},
      {"192.0.1.1", Reach::Public},
      {"198.17.0.1", Reach::Public},
      {"198.20.0.1", Reach::Public},
      {"223.255.255.255", Reach::Public},
      {"100.128.0.1", Reach::Public},
      {"169.253.0.1", Reach::Public},
      {"2001:db8::1", Reach::Public},
      {"2a00:1450::1", Reach::Public},
      {"::ffff:8.8.8.8", Reach::Public},
      {"64:ff9b::808:808", Reach::Public},   // NAT64 of 8.8.8.8
      {"2002:808:808::1", Reach::Public},    // 6to4 of 8.8.8.8
      {"64:ff9b:1::7f00:1", Reach::Public},  // the local-use NAT64 prefix is not the well-known one
  };
  for (const auto& [ip, reach] : cases) {
    EXPECT_EQ(http::address_reach(ip), reach) << ip;
    EXPECT_EQ(http::is_private_address(ip), reach != Reach::Public) << ip;
  }
}

}  // namespace
}  // namespace zib::testing
