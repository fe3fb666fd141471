/*
 * Runs the page's requests on one network thread over a libcurl multi handle. submit() wraps a
 * request in a Job and posts it to the inbox; loop() runs the inbox, drives libcurl and hands
 * ended transfers to finish(). Redirects are followed by hand with a fresh easy handle per hop:
 * end_of_head() checks the target, finish() adapts the request and start() sends it. A callback
 * that stops a hop leaves its reason in job.failure, which finish() prefers to libcurl's error.
 * The inbox, stop flags and multi pointer are shared under inbox_mutex; jobs, reaches and cookies
 * belong to the network thread while it runs.
 */
#include "platform/services/http/engine.h"

#include <curl/curl.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/services/http/address_class.h"
#include "platform/services/http/cookie_jar.h"
#include "platform/services/http/curl_setup.h"
#include "platform/services/http/reason_phrase.h"
#include "platform/services/http/scope.h"
#include "platform/services/http/url.h"
#include "platform/services/log.h"

namespace zib::http {

namespace {

constexpr long kBufferSize = 256L << 10;
constexpr std::size_t kRedirectBodyLimit = 64u << 10;
constexpr auto kCookieSaveDelay = std::chrono::seconds(2);
constexpr const char* kCookieTarget = "cookie_store";
constexpr const char* kPrivateRedirect =
    "error following redirect: a public address may not redirect to a loopback, link-local or private one";
constexpr const char* kProviderPrivate =
    "error sending request: an address from the subscription's data may not lead to a loopback, link-local or "
    "private host outside the subscription's own network";

// Other 3xx answers, such as 304, go to the page like any final answer.
bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// `names` must be in lower case, since just the header's own name is lowered before the
// comparison.
void drop_headers(HeaderList& headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const auto& h) {
    auto n = lower_ascii(h.first);
    return std::find(names.begin(), names.end(), n) != names.end();
  });
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return lower_ascii(h.first) == name; });
}

// Must give the same text as hop_key in start(), or a reach noted on a connection is not found for
// the subscription.
std::string reach_key(const UrlParts& p) { return p.host + ":" + p.port; }

// The numeric addresses of a name, by the system's resolver: it blocks, so never on the
// network thread.
std::vector<std::string> system_resolve(const std::string& host) {
  std::vector<std::string> out;
  addrinfo hints{};
  // One socket type keeps getaddrinfo from listing an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return out;
  for (auto* a = found; a; a = a->ai_next) {
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0)
      out.emplace_back(text);
  }
  ::freeaddrinfo(found);
  return out;
}

}  // namespace

// One request on the network thread: the page's transfer plus what libcurl needs for the
// current hop. Only the network thread touches it.
struct Job {
  // libcurl holds pointers to the Job and to its error buffer, so a Job must stay at one address;
  // it is not copyable and lives behind a unique_ptr.
  Engine::Core* core = nullptr;
  std::shared_ptr<Transfer> transfer;
  // Changed between hops: a redirect may turn the method into GET and drop the body and some
  // headers.
  Request request;
  std::vector<Scope> scopes;
  std::string url;      // the current hop
  std::string hop_key;  // its "host:port", as reach_seen knows it
  unsigned redirects = 0;
  // start() leaves this alone, since the rule against going from public to private spans the whole
  // redirect chain.
  bool reached_public = false;  // some hop so far was connected to a public address
  bool awaiting_reach = false;  // not started until its subscription's name is resolved

  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  char error[CURL_ERROR_SIZE] = {};

  // The answer being read.
  long status = 0;
  std::string reason;
  HeaderList headers;
  std::string location;
  bool head_sent = false;
  // Once set, the rest of this hop is thrown away and finish() starts the next one.
  std::string redirect_to;
  std::size_t discarded = 0;
  std::string failure;  // set by a callback that stopped the hop

  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { release_easy(); }
  // The easy handle goes first because it still refers to the header list. It must already be out
  // of the multi handle.
  void release_easy() {
    if (easy) curl_easy_cleanup(easy);
    easy = nullptr;
    if (header_list) curl_slist_free_all(header_list);
    header_list = nullptr;
  }
};

struct Engine::Core {
  EngineOptions options;
  std::mutex inbox_mutex;
  std::deque<std::function<void()>> inbox;
  bool stopping = false;
  bool stopped = false;
  CURLM* multi = nullptr;
  // Holds the cookies and TLS sessions for all hops. It has no lock callbacks, so its handles may
  // not be used from two threads at once.
  CURLSH* share = nullptr;
  CURL* cookie_handle = nullptr;  // reads and fills the shared jar
  // Keyed by the transfer's address, which stays unique while the Job holds its shared_ptr.
  std::unordered_map<const Transfer*, std::unique_ptr<Job>> jobs;
  // Where each "host:port" connected so far led. Once public, a name stays public for this
  // run: a name that turns private later (DNS rebinding) gains nothing.
  std::unordered_map<std::string, Reach> reach_seen;
  // Subscription names being resolved, each with the jobs that wait for it.
  std::unordered_map<std::string, std::vector<const Transfer*>> resolving;
  std::weak_ptr<Core> self;
  bool cookies_dirty = false;
  std::chrono::steady_clock::time_point next_cookie_save{};
  std::thread thread;

  // Queues work for the network thread; false once stop() has begun, and then `fn` never runs. The
  // wake-up ends curl_multi_poll early, so the work need not wait out its one-second limit.
  bool post(std::function<void()> fn) {
    std::lock_guard lock(inbox_mutex);
    if (stopping || !multi) return false;
    inbox.push_back(std::move(fn));
    curl_multi_wakeup(multi);
    return true;
  }

  void loop();
  void begin(Job& job);
  void resolved(const std::string& key, const std::vector<std::string>& ips, long port);
  void start(Job& job);
  bool configure(Job& job);
  void finish(Job& job, CURLcode result);
  void remove(const Transfer* key);
  bool on_header_line(Job& job, std::string_view line);
  bool end_of_head(Job& job);
  void load_cookies();
  void save_cookies();

  Reach reach_of(std::string_view ip, long port) const {
    if (options.poses_as)
      if (auto as = options.poses_as(ip, port)) return *as;
    return address_reach(ip);
  }

  void note_reach(const std::string& key, Reach reach) {
    auto [it, fresh] = reach_seen.try_emplace(key, reach);
    // A non-public entry follows the latest connection: Loopback may become Network, and either
    // may become Public.
    if (!fresh && it->second != Reach::Public) it->second = reach;
  }

  // Where the subscription's own address leads, once known: as seen on a connection this run,
  // else as its name resolved. A list read from a file is on no network: public hosts only.
  std::optional<Reach> subscription_reach(const UrlParts& sub) const {
    if (sub.scheme == "file") return Reach::Public;
    if (auto it = reach_seen.find(reach_key(sub)); it != reach_seen.end()) return it->second;
    return std::nullopt;
  }

  // A name with any public address counts as public: the narrowest reach it may have. One
  // that does not resolve gets no home network either.
  Reach reach_of_name(const std::vector<std::string>& ips, long port) const {
    if (ips.empty()) return Reach::Public;
    Reach reach = Reach::Loopback;
    for (const auto& ip : ips) {
      Reach r = reach_of(ip, port);
      if (r == Reach::Public || (r == Reach::Network && reach == Reach::Loopback)) reach = r;
    }
    return reach;
  }

  // Called once a hop is connected, before its request is sent.
  static int prereq_cb(void* user, char* primary_ip, char*, int primary_port, int) {
    // Judges the address really connected to, not the name, so a name that resolves differently
    // than before is still caught. An empty address counts as Loopback unless poses_as says
    // otherwise.
    auto* job = static_cast<Job*>(user);
    Core& core = *job->core;
    std::string_view ip = primary_ip ? primary_ip : "";
    Reach reach = core.reach_of(ip, primary_port);
    // Noted before the checks below, so that a subscription's request to its own host finds that
    // host's reach. If the host was public earlier, the entry stays Public and a private address
    // now fails the comparison.
    core.note_reach(job->hop_key, reach);
    const Request& r = job->request;
    // own_port 0 means there is no page server to protect.
    if (reach == Reach::Loopback && r.own_port != 0 && primary_port == r.own_port) {
      job->failure = own_address_refusal(job->url);
      return CURL_PREREQFUNC_ABORT;
    }
    bool is_public = reach == Reach::Public;
    // Just this direction is refused; a chain from a private address to a public one may go on.
    if (!is_public && job->reached_public) {
      job->failure = kPrivateRedirect;
      return CURL_PREREQFUNC_ABORT;
    }
    if (!is_public && r.subscription && core.subscription_reach(*r.subscription).value_or(Reach::Public) != reach) {
      job->failure = kProviderPrivate;
      return CURL_PREREQFUNC_ABORT;
    }
    job->reached_public = job->reached_public || is_public;
    return CURL_PREREQFUNC_OK;
  }

  static std::size_t header_cb(char* data, std::size_t size, std::size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    // Any count other than the full size makes libcurl end the transfer; finish() then reports
    // job.failure.
    return job->core->on_header_line(*job, std::string_view(data, size * n)) ? size * n : 0;
  }

  static std::size_t write_cb(char* data, std::size_t size, std::size_t n, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t len = size * n;
    if (!job->redirect_to.empty()) {
      // A redirect's own body is not wanted; a long one is cut off rather than awaited.
      job->discarded += len;
      // Returning 0 ends the transfer with a write error, but finish() looks at redirect_to before
      // the result, so the redirect is still followed.
      return job->discarded > kRedirectBodyLimit ? 0 : len;
    }
    if (!job->head_sent) return len;
    // When on_data takes nothing, the transfer pauses and libcurl delivers the same bytes again
    // after the resume callback set in submit().
    return job->transfer->on_data(data, len) ? len : CURL_WRITEFUNC_PAUSE;
  }
};

// Called once per header line. It builds up the answer's head and returns false only when
// end_of_head() refuses the hop.
bool Engine::Core::on_header_line(Job& job, std::string_view raw) {
  if (job.head_sent || !job.redirect_to.empty()) return true;  // trailers, or a redirect's rest
  std::string_view line = raw;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // A status line begins a new head, so what an earlier one left is cleared. "HTTP/1.1 404 Not
  // Found" gives status 404 and reason "Not Found"; without three digits the status stays 0 and
  // the head is ignored.
  if (line.substr(0, 5) == "HTTP/") {
    job.status = 0;
    job.reason.clear();
    job.headers.clear();
    job.location.clear();
    auto sp = line.find(' ');
    if (sp == std::string_view::npos) return true;
    auto rest = line.substr(sp + 1);
    if (rest.size() >= 3 && std::all_of(rest.begin(), rest.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
      job.status = (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
    if (rest.size() > 3) job.reason = trim(rest.substr(3));
    return true;
  }
  if (line.empty()) {
    if (job.status == 0) return true;
    // The final answer is still to come on the same transfer, so these headers must not mix with
    // its own.
    if (job.status < 200) {  // an interim answer (100 Continue, 103 Early Hints)
      job.status = 0;
      job.headers.clear();
      return true;
    }
    return end_of_head(job);
  }
  if (line[0] == ' ' || line[0] == '\t') {  // an obsolete folded continuation
    // Joined to the previous value with one space; with no header before it, the line is dropped.
    if (!job.headers.empty()) job.headers.back().second += " " + latin1_to_utf8(trim(line));
    return true;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return true;
  std::string name = lower_ascii(trim(line.substr(0, colon)));
  std::string value = trim(line.substr(colon + 1));
  // Kept as raw bytes for resolve_url(), unlike the copy in `headers`; the last Location line
  // wins.
  if (name == "location") job.location = value;
  // Redirect hops pass here too, so cookies they set are also saved.
  if (name == "set-cookie") cookies_dirty = true;
  job.headers.emplace_back(std::move(name), latin1_to_utf8(value));
  return true;
}

// Decides whether a complete head is a redirect to follow or the answer for the page. False means
// refused, with the reason in job.failure.
bool Engine::Core::end_of_head(Job& job) {
  // With max_redirections 0, or without a Location, the redirect itself is given to the page as
  // its answer.
  if (is_redirect(job.status) && !job.location.empty() && job.request.max_redirections > 0) {
    // With a limit of 2, the hops at counts 0 and 1 are followed and the third redirect fails.
    if (job.redirects >= job.request.max_redirections) {
      job.failure = "error following redirect: too many redirects";
      return false;
    }
    auto next = resolve_url(job.url, job.location);
    if (!next) {
      job.failure = "error following redirect: invalid Location";
      return false;
    }
    // The scopes are checked again for each target, or a granted address could lead the page to
    // one it was not granted.
    if (!url_allowed(job.scopes, *next)) {
      job.failure = scope_refusal(*next);
      return false;
    }
    // Refused by name before connecting; prereq_cb() catches the page server by its port.
    if (auto parts = parse_url(*next); parts && is_own_name(parts->host)) {
      job.failure = own_address_refusal(*next);
      return false;
    }
    job.redirect_to = *next;
    return true;
  }
  ResponseHead head;
  head.status = job.status;
  head.status_text = job.reason.empty() ? reason_phrase(job.status) : latin1_to_utf8(job.reason);
  head.url = job.url;
  head.headers = std::move(job.headers);
  // From here on, body bytes go to the transfer and later header lines count as trailers.
  job.head_sent = true;
  job.transfer->on_head(std::move(head));
  return true;
}

// Builds a new easy handle for the current hop, so no option of the previous hop survives. The old
// handle must have left the multi handle first, as finish() sees to.
bool Engine::Core::configure(Job& job) {
  job.release_easy();
  job.easy = curl_easy_init();
  if (!job.easy) return false;
  CURL* e = job.easy;
  const Request& r = job.request;
  if (!apply_curl_setup(e)) return false;
  curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
  // libcurl must not follow redirects itself, or the checks in end_of_head() and the credential
  // rules in finish() would be skipped.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SHARE, share);
  curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  // Otherwise a proxy's reply to CONNECT would reach header_cb and be read as the server's answer.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  // Must come after apply_curl_setup(), whose shared time-out it replaces.
  if (r.connect_timeout) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connect_timeout->count()));
  job.error[0] = '\0';
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Core::header_cb);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Core::write_cb);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Core::prereq_cb);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &job);

  // "Name;" is libcurl's way of sending a header with an empty value ("Name:" would remove it).
  for (const auto& [name, value] : r.headers)
    job.header_list = curl_slist_append(job.header_list, (value.empty() ? name + ";" : name + ": " + value).c_str());
  // Removes libcurl's own Expect header, so a large upload does not wait for a 100 Continue.
  job.header_list = curl_slist_append(job.header_list, "Expect:");
  // Without this, libcurl would label the body as form data although the page named no type.
  if (r.body && !has_header(r.headers, "content-type"))
    job.header_list = curl_slist_append(job.header_list, "Content-Type:");
  // libcurl keeps the pointer without copying the list, so the Job frees it only after the handle.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.header_list);

  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    // A PUT with a body is set up as a POST and then renamed below; a DELETE without one gets just
    // the method name. A bare POST sends a body of length 0.
    if (r.body || r.method == "POST") {
      // libcurl does not copy the body, so the fallback byte is static and the real bytes stay in
      // job.request. A null pointer would make libcurl ask a read callback for data.
      static const char empty = 0;
      curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                       r.body && !r.body->empty() ? reinterpret_cast<const char*>(r.body->data()) : &empty);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body ? r.body->size() : 0));
    }
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
  }
  return true;
}

// A job whose subscription's reach is unknown waits while the name resolves on a thread of
// its own (rare: the subscription's own requests mostly came first); the other transfers go on.
void Engine::Core::begin(Job& job) {
  const auto& sub = job.request.subscription;
  // May destroy the job when the start fails, so nothing touches it afterwards.
  if (!sub || subscription_reach(*sub)) {
    start(job);
    return;
  }
  auto key = reach_key(*sub);
  job.awaiting_reach = true;
  // The first job for a name starts the resolver thread; later ones join its list and wait for the
  // same answer.
  auto [it, fresh] = resolving.try_emplace(key);
  it->second.push_back(job.transfer.get());
  if (!fresh) return;
  std::string host = sub->host;
  // The resolver wants a bare IPv6 address: "[fd00::1]" becomes "fd00::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  long port = std::atol(sub->port.c_str());
  // The thread takes copies and a weak pointer, because the job may be cancelled and the engine
  // stopped before the resolver answers. A late answer is then dropped.
  std::thread([weak = self, resolve = options.resolve, key, host, port] {
    auto ips = resolve ? resolve(host) : system_resolve(host);
    if (auto core = weak.lock()) core->post([c = core.get(), key, ips, port] { c->resolved(key, ips, port); });
  }).detach();
}

void Engine::Core::resolved(const std::string& key, const std::vector<std::string>& ips, long port) {
  reach_seen.try_emplace(key, reach_of_name(ips, port));  // a connection meanwhile knows better
  // Taken out of the map before any job starts, so the list is the loop's own.
  auto waiting = resolving.extract(key);
  if (waiting.empty()) return;
  // These pointers may be stale, so they serve only as keys for the lookup and are not
  // dereferenced.
  for (const Transfer* t : waiting.mapped()) {
    auto it = jobs.find(t);
    if (it == jobs.end() || !it->second->awaiting_reach) continue;  // cancelled meanwhile
    it->second->awaiting_reach = false;
    start(*it->second);
  }
}

// Begins one hop. What was read from the previous answer is reset; the redirect count and
// reached_public carry on. On failure it erases the job, so a caller must not use `job` after this
// returns.
void Engine::Core::start(Job& job) {
  job.status = 0;
  job.reason.clear();
  job.headers.clear();
  job.location.clear();
  job.redirect_to.clear();
  job.discarded = 0;
  job.failure.clear();
  auto parts = parse_url(job.url);
  job.hop_key = parts ? parts->host + ":" + parts->port : std::string();
  if (!configure(job) || curl_multi_add_handle(multi, job.easy) != CURLM_OK) {
    job.transfer->on_failure("error sending request: cannot start the transfer");
    jobs.erase(job.transfer.get());
  }
}

void Engine::Core::finish(Job& job, CURLcode result) {
  // Must come before the handle is cleaned up, whether by configure() for the next hop or by the
  // Job's destructor.
  curl_multi_remove_handle(multi, job.easy);
  // This copy keeps the transfer alive through its callbacks and gives the key for the erase at
  // the end.
  auto transfer = job.transfer;
  // First, because libcurl's result for a hop stopped by a callback is just a general abort or
  // write error.
  if (!job.failure.empty()) {
    transfer->on_failure(job.failure);
  } else if (!job.redirect_to.empty()) {
    // The next hop. As the page's fetch does: 303, and 301/302 after a POST, become a GET
    // without a body; a different origin does not get the page's credentials.
    auto prev = parse_url(job.url);
    auto next = parse_url(job.redirect_to);
    Request& r = job.request;
    // A POST answered with 307 or 308 stays a POST with its body, and a HEAD stays a HEAD even
    // after 303.
    if ((job.status == 303 && r.method != "HEAD") || ((job.status == 301 || job.status == 302) && r.method == "POST")) {
      r.method = "GET";
      r.body.reset();
      drop_headers(r.headers, {"content-type", "content-encoding", "content-language", "content-location"});
    }
    // An address that does not parse counts as another origin, so in doubt the credentials are
    // dropped.
    if (!prev || !next || !same_origin(*prev, *next))
      drop_headers(r.headers, {"authorization", "cookie", "proxy-authorization"});
    job.url = next ? next->url : job.redirect_to;
    ++job.redirects;
    start(job);
    return;
  } else if (result == CURLE_OK) {
    // The transfer ended well without a completed head; the page still gets on_head before on_end,
    // with the status libcurl knows.
    if (!job.head_sent) {
      ResponseHead head;
      curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &head.status);
      head.status_text = reason_phrase(head.status);
      head.url = job.url;
      head.headers = std::move(job.headers);
      job.head_sent = true;
      transfer->on_head(std::move(head));
    }
    transfer->on_end();
  } else {
    // The buffer holds the more exact message; it is empty when libcurl had nothing to add.
    std::string detail = job.error[0] ? std::string(job.error) : curl_easy_strerror(result);
    if (job.head_sent) transfer->on_failure("error reading body: " + detail);
    // No overall time limit is set, so before the answer only the connect time-out can expire.
    else if (result == CURLE_OPERATION_TIMEDOUT)
      transfer->on_failure("error sending request: connection timed out (" + detail + ")");
    else transfer->on_failure("error sending request: " + detail);
  }
  jobs.erase(transfer.get());
}

// Drops a cancelled job without calling its transfer. An unknown key is ignored, since the job may
// have ended before the cancel arrived; a job still waiting for its name has no handle to remove.
void Engine::Core::remove(const Transfer* key) {
  auto it = jobs.find(key);
  if (it == jobs.end()) return;
  if (it->second->easy) curl_multi_remove_handle(multi, it->second->easy);
  jobs.erase(it);
}

// Each line goes through cookie_handle into the shared jar, where the handles of all hops find it.
void Engine::Core::load_cookies() {
  if (options.cookie_jar.empty()) return;
  for (const auto& line : read_cookie_jar(options.cookie_jar))
    curl_easy_setopt(cookie_handle, CURLOPT_COOKIELIST, line.c_str());
}

void Engine::Core::save_cookies() {
  // Cleared even if the write fails, so the next attempt waits for another Set-Cookie line.
  cookies_dirty = false;
  if (options.cookie_jar.empty()) return;
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(cookie_handle, CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
  std::vector<std::string> lines;
  // Copied, since the list is freed before the lines are written.
  for (auto* l = list; l; l = l->next) lines.emplace_back(l->data);
  curl_slist_free_all(list);
  auto status = write_cookie_jar(options.cookie_jar, lines);
  if (!status) log::warn(kCookieTarget, status.error());
}

void Engine::Core::loop() {
  // Before any request starts, so the first one already carries the saved cookies.
  load_cookies();
  for (;;) {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard lock(inbox_mutex);
      // Swapped out so the work runs without the lock; a function that calls post() would
      // otherwise deadlock.
      work.swap(inbox);
      // Work queued before the stop still runs; the loop ends once the inbox is found empty.
      if (stopping && work.empty()) break;
    }
    for (auto& fn : work) fn();

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Job* job = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
      // Copied first, because `msg` is no longer valid once finish() removes the handle.
      CURLcode result = msg->data.result;
      if (job) finish(*job, result);
    }

    auto now = std::chrono::steady_clock::now();
    // The first change is saved at once, later ones at least two seconds apart: after a save at 0
    // s, a cookie set at 0.5 s waits for the first pass from 2 s on.
    if (cookies_dirty && now >= next_cookie_save) {
      save_cookies();
      next_cookie_save = now + kCookieSaveDelay;
    }
    // Sleeps until there is traffic or a wake-up from post() or stop(). The limit of 1000 ms lets
    // a delayed cookie save happen on an idle network.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  // Requests still open, including those waiting for a name, are told of the cancellation so that
  // none is left without an end.
  for (auto& [key, job] : jobs) {
    if (job->easy) curl_multi_remove_handle(multi, job->easy);
    job->transfer->on_failure(kCancelled);
  }
  jobs.clear();
  // The last changes are saved without regard to the delay.
  if (cookies_dirty) save_cookies();
}

// The thread starts last, when the handles and options it reads are in place.
Engine::Engine(EngineOptions options) : core_(std::make_shared<Core>()) {
  init_curl();
  core_->options = std::move(options);
  core_->self = core_;
  core_->multi = curl_multi_init();
  core_->share = curl_share_init();
  curl_share_setopt(core_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(core_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  core_->cookie_handle = curl_easy_init();
  // This handle makes no transfers; sharing the jar lets it load and list the cookies of all the
  // others.
  curl_easy_setopt(core_->cookie_handle, CURLOPT_SHARE, core_->share);
  curl_easy_setopt(core_->cookie_handle, CURLOPT_COOKIEFILE, "");
  // Lets several requests to one host share an HTTP/2 connection.
  curl_multi_setopt(core_->multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
  // A plain pointer is enough, because stop() joins the thread before the Engine gives up its
  // Core.
  Core* core = core_.get();
  core_->thread = std::thread([core] { core->loop(); });
}

Engine::~Engine() { stop(); }

void Engine::stop() {
  {
    std::lock_guard lock(core_->inbox_mutex);
    // A repeated call, such as the destructor's after an explicit stop, does nothing.
    if (core_->stopped) return;
    core_->stopped = true;
    core_->stopping = true;
    if (core_->multi) curl_multi_wakeup(core_->multi);
  }
  // Joined without the lock, which loop() needs to see the stop flag.
  if (core_->thread.joinable()) core_->thread.join();
  // post() reads `multi` under this lock, so it sees either a live handle or null.
  std::lock_guard lock(core_->inbox_mutex);
  // The share goes last, since libcurl refuses to free one that a handle still uses.
  curl_easy_cleanup(core_->cookie_handle);
  curl_multi_cleanup(core_->multi);
  curl_share_cleanup(core_->share);
  core_->cookie_handle = nullptr;
  core_->multi = nullptr;
  core_->share = nullptr;
}

// Can be called from any thread. The callbacks and the job are handed to the network thread
// through post(), so libcurl is not touched here.
void Engine::submit(std::shared_ptr<Transfer> transfer, Request request, std::vector<Scope> scopes) {
  std::weak_ptr<Core> weak = core_;
  const Transfer* key = transfer.get();
  // The callbacks hold a weak pointer and a bare key, so a transfer that outlives the engine or
  // its job can still call them without effect.
  transfer->set_network(
      [weak, key] {
        if (auto core = weak.lock())
          core->post([c = core.get(), key] {
            auto it = c->jobs.find(key);
            // There is no handle to resume while the job waits for its subscription's name.
            if (it != c->jobs.end() && it->second->easy) curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
          });
      },
      [weak, key] {
        if (auto core = weak.lock()) core->post([c = core.get(), key] { c->remove(key); });
      });
  auto job = std::make_unique<Job>();
  job->core = core_.get();
  job->transfer = transfer;
  auto parts = parse_url(request.url);
  job->url = parts ? parts->url : request.url;
  job->request = std::move(request);
  job->scopes = std::move(scopes);
  // std::function needs a copyable callable, so the unique_ptr travels inside a shared_ptr.
  auto holder = std::make_shared<std::unique_ptr<Job>>(std::move(job));
  bool posted = core_->post([c = core_.get(), holder] {
    const Transfer* k = (*holder)->transfer.get();
    // A transfer submitted again while its job is still present keeps the first job; the second is
    // not started.
    auto [it, fresh] = c->jobs.emplace(k, std::move(*holder));
    if (fresh) c->begin(*it->second);
  });
  // The engine is stopping, so the failure is reported right here, on the caller's thread.
  if (!posted) transfer->on_failure(kCancelled);
}

}  // namespace zib::http
