/*
 * Seals or opens the texts of one command call with keys from the application's SecretsState,
 * answering them in the order given.
 */
#include "src/secrets/commands.h"

#include "src/secrets/keys.h"

namespace zib::secrets {
namespace {

std::shared_ptr<SecretsState> state_of(App& app) {
  app.state().manage(std::make_shared<SecretsState>());
  return app.get_state<SecretsState>();
}

}  // namespace

Result<Answer> protect_secrets(App& app, Args& args) {
  ZIB_TRY(keys, state_of(app)->keys(app.info().identifier));
  Json out = Json::array();
  for (const auto& text : args.texts("texts")) out.push_back(seal(keys.primary, text));
  return out;
}

Result<Answer> unprotect_secrets(App& app, Args& args) {
  ZIB_TRY(keys, state_of(app)->keys(app.info().identifier));
  Json out = Json::array();
  for (const auto& text : args.texts("texts")) {
    auto clear = open(keys.all, text);
    // A text that cannot be opened becomes null in its own place, so the others keep their
    // positions.
    out.push_back(clear ? Json(std::move(*clear)) : Json(nullptr));
  }
  return out;
}

}  // namespace zib::secrets
