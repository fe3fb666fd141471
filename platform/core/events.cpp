/*
 * Keeps the list of page listeners behind one mutex, which each method takes for its whole run, so
 * calls may come from several threads. `receivers` hands out copies, so the caller can deliver
 * after the lock is gone while others listen or unlisten.
 */
#include "platform/core/events.h"

#include <algorithm>

namespace zib {

std::uint32_t EventBus::listen(std::string event, std::string window_label, std::optional<std::string> target,
                               std::uint32_t handler) {
  std::lock_guard lock(mutex_);
  std::uint32_t id = next_++;
  listeners_.push_back({id, std::move(event), std::move(window_label), std::move(target), handler});
  return id;
}

bool EventBus::unlisten(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  // The id alone is not enough: with the wrong event name nothing is removed and the answer is
  // false.
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const EventListener& l) { return l.id == id && l.event == event; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

void EventBus::drop_window(std::string_view window_label) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const EventListener& l) { return l.window_label == window_label; });
}

std::vector<EventListener> EventBus::receivers(std::string_view event, std::optional<std::string_view> to) const {
  std::lock_guard lock(mutex_);
  std::vector<EventListener> out;
  for (const auto& l : listeners_) {
    // A listener bound to "a" gets an event sent to "a", but not one sent to "b" or to no label;
    // an unbound listener gets all three.
    if (l.event != event) continue;
    // A listener bound to a label hears only events sent to that label.
    if (l.target && (!to || *l.target != *to)) continue;
    out.push_back(l);
  }
  return out;
}

std::size_t EventBus::count(std::string_view event) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count_if(listeners_.begin(), listeners_.end(), [&](const EventListener& l) { return l.event == event; }));
}

}  // namespace zib
