#include "util/stop_check.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include <time.h>

namespace tk::stop_check {
namespace {

// Lock-free, so a signal handler may store into them.
std::atomic<bool> stop_asked{false};
std::atomic<int> stop_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct PollerState {
  std::mutex lock;
  Poller poller = nullptr;
  void* arg = nullptr;
  std::thread::id thread;
};
PollerState& poller_state() {
  static PollerState state;
  return state;
}

// The monotonic clock as of the kernel's last tick: a read of memory the
// kernel keeps, a few nanoseconds, where the precise clock costs some 100 ns
// under a hypervisor's clock source.
std::chrono::nanoseconds coarse_now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

std::atomic<testing::Clock> clock_now{&coarse_now};

// Per thread: when the poller last ran (by `clock_now`); the first call polls.
thread_local std::optional<std::chrono::nanoseconds> last_poll;

}  // namespace

void request_from_signal(int signal) noexcept {
  int none = 0;
  stop_signal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  stop_asked.store(true, std::memory_order_relaxed);
}

void request() noexcept { stop_asked.store(true, std::memory_order_relaxed); }

bool requested() {
  if (stop_asked.load(std::memory_order_relaxed)) return true;
  const std::chrono::nanoseconds now = clock_now.load(std::memory_order_relaxed)();
  // A clock that went back (only a stand-in can) polls and starts afresh.
  if (last_poll && now >= *last_poll && now - *last_poll < poll_interval) return false;
  last_poll = now;
  Poller poller = nullptr;
  void* arg = nullptr;
  {
    PollerState& state = poller_state();
    std::lock_guard guard(state.lock);
    if (state.poller == nullptr || state.thread != std::this_thread::get_id()) return false;
    poller = state.poller;
    arg = state.arg;
  }
  if (poller(arg)) request();
  return stop_asked.load(std::memory_order_relaxed);
}

int signal() noexcept { return stop_signal.load(std::memory_order_relaxed); }

void set_poller(Poller poller, void* arg) {
  PollerState& state = poller_state();
  std::lock_guard guard(state.lock);
  state.poller = poller;
  state.arg = arg;
  state.thread = std::this_thread::get_id();
}

void clear_poller(Poller poller, void* arg) {
  PollerState& state = poller_state();
  std::lock_guard guard(state.lock);
  if (state.poller != poller || state.arg != arg) return;
  state.poller = nullptr;
  state.arg = nullptr;
}

void reset() noexcept {
  stop_asked.store(false, std::memory_order_relaxed);
  stop_signal.store(0, std::memory_order_relaxed);
}

void testing::set_clock(Clock clock) { clock_now.store(clock ? clock : &coarse_now); }

}  // namespace tk::stop_check
