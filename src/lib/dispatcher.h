// The program's own commands: every page command without a service prefix comes here.
#pragma once
#include <string>

#include "platform/core/app.h"
#include "platform/core/result.h"

namespace zib {

// The kind of update package this build installs.
inline constexpr const char* kDesktopUpdateKind = "linux-x64";

// Answers true when the name is one of the program's commands (the call is then answered, now
// or by a task); false leaves the "not found" answer to the shell.
bool command_dispatcher(App& app, Invocation& inv);

// The scheme and character tests of `open_link`.
bool link_allowed(const std::string& url);

}  // namespace zib
