#include "platform/Mutex.h"

#include <pthread.h>

namespace korvu::platform {
namespace {

pthread_mutex_t* mutexIn(void* room) { return static_cast<pthread_mutex_t*>(room); }

}  // namespace

Mutex::Mutex() noexcept {
  static_assert(sizeof(pthread_mutex_t) <= sizeof native_);
  pthread_mutex_init(mutexIn(native_), nullptr);
}

Mutex::~Mutex() { pthread_mutex_destroy(mutexIn(native_)); }

void Mutex::lock() noexcept { pthread_mutex_lock(mutexIn(native_)); }

void Mutex::unlock() noexcept { pthread_mutex_unlock(mutexIn(native_)); }

}  // namespace korvu::platform
