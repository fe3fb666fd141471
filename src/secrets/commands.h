// The page's two commands for secrets at rest: `protect_secrets` and `unprotect_secrets`,
// each taking {texts: [text, ...]} and answering a list of the same length.
#pragma once
#include "platform/core/app.h"

namespace zib::secrets {

// Answers the protected form of every text, or fails as a whole ("storage" when no key can
// be had): the page then keeps its last save and tries again later, never writing clear text.
void protect_secrets(App& app, Invocation& inv);

// Answers the clear text of every protected value, or null where a value cannot be turned
// back (not protected, altered, or sealed with a key this user no longer has).
void unprotect_secrets(App& app, Invocation& inv);

}  // namespace zib::secrets
