// SPDX-License-Identifier: MIT
// Runs a check where read permission can be taken away from a file: as
// this user when it is not root, otherwise in a child that has given up
// root for "nobody".
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvanta::testing {

// `status` is what `check` returns (0 when it passes, 77 when read
// permission cannot be taken away here), or 77 when the child cannot give
// up root.
template <typename Check>
void RunWithoutRoot(const Check& check, int& status) {
  if (geteuid() != 0) {
    status = check();
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const uid_t nobody = 65534;
    _exit(setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 && setresuid(nobody, nobody, nobody) == 0
              ? check()
              : 77);
  }
  int wait = 0;
  ASSERT_EQ(waitpid(child, &wait, 0), child);
  ASSERT_TRUE(WIFEXITED(wait));
  status = WEXITSTATUS(wait);
}

}  // namespace corvanta::testing
