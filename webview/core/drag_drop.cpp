#include "webview/core/drag_drop.h"

namespace zib::webview {

DropEffect DragDropTarget::enter(const std::optional<std::vector<std::string>>& files, DragPoint at) {
  if (!files) return effect_;
  entered_ = true;
  callback_(DragNotice{DragKind::Enter, *files, at});
  effect_ = DropEffect::Copy;
  return effect_;
}

DropEffect DragDropTarget::over(DragPoint at) {
  if (entered_) callback_(DragNotice{DragKind::Over, {}, at});
  return effect_;
}

// A drag ends with leave or drop; ending it here keeps a later drag without files from
// reporting notices of its own.
void DragDropTarget::leave() {
  if (!entered_) return;
  entered_ = false;
  effect_ = DropEffect::None;
  callback_(DragNotice{DragKind::Leave, {}, {}});
}

void DragDropTarget::drop(const std::optional<std::vector<std::string>>& files, DragPoint at) {
  if (!entered_) return;
  entered_ = false;
  effect_ = DropEffect::None;
  callback_(DragNotice{DragKind::Drop, files.value_or(std::vector<std::string>{}), at});
}

const char* drag_kind_name(DragKind kind) {
  switch (kind) {
    case DragKind::Enter: return "enter";
    case DragKind::Over: return "over";
    case DragKind::Drop: return "drop";
    case DragKind::Leave: return "leave";
  }
  return "";
}

}  // namespace zib::webview
