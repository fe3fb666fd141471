#include <gtest/gtest.h>

#include "webview/core/drag_drop.h"

namespace zib::webview {
namespace {

struct Recorder {
  std::vector<DragNotice> notices;
  bool answer = true;
  DragDropTarget target{[this](const DragNotice& n) {
    notices.push_back(n);
    return answer;
  }};
};

TEST(DragDrop, AFileDragReportsEnterOverAndDropWithItsPaths) {
  Recorder r;
  std::vector<std::string> files{"/home/u/a.m3u", "/home/u/b.m3u", "/home/u/c.m3u"};
  EXPECT_EQ(r.target.enter(files, {10, 20}), DropEffect::Copy);
  EXPECT_EQ(r.target.over({11, 21}), DropEffect::Copy);
  r.target.drop(files, {12, 22});
  ASSERT_EQ(r.notices.size(), 3u);
  EXPECT_EQ(r.notices[0].kind, DragKind::Enter);
  EXPECT_EQ(r.notices[0].paths, files);
  EXPECT_EQ(r.notices[1].kind, DragKind::Over);
  EXPECT_EQ(r.notices[1].position.x, 11);
  EXPECT_EQ(r.notices[2].kind, DragKind::Drop);
  EXPECT_EQ(r.notices[2].paths, files);
  EXPECT_EQ(r.notices[2].position.y, 22);
}

TEST(DragDrop, TheCallbacksAnswerDoesNotChangeTheCopyEffect) {
  Recorder r;
  r.answer = false;
  EXPECT_EQ(r.target.enter(std::vector<std::string>{"/x"}, {}), DropEffect::Copy);
  EXPECT_EQ(r.target.over({}), DropEffect::Copy);
}

TEST(DragDrop, DataWithoutFilesIsIgnored) {
  Recorder r;
  EXPECT_EQ(r.target.enter(std::nullopt, {}), DropEffect::None);
  EXPECT_EQ(r.target.over({}), DropEffect::None);
  r.target.leave();
  r.target.drop(std::nullopt, {});
  EXPECT_TRUE(r.notices.empty());
}

TEST(DragDrop, ALaterDragWithoutFilesReportsNothing) {
  Recorder r;
  r.target.enter(std::vector<std::string>{"/x"}, {});
  r.target.leave();
  r.target.enter(std::nullopt, {});  // then text is dragged over
  r.target.over({});
  r.target.drop(std::nullopt, {});
  ASSERT_EQ(r.notices.size(), 2u);
  EXPECT_EQ(r.notices[1].kind, DragKind::Leave);
}

TEST(DragDrop, AnUnreadableDropReportsNoPaths) {
  Recorder r;
  r.target.enter(std::vector<std::string>{"/x"}, {});
  r.target.drop(std::nullopt, {3, 4});
  ASSERT_EQ(r.notices.size(), 2u);
  EXPECT_TRUE(r.notices[1].paths.empty());
}

}  // namespace
}  // namespace zib::webview
