// SPDX-License-Identifier: GPL-3.0-or-later
#include "generate/generation.h"

#include <gtest/gtest.h>

#include "core/random.h"

namespace {

// Every mode through the one request function: what it makes, and each case that stops it with
// the message its callers show.
TEST(Generation, EveryModeAndEveryStop) {
    // A fixed seed makes each run draw the same values. The checks still look only at lengths and
    // character sets where the text is random, so they do not depend on the seed.
    SetTestRandom(SeededTestRandom(3));
    struct Case {
        const char* Name;
        TGenerationRequest Request;
        TGenerationStop Stop;
        std::optional<TMessageId> Message;
        std::size_t Length;  // of the result, when one is made
    };
    // Builds a default request for the mode, then lets the change adjust it, so each case spells
    // out only what differs from the defaults.
    const auto with = [](TGeneratorMode mode, auto change) {
        TGenerationRequest request;
        request.Mode = mode;
        change(request);
        return request;
    };
    const auto none = [](TGenerationRequest&) {};
    // Some lengths follow from the input: "x[9]" gives the x and one digit, so 2. "abc" is a
    // single entry and stops as too few words, while "ab c" has two entries but its longest pair,
    // "abab", has 4 characters where more than 4 are needed, so it stops later, without a result.
    const Case cases[] = {
        {"normal", with(ModeNormal, none), TGenerationStop::None, std::nullopt, 8},
        {"wifi 63", with(ModeWifi, [](auto& r) { r.Random.Length = 63; }), TGenerationStop::None,
         std::nullopt, 63},
        {"empty pool",
         with(ModeNormal,
              [](auto& r) {
                  r.Random.Digits = r.Random.LowerLatin = r.Random.UpperLatin = r.Random.Symbols =
                      false;
              }),
         TGenerationStop::EmptyPool, TMessageId::SelectCharacters, 0},
        {"serial", with(ModeSerial, none), TGenerationStop::None, std::nullopt, 25},
        {"own mask", with(ModeOwnMask, [](auto& r) { r.OwnMask = "x[9]"; }), TGenerationStop::None,
         std::nullopt, 2},
        {"inversion", with(ModeInversion, [](auto& r) { r.InversionText = "abc"; }),
         TGenerationStop::None, std::nullopt, 3},
        {"file", with(ModeFile, none), TGenerationStop::FileMode, TMessageId::SelectTheFile, 0},
        {"no words", with(ModeMemorable, [](auto& r) { r.Memorable.Words.clear(); }),
         TGenerationStop::NoWords, TMessageId::TypeWords, 0},
        {"too few words", with(ModeMemorable, [](auto& r) { r.Memorable.Words = "abc"; }),
         TGenerationStop::TooFewWords, TMessageId::EnterMoreWords, 0},
        {"no memorable result", with(ModeMemorable, [](auto& r) { r.Memorable.Words = "ab c"; }),
         TGenerationStop::NoMemorableResult, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const TGenerationOutcome outcome = GenerateOne(c.Request);
        EXPECT_EQ(outcome.Stop, c.Stop) << c.Name;
        // A missing message does not mean success: NoMemorableResult has none either. Callers have
        // to look at Stop or Made().
        EXPECT_EQ(StopMessage(outcome.Stop), c.Message) << c.Name;
        EXPECT_EQ(outcome.Made(), c.Stop == TGenerationStop::None) << c.Name;
        // A stopped outcome must leave Text empty, hence the length 0 in those cases.
        EXPECT_EQ(outcome.Text.size(), c.Length) << c.Name;
    }
    // The table checks only the length of an inversion; this checks the order of its characters.
    EXPECT_EQ(
        GenerateOne(with(ModeInversion, [](auto& r) { r.InversionText = "mypassword"; })).Text,
        "drowssapym");
    // Logins and memorable passwords vary in length with the parts drawn, so they are checked here
    // and not in the table.
    const std::string login = GenerateOne(with(ModeLogins, none)).Text;
    EXPECT_FALSE(login.empty());
    // Some syllables of the tables hold a space.
    EXPECT_EQ(login.find_first_not_of("abcdefghijklmnopqrstuvwxyz 0123456789"), std::string::npos);
    const std::string memorable = GenerateOne(with(ModeMemorable, none)).Text;
    EXPECT_GT(memorable.size(), MinimumWordsTextLength);
    // An empty function takes the test source away again; it is global and would otherwise reach
    // later tests in the same process.
    SetTestRandom({});
}

TEST(Generation, ListsGoOnOnlyPastStopsThatLeaveSomethingToShow) {
    // NoWords and TooFewWords both come from the Words setting, yet only TooFewWords ends a list,
    // so the two stops must stay distinct.
    EXPECT_FALSE(ListGoesOnAfter(TGenerationStop::EmptyPool));
    EXPECT_FALSE(ListGoesOnAfter(TGenerationStop::TooFewWords));
    EXPECT_TRUE(ListGoesOnAfter(TGenerationStop::NoWords));
    EXPECT_TRUE(ListGoesOnAfter(TGenerationStop::FileMode));
    EXPECT_TRUE(ListGoesOnAfter(TGenerationStop::NoMemorableResult));
}

TEST(Generation, ModeRangesAndDefaults) {
    // Value is the length a mode starts with. The serial mode has no length at all, so its 0 is a
    // filler that is not compared.
    const struct {
        int Mode;
        std::optional<std::pair<int, int>> Range;
        int Value;
    } cases[] = {
        {ModeNormal, std::pair{1, 50}, 8},    {ModeLogins, std::pair{1, 50}, 8},
        {ModeMemorable, std::pair{1, 50}, 8}, {ModeFile, std::pair{1, 50}, 4},
        {ModeWifi, std::pair{8, 63}, 8},      {ModeSerial, std::nullopt, 0},
        {ModeInversion, std::pair{8, 50}, 8}, {ModeOwnMask, std::pair{8, 50}, 8},
    };
    for (const auto& c : cases) {
        const std::optional<TModeLength> length = ModeLength(c.Mode);
        // A fatal check, so that c.Range is read below only when it holds a pair.
        ASSERT_EQ(length.has_value(), c.Range.has_value()) << c.Mode;
        if (length) {
            EXPECT_EQ(std::pair(length->Range.Min, length->Range.Max), *c.Range) << c.Mode;
            EXPECT_EQ(length->Value, c.Value) << c.Mode;
        }
        // Making lists does not depend on having a length: the serial mode makes lists without
        // one, while the file and inversion modes have a length but make none.
        EXPECT_EQ(ModeMakesLists(c.Mode), c.Mode != ModeFile && c.Mode != ModeInversion);
    }
}

}  // namespace
