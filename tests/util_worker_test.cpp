#include "util/worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/log.h"
#include "util/save_writer.h"

namespace tk {
namespace {

struct Request {
  uint64_t number = 0;
  int value = 0;
};

struct Result {
  uint64_t number = 0;
  int value = 0;
};

// A computation that holds request `held` until released, and records every
// request it computes.
struct Latch {
  explicit Latch(uint64_t count) : held(count) {}

  Result compute(Request request) {
    std::unique_lock guard(lock);
    computed.push_back(request.number);
    if (request.number == held) {
      started = true;
      changed.notify_all();
      changed.wait(guard, [&] { return released; });
    }
    return {0, request.value * 2};  // the worker stamps the number
  }
  void wait_started() {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return started; });
  }
  void release() {
    std::lock_guard guard(lock);
    released = true;
    changed.notify_all();
  }
  std::vector<uint64_t> computed_numbers() {
    std::lock_guard guard(lock);
    return computed;
  }

  uint64_t held;
  std::mutex lock;
  std::condition_variable changed;
  bool started = false;
  bool released = false;
  std::vector<uint64_t> computed;
};

using TestWorker = Worker<Request, Result>;

TEST(Worker, ComputesOnlyTheNewestOfTheRequestsThatPiledUp) {
  Latch latch(4);
  TestWorker worker([&](Request r) { return latch.compute(r); });
  worker.send({4, 40});
  latch.wait_started();
  for (uint64_t n : {5, 6, 7}) worker.send({n, int(n) * 10});
  EXPECT_FALSE(worker.try_recv().has_value());
  latch.release();

  Result first = worker.recv();
  Result second = worker.recv();
  EXPECT_EQ(first.number, 4u);
  EXPECT_EQ(first.value, 80);
  EXPECT_EQ(second.number, 7u);
  EXPECT_EQ(second.value, 140);
  EXPECT_EQ(latch.computed_numbers(), (std::vector<uint64_t>{4, 7}));
}

// True once thread `tid` of this process sleeps in a futex wait: a thread
// joining another (or waiting on a lock) does.
bool sleeps_in_futex(pid_t tid) {
  const std::string task = fmt::format("/proc/self/task/{}/", tid);
  std::ifstream stat(task + "stat");
  std::string pid_field, name, state;
  stat >> pid_field >> name >> state;  // the thread's name here has no space
  std::ifstream syscall(task + "syscall");
  long number = -1;
  syscall >> number;
  return state == "S" && number == SYS_futex;
}

TEST(Worker, DestroyingWhileComputingWaitsAndDropsTheRest) {
  Latch latch(4);
  auto worker = std::make_unique<TestWorker>([&](Request r) { return latch.compute(r); });
  worker->send({4, 1});
  latch.wait_started();
  worker->send({5, 1});  // still queued when the worker is destroyed

  std::mutex lock;
  std::condition_variable changed;
  pid_t destroyer_tid = 0;
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    {
      std::lock_guard guard(lock);
      destroyer_tid = static_cast<pid_t>(::syscall(SYS_gettid));
    }
    changed.notify_all();
    worker.reset();
    destroyed = true;
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return destroyer_tid != 0; });
  }
  // From here the destroyer only closes the channels, which takes no lock
  // anyone holds, and joins the thread: once it sleeps, it waits in the join,
  // its channels closed, however slowly a busy machine ran it there.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!sleeps_in_futex(destroyer_tid) && !destroyed && std::chrono::steady_clock::now() < guard) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // looks again; no time is assumed
  }
  EXPECT_FALSE(destroyed) << "destruction must wait for the computation under way";
  EXPECT_TRUE(sleeps_in_futex(destroyer_tid)) << "the destroyer never came to wait";
  latch.release();
  destroyer.join();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(latch.computed_numbers(), (std::vector<uint64_t>{4}));
}

TEST(Worker, DestroyingAnIdleWorkerReturns) {
  for (int i = 0; i < 20; ++i) {
    TestWorker worker([](Request r) { return Result{0, r.value}; });
  }
  TestWorker worker([](Request r) { return Result{0, r.value}; });
  worker.send({1, 3});
  EXPECT_EQ(worker.recv().number, 1u);
}

TEST(Worker, SynchronousModeAnswersEachRequestOnTheCallingThread) {
  std::thread::id computed_on;
  TestWorker worker(
      [&](Request r) {
        computed_on = std::this_thread::get_id();
        return Result{0, r.value + 1};
      },
      WorkerMode::Synchronous);
  worker.send({8, 1});
  worker.send({9, 2});
  EXPECT_EQ(computed_on, std::this_thread::get_id());
  std::optional<Result> first = worker.try_recv();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->number, 8u);
  EXPECT_EQ(worker.recv().value, 3);
  EXPECT_FALSE(worker.try_recv().has_value());
}

TEST(WorkerDeathTest, FailuresInsideTheComputationEndTheProcess) {
  auto throwing = [](Request) -> Result { throw std::runtime_error("no route to the shed"); };
  EXPECT_EXIT(
      {
        TestWorker worker(throwing);
        worker.send({1, 0});
        worker.recv();
      },
      testing::ExitedWithCode(101), "no route to the shed");

  auto fatal = [](Request r) -> Result { TK_FATAL("bad request {}", r.number); };
  EXPECT_EXIT(
      {
        TestWorker worker(fatal);
        worker.send({3, 0});
        worker.recv();
      },
      testing::ExitedWithCode(101), "bad request 3");

  EXPECT_EXIT(
      {
        TestWorker worker([](Request) { return Result{}; }, WorkerMode::Synchronous);
        worker.recv();
      },
      testing::ExitedWithCode(101), "never requested");
}


// Makes the system refuse every new thread of this process: the limit on a
// user's processes (threads count), which root is exempt from, so root first
// becomes the user "nobody". For a death test's child only; it cannot be undone.
void refuse_new_threads() {
  if (::getuid() == 0 && ::setuid(65534) != 0) {
    std::fprintf(stderr, "cannot become nobody: %s\n", std::strerror(errno));
    std::_Exit(3);
  }
  const rlimit none{0, 0};
  if (::setrlimit(RLIMIT_NPROC, &none) != 0) {
    std::fprintf(stderr, "cannot limit processes: %s\n", std::strerror(errno));
    std::_Exit(3);
  }
}

// A machine that refuses the worker's thread (too many threads, no memory
// for a stack) is no fault of the program: one log line, and the worker
// answers on the calling thread as in synchronous mode; the save writer
// writes inside `write`.
TEST(WorkerDeathTest, AThreadTheSystemRefusesLeavesTheWorkOnTheCallingThread) {
  test::TempCwd cwd;
  std::filesystem::permissions(cwd.path(), std::filesystem::perms::all);  // "nobody" writes here
  EXPECT_EXIT(
      {
        refuse_new_threads();
        log::LogCapture logs;
        TestWorker worker([](Request r) { return Result{0, r.value + 1}; });
        worker.send({5, 41});
        std::optional<Result> answer = worker.try_recv();  // no waiting: it is there at once
        SaveWriter saves;
        saves.write("saved.txt", {'o', 'k'}, "test");
        const bool saved = std::filesystem::exists("saved.txt");
        const std::vector<std::string> lines = logs.messages();
        const auto refusals = std::count_if(lines.begin(), lines.end(), [](const std::string& m) {
          return m.starts_with("Could not start a worker thread: Resource temporarily unavailable; its work is "
                               "done on the calling thread");
        });
        std::fprintf(stderr, "answer %d, saved %d, refusals %d\n", answer ? answer->value : -1, saved ? 1 : 0,
                     int(refusals));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "answer 42, saved 1, refusals 2");
}

}  // namespace
}  // namespace tk
