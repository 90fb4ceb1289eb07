// Worker: a background thread that computes results for the newest request
// only. The main thread sends requests whenever its input changes; requests
// that pile up while a computation runs are dropped but for the newest, so a
// burst of changes costs at most one more computation. Each result carries the
// `number` of the request it answers, so the sender can tell stale answers.
//
// Two unbounded first-in-first-out channels, sending never blocks. The thread
// knows nothing of what it computes. An exception or fatal error inside the
// computation ends the process through the fatal-error path, never silently.
//
// Synchronous mode computes on the sending thread, for headless tests that
// need the answer of each request at once, and for a machine that refuses the
// thread: the answers then come as in that mode, only the frame waits for them.
#pragma once

#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <pthread.h>

#include "lib/lib.h"

namespace tk {

// A request or result record: it carries the request number.
template <typename T>
concept NumberedRecord = std::movable<T> && requires(T record) {
  { record.number } -> std::convertible_to<uint64_t>;
};

enum class WorkerMode : uint8_t { Thread, Synchronous };

namespace worker {
// Starts a thread with a 2 MiB stack; none when the system refuses it (too
// many threads, no memory for the stack), which is logged with the system's
// reason: the caller then does the work on its own thread.
std::optional<pthread_t> spawn(void* (*entry)(void*), void* arg);
// Waits for the thread to end; an abnormal end is a fatal error.
void join(pthread_t thread);
}  // namespace worker

template <NumberedRecord Request, NumberedRecord Result>
class Worker {
 public:
  using Compute = std::function<Result(Request)>;

  explicit Worker(Compute compute, WorkerMode mode = WorkerMode::Thread)
      : state_(std::make_unique<State>()), mode_(mode) {
    state_->compute = std::move(compute);
    if (mode_ == WorkerMode::Thread) {
      if (std::optional<pthread_t> thread = worker::spawn(&Worker::thread_main, state_.get())) {
        thread_ = *thread;
      } else {
        mode_ = WorkerMode::Synchronous;
      }
    }
  }

  Worker(Worker&& other) noexcept
      : state_(std::move(other.state_)), mode_(other.mode_), thread_(other.thread_) {}
  Worker& operator=(Worker&& other) noexcept {
    if (this != &other) {
      stop();
      state_ = std::move(other.state_);
      mode_ = other.mode_;
      thread_ = other.thread_;
    }
    return *this;
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Closes the request channel (the thread leaves its loop once a computation
  // under way has ended), discards queued results, then joins the thread.
  ~Worker() { stop(); }

  // False once the worker has ended: the request is dropped.
  bool send(Request request) {
    if (ended()) return false;
    if (mode_ == WorkerMode::Synchronous) {
      Result result = compute(*state_, std::move(request));
      std::lock_guard guard(state_->lock);
      state_->results.push_back(std::move(result));
      return true;
    }
    {
      std::lock_guard guard(state_->lock);
      state_->requests.push_back(std::move(request));
    }
    state_->requests_ready.notify_one();
    return true;
  }

  // Ends the thread now, as the destructor would; afterwards sends fail and
  // nothing more arrives. The owner keeps a worker that has ended.
  void end() { close_and_join(); }
  bool ended() const { return !state_ || state_->ended; }

  // The oldest waiting result, without waiting.
  std::optional<Result> try_recv() {
    std::lock_guard guard(state_->lock);
    if (state_->results.empty()) return std::nullopt;
    Result result = std::move(state_->results.front());
    state_->results.pop_front();
    return result;
  }

  // Blocks until a result arrives.
  Result recv() {
    std::unique_lock guard(state_->lock);
    // A synchronous worker has already answered every request it was sent.
    TK_ASSERT(mode_ == WorkerMode::Thread || !state_->results.empty(),
              "waiting for a result that was never requested");
    state_->results_ready.wait(guard, [&] { return !state_->results.empty(); });
    Result result = std::move(state_->results.front());
    state_->results.pop_front();
    return result;
  }

 private:
  struct State {
    Compute compute;
    std::mutex lock;
    std::condition_variable requests_ready;
    std::condition_variable results_ready;
    std::deque<Request> requests;
    std::deque<Result> results;
    bool requests_closed = false;
    bool results_closed = false;
    bool ended = false;  // closed and joined
  };

  static Result compute(State& state, Request request) {
    uint64_t number = request.number;
    std::optional<Result> result;
    try {
      result.emplace(state.compute(std::move(request)));
    } catch (...) {
      lib::fatal_current_exception(__FILE__, __LINE__);
    }
    result->number = number;
    return std::move(*result);
  }

  static void* thread_main(void* arg) {
    State& state = *static_cast<State*>(arg);
    for (;;) {
      std::deque<Request> taken;
      {
        std::unique_lock guard(state.lock);
        state.requests_ready.wait(guard, [&] { return state.requests_closed || !state.requests.empty(); });
        if (state.requests_closed) break;
        taken.swap(state.requests);
      }
      // Only the newest request that has arrived by now is computed.
      Request newest = std::move(taken.back());
      taken.clear();
      Result result = compute(state, std::move(newest));
      {
        std::lock_guard guard(state.lock);
        // Once the main side has gone the result is dropped, here outside the lock.
        if (!state.results_closed) {
          state.results.push_back(std::move(result));
          state.results_ready.notify_one();
        }
      }
    }
    return nullptr;
  }

  void close_and_join() {
    if (!state_ || state_->ended) return;
    std::deque<Result> discarded;
    {
      std::lock_guard guard(state_->lock);
      state_->requests_closed = true;
      state_->results_closed = true;
      discarded.swap(state_->results);
    }
    state_->requests_ready.notify_one();
    if (mode_ == WorkerMode::Thread) worker::join(thread_);
    state_->ended = true;
  }

  void stop() {
    close_and_join();
    state_.reset();
  }

  std::unique_ptr<State> state_;
  WorkerMode mode_;
  pthread_t thread_{};
};

}  // namespace tk
