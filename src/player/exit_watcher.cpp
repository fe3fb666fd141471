/*
 * Cleans up after an mpv process that has ended. The exit callback given to spawn posts a runtime
 * task; the task takes the state's lock, forgets the session if it still belongs to this child and
 * removes the left-over socket, then reports the end with the lock released.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "src/player/ipc_client.h"
#include "src/player/monitors.h"

namespace zib::player {

namespace {

// Compares ownership instead of pointers, which also works once the weak reference has expired.
// Neither side ordering before the other means both share one owner.
bool same_child(const std::weak_ptr<shell::Child>& mine, const std::shared_ptr<shell::Child>& stored) {
  return !mine.owner_before(stored) && !stored.owner_before(mine);
}

void remove_stale_socket(const std::filesystem::path& socket) {
  struct stat st {};
  // lstat does not follow links, so a link or an ordinary file under this name stays.
  if (::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socket.c_str());
}

}  // namespace

shell::Callbacks exit_callbacks(std::shared_ptr<ExitWatch> watch) {
  shell::Callbacks callbacks;
  // Both lambdas hold the shared watch, which keeps the command descriptor open until the task is
  // done.
  callbacks.on_exit = [watch](shell::ExitStatus status) {
    watch->app->runtime().spawn([watch, status] { watch_player_exit(*watch, status); });
  };
  return callbacks;
}

void watch_player_exit(const ExitWatch& watch, const shell::ExitStatus& status) {
  bool failed = !status.success();
  auto state = watch.app->get_state<MpvState>();
  std::optional<MpvSession> ended;
  if (state) {
    std::lock_guard lock(state->mutex);
    if (!state->poisoned) {
      auto& session = state->session;
      // The id alone could name a newer mpv started for the same playback.
      if (session && session->playback_id == watch.playback_id && same_child(watch.child, session->child)) {
        ended = std::move(session);
        session.reset();
        (void)ended->child->kill();  // already gone: counts as done, never signals another process
        state->changed.notify_all();
      }
      // A restart of the same playback uses the same socket path, and the newer mpv's socket must
      // not be removed.
      bool in_use = session && ipc_socket_path(watch.app->info().identifier, session->playback_id) == watch.socket;
      if (!in_use && !watch.socket.empty()) remove_stale_socket(watch.socket);
    }
  }
  ended.reset();  // outside the lock: dropping the child joins its watcher thread
  Json payload = Json::object();
  payload["playbackId"] = watch.playback_id;
  payload["failed"] = failed;
  watch.app->emit("mpv-ended", payload);
  // Comes last, so whoever waits for the monitors to reach zero wakes after the event was emitted.
  if (state) monitor_ended(*state);
}

}  // namespace zib::player
