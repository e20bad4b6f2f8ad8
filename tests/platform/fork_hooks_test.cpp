// The fork hooks: called around each fork of the process, in the forking
// process only, until removed; a hook that waits holds the fork back.
#include "platform/fork_hooks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vertil {
namespace {

struct Counts {
  int before = 0;
  int after = 0;
  pid_t after_in = 0;
};

fork_hooks::Hooks counting(Counts& counts) {
  fork_hooks::Hooks hooks;
  hooks.before_fork = [](void* owner) { ++static_cast<Counts*>(owner)->before; };
  hooks.after_fork = [](void* owner) {
    auto& c = *static_cast<Counts*>(owner);
    ++c.after;
    c.after_in = getpid();
  };
  hooks.owner = &counts;
  return hooks;
}

// Forks a child that ends with `code(child's view)`; the child's exit code.
template <typename Code>
int fork_child(Code code) {
  const pid_t child = fork();
  if (child == 0) _exit(code());
  if (child < 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ForkHooks, BeforeInBothAfterInTheParentOnly) {
  Counts counts;
  ASSERT_TRUE(fork_hooks::install(counting(counts)));
  // The child has the counts as they were at the fork.
  const int child_saw = fork_child([&] { return counts.before * 10 + counts.after; });
  fork_hooks::remove(&counts);
  EXPECT_EQ(child_saw, 10) << "the child: before called, after not";
  EXPECT_EQ(counts.before, 1);
  EXPECT_EQ(counts.after, 1);
  EXPECT_EQ(counts.after_in, getpid());
}

TEST(ForkHooks, RemovedOnlyByTheirOwnerAndThenNotCalled) {
  Counts counts;
  Counts other;
  ASSERT_TRUE(fork_hooks::install(counting(counts)));
  fork_hooks::remove(&other);  // not the owner: the hooks stay
  ASSERT_EQ(fork_child([] { return 0; }), 0);
  EXPECT_EQ(counts.after, 1);
  fork_hooks::remove(&counts);
  ASSERT_EQ(fork_child([] { return 0; }), 0);
  EXPECT_EQ(counts.before, 1);
  EXPECT_EQ(counts.after, 1);
}

TEST(ForkHooks, InstallingReplacesTheHooksBefore) {
  Counts first;
  Counts second;
  ASSERT_TRUE(fork_hooks::install(counting(first)));
  ASSERT_TRUE(fork_hooks::install(counting(second)));
  ASSERT_EQ(fork_child([] { return 0; }), 0);
  fork_hooks::remove(&second);
  EXPECT_EQ(first.after, 0);
  EXPECT_EQ(second.after, 1);
}

// The use the kit makes of them: work begun on a thread after one fork, and
// a later fork held back until it is done, so no child copies it half-way.
struct Work {
  std::atomic<bool> done{true};
  std::thread thread;
};

TEST(ForkHooks, WorkBegunAfterAForkIsDoneBeforeTheNextFork) {
  Work work;
  fork_hooks::Hooks hooks;
  hooks.before_fork = [](void* owner) { static_cast<Work*>(owner)->done.wait(false); };
  hooks.after_fork = [](void* owner) {
    auto& w = *static_cast<Work*>(owner);
    if (w.thread.joinable()) return;
    w.done = false;
    w.thread = std::thread([&w] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      w.done = true;
      w.done.notify_all();
    });
  };
  hooks.owner = &work;
  ASSERT_TRUE(fork_hooks::install(hooks));
  ASSERT_EQ(fork_child([] { return 0; }), 0);
  ASSERT_TRUE(work.thread.joinable()) << "begun by the first fork";
  const int done_in_second_child = fork_child([&] { return work.done ? 1 : 0; });
  fork_hooks::remove(&work);
  work.thread.join();
  EXPECT_EQ(done_in_second_child, 1);
}

}  // namespace
}  // namespace vertil
