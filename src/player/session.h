// Ending and letting go of an mpv process without holding anyone up.
#pragma once
#include <memory>

#include "platform/services/shell.h"

namespace zib::player {

// Kills and waits a moment for the end, so that the previous mpv is gone before anything new
// starts. A process that already exited counts as killed.
bool kill_and_wait(shell::Child& child);

// Drops a child that may still run on another thread: the last owner of a Child waits for
// the end of its process.
void release_in_background(std::shared_ptr<shell::Child> child);

}  // namespace zib::player
