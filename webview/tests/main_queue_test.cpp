#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "webview/core/main_queue.h"

namespace zib::webview {
namespace {

TEST(MainQueue, RunsJobsInOrderAndWakesOncePerBatch) {
  int wakes = 0;
  MainQueue q([&] { ++wakes; });
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) q.post([&order, i] { order.push_back(i); });
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(order.empty());  // never in-line
  EXPECT_EQ(q.run_pending(), 5u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  q.post([] {});
  EXPECT_EQ(wakes, 2);
}

TEST(MainQueue, AJobPostedByAJobWaitsForTheNextRound) {
  int wakes = 0;
  MainQueue q([&] { ++wakes; });
  std::vector<std::string> order;
  q.post([&] {
    order.push_back("first");
    q.post([&] { order.push_back("later"); });
  });
  q.post([&] { throw std::runtime_error("a failing job"); });
  q.post([&] { order.push_back("second"); });
  EXPECT_EQ(q.run_pending(), 3u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(wakes, 2);
  q.run_pending();
  EXPECT_EQ(order.back(), "later");
}

TEST(MainQueue, JobsFromOtherThreadsAllArrive) {
  std::atomic<int> wakes{0};
  MainQueue q([&] { ++wakes; });
  EXPECT_TRUE(q.on_main_thread());
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      EXPECT_FALSE(q.on_main_thread());
      for (int i = 0; i < 250; ++i) q.post([&] { ++ran; });
    });
  for (auto& t : threads) t.join();
  while (q.run_pending()) {
  }
  EXPECT_EQ(ran, 1000);
  EXPECT_GE(wakes, 1);
}

}  // namespace
}  // namespace zib::webview
