// Dates in the names phones, screenshot tools and messengers give files,
// and names that only look like dates.
#include "engine/order/name_dates.h"

#include <gtest/gtest.h>

namespace quillomate {
namespace {

// The time expected from a name whose digits are read as wall clock time, with month and day
// written as in the name (7, 14 for "0714"). The nanoseconds stay 0 except where a day-only name
// turns its counter into them.
std::optional<CaptureTime> Local(int y, int mo, int d, int h, int mi, int s, std::uint32_t ns = 0) {
    return WallClockTime(y, mo, d, h, mi, s, ns);
}

TEST(DateInNameTest, TheNamesOfPhonesToolsAndMessengers) {
    // The PXL_ names are expected in UTC, unlike the others: the same 15:30:00 goes through
    // UtcTime instead of standing as wall clock time. The last three digits are milliseconds, so
    // "153000123" gives 15:30:00 and 123 * 1000000 = 123000000 ns.
    const CaptureTime pixel = UtcTime(WallClockTime(2024, 7, 14, 15, 30, 0).seconds, 123000000);
    // Each counter step of a day-only name is worth 1000 ns: WA0002 gives 2000 and WA0010 gives
    // 10000 past noon. Among the refused names, each field must be possible: February 29 passes in
    // 2024 but not in 2023, and hour 24 or second 60 empties the whole result instead of rolling
    // over.
    const struct {
        const char* name;
        // Empty when the name must give no time at all, not even a partial one.
        std::optional<CaptureTime> time;
    } cases[] = {
        {"Screenshot_20240714-153000.png", Local(2024, 7, 14, 15, 30, 0)},
        {"Screenshot_20240714-153000_Chrome.jpg", Local(2024, 7, 14, 15, 30, 0)},
        {"Screenshot_2024-07-14-15-30-01.png", Local(2024, 7, 14, 15, 30, 1)},
        {"Screenshot 2024-07-14 at 15.30.02.png", Local(2024, 7, 14, 15, 30, 2)},
        {"Screenshot from 2024-07-14 15-30-03.png", Local(2024, 7, 14, 15, 30, 3)},
        {"IMG_20240714_153004.jpg", Local(2024, 7, 14, 15, 30, 4)},
        {"img_20240714_153004~2.JPG", Local(2024, 7, 14, 15, 30, 4)},
        {"VID_20240714_153005.mp4", Local(2024, 7, 14, 15, 30, 5)},
        {"PXL_20240714_153000123.jpg", pixel},
        {"PXL_20240714_153000123.MP.jpg", pixel},
        {"WhatsApp Image 2024-07-14 at 15.30.06.jpeg", Local(2024, 7, 14, 15, 30, 6)},
        {"WhatsApp Image 2024-07-14 at 15.30.06 (1).jpeg", Local(2024, 7, 14, 15, 30, 6)},
        {"WhatsApp Video 2024-07-14 at 15.30.07.mp4", Local(2024, 7, 14, 15, 30, 7)},
        // A day only: its noon, the counter keeping the day's order.
        {"IMG-20240714-WA0002.jpg", Local(2024, 7, 14, 12, 0, 0, 2000)},
        {"VID-20240714-WA0010.mp4", Local(2024, 7, 14, 12, 0, 0, 10000)},
        {"signal-2024-07-14-153008.jpg", Local(2024, 7, 14, 15, 30, 8)},
        {"signal-2024-07-14-153008_001.jpg", Local(2024, 7, 14, 15, 30, 8)},
        {"20240714_153009.jpg", Local(2024, 7, 14, 15, 30, 9)},
        {"2024-07-14 15.30.10.jpg", Local(2024, 7, 14, 15, 30, 10)},
        {"Screenshot_20240229-000000.png", Local(2024, 2, 29, 0, 0, 0)},
        // Only like dates.
        {"IMG_20240714.jpg", std::nullopt},
        {"IMG_20240714_1530041.jpg", std::nullopt},
        {"IMG_2024071_153004.jpg", std::nullopt},
        {"DSC_1234.JPG", std::nullopt},
        {"IMG_1234_567890.jpg", std::nullopt},
        {"Screenshot_20230229-120000.png", std::nullopt},
        {"Screenshot_20241314-120000.png", std::nullopt},
        {"Screenshot_20240714-246000.png", std::nullopt},
        {"Screenshot_20240714-235960.png", std::nullopt},
        {"IMG_19690714_153004.jpg", std::nullopt},
        {"IMG_21000714_153004.jpg", std::nullopt},
        {"Screenshot_20240714-15300.png", std::nullopt},
        {"Screenshot_", std::nullopt},
        {"", std::nullopt},
        // Numbered by a batch: read after the number.
        {"0001_IMG_20240714_153004.jpg", Local(2024, 7, 14, 15, 30, 4)},
        {"12-20240714_153009.jpg", Local(2024, 7, 14, 15, 30, 9)},
        {"0001_DSC_1234.JPG", std::nullopt},
        {"0001_", std::nullopt},
        {"WhatsApp Image 2024-07-14.jpeg", std::nullopt},
    };
    // EXPECT rather than ASSERT, so one run reports every name that is misread.
    for (const auto& c : cases) EXPECT_EQ(DateInName(c.name), c.time) << c.name;
}

}  // namespace
}  // namespace quillomate
