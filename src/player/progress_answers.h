// What the progress poller asks mpv over its JSON IPC, how it reads the answers, and the
// "mpv-progress" payload made of them.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json.h"

namespace zib::player {

// Four get_property requests, one per line, written in one piece.
inline constexpr std::string_view kProgressRequests =
    "{\"command\":[\"get_property\",\"time-pos\"],\"request_id\":1}\n"
    "{\"command\":[\"get_property\",\"duration\"],\"request_id\":2}\n"
    "{\"command\":[\"get_property\",\"current-tracks/audio/lang\"],\"request_id\":3}\n"
    "{\"command\":[\"get_property\",\"current-tracks/sub\"],\"request_id\":4}\n";

struct ProgressAnswers {
  std::optional<double> time;
  std::optional<double> duration;
  std::optional<std::string> audio;
  std::optional<std::string> subtitles;  // none also for a forced track
  int answers = 0;
};

// Reads mpv's answer lines as bytes arrive. Lines that are not answers to our four ids (mpv's
// event lines, other ids, ids that are not integers) are skipped; a line that is not UTF-8
// JSON breaks the cycle.
class ProgressReader {
 public:
  enum class State { Reading, Done, Broken };

  State push(std::string_view bytes);
  // The stream ended: a last line without a line feed still counts.
  State finish();
  State state() const { return state_; }
  const ProgressAnswers& answers() const { return answers_; }

 private:
  void line(std::string_view text);

  static constexpr std::size_t kLongestLine = 1 << 20;
  std::string pending_;
  ProgressAnswers answers_;
  State state_ = State::Reading;
};

// The whole answer stream at once; none when it broke.
std::optional<ProgressAnswers> read_answers(std::string_view stream);

// {playbackId, time, duration, audio, subtitles}; none when there is no usable time or the
// duration is negative or not finite (a missing duration counts as 0).
std::optional<Json> progress_payload(const std::string& playback_id, const ProgressAnswers& answers);

}  // namespace zib::player
