// Under a mask that ends in a digit place, a number's digits and the name's
// own run together ("10000IMG.jpg" under "0000"). A batch that replaces or
// removes such numbers must never take the wrong reading: it settles each
// name from what is known, or leaves the name alone and says why.
#include "engine/batch/number_readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "engine/batch/batch.h"
#include "engine/batch/plan.h"
#include "engine/journal/journal.h"
#include "engine/text/leading_number.h"
#include "support/fake_file_system.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

TEST(NumberReadingsTest, EveryReadingOfANameIsFound) {
    struct Case {
        const char* mask;
        const char* name;
        std::vector<std::size_t> lengths;
    };
    const Case cases[] = {
        {"0000", "10000IMG_b.jpg", {4, 5}},
        {"0000", "9999IMG_a.jpg", {4}},
        {"0000", "00011234.jpg", {4}},  // a needless "0" never starts a longer number
        {"0000", "100001234.jpg", {4, 5, 6, 7, 8, 9}},
        {"IMG0000", "IMG10000x.jpg", {7}},       // digits in front of a mask that begins with text
        {"IMG0000", "10000IMG00001.jpg", {12}},  // 100000000 and "1.jpg"
        {"0", "123456x.jpg", {1, 2, 3, 4, 5, 6}},
        {"", "123x", {1, 2, 3}},
        {"", "0123x", {1}},
        {"0000_", "12345_6.jpg", {6}},  // text after the places ends the number
        {"0000_", "a.jpg", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumberReadings(c.mask, c.name), c.lengths)
            << "mask \"" << c.mask << "\", name \"" << c.name << "\"";
}

// Folders a batch numbered, around every power of ten, with names after
// the numbers that begin with digits: every reading settled is the one the
// batch wrote, and a folder that is one run of numbers is settled whole.
// With numbers missing, a name may stay undecided, but is never misread.
TEST(NumberReadingsTest, NeverMisreadsAndSettlesAFolderThatIsOneRun) {
    std::mt19937 random(29);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    static const char* const rests[] = {"IMG_a.jpg", "0.jpg", "1x.jpg", "99.jpg",
                                        "007",       "5",     "a",      "2024-07-14 beach.jpg"};
    std::size_t undecided_with_gaps = 0;
    for (const char* mask : {"0000", "IMG0000", "0", "", "00_00", "x0"}) {
        for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
            for (const bool gaps : {false, true}) {
                const std::int64_t start = power - static_cast<std::int64_t>(pick(15));
                if (start < 0) continue;
                std::vector<std::pair<std::string, std::size_t>> written;  // name, length
                std::set<std::string> seen;
                const std::size_t count = 3 + pick(30);
                for (std::size_t i = 0; i < count; ++i) {
                    if (gaps && pick(3) == 0) continue;
                    const std::string number =
                        FormatLeadingNumberWide(mask, start + static_cast<std::int64_t>(i));
                    const std::string name = number + rests[pick(std::size(rests))];
                    if (seen.insert(name).second) written.emplace_back(name, number.size());
                }
                std::shuffle(written.begin(), written.end(), random);
                Names names;
                for (const auto& [name, length] : written) names.push_back(name);
                const NumberReadings readings = ReadNumbers(mask, NameList(names));
                for (const auto& [name, length] : written) {
                    const std::string where = std::string("mask \"") + mask + "\", start " +
                                              std::to_string(start) + ", name \"" + name + "\"";
                    if (readings.Undecided(name)) {
                        EXPECT_TRUE(gaps) << where;
                        ++undecided_with_gaps;
                        continue;
                    }
                    EXPECT_EQ(readings.Length(mask, name), length) << where;
                }
            }
        }
    }
    // The gaps did leave names that only the numbers' run could settle.
    EXPECT_GT(undecided_with_gaps, 0u);
}

// What the command line and the windows do with such a folder: the batch
// that wrote the numbers, kept in its journal, settles what a run cannot.
class NumberedFolderTest : public ::testing::Test {
  protected:
    NumberedFolderTest() { fs.AddFolder("/f"); }

    Names Files() { return fs.Names("/f"); }
    OrderedList List() {
        Names names = Files();
        return OrderedList{fs.Enter("/f"), names};
    }
    // Carries out `plan`, its error lines returned.
    Names CarryOut(const Plan& plan) {
        Names lines;
        CarryOutPlan(
            plan, [&](const std::string& line) { lines.push_back(line); }, &store);
        return lines;
    }

    FakeFileSystem fs;
    FakeJournalStore store;
};

TEST_F(NumberedFolderTest, NumbersPastTheMasksPlacesAreRemovedAndReplacedWhole) {
    for (const char* name : {"IMG_a.jpg", "IMG_b.jpg", "IMG_c.jpg"}) fs.AddFile("/f", name);
    EXPECT_TRUE(
        CarryOut(MakeAddPlan(List(), "0000", 9999, FolderEntries::Read(*fs.Enter("/f")))).empty());
    EXPECT_EQ(Files(), (Names{"10000IMG_b.jpg", "10001IMG_c.jpg", "9999IMG_a.jpg"}));

    const auto entries = FolderEntries::Read(*fs.Enter("/f"));
    const Plan renumber = MakeRenumberPlan(List(), "0000", 1, entries);
    EXPECT_EQ(renumber.failures, 0u);
    EXPECT_TRUE(CarryOut(renumber).empty());
    EXPECT_EQ(Files(), (Names{"0001IMG_b.jpg", "0002IMG_c.jpg", "0003IMG_a.jpg"}));

    UndoLastBatch(store, *fs.Enter("/f"), [](const std::string&) {});
    EXPECT_TRUE(
        CarryOut(MakeRemoveMaskNumberPlan(List(), "0000", FolderEntries::Read(*fs.Enter("/f"))))
            .empty());
    EXPECT_EQ(Files(), (Names{"IMG_a.jpg", "IMG_b.jpg", "IMG_c.jpg"}));
}

TEST_F(NumberedFolderTest, AnUnsettledNameIsLeftAloneAndListedWithItsReason) {
    // One name: no run tells 1 + "23456x" from 123456 + "x".
    fs.AddFile("/f", "123456x.jpg");
    fs.AddFile("/f", "7y.jpg");
    const auto entries = FolderEntries::Read(*fs.Enter("/f"));
    const Plan remove = MakeRemoveMaskNumberPlan(List(), "0", entries);
    ASSERT_EQ(remove.Size(), 2u);
    EXPECT_EQ(remove.outcomes[0], PlanOutcome::kUndecidedNumber);
    EXPECT_EQ(remove.failures, 1u);
    EXPECT_EQ(remove.NewName(0), "123456x.jpg");
    const std::string line =
        "000: The number at the start can be read in more than one way, the name is left as it "
        "is: \"123456x.jpg\" => \"123456x.jpg\"";
    EXPECT_EQ(remove.PredictedErrorLine(0), line);
    EXPECT_EQ(CarryOut(remove), Names{line});
    EXPECT_EQ(Files(), (Names{"123456x.jpg", "y.jpg"}));

    // The renumber leaves it too, and the names behind it wait.
    const Plan renumber = MakeRenumberPlan(List(), "0", 1, FolderEntries::Read(*fs.Enter("/f")));
    EXPECT_EQ(renumber.outcomes[0], PlanOutcome::kUndecidedNumber);
    EXPECT_EQ(CarryOut(renumber).size(), 1u);
    EXPECT_EQ(Files(), (Names{"123456x.jpg", "2y.jpg"}));
    // Nothing it did not rename is taken back.
    UndoLastBatch(store, *fs.Enter("/f"), [](const std::string&) {});
    EXPECT_EQ(Files(), (Names{"123456x.jpg", "y.jpg"}));
}

TEST_F(NumberedFolderTest, TheJournalOfTheBatchThatWroteTheNumbersSettlesAFolderWithGaps) {
    for (const char* name : {"IMG_a.jpg", "IMG_b.jpg", "IMG_c.jpg", "IMG_d.jpg", "IMG_e.jpg"})
        fs.AddFile("/f", name);
    CarryOut(MakeAddPlan(List(), "0000", 9998, FolderEntries::Read(*fs.Enter("/f"))));
    fs.Remove("/f", "10000IMG_c.jpg");  // the numbers are no run any more
    const auto entries = FolderEntries::Read(*fs.Enter("/f"));

    const Plan unknown = MakeRemoveMaskNumberPlan(List(), "0000", entries);
    EXPECT_EQ(unknown.failures, 2u);  // 10001IMG_d.jpg and 10002IMG_e.jpg

    const std::shared_ptr<const Directory> folder = fs.Enter("/f");
    const Plan known =
        MakeRemoveMaskNumberPlan(List(), "0000", entries, JournalledNames(&store, folder));
    EXPECT_EQ(known.failures, 0u);
    EXPECT_TRUE(CarryOut(known).empty());
    EXPECT_EQ(Files(), (Names{"IMG_a.jpg", "IMG_b.jpg", "IMG_d.jpg", "IMG_e.jpg"}));

    // A renumber's journal knows its numbers too.
    CarryOut(MakeAddPlan(List(), "0000", 9998, FolderEntries::Read(*fs.Enter("/f"))));
    CarryOut(MakeRenumberPlan(List(), "0000", 9999, FolderEntries::Read(*fs.Enter("/f"))));
    EXPECT_EQ(Files(),
              (Names{"10000IMG_e.jpg", "10001IMG_a.jpg", "10002IMG_b.jpg", "9999IMG_d.jpg"}));
    fs.Remove("/f", "10001IMG_a.jpg");
    const Plan after_renumber = MakeRemoveMaskNumberPlan(
        List(), "0000", FolderEntries::Read(*fs.Enter("/f")), JournalledNames(&store, folder));
    EXPECT_EQ(after_renumber.failures, 0u);
    CarryOut(after_renumber);
    EXPECT_EQ(Files(), (Names{"IMG_b.jpg", "IMG_d.jpg", "IMG_e.jpg"}));
}

}  // namespace
}  // namespace quillomate
