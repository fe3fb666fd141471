// The two monitors of a playback: the progress poller thread ("mpv-progress" every few
// seconds) and the exit watcher ("mpv-ended" once mpv is gone).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/app.h"
#include "platform/core/files.h"
#include "platform/services/shell.h"
#include "src/player/mpv.h"

namespace zib::player {

struct ProgressPollerThread {
  App* app;
  std::string playback_id;
  std::filesystem::path socket;
};

// Until its playback is no longer the current one: wait a cadence, ask mpv, report.
void poll_mpv_progress(ProgressPollerThread poller);

struct ExitWatch {
  App* app;
  std::string playback_id;
  std::filesystem::path socket;
  std::weak_ptr<shell::Child> child;  // set under the state's lock once mpv runs
  // Our end of mpv's command descriptor: mpv quits when it closes, so it is held until the end
  // of the process is reported (the state letting a session go leaves mpv running).
  std::shared_ptr<files::Fd> commands;
};

// Callbacks for spawn: the end of the process becomes a runtime task running watch_player_exit.
shell::Callbacks exit_callbacks(std::shared_ptr<ExitWatch> watch);

// Forgets the playback when it is still the current one, removes its stale socket and
// reports "mpv-ended" under the watcher's own playback id.
void watch_player_exit(const ExitWatch& watch, const shell::ExitStatus& status);

// Counts a monitor out and wakes whoever waits for the monitors.
void monitor_ended(MpvState& state);

}  // namespace zib::player
