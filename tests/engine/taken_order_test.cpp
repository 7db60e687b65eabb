/*
 * Checks how the date text of a photo becomes a time and how such times put a folder in order.
 * Text is parsed into wall-clock seconds with any UTC offset kept beside them; the offset, from
 * the photo itself or inferred from its neighbours, then turns them into an instant. Sorting is
 * tested first on bare times, as lists of indices, and then through a listing over a fake folder,
 * where files without a capture time are placed by modification time. The fake counts its reads,
 * and those counts run on through a test, so the order of the steps there matters.
 */
#include "engine/order/taken_order.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/listing/listing.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::DosKey;
using namespace std::string_view_literals;

// One row of the table below. expected is empty where the text must be refused, and date_time is a
// view so that a row can carry a NUL within its length.
struct ParseCase {
    const char* name;
    std::string_view date_time;
    const char* subsec;
    std::optional<CaptureTime> expected;
};

// Subsecond digits are a decimal fraction, so their place counts: 5 gives 500000000 ns and 05
// gives 50000000. Unusable subsecond text costs only the fraction, while a fault in the date or
// time refuses the whole.
const ParseCase kParseCases[] = {
    {"plain", "2024:06:12 10:15:02", "", WallClockTime(2024, 6, 12, 10, 15, 2)},
    {"one subsec digit is tenths", "2024:06:12 10:15:02", "5",
     WallClockTime(2024, 6, 12, 10, 15, 2, 500000000)},
    {"two subsec digits are hundredths", "2024:06:12 10:15:02", "05",
     WallClockTime(2024, 6, 12, 10, 15, 2, 50000000)},
    {"subsec padded with blanks", "2024:06:12 10:15:02", " 123 ",
     WallClockTime(2024, 6, 12, 10, 15, 2, 123000000)},
    {"digits below a nanosecond dropped", "2024:06:12 10:15:02", "1234567891234",
     WallClockTime(2024, 6, 12, 10, 15, 2, 123456789)},
    {"subsec not digits is none", "2024:06:12 10:15:02", "4x",
     WallClockTime(2024, 6, 12, 10, 15, 2)},
    {"hyphens in the date", "2024-06-12 10:15:02", "", WallClockTime(2024, 6, 12, 10, 15, 2)},
    {"trailing NUL and blank", "2024:06:12 10:15:02 \0"sv, "",
     WallClockTime(2024, 6, 12, 10, 15, 2)},
    {"leap day", "2024:02:29 00:00:00", "", WallClockTime(2024, 2, 29, 0, 0, 0)},
    {"before 1970", "1965:03:01 12:00:00", "", WallClockTime(1965, 3, 1, 12, 0, 0)},
    {"leap second stays in its minute", "2016:12:31 23:59:60", "",
     WallClockTime(2016, 12, 31, 23, 59, 59, 999999999)},
    {"clock never set", "0000:00:00 00:00:00", "", std::nullopt},
    {"blanks", "    :  :     :  :  ", "", std::nullopt},
    {"no leap day", "2023:02:29 00:00:00", "", std::nullopt},
    {"hour 24", "2024:06:12 24:00:00", "", std::nullopt},
    {"too short", "2024:06:12 10:15", "", std::nullopt},
    {"letters", "2024:06:1x 10:15:02", "", std::nullopt},
    {"empty", "", "", std::nullopt},
};

TEST(CaptureTimeTest, ParsesExifDatesAndRejectsUnsetClocks) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseExifDateTime(c.date_time, c.subsec), c.expected);
    }
}

TEST(CaptureTimeTest, ParsesOffsetsAndIsoDates) {
    EXPECT_EQ(ParseUtcOffset("+02:00"), 7200);
    EXPECT_EQ(ParseUtcOffset("-05:30"), -(5 * 3600 + 1800));
    EXPECT_EQ(ParseUtcOffset("+0545"), 5 * 3600 + 45 * 60);
    EXPECT_EQ(ParseUtcOffset("Z"), 0);
    EXPECT_EQ(ParseUtcOffset("+14:00"), 14 * 3600);
    for (const char* bad : {"", "      ", "02:00", "+2:00", "+15:00", "+02:60", "+02-00", "UTC"})
        EXPECT_EQ(ParseUtcOffset(bad), std::nullopt) << bad;
    const CaptureTime ten = WallClockTime(2024, 6, 12, 10, 15, 2);
    // The seconds stay those of the wall clock, 10:15:02, and the offset is only stored; Instant
    // does the subtraction.
    EXPECT_EQ(ParseIsoDateTime("2024-06-12T10:15:02+0200"), (CaptureTime{ten.seconds, 0, 7200}));
    EXPECT_EQ(ParseIsoDateTime("2024-06-12T10:15:02.5-04:00"),
              (CaptureTime{ten.seconds, 500000000, -4 * 3600}));
    EXPECT_EQ(ParseIsoDateTime("2024-06-12T10:15:02Z"), (CaptureTime{ten.seconds, 0, 0}));
    EXPECT_EQ(ParseIsoDateTime("2024-06-12T10:15:02"), ten);
    for (const char* bad : {"2024-06-12T10:15:02+02", "2024-06-12T10:15:02.", "2024:06:12 10:15:02",
                            "2024-06-31T10:15:02Z", "2024-06-12"})
        EXPECT_EQ(ParseIsoDateTime(bad), std::nullopt) << bad;
}

TEST(CaptureTimeTest, InstantsTakeTheirOwnOffsetElseTheOneGiven) {
    const CaptureTime ten = WallClockTime(2024, 6, 12, 10, 0, 0, 5);
    const CaptureTime eight = WallClockTime(2024, 6, 12, 8, 0, 0, 5);
    EXPECT_EQ(Instant(CaptureTime{ten.seconds, 5, 7200}).seconds, eight.seconds);
    // The photo's own +02:00 wins over the offset passed in: 10:00 becomes 08:00, not 11:00.
    EXPECT_EQ(Instant(CaptureTime{ten.seconds, 5, 7200}, -3600).seconds, eight.seconds);
    EXPECT_EQ(Instant(ten, 7200), UtcTime(eight.seconds, 5));
    // With no offset from either side the wall clock is taken as UTC.
    EXPECT_EQ(Instant(ten), UtcTime(ten.seconds, 5));
    // The ends of the range stay there.
    EXPECT_EQ(Instant(CaptureTime{INT64_MIN, 0}, 3600).seconds, INT64_MIN);
    // INT64_MAX + 3600 would overflow a signed integer, which C++ leaves undefined, so the result
    // has to be held at the limit.
    EXPECT_EQ(Instant(CaptureTime{INT64_MAX, 0}, -3600).seconds, INT64_MAX);
}

TEST(CaptureTimeTest, TheUsualOffsetIsTheOneMostPhotosShow) {
    const auto at = [](int minute, std::optional<std::int32_t> offset, bool universal = false) {
        CaptureTime time = WallClockTime(2024, 6, 12, 10, minute, 0);
        time.utc_offset = offset;
        time.universal = universal;
        return std::optional<CaptureTime>(time);
    };
    struct Case {
        const char* what;
        std::vector<std::optional<CaptureTime>> times;
        std::optional<std::int32_t> usual;
    };
    // Counting UTC times as offset 0 would give the third case to 0 by two to one. In the last,
    // 10:00+01:00 is 09:00 UTC and 10:59+00:00 is 10:59 UTC, so the tie of one photo each goes to
    // 3600.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"no offsets", {at(0, std::nullopt), std::nullopt}, std::nullopt},
        {"UTC times say nothing of the zone", {at(0, 0, true), at(1, 0, true), at(2, 3600)}, 3600},
        {"most", {at(0, 3600), at(1, 7200), at(2, 7200), at(3, std::nullopt)}, 7200},
        // 10:00+02:00 (08:00 UTC) was taken before 09:30+01:00 (08:30 UTC).
        {"a tie goes to the offset of the earliest photo",
         {at(30, 3600), at(0, 7200), at(40, 3600), at(50, 7200)},
         7200},
        {"a tie the other way", {at(0, 3600), at(59, 0)}, 3600},
    };
    for (const Case& c : cases) EXPECT_EQ(UsualOffset(c.times), c.usual) << c.what;
}

// A trip: a week at home (+02:00), then New York (-04:00). A camera photo
// that writes no offset takes the offset of the phone's photo nearest it as
// the clocks read; in a folder of one zone, the usual offset.
TEST(CaptureTimeTest, AnOffsetIsGuessedFromThePhotosAroundIt) {
    const auto at = [](int day, int hour, std::optional<std::int32_t> offset,
                       bool universal = false) {
        CaptureTime time = WallClockTime(2024, 6, day, hour, 0, 0);
        time.utc_offset = offset;
        time.universal = universal;
        return std::optional<CaptureTime>(time);
    };
    const std::int32_t home = 7200, new_york = -4 * 3600;
    // The video's time lies between the last photo at home and the first in New York. Were its
    // zero offset counted, it would be the nearest to the 12th 20:00 and give 0 there.
    const std::vector<std::optional<CaptureTime>> trip = {
        at(10, 9, home), at(10, 18, home), at(11, 12, home), at(14, 10, new_york),
        at(15, 20, new_york),
        // Kept in UTC, a video's time says nothing of the zone.
        at(12, 12, 0, true), std::nullopt};
    const OffsetGuess guess(trip);
    // The gap runs from the 11th 12:00 to the 14th 10:00, 70 h. The 12th 20:00 is 32 h from its
    // start and 38 h from its end, so home; the 13th 12:00 is 48 h and 22 h away, so New York.
    const struct {
        const char* what;
        CaptureTime time;
        std::int32_t offset;
    } cases[] = {
        {"before the first", *at(1, 0, std::nullopt), home},
        {"between two at home", *at(10, 12, std::nullopt), home},
        {"the day of the flight, nearer home's last", *at(12, 20, std::nullopt), home},
        {"nearer New York's first", *at(13, 12, std::nullopt), new_york},
        {"in New York", *at(15, 8, std::nullopt), new_york},
        {"after the last", *at(30, 0, std::nullopt), new_york},
        // 11th 12:00 and 14th 10:00: 35 h either side of the 12th 23:00.
        {"as near to both: the earlier", *at(12, 23, std::nullopt), home},
    };
    for (const auto& c : cases) EXPECT_EQ(guess.For(c.time), c.offset) << c.what;
    // One zone: its offset everywhere; none: nothing to go by.
    const std::vector<std::optional<CaptureTime>> at_home = {at(10, 9, home), at(20, 9, home)};
    EXPECT_EQ(OffsetGuess(at_home).For(*at(30, 0, std::nullopt)), home);
    const std::vector<std::optional<CaptureTime>> no_offsets = {at(10, 9, std::nullopt),
                                                                at(11, 9, 0, true)};
    // One photo has no offset and the other is marked universal, so no zone is known and the guess
    // is empty, not zero.
    EXPECT_EQ(OffsetGuess(no_offsets).For(*at(10, 9, std::nullopt)), std::nullopt);
}

TEST(CaptureTimeTest, WallClockTimesCountFromTheEpochOfTheirClock) {
    EXPECT_EQ(WallClockTime(1970, 1, 1, 0, 0, 0).seconds, 0);
    EXPECT_EQ(WallClockTime(2024, 6, 12, 10, 15, 2).seconds, 1718187302);
    EXPECT_EQ(WallClockTime(1969, 12, 31, 23, 59, 59).seconds, -1);
}

TEST(TakenOrderTest, OrdersByTimeAndKeepsTheGivenOrderForEqualTimes) {
    const CaptureTime t1 = WallClockTime(2024, 6, 12, 10, 0, 0);
    const CaptureTime t1b = WallClockTime(2024, 6, 12, 10, 0, 0, 1);
    const CaptureTime t2 = WallClockTime(2024, 6, 12, 11, 0, 0);
    struct Case {
        const char* name;
        std::vector<CaptureTime> times;
        std::vector<std::uint32_t> ascending, descending;
    };
    // In the ties case t2 is at 0 and 2 and t1 at 1 and 3. Descending gives 0, 2, 1, 3; merely
    // reversing the ascending result would give 2, 0, 3, 1 and turn the equal ones round.
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"one", {t1}, {0}, {0}},
        {"ties keep their order both ways", {t2, t1, t2, t1}, {1, 3, 0, 2}, {0, 2, 1, 3}},
        {"a nanosecond apart", {t1b, t1}, {1, 0}, {0, 1}},
        {"all equal", {t1, t1, t1}, {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TakenOrder(c.times, false), c.ascending);
        EXPECT_EQ(TakenOrder(c.times, true), c.descending);
    }
}

// Seven files in /p, four of them with a capture time that disagrees with the modification time,
// so an order made from the wrong one shows. The files are added before the listing gets its
// folder and pattern, so its first read finds them all.
class TakenListingTest : public ::testing::Test {
  protected:
    TakenListingTest() {
        fs.AddFolder("/");
        // c.jpg and e.jpg have no EXIF: their modification times place them.
        Add("a.jpg", "2024-06-20 12:00:00", WallClockTime(2024, 6, 12, 10, 0, 1, 500000000));
        Add("b.jpg", "2024-06-20 11:00:00", WallClockTime(2024, 6, 12, 10, 0, 3));
        Add("c.jpg", "2024-06-12 10:00:02");
        Add("d.jpg", "2024-06-20 10:00:00", WallClockTime(2024, 6, 12, 10, 0, 1, 250000000));
        Add("e.jpg", "2050-01-01 00:00:00");
        // Modified at the start of 1970 (and so without a date key).
        fs.AddFile("/p", "f.jpg", kNoDate);
        // Same time as c.jpg's modification, from its EXIF: the name order decides.
        Add("g.jpg", "2024-06-20 12:00:00", WallClockTime(2024, 6, 12, 10, 0, 2));
        listing.ApplyFilePath("/p");
        listing.SetPatternText("*.jpg");
    }
    // Sets the DOS key and the nanosecond time from the same text so the two agree. It returns
    // void because ASSERT_EQ needs that; a failure there ends only this call, not the constructor
    // that made it.
    void Add(const std::string& name, const std::string& modified,
             std::optional<CaptureTime> taken = std::nullopt) {
        fs.AddFile("/p", name, DosKey(modified));
        // The fake's clock is UTC.
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        ASSERT_EQ(std::sscanf(modified.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6);
        fs.Find("/p", name)->modified_ns = WallClockTime(y, mo, d, h, mi, s).seconds * 1000000000;
        if (taken) fs.SetCaptureTime("/p", name, *taken);
    }
    Names Built(Order order, bool invert) {
        return BuildOrderedList(listing, order, invert, {}).names.Strings();
    }

    // Declared before listing because members are made in this order and listing's constructor
    // takes both.
    FakeFileSystem fs;
    FakeCollation collation;
    Listing listing{fs, collation};
};

TEST_F(TakenListingTest, OrdersByCaptureTimeWithTheModificationTimeWhereThereIsNone) {
    // Within 10:00 the seconds are d 1.25, a 1.5, c 2, g 2 and b 3; f (1970) and e (2050) fall at
    // the ends. f has no date key yet still sorts first, since the modification time itself is
    // used.
    EXPECT_EQ(Built(Order::kDateTaken, false),
              (Names{"f.jpg", "d.jpg", "a.jpg", "c.jpg", "g.jpg", "b.jpg", "e.jpg"}));
    // c and g tie at 10:00:02, so they keep their name order while the others are reversed.
    EXPECT_EQ(Built(Order::kDateTaken, true),
              (Names{"e.jpg", "b.jpg", "c.jpg", "g.jpg", "a.jpg", "d.jpg", "f.jpg"}));
}

TEST_F(TakenListingTest, ReadsCaptureTimesOncePerListingRead) {
    Built(Order::kDate, false);
    Built(Order::kAlphabetical, false);
    EXPECT_EQ(fs.capture_reads, 0) << "only \"Date taken\" needs them";
    const Names first = Built(Order::kDateTaken, false);
    Built(Order::kDateTaken, true);
    Built(Order::kDate, true);
    EXPECT_EQ(Built(Order::kDateTaken, false), first);
    EXPECT_EQ(fs.capture_reads, 1);
    EXPECT_EQ(fs.capture_names, 7u);

    // A new read of the folder may hold other files: their times are read anew.
    fs.SetCaptureTime("/p", "e.jpg", WallClockTime(2000, 1, 1, 0, 0, 0));
    // A changed pattern text causes a new read, though, with case ignored, it matches the same
    // seven files.
    listing.SetPatternText("*.JPG");
    // The year 2000 puts e.jpg after f.jpg (1970) and before the 2024 files, hence index 1; its
    // old time would keep it last.
    EXPECT_EQ(Built(Order::kDateTaken, false).at(1), "e.jpg");
    EXPECT_EQ(fs.capture_reads, 2);
    listing.Reread("/p");
    Built(Order::kDateTaken, false);
    EXPECT_EQ(fs.capture_reads, 3);
}

TEST(TakenListingBusyTest, ReadingMoreThanAHundredCaptureTimesShowsTheBusyCursor) {
    for (const int count : {100, 101}) {
        SCOPED_TRACE(count);
        FakeFileSystem fs;
        FakeCollation collation;
        for (int i = 0; i < count; ++i) fs.AddFile("/p", "f" + std::to_string(i) + ".jpg");
        Listing listing{fs, collation};
        listing.ApplyFilePath("/p");
        int starts = 0, ends = 0;
        listing.on_long_read_start = [&] { ++starts; };
        listing.on_long_read_end = [&] {
            ++ends;
            // Each end must close the one start before it, so long reads cannot nest.
            EXPECT_EQ(starts, ends);
        };
        listing.SetPatternText("*.jpg");
        // Reading the folder may call the handlers itself; only what comes after this count
        // belongs to TakenTimes.
        const int after_read = starts;
        listing.TakenTimes();
        EXPECT_EQ(starts - after_read, count > 100 ? 1 : 0);
        EXPECT_EQ(starts, ends);
    }
}

}  // namespace
}  // namespace quillomate
