// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool ReadLineWithoutEcho(std::string_view prompt, const std::function<void(char)>& take) {
    [[maybe_unused]] const ssize_t shown = ::write(STDERR_FILENO, prompt.data(), prompt.size());
    termios saved{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    bool any = false;
    bool ended = false;
    while (true) {
        char ch = 0;
        const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        any = true;
        if (ch == '\n') {
            ended = true;
            break;
        }
        take(ch);
        ch = 0;
    }
    if (quiet) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    // The user's Enter was not echoed; end the prompt's line for them.
    [[maybe_unused]] const ssize_t newline = ::write(STDERR_FILENO, "\n", 1);
    return any || ended;
}
