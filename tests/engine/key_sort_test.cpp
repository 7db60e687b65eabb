#include "engine/listing/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <random>

namespace quillomate {
namespace {

using Strings = std::vector<std::string>;

std::vector<std::uint32_t> OrderByComparison(const Strings& keys, const Strings& names) {
    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = keys[a].compare(keys[b]); c != 0) return c < 0;
        return names[a] < names[b];
    });
    return order;
}

// The names at the positions of an order, so that equal names may swap.
Strings Arranged(const std::vector<std::uint32_t>& order, const Strings& names) {
    Strings arranged;
    for (std::uint32_t i : order) arranged.push_back(names[i]);
    return arranged;
}

TEST(OrderByKeysTest, SmallCasesAtPieceBorders) {
    using namespace std::string_literals;
    const struct {
        Strings keys;
        Strings names;
        Strings expected;
    } cases[] = {
        {{}, {}, {}},
        {{"b", "a"}, {"B", "A"}, {"A", "B"}},
        // A key that ends first goes first, also where the longer one goes on
        // with 0 bytes, inside the first piece and right at its border.
        {{"x\0y"s, "x"}, {"long", "short"}, {"short", "long"}},
        {{"abcdefgh\0"s, "abcdefgh"}, {"long", "short"}, {"short", "long"}},
        {{"abcdefgh\0\0\0\0\0\0\0\0z"s, "abcdefgh\0\0\0\0\0\0\0\0"s},
         {"longer", "long"},
         {"long", "longer"}},
        // Equal keys: the names' bytes decide (bytes above 0x7F as unsigned).
        {{"k", "k", "k"}, {"\xC3\xA9", "b", "B"}, {"B", "b", "\xC3\xA9"}},
        {{"abcdefghijklmnopq", "abcdefghijklmnopq"}, {"y", "x"}, {"x", "y"}},
        // Key bytes above 0x7F order after those below.
        {{"\x90", "\x10"}, {"high", "low"}, {"low", "high"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Arranged(OrderByKeys(c.keys, c.names), c.names), c.expected);
    }
}

TEST(OrderByKeysTest, OrdersAsComparingKeysThenNamesOnRandomListings) {
    // Few letters and long shared beginnings, so that runs of equal pieces,
    // keys ending inside a piece, 0 bytes and duplicates all occur, on lists
    // below and above the size where the radix passes take over.
    std::mt19937 random(11);
    const std::string alphabet(
        "\0\x01"
        "ab\x7F\x80\xFF",
        7);
    for (std::size_t size : {2u, 50u, 65u, 300u, 5000u}) {
        for (int round = 0; round < 4; ++round) {
            Strings keys, names;
            for (std::size_t i = 0; i < size; ++i) {
                std::string key(random() % 3 == 0 ? "Screenshot_2021" : "");
                const std::size_t length = random() % 20;
                for (std::size_t j = 0; j < length; ++j)
                    key += alphabet[random() % alphabet.size()];
                keys.push_back(key);
                names.push_back(std::to_string(random() % (size / 2 + 1)));
            }
            EXPECT_EQ(Arranged(OrderByKeys(keys, names), names),
                      Arranged(OrderByComparison(keys, names), names))
                << "size " << size << " round " << round;
        }
    }
}

TEST(OrderByKeysTest, NamesReadThroughAByteTableOrderAsTheirMappedKeys) {
    // A table as a collation gives one: case variants share a rank, and the
    // ranks do not follow the bytes. Names that differ only in case then have
    // equal keys, and long shared beginnings reach past the first pieces.
    std::uint8_t table[256] = {};
    const std::string ranked = " _-.0123456789aAbBcCzZ";
    std::uint8_t rank = 1;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (i > 0 && !(std::isupper(static_cast<unsigned char>(ranked[i])) &&
                       std::tolower(static_cast<unsigned char>(ranked[i])) == ranked[i - 1]))
            ++rank;
        table[static_cast<unsigned char>(ranked[i])] = rank;
    }
    std::mt19937 random(17);
    for (std::size_t size : {2u, 50u, 65u, 300u, 5000u}) {
        Strings names, keys;
        for (std::size_t i = 0; i < size; ++i) {
            std::string name(random() % 3 == 0 ? "IMG_2021-08-" : "");
            for (std::size_t j = random() % 14; j-- > 0;) name += ranked[random() % ranked.size()];
            std::string key;
            for (char c : name) key += static_cast<char>(table[static_cast<unsigned char>(c)]);
            names.push_back(name);
            keys.push_back(key);
        }
        EXPECT_EQ(Arranged(OrderByByteKeys(table, names), names),
                  Arranged(OrderByComparison(keys, names), names))
            << "size " << size;
    }
}

}  // namespace
}  // namespace quillomate
