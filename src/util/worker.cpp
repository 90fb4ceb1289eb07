#include "util/worker.h"

#include <cstring>

#include "util/log.h"

namespace tk::worker {

// A fixed stack rather than the platform's default, so the computation has
// the same room on every machine.
constexpr size_t stack_size = 2 * 1024 * 1024;

std::optional<pthread_t> spawn(void* (*entry)(void*), void* arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  int rc = pthread_create(&thread, &attr, entry, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    TK_LOG("Could not start a worker thread: {}; its work is done on the calling thread", std::strerror(rc));
    return std::nullopt;
  }
  return thread;
}

void join(pthread_t thread) {
  int rc = pthread_join(thread, nullptr);
  if (rc != 0) TK_FATAL("threads should not terminate unexpectedly: {}", std::strerror(rc));
}

}  // namespace tk::worker
