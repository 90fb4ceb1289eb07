// SaveWriter: the thread that writes the game's files, so a frame never waits
// for the disk. The caller encodes on its own thread (the record may change
// right after) and hands over the bytes; the writer writes them in the order
// they were handed over, each atomically (util/atomic_file), one at a time.
// Because there is one queue and one thread, the files on disk always show a
// moment the game went through: a later save never lands before an earlier
// one, of the same file or of another.
//
// A save of the file whose save is last in the queue (not yet being written)
// replaces that save's bytes in place. A save queued earlier, with a save of
// another file after it, is never dropped or moved: with A1, B1, A2 waiting,
// the files go A1, then B1, then A2, never B1 beside the older A. A slider drag
// that saves one file in every frame costs a write or two, not one a frame;
// saves that alternate between files each take their own write.
//
// A save whose bytes the file on disk already holds writes nothing: the file
// is compared when its turn comes, so one removed or changed outside the game
// meanwhile is written again. Such a save cannot fail, even in a read-only
// folder, unless that file's last save failed (through whatever name or link):
// the failure may have been the folder's sync after the rename, so the folder
// the file is in is synced first, and the save is done only if that sync
// works; a failed sync is a failed save, logged and kept like any other
// (`atomic_file::write`).
//
// A failed write is logged from the writer thread as "Error saving <what>:
// <error>", as the synchronous saves log it, and kept for the game to show
// (`take_failures`, once a frame); so is a save its caller refused to write
// (`refuse`). A caller that must know how its own save went queues it with
// `write_awaited` and waits for it (`wait`): that save's failure record is
// kept until the wait asks for it, however many other saves fail meanwhile,
// and is that caller's to tell (`take_failures` leaves it out). A file the
// game must see gone (the lost run at a defeat) is removed the same way, in
// its place in the queue (`remove_awaited`).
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
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <pthread.h>

#include "lib/lib.h"
#include "util/worker.h"

namespace tk {

// A save that did not reach the disk.
struct SaveFailure {
  std::filesystem::path path;
  std::string what;   // as given to write ("level", "settings" …)
  std::string error;  // the system's text, or why the save was refused
  bool refused = false;  // refused before writing (nothing was tried on disk)
  bool removal = false;  // the file was to be removed, not written
};

class SaveWriter {
 public:
  // Writes one file's whole new content; the system's error text on failure.
  using WriteFn = std::optional<std::string> (*)(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  // Removes one file; a file already missing is no failure.
  using RemoveFn = std::optional<std::string> (*)(const std::filesystem::path& path);

  // Synchronous: each save is written inside `write`, on the caller's thread
  // (for tests that read a file right after the action that saves it).
  explicit SaveWriter(WorkerMode mode = WorkerMode::Thread);
  // Writes everything still queued, then ends the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues `bytes` as the whole new content of `path`, in place of the last
  // save waiting in the queue when that one is of the same path; `what` names
  // the file in the log line of a failure ("level", "settings" …).
  // Returns the save's number, for `wait`.
  uint64_t write(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what);
  // `write` for a caller that will wait for the save: its result is kept until
  // `wait` gives it. Every such save must be waited for.
  uint64_t write_awaited(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what);
  // Queues the removal of `path`, for a caller that will wait for it, in the
  // queue's order: saves queued before it land first. A removal and a save of
  // the same file replace each other in the queue as two saves do.
  uint64_t remove_awaited(std::filesystem::path path, std::string what);
  // Waits until save `number` is written (with everything queued before it)
  // and gives its failure record, if it failed. A save that a later one of the
  // same file replaced in the queue shares that one's result. The result of a
  // save from `write_awaited` is given once, to the first wait for it; that of
  // a save from `write` only while it is among the newest `kept_failures`
  // failures.
  std::optional<SaveFailure> wait(uint64_t number);
  // A save its caller would not write (a record its reader would refuse):
  // logged like a failed write and kept with the failures.
  void refuse(std::filesystem::path path, std::string what, std::string error);
  // The failures since the last call, oldest first, but those of saves a
  // caller waits for. Only the newest `kept_failures` are kept between calls.
  std::vector<SaveFailure> take_failures();
  static constexpr size_t kept_failures = 64;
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

  // Stands in for the crash-safe file write (tests make writes fail with it);
  // null restores the real one. Set it before saving. It is called only for
  // bytes the file does not already hold.
  void set_file_writer_for_tests(WriteFn file_writer);
  // The same for the removal of a file.
  void set_file_remover_for_tests(RemoveFn file_remover);

 private:
  struct Job {
    std::filesystem::path path;
    std::vector<uint8_t> bytes;
    std::string what;
    // The numbers of the saves this job stands for: one, or a run of saves of
    // one file that replaced each other in the queue.
    uint64_t first = 0;
    uint64_t last = 0;
    // Those of its numbers whose callers will wait for them.
    std::vector<uint64_t> awaited = {};
    bool remove = false;  // remove the file instead of writing `bytes`
  };
  struct Failed {
    SaveFailure failure;
    uint64_t first = 0;  // the job's numbers; 0 for a refusal
    uint64_t last = 0;
  };
  uint64_t queue(Job job, bool awaited);
  static void* thread_main(void* self);
  // Writes the job; records a failure (takes the lock for it).
  void write_now(const Job& job);
  void record_failure(Failed failed, std::span<const uint64_t> awaited = {});
  static void drain_for_fatal_error(void* self);

  WorkerMode mode_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  std::deque<Job> queue_;
  std::deque<Failed> failures_;  // not yet taken
  // Results `wait` looks up: the failed jobs among the last written, by number.
  std::deque<Failed> recent_failures_;
  // The failures of saves from `write_awaited` (and removals) whose wait has
  // not asked yet, by number.
  std::map<uint64_t, SaveFailure> awaited_failures_;
  uint64_t next_number_ = 1;
  uint64_t written_through_ = 0;  // every save up to this number is written (or failed)
  WriteFn write_file_ = nullptr;
  RemoveFn remove_file_ = nullptr;
  bool writing_ = false;  // the thread holds a job taken off the queue
  bool stopping_ = false;
  pthread_t thread_{};
  lib::FatalHook fatal_hook_{&SaveWriter::drain_for_fatal_error, this};
};

}  // namespace tk
