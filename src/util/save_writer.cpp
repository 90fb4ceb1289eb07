#include "util/save_writer.h"

#include <optional>
#include <utility>

#include "util/atomic_file.h"
#include "util/log.h"

namespace tk {
namespace {

// How long a fatal error waits for the queue: long enough for any disk that
// works, short enough that a hung one cannot keep a failed game from exiting.
constexpr std::chrono::seconds fatal_drain_limit{10};

}  // namespace

SaveWriter::SaveWriter(WorkerMode mode) : mode_(mode) {
  if (mode_ == WorkerMode::Thread) thread_ = worker::spawn(&SaveWriter::thread_main, this);
}

SaveWriter::~SaveWriter() {
  lib::clear_fatal_hook(&fatal_hook_);
  if (mode_ != WorkerMode::Thread) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_one();
  // The thread empties the queue before it ends.
  worker::join(thread_);
}

void SaveWriter::write(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what) {
  Job job{std::move(path), std::move(bytes), std::move(what)};
  if (mode_ == WorkerMode::Synchronous) {
    write_now(job);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Only the last queued save may give way: dropping one that a save of
    // another file follows would let that file land first, and the disk
    // would show a moment the game never went through.
    if (!queue_.empty() && queue_.back().path == job.path) {
      queue_.back() = std::move(job);
    } else {
      queue_.push_back(std::move(job));
    }
  }
  work_ready_.notify_one();
}

void SaveWriter::drain() {
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return queue_.empty() && !writing_; });
}

bool SaveWriter::drain_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return work_done_.wait_for(lock, timeout, [&] { return queue_.empty() && !writing_; });
}

size_t SaveWriter::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + (writing_ ? 1 : 0);
}

void SaveWriter::drain_on_fatal_error() { lib::set_fatal_hook(&fatal_hook_); }

void SaveWriter::drain_for_fatal_error(void* self) {
  auto* writer = static_cast<SaveWriter*>(self);
  // The writer thread itself failing cannot wait for its own queue.
  if (writer->mode_ != WorkerMode::Thread || pthread_equal(pthread_self(), writer->thread_)) return;
  if (!writer->drain_for(fatal_drain_limit)) {
    TK_LOG("Gave up waiting for {} saves after a fatal error", writer->pending());
  }
}

void SaveWriter::write_now(const Job& job) {
  if (std::optional<std::string> error = atomic_file::write(job.path, job.bytes)) {
    TK_LOG("Error saving {}: {}", job.what, *error);
  }
}

void* SaveWriter::thread_main(void* self) {
  auto* writer = static_cast<SaveWriter*>(self);
  std::unique_lock lock(writer->mutex_);
  for (;;) {
    writer->work_ready_.wait(lock, [&] { return writer->stopping_ || !writer->queue_.empty(); });
    if (writer->queue_.empty()) return nullptr;  // stopping, and nothing left to write
    Job job = std::move(writer->queue_.front());
    writer->queue_.pop_front();
    writer->writing_ = true;
    lock.unlock();
    write_now(job);
    lock.lock();
    writer->writing_ = false;
    if (writer->queue_.empty()) writer->work_done_.notify_all();
  }
}

}  // namespace tk
