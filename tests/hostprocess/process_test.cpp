// SPDX-License-Identifier: GPL-3.0-or-later
// Worker processes and Ctrl+C through the host, as the command line's clone uses them.
#include "host/process.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A report as the clone's radios send them: a few bytes in one piece.
struct Note {
  uint8_t worker, count;
  char text[6];
};

struct Task {
  uint8_t id;
  int reports;
  int result;
};

int report_and_end(void* ctx) {
  const Task& t = *static_cast<const Task*>(ctx);
  for (int i = 0; i < t.reports; i++) {
    Note n{t.id, uint8_t(i), "note"};
    worker_report(&n, sizeof n);
  }
  std::fprintf(stderr, "worker %d: done\n", t.id);
  return t.result;
}

// Takes what the workers send until every pipe has ended; false when that took too long.
bool take_all(std::vector<Worker*>& ws) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (workers_take_output(ws.data(), int(ws.size()), 100)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

std::atomic<bool> stop;
void on_stop() { stop = true; }

// Waits (in the worker) for the request to stop, then says so.
int wait_for_stop(void*) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!stop && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::fprintf(stderr, stop ? "stopped\n" : "never stopped\n");
  return stop ? 7 : 1;
}

TEST(HostProcess, WorkersReportWholeAndEndWithTheirResults) {
  Task tasks[] = {{1, 200, 0}, {2, 3, 1}, {3, 0, 42}};
  Worker workers[3];
  std::vector<Worker*> ws;
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(worker_start(&workers[i], report_and_end, &tasks[i]), 0);
    EXPECT_GT(workers[i].process, 0);
    ws.push_back(&workers[i]);
  }
  ASSERT_TRUE(take_all(ws));
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE("worker " + std::to_string(tasks[i].id));
    const Worker& w = workers[i];
    EXPECT_EQ(w.reports, -1);
    EXPECT_EQ(w.messages, -1);
    // Every report whole and in order, and nothing of the others'.
    ASSERT_EQ(w.report_bytes.size(), sizeof(Note) * size_t(tasks[i].reports));
    for (int n = 0; n < tasks[i].reports; n++) {
      Note note;
      std::memcpy(&note, w.report_bytes.data() + sizeof(Note) * size_t(n), sizeof note);
      EXPECT_EQ(note.worker, tasks[i].id);
      EXPECT_EQ(note.count, n);
      EXPECT_STREQ(note.text, "note");
    }
    EXPECT_EQ(w.message_text, "worker " + std::to_string(tasks[i].id) + ": done\n");
    EXPECT_EQ(worker_wait(&w), tasks[i].result);
  }
  // Nothing more comes from workers whose pipes have ended.
  EXPECT_FALSE(workers_take_output(ws.data(), int(ws.size()), 0));
}

TEST(HostProcess, AnInterruptReachesTheWorkerThroughTheCatchItWasStartedWith) {
  stop = false;
  catch_interrupt(on_stop);
  Worker w;
  ASSERT_EQ(worker_start(&w, wait_for_stop, nullptr), 0);
  std::vector<Worker*> ws = {&w};
  worker_interrupt(&w);
  bool ended = take_all(ws);
  release_interrupt();
  ASSERT_TRUE(ended);
  EXPECT_EQ(w.message_text, "stopped\n");
  EXPECT_EQ(worker_wait(&w), 7);
  EXPECT_FALSE(stop) << "the interrupt was the worker's alone";
}

}  // namespace
