// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pattern estimate of every line of a file against libzxcvbn alone (no added
// words) on the same lines, taking turns, medians of 7; the line texts as rate reads them.
//   veltrane_estimate_bench LINES_FILE

#include <zxcvbn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "strength/pattern_estimate.h"

namespace {

double Seconds(const std::vector<std::string>& lines, bool program) {
    const auto start = std::chrono::steady_clock::now();
    double sum = 0;
    for (const std::string& line : lines) {
        sum += program ? EstimatePattern(line).Bits : ZxcvbnMatch(line.c_str(), nullptr, nullptr);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The sum keeps the work from being optimised away.
    std::fprintf(stderr, "%s %.1f\n", program ? "program" : "library", sum);
    return took.count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: veltrane_estimate_bench LINES_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Utf8ToCp1251ForDisplay(line));
    }
    EstimatePattern("warm up");  // the added words are made once
    std::vector<double> program;
    std::vector<double> library;
    for (int round = 0; round < 7; ++round) {
        program.push_back(Seconds(lines, true));
        library.push_back(Seconds(lines, false));
    }
    const double p = Median(program);
    const double l = Median(library);
    std::printf(
        "%zu lines: the program's estimate %.3f s, libzxcvbn without added words %.3f s "
        "(medians of 7, taking turns): %.2fx\n",
        lines.size(), p, l, p / l);
    return 0;
}
