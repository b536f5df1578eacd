// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The terminal's settings while a prompt has its echo off, for a signal that ends the program
// meanwhile: the user's shell must get its echo back, whatever the shell restores by itself.
termios SavedTerminal{};
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction PreviousActions[sizeof EndingSignals / sizeof EndingSignals[0]];

void RestoreEchoAndEnd(int signal) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
    // The program then ends by the signal, as it would have without the prompt.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void CatchEndingSignals(bool catching) {
    for (std::size_t i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i) {
        if (catching) {
            struct sigaction restore {};
            restore.sa_handler = RestoreEchoAndEnd;
            sigemptyset(&restore.sa_mask);
            ::sigaction(EndingSignals[i], &restore, &PreviousActions[i]);
        } else {
            ::sigaction(EndingSignals[i], &PreviousActions[i], nullptr);
        }
    }
}

}  // namespace

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<std::size_t> ReadStandardInput(char* data, std::size_t count) {
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, data, count);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
}

bool ReadLineWithoutEcho(std::string_view prompt, const std::function<void(char)>& take) {
    [[maybe_unused]] const ssize_t shown = ::write(STDERR_FILENO, prompt.data(), prompt.size());
    termios saved{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        SavedTerminal = saved;
        CatchEndingSignals(true);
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
        CatchEndingSignals(false);
    }
    // The user's Enter was not echoed; end the prompt's line for them.
    [[maybe_unused]] const ssize_t newline = ::write(STDERR_FILENO, "\n", 1);
    return any || ended;
}
