/*
 * Checks the preview of a batch, which is a line counting the files and an example of a new name,
 * and the search for forbidden characters in a mask. A parameterized test runs a table of cases
 * through MakePreview, and plain tests cover the shot and failure counts and FirstForbiddenInMask.
 * The cases share no state, so they can run in any order.
 */
#include "engine/batch/refresh.h"

#include <gtest/gtest.h>

namespace quillomate {
namespace {

struct PreviewCase {
    const char* name;
    std::vector<std::string> names;
    const char* pattern;
    const char* mask;
    std::int32_t start;
    const char* count_line;
    const char* example;
};

class MakePreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(MakePreviewTest, CountLineAndExample) {
    const PreviewCase& c = GetParam();
    const Preview preview = MakePreview(c.names, c.pattern, c.mask, c.start);
    EXPECT_EQ(preview.count_line, c.count_line);
    EXPECT_EQ(preview.example, c.example);
    // No case states this flag: it has to be true exactly when the list of names is empty,
    // whatever the pattern and mask are.
    EXPECT_EQ(preview.nothing_matches, c.names.empty());
}

// The start number fills the mask's zeros from the right: "a000 " with 12 gives "a012 ". The
// lambda's text becomes part of the test's name, so each case needs a unique name of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, MakePreviewTest,
    ::testing::Values(
        PreviewCase{
            "NoMatch", {}, "*.jpg", "0000_", 1, "No file with type *.jpg in this directory.", ""},
        PreviewCase{
            "EmptyPattern", {}, "", "0000_", 1, "No file with type  in this directory.", ""},
        PreviewCase{"OneFileSaysFiles",
                    {"a.jpg"},
                    "*.jpg",
                    "0000_",
                    1,
                    "1 files( with type *.jpg)",
                    "0001_a.jpg"},
        PreviewCase{"ExampleNamesTheFirst",
                    {"A.JPG", "b.jpg", "c.jpg"},
                    "*.jpg; *.png",
                    "a000 ",
                    12,
                    "3 files( with type *.jpg; *.png)",
                    "a012 A.JPG"},
        PreviewCase{"EmptyMask", {"a.jpg"}, "*.*", "", 1, "1 files( with type *.*)", "1a.jpg"},
        // The example shows the mask as it is, forbidden characters included.
        PreviewCase{"ForbiddenCharactersKept",
                    {"a.jpg"},
                    "*.jpg",
                    "00:00_",
                    7,
                    "1 files( with type *.jpg)",
                    "00:07_a.jpg"}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.name); });

TEST(ShotCountLineTest, ShotsAreCountedBeforeTheFiles) {
    const std::vector<std::string> names = {"IMG_1.CR2", "IMG_1.JPG", "IMG_2.JPG"};
    EXPECT_EQ(MakePreview(names, "*.jpg", "0_", 1, 0, false, false, nullptr, 2).count_line,
              "2 shots, 3 files( with type *.jpg)");
    // The fifth argument is the number of failures and the last one the number of shots. A single
    // shot is written "1 shot", while files keep their plural even for one.
    EXPECT_EQ(MakePreview(names, "*.jpg", "0_", 1, 1, false, false, nullptr, 1).count_line,
              "1 shot, 3 files( with type *.jpg), 1 cannot be renamed");
    EXPECT_EQ(MakePreview(names, "*.jpg", "0_", 1).count_line, "3 files( with type *.jpg)");
}

TEST(FirstForbiddenInMaskTest, FindsTheFirstOfTheNine) {
    EXPECT_EQ(FirstForbiddenInMask(""), std::nullopt);
    EXPECT_EQ(FirstForbiddenInMask("a0000_ -+.,;=[]"), std::nullopt);
    // The position counts bytes, not characters: "Ä" takes two in UTF-8 and "0" one, so ":" is at
    // 3. The later "*" does not matter.
    EXPECT_EQ(FirstForbiddenInMask("Ä0:0*0"), std::optional<std::size_t>(3));
    for (const char c : std::string_view("\\/:*?\"<>|")) {
        const std::string mask = std::string("00") + c + "00_";
        EXPECT_EQ(FirstForbiddenInMask(mask), std::optional<std::size_t>(2)) << mask;
    }
}

}  // namespace
}  // namespace quillomate
