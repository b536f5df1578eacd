// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a vault of 300 000 accounts through the session, load and sign-in: the strong format
// against the compatible one, and the strong one's key derivation alone, the three taking turns,
// medians of 7.
//   veltrane_strong_vault_bench [RECORDS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/settings_defaults.h"
#include "vault/vault_file.h"
#include "vault/vault_session.h"

namespace {

// Save and Open build their sessions from these same keys, so the files written here can be read
// back.
const TVaultKeys Keys{std::string(DefaultRecordKey), std::string(DefaultFileKeyPhrase)};

double Ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy, so sorting leaves the caller's samples in run order. It needs at least one value;
// with the 7 runs here the index is 7 / 2 = 3, the fourth smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Builds the vault through a session, as one batch with a single save at the end. A failed save
// ends the program, since there would be nothing to time.
void Save(const std::string& path, TVaultFormat format, int records) {
    TVaultSession session(path, Keys, format);
    session.Create(TSecretText(std::string("master")));
    for (int i = 0; i < records; ++i) {
        const std::string n = std::to_string(i);
        // Record 7 becomes site7.example.com, user7, Pw-7-x7!Qz: the number makes every record
        // different.
        session.Add({"site" + n + ".example.com", "user" + n, "Pw-" + n + "-x7!Qz"});
    }
    if (session.Save({}, 0).Outcome != TSaveOutcome::Saved) {
        std::fprintf(stderr, "the vault could not be saved\n");
        std::exit(1);
    }
}

// Load and sign in, as the window and the tool do.
void Open(const std::string& path, std::size_t records) {
    // No format is passed, so the same call opens both the compatible and the strong file.
    TVaultSession session(path, Keys);
    session.Load();
    // The sign-in comes first, and the records are counted only if it succeeds. The count keeps a
    // partly read vault from passing as a fast one.
    if (!session.SignIn(TSecretText(std::string("master"))) ||
        session.Records().size() != records) {
        std::fprintf(stderr, "the vault did not open\n");
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 300000;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "veltrane-strong-vault-bench";
    std::filesystem::create_directories(folder);
    const std::string compatible = (folder / "compatible.vtk").string();
    const std::string strong = (folder / "strong.vtk").string();
    // A failure in Save or Open exits before the folder is removed at the end, so files of an
    // earlier run may still lie here.
    std::filesystem::remove(compatible);
    std::filesystem::remove(strong);
    Save(compatible, TVaultFormat::Compatible, records);
    Save(strong, TVaultFormat::Strong, records);
    // Read once and outside the timing, so that the derivation figure holds no file access.
    const TStrongHeader header = ReadStrongVaultHeader(ReadVaultBytes(strong));

    std::vector<double> compatibleMs, strongMs, deriveMs;
    // Taking turns within each run spreads a passing slowdown of the machine over all three
    // figures.
    for (int run = 0; run < 7; ++run) {
        compatibleMs.push_back(Ms([&] { Open(compatible, static_cast<std::size_t>(records)); }));
        strongMs.push_back(Ms([&] { Open(strong, static_cast<std::size_t>(records)); }));
        deriveMs.push_back(Ms([&] { TStrongKey::Derive("master", header); }));
    }
    std::filesystem::remove_all(folder);
    const double c = Median(compatibleMs);
    const double s = Median(strongMs);
    const double d = Median(deriveMs);
    std::printf("records                       %d\n", records);
    std::printf("compatible: load and sign in  %.1f ms\n", c);
    std::printf("strong: load and sign in      %.1f ms\n", s);
    std::printf("strong: key derivation alone  %.1f ms\n", d);
    // With c = 200, s = 500 and d = 150 this prints 350.0 ms = 1.75x. The limit is only printed;
    // the exit code does not depend on it.
    std::printf("strong less derivation        %.1f ms = %.2fx the compatible (at most 2x)\n",
                s - d, (s - d) / c);
    return 0;
}
