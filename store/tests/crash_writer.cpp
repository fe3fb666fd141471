// Saves one large store over and over until it is killed: the subject of the crash test.
// Usage: store_crash_writer <config home> <identifier> <blob bytes>. Prints "ready" after its first save.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/tests/test_app.h"
#include "store/store.h"

namespace {
class AllowAll final : public zib::Acl {
 public:
  std::optional<std::vector<zib::Scope>> admit(std::string_view, std::string_view) const override {
    return std::vector<zib::Scope>{};
  }
};

bool ok(const zib::testing::Answer& a) {
  if (!a.ok) std::fprintf(stderr, "%s\n", a.value.dump().c_str());
  return a.ok;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ::setenv("XDG_CONFIG_HOME", argv[1], 1);
  const std::size_t size = std::stoul(argv[3]);
  zib::AppBuilder builder("0123456789abcdefghij");
  builder.service(zib::store::make_service());
  auto app = builder.build(zib::AppInfo{"ZibTV", "1.2.0", argv[2]}, std::make_shared<AllowAll>());
  auto call = [&](const char* name, zib::Json args) {
    return zib::testing::call(*app, std::string("plugin:store|") + name, std::move(args));
  };
  auto loaded = call("load", zib::Json{{"path", "crash.json"}, {"options", zib::Json{{"autoSave", false}}}});
  if (!ok(loaded)) return 1;
  const auto rid = loaded.value;
  auto got = call("get", zib::Json{{"rid", rid}, {"key", "version"}});
  long version = got.value[1] == true ? got.value[0].get<long>() : 0;
  for (bool first = true;; first = false) {
    ++version;
    // Every version is recognisable whole: its blob letter and its tail follow from its number.
    if (!ok(call("set", zib::Json{{"rid", rid},
                                  {"key", "blob"},
                                  {"value", std::string(size, static_cast<char>('a' + version % 26))}})) ||
        !ok(call("set", zib::Json{{"rid", rid}, {"key", "version"}, {"value", version}})) ||
        !ok(call("set", zib::Json{{"rid", rid}, {"key", "tail"}, {"value", version}})) ||
        !ok(call("save", zib::Json{{"rid", rid}})))
      return 1;
    if (first) {
      (void)!::write(1, "ready\n", 6);
    }
  }
}
