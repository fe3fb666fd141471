#include "src/secrets/commands.h"

#include "src/lib/args.h"
#include "src/secrets/keys.h"

namespace zib::secrets {
namespace {

std::shared_ptr<SecretsState> state_of(App& app) {
  app.state().manage(std::make_shared<SecretsState>());
  return app.get_state<SecretsState>();
}

// Both commands run as tasks: the first one may wait for the Secret Service. Only the page
// of the main window gets an answer; the texts never reach a log or an error message.
template <class Work>
void run(App& app, Invocation& inv, const char* name, Work work) {
  if (inv.window_label != "main") return inv.resolver.reject(not_allowed_text(name));
  app.runtime().spawn([&app, name, work, call = std::move(inv)]() mutable {
    args::Reader reader(name, call.args);
    auto texts = reader.required_texts("texts");
    if (!texts) return call.resolver.reject(texts.error());
    auto keys = state_of(app)->keys(app.info().identifier);
    if (!keys) return call.resolver.reject(keys.error());
    call.resolver.resolve(work(*keys, *texts));
  });
}

}  // namespace

void protect_secrets(App& app, Invocation& inv) {
  run(app, inv, "protect_secrets", [](const KeySet& keys, const std::vector<std::string>& texts) {
    Json out = Json::array();
    for (const auto& text : texts) out.push_back(seal(keys.primary, text));
    return out;
  });
}

void unprotect_secrets(App& app, Invocation& inv) {
  run(app, inv, "unprotect_secrets", [](const KeySet& keys, const std::vector<std::string>& texts) {
    Json out = Json::array();
    for (const auto& text : texts) {
      auto clear = open(keys.all, text);
      out.push_back(clear ? Json(std::move(*clear)) : Json(nullptr));
    }
    return out;
  });
}

}  // namespace zib::secrets
