/*
 * Starts libcurl once and puts the options shared by all callers on an easy handle.
 */
#include "platform/services/http/curl_setup.h"

#include <mutex>

#include "platform/services/trust.h"

namespace zib::http {

void init_curl() {
  static std::once_flag once;
  // Concurrent first callers wait here until the one initialisation is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The first refused option ends the chain, so after false the handle is only partly set up and
// must not run a transfer.
bool apply_curl_setup(CURL* easy, const CurlSetup& setup) {
  // Signal-based time-outs do not suit a program with several threads.
  bool set = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, setup.protocols) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, setup.protocols) == CURLE_OK;
  // Whatever a caller asks, the peer's certificate and name are checked.
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  const char* authority = setup.authority ? setup.authority : trust::authority_file();
  // With no file from either source, libcurl's built-in default stands.
  if (authority) set = set && curl_easy_setopt(easy, CURLOPT_CAINFO, authority) == CURLE_OK;
  set =
      set && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count())) == CURLE_OK;
  return set;
}

}  // namespace zib::http
