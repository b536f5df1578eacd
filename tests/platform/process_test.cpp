// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs `check` in a child process, so the test's own process keeps its descriptors and limits;
// the child's exit code is the number of the first check that failed, 0 when all held.
int InChild(const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(Process, NoCoreFileAndNoReadingOfItsMemory) {
    EXPECT_EQ(
        InChild([] {
            KeepOutOfCoreDumps();
            rlimit core{};
            if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0) {
                return 1;
            }
            return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 2;
        }),
        0);
}

TEST(Process, ClosedStandardDescriptorsAreNeverReusedForFiles) {
    EXPECT_EQ(InChild([] {
                  ::close(0);
                  ::close(1);
                  EnsureStandardDescriptors();
                  struct stat out {};
                  if (::fstat(1, &out) != 0 || !S_ISCHR(out.st_mode)) {
                      return 1;
                  }
                  // The next file the program opens gets a number of its own.
                  const int file = ::open("/proc/self/status", O_RDONLY);
                  return file > 2 ? 0 : 2;
              }),
              0);
}

}  // namespace
