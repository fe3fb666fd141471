#include "src/update/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/files.h"
#include "platform/services/http/curl_setup.h"
#include "src/update/errors.h"

namespace zib::update {
namespace {

using Clock = std::chrono::steady_clock;

struct Transfer {
  CURL* curl = nullptr;
  const std::filesystem::path* target = nullptr;
  const ProgressSink* on_progress = nullptr;
  std::chrono::milliseconds idle_timeout{};
  std::uint64_t max_bytes = 0;
  files::Fd file;
  bool started = false;
  std::string failure;  // set by a callback that stopped the transfer
  Progress progress;
  std::uint64_t reported = 0;
  curl_off_t seen = -1;
  Clock::time_point last_activity = Clock::now();
};

// A new file each time: an old one is unlinked first, so a program still running from it
// keeps its own copy, and O_EXCL never follows a link planted at the name.
files::Fd create_target(const std::filesystem::path& target) {
  ::unlink(target.c_str());
  return files::Fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

long status_of(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// The status and length are known once the body starts; the file is made only for a 2xx.
bool begin_body(Transfer& t) {
  t.started = true;
  long code = status_of(t.curl);
  if (code < 200 || code > 299) {
    t.failure = token::http_status(code);
    return false;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  t.progress.total = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  if (t.progress.total > t.max_bytes) {
    t.failure = token::kStorage;
    return false;
  }
  t.file = create_target(*t.target);
  if (!t.file.ok()) {
    t.failure = token::kStorage;
    return false;
  }
  return true;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::size_t length = size * count;
  if (!t.started && !begin_body(t)) return CURL_WRITEFUNC_ERROR;
  if (length > t.max_bytes - t.progress.done) {  // a length that was not announced, or a lie
    t.failure = token::kStorage;
    return CURL_WRITEFUNC_ERROR;
  }
  if (!files::write_all(t.file.get(), data, length)) {
    t.failure = token::kStorage;
    return CURL_WRITEFUNC_ERROR;
  }
  t.progress.done += length;
  bool at_end = t.progress.total > 0 && t.progress.done == t.progress.total;
  if (length > 0 && (t.progress.done - t.reported >= kProgressStep || at_end)) {
    t.reported = t.progress.done;
    if (*t.on_progress) (*t.on_progress)(t.progress);
  }
  return length;
}

// Called about once a second even while nothing arrives: the inactivity clock.
int on_tick(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& t = *static_cast<Transfer*>(user);
  auto now = Clock::now();
  if (dlnow + ulnow != t.seen) {
    t.seen = dlnow + ulnow;
    t.last_activity = now;
    return 0;
  }
  return now - t.last_activity > t.idle_timeout ? 1 : 0;
}

}  // namespace

Json progress_payload(const Progress& progress) { return Json{{"done", progress.done}, {"total", progress.total}}; }

Status download_with_progress(const std::string& address, const std::filesystem::path& target,
                              const ProgressSink& on_progress, const DownloadOptions& options) {
  http::init_curl();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return err(token::kNetwork);

  Transfer t;
  t.curl = curl.get();
  t.target = &target;
  t.on_progress = &on_progress;
  t.idle_timeout = options.idle_timeout;
  t.max_bytes = options.max_bytes;

  CURL* h = curl.get();
  // Mirrors may redirect, but never away from TLS.
  http::CurlSetup setup{.protocols = "https", .authority = options.ca_file ? options.ca_file->c_str() : nullptr};
  bool set = http::apply_curl_setup(h, setup);
  set = set && curl_easy_setopt(h, CURLOPT_URL, address.c_str()) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_tick) == CURLE_OK;
  set = set && curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t) == CURLE_OK;
  long deadline_ms = static_cast<long>(std::max<std::int64_t>(options.deadline.count(), 1));
  set = set && curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, deadline_ms) == CURLE_OK;
  if (!set) return err(token::kNetwork);

  CURLcode rc = curl_easy_perform(h);
  Status result;
  if (!t.failure.empty()) {
    result = err(t.failure);
  } else if (rc != CURLE_OK) {
    result = err(token::kNetwork);
  } else if (!t.started && !begin_body(t)) {
    result = err(t.failure);  // an empty body: its status still counts, and the file is still made
  } else if (t.progress.total > 0 && t.progress.done != t.progress.total) {
    result = err(token::kNetwork);  // cut off: a network fault, not a bad signature later
  }
  if (t.file.ok() && ::close(t.file.release()) != 0 && result) result = err(token::kStorage);
  return result;
}

}  // namespace zib::update
