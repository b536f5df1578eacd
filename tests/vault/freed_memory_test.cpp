// SPDX-License-Identifier: GPL-3.0-or-later
// What the program gives back to the allocator holds no password: every buffer freed while a
// test watches is searched for the password before it goes. A program of its own, as it replaces
// the global operator delete.

#include <gtest/gtest.h>

#include <malloc.h>
#include "support/vault_folder.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>

#include "cli/cli.h"
#include "core/settings.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

std::atomic<bool> Watching{false};
const char* Needle = nullptr;
std::size_t NeedleSize = 0;
std::atomic<int> Found{0};

void Search(void* block) {
    if (block == nullptr || !Watching.load(std::memory_order_relaxed)) {
        return;
    }
    const std::size_t size = ::malloc_usable_size(block);
    if (::memmem(block, size, Needle, NeedleSize) != nullptr) {
        Found.fetch_add(1, std::memory_order_relaxed);
    }
}

// Counts the freed buffers that still hold `secret` while `work` runs. Its first byte is left
// out of the search: a string moved from keeps all but that one (it ends the empty text there).
template <class F>
int FreedCopiesOf(const std::string& secret, F work) {
    Needle = secret.data() + 1;
    NeedleSize = secret.size() - 1;
    Found = 0;
    Watching = true;
    work();
    Watching = false;
    return Found;
}

constexpr TStrongLimits QuickLimits{1, 8};

// Standard output that only counts: what a test's string stream would keep of a list is the
// output itself, which a real terminal or pipe takes.
class TCountingOutput : public std::streambuf {
public:
    std::size_t Count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        Count += static_cast<std::size_t>(count);
        return count;
    }
    int_type overflow(int_type ch) override {
        ++Count;
        return ch;
    }
};

class FreedMemoryTest : public TVaultFolderTest {
protected:
    // 20 001 records, the password of record 4 the one searched for.
    void MakeVault(TVaultFormat format, const std::string& password) {
        std::filesystem::remove(Path);
        TVaultSession session(Path, Keys, format, QuickLimits);
        session.Create(TSecretText(std::string("master-password")));
        for (int i = 0; i < 20001; ++i) {
            session.Add({"site" + std::to_string(i), "login",
                         i == 4 ? std::string(password) : "pw" + std::to_string(i)});
        }
        ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
    }

    const TVaultKeys Keys{DefaultSettings().RecordKey, DefaultSettings().FileKeyPhrase};
};

// Loading, signing in, adding, removing and saving, in both formats, give back no buffer that
// still holds a password: a short one (kept inside its string object) or a long one.
TEST_F(FreedMemoryTest, TheSessionGivesBackNoPassword) {
    for (const TVaultFormat format : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        for (const std::string password :
             {"Sh0rt-secret!", "A-much-longer-secret-of-forty-chars-0123"}) {
            MakeVault(format, password);
            const int copies = FreedCopiesOf(password, [&] {
                TVaultSession session(Path, Keys);
                session.Load();
                ASSERT_TRUE(session.SignIn(TSecretText(std::string("master-password"))));
                for (int i = 0; i < 40000; ++i) {
                    session.Add({"more", "login", "pw"});
                }
                session.Remove(0);
                session.RemoveWhere([](const TEntry& entry) { return entry.Site == "site7"; });
                ASSERT_EQ(session.Save({}, 0).Outcome, TSaveOutcome::Saved);
            });
            EXPECT_EQ(copies, 0) << static_cast<int>(format) << ' ' << password.size();
        }
    }
}

// The tool's list and add leave no copy of a record's password or of the master password in
// what they give back.
TEST_F(FreedMemoryTest, TheToolGivesBackNoPassword) {
    for (const TVaultFormat format : {TVaultFormat::Compatible, TVaultFormat::Strong}) {
        MakeVault(format, "Sh0rt-secret!");
        for (const std::string secret : {"Sh0rt-secret!", "master-password"}) {
            for (const bool add : {false, true}) {
                std::istringstream in(add ? "master-password\nnew-password\n"
                                          : "master-password\n");
                TCountingOutput sink;
                std::ostream out(&sink);
                std::ostringstream err;
                const std::vector<std::string> arguments =
                    add ? std::vector<std::string>{"vault",   "add",
                                                   "--site",  "s",
                                                   "--login", std::to_string(secret.size()),
                                                   "--vault", Path}
                        : std::vector<std::string>{"vault", "list", "--vault", Path};
                const int copies = FreedCopiesOf(secret, [&] {
                    EXPECT_EQ(RunCli(arguments, in, out, err, TLanguage::English), CliExitOk);
                });
                EXPECT_EQ(copies, 0) << static_cast<int>(format) << ' ' << secret << ' ' << add;
            }
        }
    }
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    Search(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    Search(block);
    std::free(block);
}
