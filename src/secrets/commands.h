// The page's two commands for secrets at rest: `protect_secrets` and `unprotect_secrets`,
// each taking {texts: [text, ...]} and answering a list of the same length.
#pragma once
#include "platform/core/app.h"
#include "platform/core/command_row.h"

namespace zib::secrets {

inline constexpr ArgList kSecretsArgs{{"texts", Arg::Texts}};

// Both run as tasks (the first one may wait for the Secret Service), for the main window's page
// only; the texts never reach a log or an error message.

// Answers the protected form of every text, or fails as a whole ("storage" when no key can
// be had): the page then keeps its last save and tries again later, never writing clear text.
Result<Answer> protect_secrets(App& app, Args& args);

// Answers the clear text of every protected value, or null where a value cannot be turned
// back (not protected, altered, or sealed with a key this user no longer has).
Result<Answer> unprotect_secrets(App& app, Args& args);

}  // namespace zib::secrets
