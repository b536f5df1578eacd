// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { SetTestRandom({}); }
};

TEST_F(RandomTest, DrawsStayInRange) {
    for (const std::uint32_t n :
         {1u, 2u, 3u, 84u, 1u << 31, std::numeric_limits<std::uint32_t>::max()}) {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_LT(RandomBelow(n), n) << n;
        }
        std::array<std::uint32_t, 2000> many{};
        RandomBelowEach(n, many.data(), many.size());
        for (const std::uint32_t draw : many) {
            ASSERT_LT(draw, n) << n;
        }
    }
    EXPECT_THROW(RandomBelow(0), std::invalid_argument);
    std::uint32_t one = 0;
    EXPECT_THROW(RandomBelowEach(0, &one, 1), std::invalid_argument);
}

// The runs of draws give exactly what as many single draws in a row give, across refills of
// the keystream and with ranges where most words are rejected or where almost none are.
TEST_F(RandomTest, RunsOfDrawsAreSingleDrawsInARow) {
    constexpr std::uint32_t Huge = 0x80000001u;  // nearly half of all words rejected
    for (const std::uint32_t n : {3u, 84u, Huge, 0xFFFFFFF0u}) {
        RestartSecureRandomForTest(11);
        std::vector<std::uint32_t> single(3000);
        for (std::uint32_t& draw : single) {
            draw = RandomBelow(n);
        }
        RestartSecureRandomForTest(11);
        std::vector<std::uint32_t> each(single.size());
        RandomBelowEach(n, each.data(), 1000);
        RandomBelowEach(n, each.data() + 1000, 2000);
        EXPECT_EQ(each, single) << n;

        // Stopped by the first draw at or above the floor, or after `most` draws.
        const std::uint32_t floor = n / 3 * 2;
        const auto firstAbove = static_cast<std::size_t>(
            std::find_if(single.begin(), single.end(),
                         [floor](std::uint32_t draw) { return draw >= floor; }) -
            single.begin());
        ASSERT_LT(firstAbove, single.size()) << n;
        RestartSecureRandomForTest(11);
        std::uint32_t stopper = 0;
        EXPECT_EQ(RandomBelowWhileUnder(n, floor, single.size(), stopper), firstAbove) << n;
        EXPECT_EQ(stopper, single[firstAbove]) << n;
        EXPECT_EQ(RandomBelow(n), single[firstAbove + 1]) << n;
        RestartSecureRandomForTest(11);
        EXPECT_EQ(RandomBelowWhileUnder(n, n, 5, stopper), 5u) << n;
        EXPECT_EQ(RandomBelow(n), single[5]) << n;
    }
}

TEST_F(RandomTest, TheDrawIsUniform) {
    // The seeded source draws through the same rejection step as the secure one, so its
    // counts are fixed and the check cannot fail by chance.
    SetTestRandom(SeededTestRandom(7));
    constexpr int Draws = 600000;
    std::array<int, 6> counts{};
    for (int i = 0; i < Draws; ++i) {
        ++counts[RandomBelow(6)];
    }
    for (const int count : counts) {
        EXPECT_NEAR(count, Draws / 6, Draws / 6 / 50);  // within 2 %
    }
}

TEST_F(RandomTest, TwoReseedsInARowGiveDifferentSequences) {
    const auto draw = [] {
        ReseedRandom();
        std::vector<std::uint32_t> v;
        for (int i = 0; i < 8; ++i) {
            v.push_back(RandomBelow(std::numeric_limits<std::uint32_t>::max()));
        }
        return v;
    };
    std::vector<std::vector<std::uint32_t>> seen;
    for (int i = 0; i < 100; ++i) {
        const std::vector<std::uint32_t> v = draw();
        for (const auto& earlier : seen) {
            ASSERT_NE(v, earlier);
        }
        seen.push_back(v);
    }
}

TEST_F(RandomTest, TheTestSwitchTakesOverAndReseedingDoesNothing) {
    std::vector<std::uint32_t> asked;
    SetTestRandom([&asked](std::uint32_t n) {
        asked.push_back(n);
        return n - 1;
    });
    EXPECT_EQ(RandomBelow(10), 9u);
    ReseedRandom();
    EXPECT_EQ(RandomBelow(3), 2u);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{10, 3}));

    // The same seed gives the same sequence.
    SetTestRandom(SeededTestRandom(42));
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 10; ++i) {
        first.push_back(RandomBelow(1000));
    }
    SetTestRandom(SeededTestRandom(42));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(RandomBelow(1000), first[static_cast<std::size_t>(i)]);
    }
}

}  // namespace
