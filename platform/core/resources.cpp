/*
 * Keeps shared objects in a map under numeric ids, with one mutex around each access. The two
 * closing methods move objects out under the lock and run their hooks after releasing it, so a
 * hook may call back into the table. Lookups hand out shared pointers, so an object in use
 * survives its entry.
 */
#include "platform/core/resources.h"

namespace zib {

Rid ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  Rid rid = next_++;
  // After 4294967295 the counter wraps to 0 and is moved on to 1, so 0 is never handed out.
  if (next_ == 0) next_ = 1;
  entries_[rid] = std::move(resource);
  return rid;
}

bool ResourceTable::replace(Rid rid, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(rid);
  if (it == entries_.end()) return false;
  // The old object gets no on_close call; the table just drops its reference.
  it->second = std::move(resource);
  return true;
}

std::shared_ptr<Resource> ResourceTable::get_any(Rid rid) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(rid);
  return it == entries_.end() ? nullptr : it->second;
}

bool ResourceTable::close(Rid rid) {
  std::shared_ptr<Resource> closed;
  {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(rid);
    if (it == entries_.end()) return false;
    closed = std::move(it->second);
    entries_.erase(it);
  }
  if (closed) closed->on_close();
  return true;
}

std::size_t ResourceTable::close_page_owned() {
  std::vector<std::shared_ptr<Resource>> closed;
  {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second && it->second->outlives_page()) {
        ++it;
        continue;
      }
      // Null entries are removed and counted as well, though they have no hook to run.
      closed.push_back(std::move(it->second));
      it = entries_.erase(it);
    }
  }
  for (auto& r : closed)
    if (r) r->on_close();
  return closed.size();
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace zib
