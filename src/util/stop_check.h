// The one stop check of the process. A stop (SIGHUP, Ctrl+C, SIGTERM, the
// window's close) is asked for from outside the work the game is doing; long
// work calls `stop_check::requested()` as it goes and winds down when it
// answers true, so a stop is answered within a second whatever the game is
// doing. Those that look: the start-up read of the save (between the file's
// blocks, then between the records of its lists) and the frame's schedule
// (between the steps a frame runs). A single step, a tick with its loops
// included, runs to its end.
//
// Costs: `requested()` is one relaxed atomic load and a look at the coarse
// monotonic clock (the kernel's last tick, read without a system call); at
// most every `poll_interval` of that clock it also runs the poller the
// platform installed (a look at the window's event queue for a close,
// without taking any event). Cheap enough to call between records, and the
// time between two polls is the clock's, however fast or slow the calls come.
//
// Like the logger this is process-wide: a signal handler has no object to
// reach. The poller runs only on the thread that installed it (SDL's).
#pragma once

#include <chrono>
#include <cstdint>

namespace tk::stop_check {

// How often `requested()` runs the platform's poller at most. The clock it is
// measured on moves in the kernel's ticks (1 to 10 ms), so a poll may come up
// to one tick later.
inline constexpr std::chrono::milliseconds poll_interval{10};

// Async-signal-safe: notes that `signal` asked the process to stop. The first
// signal is kept for `signal()`; the stop stands from now on.
void request_from_signal(int signal) noexcept;

// Notes a stop asked for by anything else (the poller finding the window's
// close, a test).
void request() noexcept;

// Whether a stop has been asked for. Once true it stays true (until reset()).
// On the poller's thread it may run the poller first (see above).
bool requested();

// The signal that asked for the stop, 0 when none did.
int signal() noexcept;

// The platform's look for a stop it alone can see (the window's close): true
// when one is waiting. Run by requested() on the installing thread only.
using Poller = bool (*)(void* arg);
void set_poller(Poller poller, void* arg);
// Removes the poller only if it is still this one.
void clear_poller(Poller poller, void* arg);

// Tests and a platform shut down: no stop asked for, no signal noted.
void reset() noexcept;

namespace testing {
// Stands in for the clock the poll interval is measured on (time since any
// fixed instant); nullptr restores the coarse monotonic clock.
using Clock = std::chrono::nanoseconds (*)();
void set_clock(Clock clock);
}  // namespace testing

}  // namespace tk::stop_check
