// SaveWriter: the thread that writes the game's files, so a frame never waits
// for the disk. The caller encodes on its own thread (the record may change
// right after) and hands over the bytes; the writer writes them in the order
// they were handed over, each atomically (util/atomic_file), one at a time.
// Because there is one queue and one thread, the files on disk always show a
// moment the game went through: a later save never lands before an earlier
// one, of the same file or of another.
//
// A save of a file that is still queued (not yet being written) replaces the
// queued one: the older bytes are dropped and the new save goes to the end of
// the queue, so the last state wins and the files still land in the order of
// their latest saves. A slider drag that saves in every frame costs a write or
// two, not one a frame; a slow disk never lengthens the queue past one save
// per file.
//
// A failed write is logged from the writer thread as "Error saving <what>:
// <error>", as the synchronous saves log it.
//
// Exit: the destructor writes everything queued before the thread ends (the
// game object owns the writer, so closing the window, a signal that closes it
// and Quit all pass through it). A fatal error ends the process without
// destructors; `drain_on_fatal_error` registers the writer with the fatal
// path, which then waits (a bounded time) for the queue before exiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

#include "lib/lib.h"
#include "util/worker.h"

namespace tk {

class SaveWriter {
 public:
  // Synchronous: each save is written inside `write`, on the caller's thread
  // (for tests that read a file right after the action that saves it).
  explicit SaveWriter(WorkerMode mode = WorkerMode::Thread);
  // Writes everything still queued, then ends the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues `bytes` as the whole new content of `path`, in place of a save of
  // the same path still waiting in the queue; `what` names the file in the
  // log line of a failure ("level", "settings" …).
  void write(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what);
  // Returns once everything queued before the call is written (or has failed
  // and been logged).
  void drain();
  // drain, giving up after `timeout`; false when writes were still left.
  bool drain_for(std::chrono::milliseconds timeout);
  // Saves queued or being written.
  size_t pending() const;

  // Makes a fatal error wait for this writer's queue before the process ends.
  // The registration ends with the writer.
  void drain_on_fatal_error();

 private:
  struct Job {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    std::string what;
  };
  static void* thread_main(void* self);
  static void write_now(const Job& job);
  static void drain_for_fatal_error(void* self);

  WorkerMode mode_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<Job> queue_;
  bool writing_ = false;  // the thread holds a job taken off the queue
  bool stopping_ = false;
  pthread_t thread_{};
  lib::FatalHook fatal_hook_{&SaveWriter::drain_for_fatal_error, this};
};

}  // namespace tk
