#include "util/save_writer.h"

#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "util/atomic_file.h"
#include "util/log.h"

namespace tk {
namespace {

// How long a fatal error waits for the queue: long enough for any disk that
// works, short enough that a hung one cannot keep a failed game from exiting.
constexpr std::chrono::seconds fatal_drain_limit{10};

// A file already gone is what the caller wanted.
std::optional<std::string> remove_file(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (!error) return std::nullopt;
  return fmt::format("{} (os error {})", std::strerror(error.value()), error.value());
}

}  // namespace

SaveWriter::SaveWriter(WorkerMode mode) : mode_(mode) {
  if (mode_ != WorkerMode::Thread) return;
  if (std::optional<pthread_t> thread = worker::spawn(&SaveWriter::thread_main, this)) {
    thread_ = *thread;
  } else {
    mode_ = WorkerMode::Synchronous;
  }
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

uint64_t SaveWriter::write(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what) {
  return queue(Job{.path = std::move(path), .bytes = std::move(bytes), .what = std::move(what)}, false);
}

uint64_t SaveWriter::write_awaited(std::filesystem::path path, std::vector<uint8_t> bytes, std::string what) {
  return queue(Job{.path = std::move(path), .bytes = std::move(bytes), .what = std::move(what)}, true);
}

uint64_t SaveWriter::remove_awaited(std::filesystem::path path, std::string what) {
  return queue(Job{.path = std::move(path), .bytes = {}, .what = std::move(what), .remove = true}, true);
}

uint64_t SaveWriter::queue(Job job, bool awaited) {
  {
    std::lock_guard lock(mutex_);
    job.first = job.last = next_number_++;
    if (awaited) job.awaited.push_back(job.last);
    if (mode_ == WorkerMode::Thread) {
      // Only the last queued save may give way: dropping one that a save of
      // another file follows would let that file land first, and the disk
      // would show a moment the game never went through.
      if (!queue_.empty() && queue_.back().path == job.path) {
        job.first = queue_.back().first;
        job.awaited.insert(job.awaited.begin(), queue_.back().awaited.begin(), queue_.back().awaited.end());
        queue_.back() = std::move(job);
        work_ready_.notify_one();
        return queue_.back().last;
      }
      queue_.push_back(std::move(job));
      work_ready_.notify_one();
      return next_number_ - 1;
    }
  }
  const uint64_t number = job.last;
  write_now(job);
  std::lock_guard lock(mutex_);
  written_through_ = number;
  return number;
}

std::optional<SaveFailure> SaveWriter::wait(uint64_t number) {
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return written_through_ >= number; });
  if (auto it = awaited_failures_.find(number); it != awaited_failures_.end()) {
    SaveFailure failure = std::move(it->second);
    awaited_failures_.erase(it);
    return failure;
  }
  for (const Failed& f : recent_failures_) {
    if (f.first <= number && number <= f.last) return f.failure;
  }
  return std::nullopt;
}

void SaveWriter::refuse(std::filesystem::path path, std::string what, std::string error) {
  TK_LOG("Error saving {}: {}", what, error);
  record_failure(Failed{SaveFailure{std::move(path), std::move(what), std::move(error), true}});
}

std::vector<SaveFailure> SaveWriter::take_failures() {
  std::lock_guard lock(mutex_);
  std::vector<SaveFailure> taken;
  taken.reserve(failures_.size());
  for (Failed& f : failures_) taken.push_back(std::move(f.failure));
  failures_.clear();
  return taken;
}

void SaveWriter::record_failure(Failed failed, std::span<const uint64_t> awaited) {
  std::lock_guard lock(mutex_);
  for (uint64_t number : awaited) awaited_failures_.emplace(number, failed.failure);
  if (failed.last != 0) {
    recent_failures_.push_back(failed);
    if (recent_failures_.size() > kept_failures) recent_failures_.pop_front();
  }
  // Whoever waits for the save tells its failure; shown twice, it would say
  // twice that one file was not written.
  if (!awaited.empty()) return;
  failures_.push_back(std::move(failed));
  if (failures_.size() > kept_failures) failures_.pop_front();
}

void SaveWriter::set_file_writer_for_tests(WriteFn file_writer) {
  std::lock_guard lock(mutex_);
  write_file_ = file_writer;
}

void SaveWriter::set_file_remover_for_tests(RemoveFn file_remover) {
  std::lock_guard lock(mutex_);
  remove_file_ = file_remover;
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
  WriteFn write_file = nullptr;
  RemoveFn remove = nullptr;
  {
    std::lock_guard lock(mutex_);
    write_file = write_file_;
    remove = remove_file_;
  }
  std::optional<std::string> error;
  if (job.remove) {
    error = remove ? remove(job.path) : remove_file(job.path);
  } else {
    // Saving what the file already holds writes nothing: a settings save at
    // every start in fullscreen must not fail in a read-only folder.
    error = atomic_file::write(job.path, job.bytes, write_file);
  }
  if (!error) return;
  TK_LOG("Error {} {}: {}", job.remove ? "removing" : "saving", job.what, *error);
  SaveFailure failure{.path = job.path, .what = job.what, .error = *error, .removal = job.remove};
  record_failure(Failed{std::move(failure), job.first, job.last}, job.awaited);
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
    writer->write_now(job);
    lock.lock();
    writer->writing_ = false;
    writer->written_through_ = job.last;
    // A waiter for this save wakes here, before the rest of the queue is written.
    writer->work_done_.notify_all();
  }
}

}  // namespace tk
