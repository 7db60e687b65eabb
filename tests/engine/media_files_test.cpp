// Photos and videos made by the tools that make them elsewhere (heif-enc,
// ffmpeg, exiftool), read by the system file system, and a folder of them
// from a trip across zones numbered by "Date taken" under several zones.
// The tools are in scripts/deps.sh: a machine without them fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/batch/carry_out.h"
#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "support/photo_fixtures.h"

namespace quillomate {
namespace {

using testing::TempFolder;

// What `command` prints; fails the test when it does not succeed.
std::string Output(const std::string& command) {
    std::string out;
    // From a folder that stays: a test before may have left a removed one.
    FILE* pipe = popen(("cd / && " + command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command << "\n" << out;
    return out;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Fails loudly when a tool the fixtures need is missing.
bool HaveTools() {
    bool all = true;
    for (const char* tool : {"exiftool", "ffmpeg", "heif-enc"}) {
        if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0) {
            ADD_FAILURE() << tool << " is missing: scripts/deps.sh installs it";
            all = false;
        }
    }
    return all;
}

// The makers of each kind. `local` is "YYYY:MM:DD HH:MM:SS", `offset`
// "+HH:MM" or empty, `utc` "YYYY-MM-DDTHH:MM:SSZ".
struct Maker {
    const TempFolder& folder;

    std::string Path(const std::string& name) const { return Quoted(folder / name); }

    void Jpeg(const std::string& name, const std::string& local, const std::string& subsec,
              const std::string& offset) const {
        Output("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=gray:s=64x64 -frames:v 1 " +
               Path(name));
        std::string tags = " -DateTimeOriginal=" + Quoted(local);
        if (!subsec.empty()) tags += " -SubSecTimeOriginal=" + subsec;
        if (!offset.empty()) tags += " -OffsetTimeOriginal=" + Quoted(offset);
        Output("exiftool -q -overwrite_original" + tags + " " + Path(name));
    }

    // A JPEG with the exiftool arguments `tags` ("-CreateDate=...").
    void JpegTagged(const std::string& name, const std::string& tags) const {
        Output("ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=gray:s=64x64 -frames:v 1 " +
               Path(name));
        Output("exiftool -q -overwrite_original " + tags + " " + Path(name));
    }

    // heif-enc takes the JPEG's EXIF into the HEIF's EXIF item.
    void Heif(const std::string& name, const std::string& local, const std::string& subsec,
              const std::string& offset, bool avif = false) const {
        Jpeg(name + ".jpg", local, subsec, offset);
        Output(std::string("heif-enc -q 30 ") + (avif ? "-A " : "") + Path(name + ".jpg") + " -o " +
               Path(name));
        folder.Delete(name + ".jpg");
    }

    void Video(const std::string& name, const std::string& utc, bool moov_first = false) const {
        Output(
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=gray:s=32x32:d=0.2 "
            "-c:v mpeg4 " +
            std::string(moov_first ? "-movflags +faststart " : "") +
            (utc.empty() ? std::string() : "-metadata creation_time=" + utc + " ") + Path(name));
    }

    // An action camera's video: GoPro names its tracks' handlers, and writes
    // its clock's local time into the movie header as if it were UTC.
    void GoProVideo(const std::string& name, const std::string& local) const {
        Output(
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=c=gray:s=32x32:d=0.2 "
            "-c:v mpeg4 -metadata:s:v:0 handler_name='GoPro AVC' -metadata creation_time=" +
            local + "Z " + Path(name));
    }

    // An iPhone's video: the movie header in UTC, the local time with its
    // offset in QuickTime's Keys.
    void AppleVideo(const std::string& name, const std::string& utc,
                    const std::string& local_with_offset) const {
        Video(name, utc);
        Output("exiftool -q -overwrite_original -Keys:CreationDate=" + Quoted(local_with_offset) +
               " " + Path(name));
    }
};

std::optional<CaptureTime> Time(int y, int mo, int d, int h, int mi, int s, std::uint32_t ns,
                                std::optional<std::int32_t> offset) {
    CaptureTime time = WallClockTime(y, mo, d, h, mi, s, ns);
    time.utc_offset = offset;
    return time;
}

TEST(MediaFilesTest, EachKindMadeByItsToolGivesItsTime) {
    if (!HaveTools()) return;
    TempFolder folder;
    const Maker make{folder};
    const std::uint32_t quarter = 250000000;
    struct Case {
        std::string name;
        std::optional<CaptureTime> time;
    };
    std::vector<Case> cases = {
        {"phone.heic", Time(2024, 6, 12, 10, 0, 40, quarter, 7200)},
        {"camera.heic", Time(2024, 6, 12, 10, 0, 41, 0, std::nullopt)},
        {"phone.avif", Time(2024, 6, 12, 10, 0, 42, quarter, -4 * 3600)},
        {"android.mp4", UtcTime(testing::Utc(2024, 6, 12, 8, 0, 43))},
        {"android-streaming.mp4", UtcTime(testing::Utc(2024, 6, 12, 8, 0, 44))},
        {"camera.mov", UtcTime(testing::Utc(2024, 6, 12, 8, 0, 45))},
        {"iphone.mov", Time(2024, 6, 12, 10, 0, 46, 0, 7200)},
        {"clip.m4v", UtcTime(testing::Utc(2024, 6, 12, 8, 0, 47))},
        {"clip.3gp", UtcTime(testing::Utc(2024, 6, 12, 8, 0, 48))},
        {"no-clock.mp4", std::nullopt},
        {"canon.cr3", Time(2024, 6, 12, 10, 0, 49, quarter, 7200)},
    };
    make.Heif("phone.heic", "2024:06:12 10:00:40", "25", "+02:00");
    make.Heif("camera.heic", "2024:06:12 10:00:41", "", "");
    make.Heif("phone.avif", "2024:06:12 10:00:42", "25", "-04:00", true);
    make.Video("android.mp4", "2024-06-12T08:00:43Z");
    make.Video("android-streaming.mp4", "2024-06-12T08:00:44Z", true);
    make.Video("camera.mov", "2024-06-12T08:00:45Z");
    // The movie header says 08:00:00 UTC; Apple's own date is preferred.
    make.AppleVideo("iphone.mov", "2024-06-12T08:00:00Z", "2024:06:12 10:00:46+02:00");
    make.Video("clip.m4v", "2024-06-12T08:00:47Z");
    make.Video("clip.3gp", "2024-06-12T08:00:48Z");
    make.Video("no-clock.mp4", "");
    // No tool writes a CR3: Canon's layout, made box by box.
    folder.Write("canon.cr3", testing::Cr3(testing::FlatTiff({{0x010f, "Canon"}}),
                                           testing::FlatTiff({{0x9003, "2024:06:12 10:00:49"},
                                                              {0x9291, "25"},
                                                              {0x9011, "+02:00"}})));
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    const std::vector<std::optional<CaptureTime>> times = directory->CaptureTimes(names);
    ASSERT_EQ(times.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(times[i], cases[i].time) << cases[i].name;
        // exiftool as the oracle: where it finds a capture time, so does the
        // reader (a movie header of 0 it shows as zeros).
        const std::string found =
            Output("exiftool -s3 -DateTimeOriginal -Keys:CreationDate -QuickTime:CreateDate " +
                   make.Path(cases[i].name));
        bool exiftool_has_time = false;
        for (std::size_t at = 0; at < found.size();) {
            const std::size_t end = std::min(found.find('\n', at), found.size());
            const std::string line = found.substr(at, end - at);
            exiftool_has_time |= !line.empty() && !line.starts_with("0000:00:00");
            at = end + 1;
        }
        EXPECT_EQ(times[i].has_value(), exiftool_has_time) << cases[i].name << ": " << found;
    }
}

// Photos whose DateTimeOriginal is missing or never set (zeros) take the
// tag after it that exiftool shows: CreateDate (DateTimeDigitized), else
// ModifyDate (IFD0's DateTime); an offset from OffsetTime where that is all.
TEST(MediaFilesTest, ATimeNotTakenComesFromTheTagsExiftoolShows) {
    if (!HaveTools()) return;
    TempFolder folder;
    const Maker make{folder};
    const std::uint32_t quarter = 250000000;
    struct Case {
        std::string name;
        std::string tags;  // exiftool's arguments
        std::optional<CaptureTime> time;
    };
    const std::string never_set = Quoted("-DateTimeOriginal#=0000:00:00 00:00:00");
    const std::vector<Case> cases = {
        {"scan.jpg", "-ModifyDate='2024:06:12 10:00:40'", Time(2024, 6, 12, 10, 0, 40, 0, {})},
        {"never-set.jpg", never_set + " -CreateDate='2024:06:12 10:00:41' -SubSecTimeDigitized=25",
         Time(2024, 6, 12, 10, 0, 41, quarter, {})},
        {"offset-time.jpg", "-DateTimeOriginal='2024:06:12 10:00:42' -OffsetTime=+02:00",
         Time(2024, 6, 12, 10, 0, 42, 0, 7200)},
        {"digitized.heic", never_set + " -CreateDate='2024:06:12 10:00:43' -OffsetTime=-04:00",
         Time(2024, 6, 12, 10, 0, 43, 0, -4 * 3600)},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        names.push_back(c.name);
        if (c.name.ends_with(".heic")) {
            make.JpegTagged(c.name + ".jpg", c.tags);
            Output("heif-enc -q 30 " + make.Path(c.name + ".jpg") + " -o " + make.Path(c.name));
            folder.Delete(c.name + ".jpg");
        } else {
            make.JpegTagged(c.name, c.tags);
        }
    }
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    const std::vector<std::optional<CaptureTime>> times = directory->CaptureTimes(names);
    ASSERT_EQ(times.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(times[i], cases[i].time) << cases[i].name;
        // exiftool's usual recipe, the oracle: the first real date of
        // DateTimeOriginal, CreateDate, ModifyDate.
        const std::string found = Output("exiftool -s3 -DateTimeOriginal -CreateDate -ModifyDate " +
                                         make.Path(cases[i].name));
        std::string first;
        for (std::size_t at = 0; at < found.size() && first.empty();) {
            const std::size_t end = std::min(found.find('\n', at), found.size());
            const std::string line = found.substr(at, end - at);
            if (!line.empty() && !line.starts_with("0000")) first = line;
            at = end + 1;
        }
        EXPECT_EQ(first.substr(0, 19), "2024:06:12 10:00:4" + std::to_string(i))
            << cases[i].name << ": " << found;
    }
}

// Dates only in XMP, written by exiftool as editors write them, are read
// by the platform's reader; exiftool, the oracle, shows them.
TEST(MediaFilesTest, XmpDatesAreReadWhereExifHasNone) {
    if (!HaveTools()) return;
    TempFolder folder;
    const Maker make{folder};
    make.JpegTagged("original.jpg", "-XMP-exif:DateTimeOriginal='2024:07:14 15:30:00+02:00'");
    make.JpegTagged("created.jpg", "-XMP-photoshop:DateCreated='2024:07:14 15:31:00'");
    make.JpegTagged("zone.jpg",
                    "-DateTimeOriginal='2024:07:14 15:32:00' "
                    "-XMP-exif:DateTimeOriginal='2024:07:14 15:32:00-04:00'");
    const std::vector<std::string> names = {"original.jpg", "created.jpg", "zone.jpg"};
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->CaptureTimes(names),
              (std::vector<std::optional<CaptureTime>>{
                  Time(2024, 7, 14, 15, 30, 0, 0, 7200), Time(2024, 7, 14, 15, 31, 0, 0, {}),
                  Time(2024, 7, 14, 15, 32, 0, 0, -4 * 3600)}));
    EXPECT_EQ(Output("exiftool -s3 -XMP:DateTimeOriginal " + make.Path("original.jpg")),
              "2024:07:14 15:30:00+02:00\n");
}

// Sets the process's zone for the life of the object.
class Zone {
  public:
    explicit Zone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;
};

std::vector<std::string> TakenOrderOf(const std::string& path, bool invert = false) {
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(path);
    listing.SetPatternText("*");
    return BuildOrderedList(listing, Order::kDateTaken, invert, {}).names.Strings();
}

TEST(MediaFilesTest, ATripAcrossZonesIsInTheOrderItWasTaken) {
    if (!HaveTools()) return;
    // A trip from Berlin to New York (UTC-4 in June): a phone that writes its
    // offset, a camera set to New York's time that does not, an iPhone's
    // and an Android's videos, a picture from a chat without EXIF, and a
    // video without a time, both saved when they were taken. The names are
    // in a listing order unlike the order of the instants, and a few
    // seconds apart: any wall clock taken for an instant misplaces files.
    TempFolder folder;
    const Maker make{folder};
    // In the true order, all on 2024-06-12 UTC.
    make.Heif("z_phone_1.heic", "2024:06:12 10:00:00", "", "-04:00");  // 14:00:00
    make.Jpeg("b_camera_1.jpg", "2024:06:12 10:00:05", "", "");        // 14:00:05
    make.AppleVideo("y_iphone.mov", "2024-06-12T08:00:00Z", "2024:06:12 10:00:10-04:00");
    make.Video("c_android.mp4", "2024-06-12T14:00:15Z");  // 14:00:15
    folder.Write("x_chat.jpg", testing::Jpeg());          // 14:00:20
    folder.SetModified("x_chat.jpg", testing::Utc(2024, 6, 12, 14, 0, 20));
    make.Heif("d_phone_2.heic", "2024:06:12 10:00:25", "5", "-04:00");  // 14:00:25.5
    make.Jpeg("w_camera_2.jpg", "2024:06:12 10:00:25", "7", "");        // 14:00:25.7
    make.Video("e_noclock.mp4", "");
    folder.SetModified("e_noclock.mp4", testing::Utc(2024, 6, 12, 14, 0, 30));  // 14:00:30
    make.Heif("v_phone_3.heic", "2024:06:12 10:00:35", "", "-04:00");           // 14:00:35
    make.Video("f_android.mp4", "2024-06-12T14:00:40Z");                        // 14:00:40
    make.Heif("u_phone_4.heic", "2024:06:12 10:00:45", "", "-04:00");           // 14:00:45
    const std::vector<std::string> truth = {"z_phone_1.heic", "b_camera_1.jpg", "y_iphone.mov",
                                            "c_android.mp4",  "x_chat.jpg",     "d_phone_2.heic",
                                            "w_camera_2.jpg", "e_noclock.mp4",  "v_phone_3.heic",
                                            "f_android.mp4",  "u_phone_4.heic"};
    // Copied days later: the copy times must not count for files with a time.
    for (const std::string& name : truth)
        if (name != "x_chat.jpg" && name != "e_noclock.mp4")
            folder.SetModified(name, testing::Utc(2024, 6, 26, 9, 0, 0));
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const Zone in(zone);
        EXPECT_EQ(TakenOrderOf(folder.path()), truth);
        EXPECT_EQ(TakenOrderOf(folder.path(), true),
                  std::vector<std::string>(truth.rbegin(), truth.rend()));
    }
}

// An action camera beside a phone: its videos' movie headers hold the local
// time, read as such and placed by the phone's photos around them; a phone's
// video keeps UTC. In every zone the tests run in.
TEST(MediaFilesTest, AnActionCamerasVideosKeepTheirLocalTime) {
    if (!HaveTools()) return;
    TempFolder folder;
    const Maker make{folder};
    make.Jpeg("d_phone_1.jpg", "2024:06:12 10:00:00", "", "+02:00");  // 08:00:00 UTC
    make.GoProVideo("c_GX010001.MP4", "2024-06-12T10:00:30");         // 08:00:30
    make.Video("b_android.mp4", "2024-06-12T08:00:40Z");              // 08:00:40
    make.GoProVideo("a_GX010002.MOV", "2024-06-12T10:00:50");         // 08:00:50
    make.Jpeg("e_phone_2.jpg", "2024:06:12 10:01:00", "", "+02:00");  // 08:01:00
    EXPECT_EQ(Output("exiftool -s3 -HandlerDescription " + make.Path("c_GX010001.MP4")),
              "GoPro AVC\n");
    const std::vector<std::string> truth = {"d_phone_1.jpg", "c_GX010001.MP4", "b_android.mp4",
                                            "a_GX010002.MOV", "e_phone_2.jpg"};
    for (const char* zone : {"UTC", "Europe/Berlin", "America/Los_Angeles"}) {
        SCOPED_TRACE(zone);
        const Zone in(zone);
        EXPECT_EQ(TakenOrderOf(folder.path()), truth);
    }
}

TEST(MediaFilesTest, LivePhotosAndRawPairsGetOneNumberEachInTheOrderTaken) {
    if (!HaveTools()) return;
    // Two iPhone Live Photos (a HEIC, its MOV and its edit's AAE) and a
    // camera's raw and JPEG with a darktable sidecar, in New York.
    TempFolder folder;
    const Maker make{folder};
    make.Heif("IMG_4810.HEIC", "2024:06:12 10:00:00", "", "-04:00");  // 14:00:00
    make.AppleVideo("IMG_4810.MOV", "2024-06-12T14:00:01Z", "2024:06:12 10:00:01-04:00");
    folder.Write("IMG_4810.AAE", "<plist/>");
    make.Jpeg("DSC_0001.JPG", "2024:06:12 10:00:10", "", "");  // 14:00:10, the usual offset
    folder.Write("DSC_0001.NEF", "not a raw this reader knows");
    folder.Write("DSC_0001.NEF.xmp", "<x:xmpmeta/>");
    make.Heif("IMG_4811.HEIC", "2024:06:12 10:00:20", "", "-04:00");  // 14:00:20
    make.AppleVideo("IMG_4811.MOV", "2024-06-12T14:00:21Z", "2024:06:12 10:00:21-04:00");
    // Copied days later; the sidecars written years before or after: only
    // the photos' and videos' own times place their shots.
    for (const char* name : {"IMG_4810.HEIC", "IMG_4810.MOV", "DSC_0001.JPG", "DSC_0001.NEF",
                             "IMG_4811.HEIC", "IMG_4811.MOV"})
        folder.SetModified(name, testing::Utc(2024, 6, 26, 9, 0, 0));
    folder.SetModified("DSC_0001.NEF.xmp", testing::Utc(2020, 1, 1, 0, 0, 0));
    folder.SetModified("IMG_4810.AAE", testing::Utc(2030, 1, 1, 0, 0, 0));
    // exiftool, the oracle, reads the times the order stands on.
    EXPECT_NE(Output("exiftool -s3 -DateTimeOriginal " + make.Path("DSC_0001.JPG"))
                  .find("2024:06:12 10:00:10"),
              std::string::npos);
    EXPECT_NE(Output("exiftool -s3 -Keys:CreationDate " + make.Path("IMG_4811.MOV"))
                  .find("2024:06:12 10:00:21-04:00"),
              std::string::npos);
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    const Zone in("Europe/Berlin");
    Listing listing(*fs, *collation);
    listing.SetShotsTogether(true);
    // The photos choose their shots; the movies, raw and sidecars come along.
    listing.Open(folder.path(), "*.jpg;*.heic");
    BatchOptions options;
    options.order = Order::kDateTaken;
    const Plan plan = MakeBatchPlan(listing, options);
    ASSERT_EQ(CarryOutPlan(plan, [](const std::string& line) { ADD_FAILURE() << line; }), 8u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0001_IMG_4810.AAE", "0001_IMG_4810.HEIC",
                                               "0001_IMG_4810.MOV", "0002_DSC_0001.JPG",
                                               "0002_DSC_0001.NEF", "0002_DSC_0001.NEF.xmp",
                                               "0003_IMG_4811.HEIC", "0003_IMG_4811.MOV"}));
}

TEST(MediaFilesTest, AFileTimeTakesTheOffsetOfItsOwnDate) {
    // A photo without an offset, alone in its folder, is on the system
    // zone's clock of its date; a file saved two minutes after it comes
    // after it, in summer as in winter, whatever today's offset is.
    struct Case {
        const char* zone;
        int month;
        int offset_hours;  // the zone's offset on that date
    };
    const Case cases[] = {{"Europe/Berlin", 7, 2},
                          {"Europe/Berlin", 1, 1},
                          {"America/New_York", 7, -4},
                          {"America/New_York", 1, -5},
                          {"UTC", 7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.month));
        const Zone in(c.zone);
        TempFolder folder;
        char local[32];
        std::snprintf(local, sizeof local, "2024:%02d:01 10:31:00", c.month);
        folder.Write("b_photo.jpg", testing::Jpeg(local));
        folder.SetModified("b_photo.jpg", testing::Utc(2024, 12, 1, 0, 0, 0));
        const std::time_t taken = testing::Utc(2024, c.month, 1, 10, 31, 0) - c.offset_hours * 3600;
        folder.Write("a_saved.png", testing::kTinyPng);
        folder.SetModified("a_saved.png", taken + 120);
        folder.Write("c_before.png", testing::kTinyPng);
        folder.SetModified("c_before.png", taken - 120);
        EXPECT_EQ(TakenOrderOf(folder.path()),
                  (std::vector<std::string>{"c_before.png", "b_photo.jpg", "a_saved.png"}));
    }
}

}  // namespace
}  // namespace quillomate
