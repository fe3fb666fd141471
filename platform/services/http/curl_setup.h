// The libcurl set-up every transfer of the program shares (the fetch bridge and the updater):
// the library started once, no signals, the peer's certificate and name always checked, and
// the same connect time-out.
#pragma once
#include <curl/curl.h>

#include <chrono>

namespace zib::http {

// libcurl's own default, named so that both users visibly share it.
inline constexpr std::chrono::milliseconds kConnectTimeout{std::chrono::seconds(300)};

struct CurlSetup {
  const char* protocols = "http,https";  // also the protocols a redirect may lead to
  // The certificate authority file; null for trust::authority_file() (the system's, or the
  // test program's own).
  const char* authority = nullptr;
};

// Starts libcurl once per process; safe from any thread.
void init_curl();

// Applies the shared options to `easy`; false when libcurl refused one.
bool apply_curl_setup(CURL* easy, const CurlSetup& setup = {});

}  // namespace zib::http
