// One command call from the page: its name, arguments, caller and the one-shot answer.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/json.h"

namespace zib {

using Bytes = std::vector<std::uint8_t>;

// A command's arguments: a JSON value, or a raw byte body.
struct Payload {
  std::variant<Json, Bytes> body = Json::object();
  bool is_json() const { return body.index() == 0; }
  const Json& json() const { return std::get<0>(body); }
  const Bytes& bytes() const { return std::get<1>(body); }
};

// What a command answers: success or failure, carrying JSON or bytes.
struct Reply {
  bool ok = true;
  std::variant<Json, Bytes> value = Json();
};

// Answers a call exactly once. Copies share the same call; the first answer wins and later
// ones are dropped. A call that nobody answered fails when its last copy goes away, so no page
// promise is left hanging.
class Resolver {
 public:
  using Sink = std::function<void(Reply)>;
  Resolver() = default;
  explicit Resolver(Sink sink);

  void resolve(Json value) const;
  void resolve_bytes(Bytes bytes) const;
  void reject(Json error) const;
  void answer(Reply reply) const;
  bool answered() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

struct Invocation {
  std::string command;
  Payload args;
  std::string window_label = "main";
  Resolver resolver;
};

}  // namespace zib
