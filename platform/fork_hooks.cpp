#include "platform/fork_hooks.h"

#include <pthread.h>

#include <mutex>

namespace vertil::fork_hooks {

namespace {

std::mutex& hooks_lock() {
  static std::mutex lock;
  return lock;
}

Hooks& installed() {
  static Hooks hooks;
  return hooks;
}

// The lock is held only to copy the hooks, never across the fork itself or
// while a hook runs (a hook may wait for a thread that installs hooks).
Hooks current() {
  const std::lock_guard<std::mutex> hold(hooks_lock());
  return installed();
}

void on_prepare() {
  const Hooks hooks = current();
  if (hooks.before_fork != nullptr) hooks.before_fork(hooks.owner);
}

void on_parent() {
  const Hooks hooks = current();
  if (hooks.after_fork != nullptr) hooks.after_fork(hooks.owner);
}

bool register_handlers() {
  static const bool registered = pthread_atfork(on_prepare, on_parent, nullptr) == 0;
  return registered;
}

}  // namespace

bool install(const Hooks& hooks) {
  if (!register_handlers()) return false;
  const std::lock_guard<std::mutex> hold(hooks_lock());
  installed() = hooks;
  return true;
}

void remove(const void* owner) {
  const std::lock_guard<std::mutex> hold(hooks_lock());
  if (installed().owner == owner) installed() = Hooks{};
}

}  // namespace vertil::fork_hooks
