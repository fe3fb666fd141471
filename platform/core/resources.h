// The resource table: objects the page holds by number (`rid`), such as a loaded store or an
// HTTP request in flight.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zib {

using Rid = std::uint32_t;

class Resource {
 public:
  virtual ~Resource() = default;
  // Called once when the page (or the program) closes the handle.
  virtual void on_close() {}
  // Whether the object stays when the page that opened it is gone (a loaded store does; a
  // request in flight for the page does not).
  virtual bool outlives_page() const { return false; }
};

class ResourceTable {
 public:
  Rid add(std::shared_ptr<Resource> resource);
  // Replaces the object behind an existing id; false when the id is unknown.
  bool replace(Rid rid, std::shared_ptr<Resource> resource);

  template <class T>
  std::shared_ptr<T> get(Rid rid) const {
    return std::dynamic_pointer_cast<T>(get_any(rid));
  }
  std::shared_ptr<Resource> get_any(Rid rid) const;

  // Removes the entry and runs its close hook; false when the id is unknown.
  bool close(Rid rid);
  // Closes every entry that does not outlive its page; answers how many.
  std::size_t close_page_owned();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  Rid next_ = 1;
  std::unordered_map<Rid, std::shared_ptr<Resource>> entries_;
};

}  // namespace zib
