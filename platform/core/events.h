// The page's event listeners and their delivery.
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"

namespace zib {

struct EventListener {
  std::uint32_t id;
  std::string event;
  std::string window_label;           // the page that listens
  std::optional<std::string> target;  // only events aimed at this label, when set
  std::uint32_t handler;              // the page callback
};

class EventBus {
 public:
  std::uint32_t listen(std::string event, std::string window_label, std::optional<std::string> target,
                       std::uint32_t handler);
  bool unlisten(std::string_view event, std::uint32_t id);
  // Forgets every listener of the page in `window_label` (its document is gone).
  void drop_window(std::string_view window_label);
  // Listeners that receive an event sent to `to` (every window when empty).
  std::vector<EventListener> receivers(std::string_view event, std::optional<std::string_view> to) const;
  std::size_t count(std::string_view event) const;

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::vector<EventListener> listeners_;
};

}  // namespace zib
