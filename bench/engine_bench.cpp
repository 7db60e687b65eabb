// Speed of the engine's steps against the machine's limits, as ratios taken
// in one run on the same folder (the machines are shared and noisy):
//
//   quillomate_bench [-l] DIR LIMITS [PHOTOS]
//   quillomate_bench -m MEDIA LIMITS
//   quillomate_bench -s SHOTS LIMITS
//
// DIR is a folder made by the bench kit's mkfolder, LIMITS the folder holding
// its built limit_list, limit_rename and limit_head. The folder is left as it
// was found. PHOTOS, a folder made by the kit's mkphotos, adds the row for
// "Date taken": a fresh listing, every capture time and the order, against
// limit_head (one 64 KiB read per file on two threads). Measured on
// `mkphotos 100000` (Release build, 2 cores, another test run alongside):
// 2.54 s against limit_head's 1.10 s, ratio 2.29 (target <= 5).
//
// -m: "Date taken" on MEDIA, a folder of HEIC photos and MP4 videos made by
// bench/mkmedia, against limit_head on hard links to the same files under
// names ending ".jpg" (limit_head reads only those); then the bytes read
// (the process's rchar) for the capture time of a sparse 4 GB MP4 whose
// movie box comes after its media data.
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/batch/carry_out.h"
#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "engine/order/date_order.h"
#include "engine/undo/undo.h"
#include "platform/journal_store.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& step) {
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a command with its output in `out` (or thrown away), and with its
// error output too when `with_errors`; returns its wall time.
double RunCommand(const std::vector<std::string>& args, std::string* out = nullptr,
                  bool with_errors = false) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    char path[] = "/tmp/quillomate-bench-out-XXXXXX";
    const int fd = mkstemp(path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    if (with_errors) posix_spawn_file_actions_adddup2(&actions, fd, 2);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (out != nullptr) {
        out->clear();
        char buffer[4096];
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out->append(buffer, n);
    }
    close(fd);
    unlink(path);
    return wall;
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& limit,
            const char* limit_name, double target) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / limit[i]);
    const double ratio = Median(ratios);
    std::printf("%-34s %9.4f s  %-22s %9.4f s  ratio %5.2f", what, Median(ours), limit_name,
                Median(limit), ratio);
    // A target of 0: a figure to watch, not a bound.
    if (target > 0) std::printf("  (target <= %.2f) %s", target, ratio <= target ? "ok" : "OVER");
    std::printf("\n");
}

void BenchDateOrderAlone() {
    constexpr std::size_t n = 1'000'000;
    std::mt19937 random(7);
    std::vector<std::int32_t> heavy_ties(n), staircase(n), sorted_ties(n);
    for (auto& key : heavy_ties) key = static_cast<std::int32_t>(random() % 50);
    // A descending staircase repeated: every group's queue keeps rotating.
    for (std::size_t i = 0; i < n; ++i) staircase[i] = static_cast<std::int32_t>(999 - i % 1000);
    for (std::size_t i = 0; i < n; ++i) sorted_ties[i] = static_cast<std::int32_t>(i / 3);
    const std::pair<const char*, std::vector<std::int32_t>*> inputs[] = {
        {"heavy ties (50 keys)", &heavy_ties},
        {"descending staircase", &staircase},
        {"ascending, triples", &sorted_ties},
    };
    for (const auto& [name, keys] : inputs) {
        for (bool invert : {false, true}) {
            // Paired with std::stable_sort of the same keys' indices (the
            // exchange loop's order is not a stable sort, but costs as one).
            std::vector<double> times, stable, ratios;
            for (int r = 0; r < 3; ++r) {
                times.push_back(Seconds([&] { quillomate::DateOrder(*keys, invert); }));
                stable.push_back(Seconds([&] {
                    std::vector<std::size_t> index(keys->size());
                    for (std::size_t i = 0; i < index.size(); ++i) index[i] = i;
                    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) {
                        return invert ? (*keys)[a] > (*keys)[b] : (*keys)[a] < (*keys)[b];
                    });
                }));
                ratios.push_back(times.back() / stable.back());
            }
            std::printf(
                "DateOrder 1,000,000 keys, %-22s invert %d: %.3f s, std::stable_sort "
                "%.3f s, ratio %.2f (target < 0.3 s) %s\n",
                name, invert, Median(times), Median(stable), Median(ratios),
                Median(times) < 0.3 ? "ok" : "OVER");
        }
    }
}

// "Date taken" of the files of `folder` that `pattern` matches, and
// limit_head over `head_folder` (the same files, named *.jpg), round by round.
struct TakenRounds {
    std::vector<double> ours, limit;
    std::size_t count = 0;
};
TakenRounds TimeDateTaken(const std::string& folder, const std::string& pattern,
                          const std::string& head_folder, const std::string& limits,
                          quillomate::FileSystem& fs, quillomate::Collation& collation,
                          int rounds) {
    TakenRounds timed;
    for (int round = 0; round < rounds + 1; ++round) {
        quillomate::Listing fresh(fs, collation);
        quillomate::OrderedList list;
        const double taken_time = Seconds([&] {
            fresh.Open(folder, pattern);
            list = quillomate::BuildOrderedList(fresh, quillomate::Order::kDateTaken, false, {});
        });
        const double limit_time = RunCommand({limits + "/limit_head", head_folder});
        timed.count = list.names.size();
        if (round == 0) continue;  // warm-up
        timed.ours.push_back(taken_time);
        timed.limit.push_back(limit_time);
    }
    return timed;
}

void BenchDateTaken(const std::string& photos, const std::string& limits,
                    quillomate::FileSystem& fs, quillomate::Collation& collation, int rounds) {
    const TakenRounds timed = TimeDateTaken(photos, "*.jpg", photos, limits, fs, collation, rounds);
    std::printf("%zu photos in %s, medians of %d rounds\n", timed.count, photos.c_str(), rounds);
    Report("\"Date taken\": listing+capture+order", timed.ours, timed.limit, "limit_head", 5.0);
}

// Bytes the process has read through read() and its kin so far.
std::uint64_t BytesRead() {
    FILE* io = std::fopen("/proc/self/io", "r");
    if (io == nullptr) return 0;
    unsigned long long rchar = 0;
    if (std::fscanf(io, "rchar: %llu", &rchar) != 1) rchar = 0;
    std::fclose(io);
    return rchar;
}

void BenchMediaTaken(const std::string& media, const std::string& limits,
                     quillomate::FileSystem& fs, quillomate::Collation& collation, int rounds) {
    // The same files for limit_head, under names it reads.
    const std::string links = media + ".jpg-links";
    RunCommand({"/bin/rm", "-rf", links});
    mkdir(links.c_str(), 0755);
    {
        quillomate::Listing all(fs, collation);
        all.Open(media, "*.heic;*.mp4");
        for (const std::string& name : all.Names().Strings())
            link((media + "/" + name).c_str(), (links + "/" + name + ".jpg").c_str());
    }
    const TakenRounds timed =
        TimeDateTaken(media, "*.heic;*.mp4", links, limits, fs, collation, rounds);
    RunCommand({"/bin/rm", "-rf", links});
    std::printf("%zu HEIC and MP4 files in %s, medians of %d rounds\n", timed.count, media.c_str(),
                rounds);
    Report("\"Date taken\" HEIC+MP4", timed.ours, timed.limit, "limit_head (links)", 5.0);

    // ftyp, a 4 GB mdat with a 64-bit size (a hole), then the moov.
    char folder[] = "/tmp/quillomate-bench-video-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    const std::string path = std::string(folder) + "/big.mp4";
    const auto be = [](std::uint64_t v, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
        return out;
    };
    const std::uint64_t media_bytes = 4ull << 30;
    const std::string ftyp = be(24, 4) + "ftypisom" + be(0x200, 4) + "isommp41";
    const std::string mdat = be(1, 4) + "mdat" + be(16 + media_bytes, 8);
    std::string mvhd = be(0, 4) + be(1718193600 + 2082844800ull, 4) + be(0, 4) + be(1000, 4) +
                       be(0, 4) + std::string(80, '\0');
    mvhd = be(8 + mvhd.size(), 4) + "mvhd" + mvhd;
    // A track's tables as a long video has them: megabytes stepped over.
    const std::string stbl(4 << 20, '\0');
    const std::string trak = be(8 + stbl.size(), 4) + "trak" + stbl;
    const std::string moov = be(8 + mvhd.size() + trak.size(), 4) + "moov" + trak + mvhd;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string head = ftyp + mdat;
    const bool written =
        fd >= 0 && pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        pwrite(fd, moov.data(), moov.size(), static_cast<off_t>(head.size() + media_bytes)) ==
            static_cast<ssize_t>(moov.size());
    if (fd >= 0) close(fd);
    if (written) {
        auto directory = fs.Enter(folder);
        const std::uint64_t before = BytesRead();
        const auto times = directory->CaptureTimes({"big.mp4"});
        const std::uint64_t read = BytesRead() - before;
        std::printf("4 GB MP4, moov (4 MiB) at the end: %s, %llu bytes read (target: a few KB)\n",
                    times[0] ? "time found" : "NO TIME", static_cast<unsigned long long>(read));
    }
    unlink(path.c_str());
    rmdir(folder);
}

// -s: a folder of 100,000 files in 40,000 shots (raw+JPEG+sidecar and
// Live Photos), filled in the empty folder SHOTS: the batch of shots kept
// together (listing, plan, journalled batch) against limit_rename there.
int BenchShots(const std::string& folder, const std::string& limits, int rounds) {
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    const auto touch = [&](const std::string& name) {
        const int fd = open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) close(fd);
    };
    for (int shot = 0; shot < 40000; ++shot) {
        char stem[32];
        std::snprintf(stem, sizeof stem, "IMG_%05d", shot);
        // 20,000 raw + JPEG + sidecar, 20,000 Live Photos.
        const std::vector<std::string> kinds =
            shot % 2 == 0 ? std::vector<std::string>{".CR2", ".JPG", ".xmp"}
                          : std::vector<std::string>{".HEIC", ".MOV"};
        for (const std::string& kind : kinds) touch(stem + kind);
    }
    char journal_folder[] = "/tmp/quillomate-bench-journals-XXXXXX";
    if (mkdtemp(journal_folder) == nullptr) return 1;
    auto journals = quillomate::MakeJournalStoreIn(journal_folder);
    std::vector<double> ours, without, limit;
    std::size_t failures = 0;
    for (int round = 0; round <= rounds; ++round) {
        // As the window runs it: the listing read, then the plan carried out.
        quillomate::Listing listing(*fs, *collation);
        listing.SetShotsTogether(true);
        const double read = Seconds([&] { listing.Open(folder, "*.JPG;*.HEIC"); });
        quillomate::BatchOptions options;
        options.order = quillomate::Order::kAlphabetical;
        options.mask = "00000_";
        const std::size_t files = listing.Count();
        const double batch = Seconds([&] {
            const quillomate::Plan plan = quillomate::MakeBatchPlan(listing, options);
            quillomate::CarryOutPlan(
                plan, [&](const std::string&) { ++failures; }, journals.get());
        });
        std::fprintf(stderr, "shots: listing read %.3f s, plan and batch %.3f s\n", read, batch);
        auto directory = fs->Enter(folder);
        quillomate::UndoLastBatch(*journals, *directory, [&](const std::string&) { ++failures; });
        // The same files without shots, for what keeping them together costs.
        quillomate::Listing each(*fs, *collation);
        each.Open(folder, "*");
        const double single = Seconds([&] {
            const quillomate::Plan plan = quillomate::MakeBatchPlan(each, options);
            quillomate::CarryOutPlan(
                plan, [&](const std::string&) { ++failures; }, journals.get());
        });
        // Back as they were, by the journal.
        quillomate::UndoLastBatch(*journals, *directory, [&](const std::string&) { ++failures; });
        std::string out;
        RunCommand({limits + "/limit_rename", folder}, &out);
        std::size_t renames = 0;
        double forward_ns = 0, back_ns = 0;
        std::sscanf(out.c_str(), "%zu forward %lf back %lf", &renames, &forward_ns, &back_ns);
        if (round == 0) {
            std::printf("%zu files of 40000 shots in %s\n", files, folder.c_str());
            continue;
        }
        ours.push_back(batch);
        without.push_back(single);
        // limit_rename renames the JPEGs only: its time a rename, for every file.
        limit.push_back(forward_ns * 1e-9 * static_cast<double>(files));
    }
    Report("shots: plan and journalled batch", ours, limit, "limit_rename a rename x files", 1.2);
    Report("shots: plan and journalled batch", ours, without, "the same without shots", 0);
    for (const std::string& name : journals->Names()) journals->Remove(name);
    rmdir(journal_folder);
    if (failures != 0) std::fprintf(stderr, "%zu renames failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "-s") return BenchShots(argv[2], argv[3], 5);
    if (argc == 4 && std::string(argv[1]) == "-m") {
        auto fs = quillomate::MakeSystemFileSystem();
        auto collation = quillomate::MakeLocaleCollation();
        BenchMediaTaken(argv[2], argv[3], *fs, *collation, 7);
        return 0;
    }
    // -l: the listing and the date order only, no batches (a million files
    // would take minutes of renames per round).
    const bool listing_only = argc > 1 && std::string(argv[1]) == "-l";
    if (listing_only) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: quillomate_bench [-l] DIR LIMITS [PHOTOS]\n"
                     "       quillomate_bench -m MEDIA LIMITS\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string limits = argv[2];
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    // Journals go where the user's would, on the machine's own disk.
    char journal_folder[] = "/tmp/quillomate-bench-journals-XXXXXX";
    if (mkdtemp(journal_folder) == nullptr) return 1;
    auto journals = quillomate::MakeJournalStoreIn(journal_folder);
    constexpr int kRounds = 7;

    std::vector<double> listing, limit_name_order, limit_name_phases, refresh, limit_time_order,
        limit_stat_sort, add, limit_add, journalled, renumbered;
    std::size_t count = 0;
    for (int round = 0; round < kRounds + 1; ++round) {
        quillomate::Listing fresh(*fs, *collation);
        fresh.Open(dir, "*.jpg");
        // One read, as the program reads after a batch: enter, list, order
        // by name.
        const double list_time = Seconds([&] { fresh.Reread(dir); });
        std::string name_phases;
        const double limit_n =
            RunCommand({limits + "/limit_list", "-n", "-v", dir}, &name_phases, true);
        // The limit's own phases leave out its start-up, which a small folder
        // would otherwise hide in.
        double readdir_ms = 0, unused_ms = 0, name_sort_ms = 0;
        if (const std::size_t at = name_phases.find("readdir "); at != std::string::npos)
            std::sscanf(name_phases.c_str() + at, "readdir %lf ms, stat %lf ms, sort %lf ms",
                        &readdir_ms, &unused_ms, &name_sort_ms);
        count = fresh.Count();
        // The date order after a read: every date key taken, then the order.
        quillomate::OrderedList list;
        const double refresh_time = Seconds([&] {
            list = quillomate::BuildOrderedList(fresh, quillomate::Order::kDate, false, {});
        });
        std::string phases;
        const double limit_t = RunCommand({limits + "/limit_list", "-v", dir}, &phases, true);
        double stat_ms = 0, sort_ms = 0;
        if (const std::size_t at = phases.find("stat "); at != std::string::npos)
            std::sscanf(phases.c_str() + at, "stat %lf ms, sort %lf ms", &stat_ms, &sort_ms);

        const bool warm_up = round == 0;
        if (!warm_up) {
            listing.push_back(list_time);
            limit_name_order.push_back(limit_n);
            limit_name_phases.push_back((readdir_ms + name_sort_ms) / 1e3);
            refresh.push_back(refresh_time);
            limit_time_order.push_back(limit_t);
            limit_stat_sort.push_back((stat_ms + sort_ms) / 1e3);
        }
        if (listing_only) continue;
        // Add with a mask wide enough that every prefix has the same length,
        // then take the prefixes off again so the folder is as it was.
        std::size_t failures = 0;
        const auto count_failure = [&](const std::string&) { ++failures; };
        const double add_time =
            Seconds([&] { quillomate::RunAddBatch(list, "000000_", 1, count_failure); });
        const auto take_off_prefixes = [&] {
            quillomate::Listing renamed(*fs, *collation);
            renamed.Open(dir, "*.jpg");
            quillomate::RunRemoveBatch(
                quillomate::BuildOrderedList(renamed, quillomate::Order::kAlphabetical, false, {}),
                7, count_failure);
        };
        take_off_prefixes();
        // As the program runs it: the plan journalled and flushed to disk first.
        const double journalled_time = Seconds(
            [&] { quillomate::RunAddBatch(list, "000000_", 1, count_failure, journals.get()); });
        take_off_prefixes();
        // A renumber of a numbered folder: every name's number replaced by
        // the next one, the plan made and carried out journalled.
        quillomate::RunAddBatch(list, "000000_", 1, count_failure);
        quillomate::Listing numbered(*fs, *collation);
        numbered.Open(dir, "*.jpg");
        // In date order, as the window's list comes with the files'
        // identities the journal wants.
        quillomate::OrderedList by_date =
            quillomate::BuildOrderedList(numbered, quillomate::Order::kDate, false, {});
        double plan_time = 0;
        const double renumber_time = Seconds([&] {
            std::optional<quillomate::Plan> plan;
            plan_time = Seconds([&] {
                plan = quillomate::MakeRenumberPlan(std::move(by_date), "000000_", 2,
                                                    *numbered.Entries());
            });
            quillomate::CarryOutPlan(*plan, count_failure, journals.get());
        });
        std::fprintf(stderr, "renumber: plan %.3f s of %.3f s\n", plan_time, renumber_time);
        take_off_prefixes();
        if (failures != 0) {
            std::fprintf(stderr, "%zu renames failed\n", failures);
            return 1;
        }
        std::string out;
        RunCommand({limits + "/limit_rename", dir}, &out);
        std::size_t renames = 0;
        double forward_ns = 0, back_ns = 0;
        std::sscanf(out.c_str(), "%zu forward %lf back %lf", &renames, &forward_ns, &back_ns);
        if (warm_up) continue;
        add.push_back(add_time);
        journalled.push_back(journalled_time);
        renumbered.push_back(renumber_time);
        limit_add.push_back(forward_ns * 1e-9 * static_cast<double>(renames));
    }
    std::printf("%zu matching files in %s, medians of %d rounds\n", count, dir.c_str(), kRounds);
    Report("reading the listing", listing, limit_name_order, "limit_list -n", 1.3);
    Report("reading the listing", listing, limit_name_phases, "limit_list -n readdir+sort", 0);
    Report("date order after a read", refresh, limit_time_order, "limit_list", 1.0);
    Report("date order after a read", refresh, limit_stat_sort, "limit_list stat+sort", 0);
    if (!listing_only) {
        Report("add batch", add, limit_add, "limit_rename renames", 1.1);
        Report("add batch, journalled", journalled, limit_add, "limit_rename renames", 1.15);
        Report("renumber (plan, journalled batch)", renumbered, limit_add, "limit_rename renames",
               1.2);
    }
    if (argc == 4) BenchDateTaken(argv[3], limits, *fs, *collation, kRounds);
    BenchDateOrderAlone();
    for (const std::string& name : journals->Names()) journals->Remove(name);
    rmdir(journal_folder);
    return 0;
}
