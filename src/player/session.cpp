#include "src/player/session.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "src/player/mpv.h"

namespace zib::player {

namespace {
constexpr std::chrono::seconds kKillWait{2};
}

bool kill_and_wait(shell::Child& child) {
  if (!child.kill()) return false;
  (void)child.wait_for(kKillWait);
  return true;
}

void release_in_background(std::shared_ptr<shell::Child> child) {
  if (!child) return;
  try {
    std::thread([c = std::move(child)]() mutable { c.reset(); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the record was dropped here, waiting for the process.
  }
}

MpvState::~MpvState() {
  // Releasing the state leaves mpv running.
  if (session) release_in_background(std::move(session->child));
}

}  // namespace zib::player
