// The drag-and-drop target: files dragged onto the web view are reported, never opened.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zib::webview {

enum class DragKind { Enter, Over, Drop, Leave };
enum class DropEffect { None, Copy };

struct DragPoint {
  std::int32_t x = 0, y = 0;  // in the view's own coordinates
};

struct DragNotice {
  DragKind kind;
  std::vector<std::string> paths;  // Enter and Drop
  DragPoint position;              // all but Leave
};

class DragDropTarget {
 public:
  // The callback's answer is not used: a file drag always shows "copy".
  using Callback = std::function<bool(const DragNotice&)>;
  explicit DragDropTarget(Callback callback) : callback_(std::move(callback)) {}

  // `files` is nothing when the dragged data holds no file list; such a drag is ignored.
  DropEffect enter(const std::optional<std::vector<std::string>>& files, DragPoint at);
  DropEffect over(DragPoint at);
  void leave();
  // A drop whose file list cannot be read reports no paths.
  void drop(const std::optional<std::vector<std::string>>& files, DragPoint at);
  bool entered() const { return entered_; }

 private:
  Callback callback_;
  DropEffect effect_ = DropEffect::None;
  bool entered_ = false;
};

const char* drag_kind_name(DragKind kind);  // "enter", "over", "drop", "leave"

}  // namespace zib::webview
