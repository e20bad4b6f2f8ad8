// Hooks on the process's forks, for the kit's own threads.
//
// A child forked while another thread holds a lock (the allocator's, a
// library's) finds that lock held for ever, so a thread of the kit must not
// run across a fork. Yet some forks leave the parent waiting: SDL shows its
// system message box from a forked process and waits for the answer, time
// the game can use on a thread begun once the child exists. These hooks
// let the kit begin such a thread right after a fork, in the parent, and
// make every fork first wait until such a thread has done its work.
#pragma once

namespace vertil::fork_hooks {

// Called in the forking thread: `before_fork` just before each fork (it
// returns once no work of the owner's runs), `after_fork` in the parent
// right after each fork, when the child is already made. Neither is called
// in the child.
struct Hooks {
  void (*before_fork)(void* owner) = nullptr;
  void (*after_fork)(void* owner) = nullptr;
  void* owner = nullptr;
};

// Installs `hooks` in place of any installed before. The process's fork
// handlers are registered on the first call and stay; false when they
// cannot be (no fork then calls any hook).
bool install(const Hooks& hooks);
// Removes the installed hooks if they belong to `owner`; from then on no
// fork calls them.
void remove(const void* owner);

}  // namespace vertil::fork_hooks
