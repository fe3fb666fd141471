// An in-process application with the "http" service for the fetch bridge's tests, and calls
// that keep byte answers as bytes.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/services/http/engine.h"

namespace zib::testing {

struct Reply2 {
  bool answered = false;
  bool ok = false;
  Json value;   // a JSON answer or error
  Bytes bytes;  // a byte answer
  bool is_bytes = false;
};

std::vector<Scope> program_scopes();  // "http://*:*", "https://*:*"
Scope scope_of(std::vector<std::string> allow, std::vector<std::string> deny = {});

class HttpApp {
 public:
  // A fresh local folder unless one is given (to see what a previous run left there).
  explicit HttpApp(std::vector<Scope> scopes = program_scopes(), std::filesystem::path data_home = {},
                   http::PosesAs poses_as = {}, http::Resolve resolve = {});
  ~HttpApp();
  App& app() { return *app_; }
  const std::filesystem::path& data_home() const { return data_home_; }
  std::filesystem::path local_folder() const;

  Reply2 call(const std::string& command, Json args);
  // "fetch" then "fetch_send": the send answer (or the first error).
  Reply2 request(Json client_config);
  Rid rid_of(const Reply2& send_answer) const;
  // Reads the body over the bridge to its end; `error` gets a failure's text.
  Bytes read_all(Rid rid, std::string* error = nullptr);
  // The app and its service go away: the engine stops and writes the cookie jar.
  void shut_down();

 private:
  std::filesystem::path data_home_;
  bool own_home_ = false;
  std::unique_ptr<App> app_;
};

std::string text(const Bytes& b);
// Finds a header value in a send answer's [[name, value]...] list.
std::vector<std::string> header_values(const Json& answer, const std::string& name);

}  // namespace zib::testing
