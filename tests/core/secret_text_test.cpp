// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/secret_text.h"

#include <gtest/gtest.h>

namespace {

// Checks that a secret text keeps its content while it grows, leaves its source empty when moved,
// compares by content, and can be filled from UTF-8 as Windows-1251 bytes.
TEST(SecretText, GrowsMovesAndCompares) {
    TSecretText grown;
    std::string expected;
    for (int i = 0; i < 300; ++i) {  // past several moves to a larger buffer
        grown.Append(static_cast<char>('a' + i % 26));
        expected += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(grown.View(), expected);
    grown.PopBack();
    expected.pop_back();
    EXPECT_EQ(grown.View(), expected);

    std::string source = "short";
    TSecretText taken(std::move(source));
    EXPECT_EQ(taken.View(), "short");
    // The standard promises only a valid, unspecified state for a moved-from string, so this asks
    // for more than a plain move guarantees.
    EXPECT_TRUE(source.empty());
    TSecretText moved(std::move(taken));
    EXPECT_TRUE(taken.Empty());
    EXPECT_EQ(moved.View(), "short");

    EXPECT_TRUE(moved.Equals(TSecretText(std::string("short"))));
    // A differing last byte and a longer text with the same start must both count as unequal.
    EXPECT_FALSE(moved.Equals(TSecretText(std::string("shore"))));
    EXPECT_FALSE(moved.Equals(TSecretText(std::string("shorter"))));
    moved.Clear();
    EXPECT_TRUE(moved.Equals(TSecretText()));
}

TEST(SecretText, FromUtf8InCodePageBytes) {
    TSecretText text;
    ASSERT_TRUE(SecretFromUtf8("пароль", text));
    EXPECT_EQ(text.View(), "\xEF\xE0\xF0\xEE\xEB\xFC");
    EXPECT_FALSE(SecretFromUtf8("\xF0\x9F\x98\x80", text));
}

}  // namespace
