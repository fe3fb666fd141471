/*
 * Turns mpv's answer bytes into one progress payload. Bytes collect until a line feed completes a
 * line; the line is parsed and filed by its request id, and the fourth counted answer ends the
 * reading. A malformed line breaks the reader for good, and later bytes are ignored. The payload
 * builder then decides whether the collected values are fit to send.
 */
#include "src/player/progress_answers.h"

#include <cmath>

namespace zib::player {

ProgressReader::State ProgressReader::push(std::string_view bytes) {
  if (state_ != State::Reading) return state_;
  pending_.append(bytes);
  std::size_t start = 0;
  // The state is tested before each search because line() may end the reading; lines after the
  // fourth answer stay unparsed.
  for (std::size_t nl; state_ == State::Reading && (nl = pending_.find('\n', start)) != std::string::npos;
       start = nl + 1)
    line(std::string_view(pending_).substr(start, nl - start));
  pending_.erase(0, start);
  // Completed lines are already erased, so the limit applies to the unfinished rest alone. Exactly
  // 1048576 bytes still pass.
  if (state_ == State::Reading && pending_.size() > kLongestLine) state_ = State::Broken;
  return state_;
}

ProgressReader::State ProgressReader::finish() {
  if (state_ == State::Reading && !pending_.empty()) line(pending_);
  pending_.clear();
  if (state_ == State::Reading) state_ = State::Done;
  return state_;
}

void ProgressReader::line(std::string_view text) {
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // The parser refuses invalid UTF-8 as well as invalid JSON.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    state_ = State::Broken;
    return;
  }
  if (!value.is_object()) return;
  auto id_it = value.find("request_id");
  if (id_it == value.end() || !id_it->is_number_integer()) return;
  auto id = id_it->get<std::int64_t>();
  if (id < 1 || id > 4) return;
  auto data_it = value.find("data");
  const Json* data = data_it == value.end() ? nullptr : &*data_it;
  switch (id) {
    case 1:
      if (data && data->is_number()) answers_.time = data->get<double>();
      break;
    case 2:
      if (data && data->is_number()) answers_.duration = data->get<double>();
      break;
    // A missing or non-text value clears the language, whereas the two numbers above keep what
    // they had.
    case 3: answers_.audio = data && data->is_string() ? std::optional(data->get<std::string>()) : std::nullopt; break;
    case 4:
      if (data && data->is_object()) {
        auto forced = data->find("forced");
        auto lang = data->find("lang");
        // A track without a boolean "forced" counts as not forced, so {"lang":"eng"} yields "eng".
        bool is_forced = forced != data->end() && forced->is_boolean() && forced->get<bool>();
        if (!is_forced && lang != data->end() && lang->is_string()) answers_.subtitles = lang->get<std::string>();
        else answers_.subtitles.reset();
      }
      break;
  }
  // An answer without usable data counts too; otherwise a property mpv cannot supply, such as the
  // subtitle track when none is chosen, would keep the reader waiting.
  if (++answers_.answers >= 4) state_ = State::Done;
}

std::optional<ProgressAnswers> read_answers(std::string_view stream) {
  ProgressReader reader;
  if (reader.push(stream) == ProgressReader::State::Reading) reader.finish();
  if (reader.state() == ProgressReader::State::Broken) return std::nullopt;
  return reader.answers();
}

std::optional<Json> progress_payload(const std::string& playback_id, const ProgressAnswers& answers) {
  // The time has no fallback, unlike the duration: without a finite position there is nothing to
  // report.
  if (!answers.time || !std::isfinite(*answers.time)) return std::nullopt;
  double duration = answers.duration.value_or(0.0);
  if (!std::isfinite(duration) || duration < 0) return std::nullopt;
  Json payload = Json::object();
  payload["playbackId"] = playback_id;
  payload["time"] = *answers.time;
  payload["duration"] = duration;
  payload["audio"] = answers.audio ? Json(*answers.audio) : Json(nullptr);
  payload["subtitles"] = answers.subtitles ? Json(*answers.subtitles) : Json(nullptr);
  return payload;
}

}  // namespace zib::player
