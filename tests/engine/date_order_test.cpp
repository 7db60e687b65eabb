/*
 * Checks DateOrder against a plain quadratic exchange loop, which settles what the right answer
 * is, ties included. Both return a permutation: slot k holds the input index of the item that ends
 * up k-th. Small cases are spelled out as letters through Names; random and repeating keys are
 * compared with ExchangeLoop in both directions.
 */
#include "engine/order/date_order.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace quillomate {
namespace {

// The exchange loop itself, the definition of the order.
std::vector<std::uint32_t> ExchangeLoop(std::vector<std::int32_t> keys, bool invert) {
    std::vector<std::uint32_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i; j < keys.size(); ++j) {
            // Strict comparisons leave equal keys in place, yet the result is not a stable sort: a
            // swap can carry an item past its equals. For keys 2, 2, 1 the first pass swaps slots
            // 0 and 2, so a lands behind b.
            if (invert ? keys[j] > keys[i] : keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
    return order;
}

std::string Names(const std::vector<std::uint32_t>& order, const std::string& names) {
    std::string out;
    for (std::size_t i : order) out += names[i];
    return out;
}

TEST(DateOrderTest, WorkedExamples) {
    // a, b, c with keys 2, 2, 1 end as c, b, a.
    EXPECT_EQ(Names(DateOrder(std::vector<std::int32_t>{2, 2, 1}, false), "abc"), "cba");
    // Inverted: a, b, c, d with keys 1, 1, 2, 0 end as c, b, a, d.
    EXPECT_EQ(Names(DateOrder(std::vector<std::int32_t>{1, 1, 2, 0}, true), "abcd"), "cbad");
    EXPECT_TRUE(DateOrder(std::vector<std::int32_t>{}, false).empty());
    EXPECT_EQ(DateOrder(std::vector<std::int32_t>{5}, true), std::vector<std::uint32_t>{0});
}

TEST(DateOrderTest, SignedKeysPutDatesFrom2044BeforeMissingDates) {
    const std::int32_t y2050 = static_cast<std::int32_t>(0x8A210000u);  // bit 31 set
    const std::int32_t y2000 = 0x28210000;
    const std::vector<std::int32_t> keys{y2000, -1, y2050, INT32_MIN, INT32_MAX};
    EXPECT_EQ(Names(DateOrder(keys, false), "abcde"), "dcbae");
    EXPECT_EQ(Names(DateOrder(keys, true), "abcde"), "eabcd");
}

TEST(DateOrderTest, MatchesTheExchangeLoopOnRandomKeysWithTies) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 4000; ++round) {
        // The first 2000 rounds cycle through sizes 0 to 11, so empty and single-item lists are
        // covered; later ones reach 299.
        const std::size_t n = round < 2000 ? round % 12 : random() % 300;
        const int distinct = 1 + static_cast<int>(random() % 6);
        std::vector<std::int32_t> keys(n);
        for (auto& key : keys) {
            const int pick = static_cast<int>(random() % (distinct + 2));
            // Ordinary keys run from -10 in steps of 7 and never equal -1, so at most eight
            // distinct values occur and longer lists are full of ties.
            key = pick == distinct ? -1 : pick == distinct + 1 ? INT32_MIN : pick * 7 - 10;
        }
        for (bool invert : {false, true}) {
            ASSERT_EQ(DateOrder(keys, invert), ExchangeLoop(keys, invert))
                << "round " << round << ", n " << n << ", invert " << invert;
        }
    }
}

TEST(DateOrderTest, MatchesTheExchangeLoopOnStaircases) {
    // A descending staircase repeated: the worst case for queue rotations.
    for (std::size_t width : {2u, 3u, 7u, 20u}) {
        std::vector<std::int32_t> keys;
        // Width 3 gives 2, 1, 0, 2, 1, 0 and so on, each key occurring 15 times.
        for (int rep = 0; rep < 15; ++rep)
            for (std::size_t k = width; k-- > 0;) keys.push_back(static_cast<std::int32_t>(k));
        for (bool invert : {false, true}) {
            EXPECT_EQ(DateOrder(keys, invert), ExchangeLoop(keys, invert))
                << "width " << width << ", invert " << invert;
        }
    }
}

}  // namespace
}  // namespace quillomate
