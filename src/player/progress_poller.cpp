#include "src/player/ipc_client.h"
#include "src/player/monitors.h"
#include "src/player/progress_answers.h"

namespace zib::player {

void monitor_ended(MpvState& state) {
  {
    std::lock_guard lock(state.mutex);
    --state.monitors;
  }
  state.changed.notify_all();
}

void poll_mpv_progress(ProgressPollerThread poller) {
  auto state = poller.app->get_state<MpvState>();
  if (!state) return;
  for (;;) {
    std::chrono::milliseconds timeout;
    {
      std::unique_lock lock(state->mutex);
      auto current = [&] {
        return !state->poisoned && state->session && state->session->playback_id == poller.playback_id;
      };
      // The first poll comes a full cadence after the start.
      state->changed.wait_for(lock, state->poll_interval, [&] { return !current(); });
      if (!current()) break;
      timeout = state->ipc_timeout;
    }
    auto answers = query_progress(poller.socket, timeout);
    if (!answers) continue;  // not listening yet, gone, or unreadable: try again next cycle
    if (auto payload = progress_payload(poller.playback_id, *answers)) poller.app->emit("mpv-progress", *payload);
  }
  monitor_ended(*state);
}

}  // namespace zib::player
