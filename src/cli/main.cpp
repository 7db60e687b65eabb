// quillomate-cli: the numbering engine from a shell, a script or over ssh.
// Exit status: 0 every file renamed (or would be), 1 some failed, 2 bad usage.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "engine/batch/batch.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/folder_lock.h"
#include "engine/batch/plan.h"
#include "engine/batch/refresh.h"
#include "engine/journal/journal.h"
#include "engine/listing/listing.h"
#include "engine/order/own_order.h"
#include "engine/text/integer_text.h"
#include "engine/text/utf8.h"
#include "engine/text/wildcard.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "platform/process_memory.h"
#include "platform/process_text.h"

namespace quillomate {
namespace {

constexpr const char* kProgram = "quillomate-cli";
constexpr const char* kVersion = "quillomate-cli " QUILLOMATE_VERSION;

// Bad usage: one line, then exit status 2.
struct UsageError {
    std::string message;
};

// A name for a message: escaped, and cut short, as a line of a list file
// may be megabytes long.
std::string Shown(std::string_view name) {
    constexpr std::size_t kShownCharacters = 120;
    if (CountCharacters(name) <= kShownCharacters) return EscapeControlCharacters(name);
    return EscapeControlCharacters(SliceCharacters(name, 0, kShownCharacters)) + "...";
}

std::int32_t IntegerOption(const std::string& option, const std::string& text) {
    IntegerFault fault = IntegerFault::kNotInteger;
    const auto value = ParseIntegerText(text, &fault);
    if (value) return *value;
    if (fault == IntegerFault::kNotInteger)
        throw UsageError{option + ": not an integer: \"" + text + "\""};
    throw UsageError{option + ": " +
                     (fault == IntegerFault::kTooSmall ? "too small" : "too large") + ": \"" +
                     text + "\" (from -2147483648 to 2147483647)"};
}

// A line at the foot of the terminal that counts the renames, shown only
// when a batch takes longer than a second and only on a terminal.
class Progress {
  public:
    Progress() : terminal_(StandardErrorIsTerminal()), start_(Clock::now()) {}
    ~Progress() { Clear(); }

    void Update(std::size_t tried, std::size_t total) {
        if (!terminal_) return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - shown_ < std::chrono::milliseconds(100))
            return;
        shown_ = now;
        std::fprintf(stderr, "\r%zu of %zu files...", tried, total);
        std::fflush(stderr);
        visible_ = true;
    }
    // Before anything else goes to the terminal.
    void Clear() {
        if (!visible_) return;
        std::fputs("\r\033[K", stderr);
        visible_ = false;
    }

  private:
    using Clock = std::chrono::steady_clock;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point shown_{};
    bool visible_ = false;
};

// The folder of a batch, found from where the user started; messages name
// it as the user wrote it.
struct Folder {
    std::string dir;    // as written
    std::string where;  // absolute
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::unique_ptr<Collation> collation = MakeLocaleCollation();
    std::unique_ptr<JournalStore> journals;
};

// `path` from the directory the program was started in: entering a folder
// makes it the current directory, and a relative path said again from there
// would name another folder, or none.
std::string FromStartDirectory(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(
        std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    if (error) return path;
    const std::u8string text = absolute.u8string();
    return std::string(text.begin(), text.end());
}

Folder FindFolder(const std::string& path) {
    Folder folder;
    folder.dir = path;
    folder.where = FromStartDirectory(path);
    if (!folder.fs->DirectoryExists(folder.where)) throw UsageError{"no such folder: " + path};
    folder.journals = MakeUserJournalStore();
    return folder;
}

// The folder entered, for a batch to hold and rename in.
std::shared_ptr<Directory> Enter(Folder& folder) {
    std::shared_ptr<Directory> entered = folder.fs->Enter(folder.where);
    if (!entered) throw UsageError{"cannot open the folder: " + folder.dir};
    return entered;
}

// Set by Ctrl+C, SIGTERM or SIGHUP: the batch ends after the rename in progress.
std::atomic<bool> stop_requested{false};

// One line per file: old name, new name, and the error line where the
// rename would fail, separated by tabs (names have theirs escaped).
int PrintPlan(const Plan& plan) {
    std::string new_name;
    for (std::size_t i = 0; i < plan.Size(); ++i) {
        std::string line = EscapeControlCharacters(plan.list.names[i]);
        line += '\t';
        plan.rule.NewNameInto(new_name, plan.list.names[i], i);
        line += EscapeControlCharacters(new_name);
        if (!plan.WillRename(i)) {
            line += '\t';
            line += plan.PredictedErrorLine(i);
        }
        line += '\n';
        // A reader that went away (`| head`) or Ctrl+C: nothing more to say.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || stop_requested)
            return 1;
    }
    return plan.failures == 0 ? 0 : 1;
}

// What a batch came to, said as its lines; `failures` error lines were said.
int Outcome(const BatchResult& result, std::size_t failures) {
    if (result.cancelled) {
        std::printf("%s\n", CancelledLine(result.renamed, result.total).c_str());
        std::printf("'%s undo' takes them back.\n", kProgram);
        return 1;
    }
    if (failures == 0) {
        std::printf("%s\n", SummaryLine(result.renamed).c_str());
        return 0;
    }
    std::printf("%zu of %zu renames failed.\n", failures, result.total);
    return 1;
}

// A batch of this folder that was cut short is still to be settled: a new
// one on top would make the way back longer.
void WarnOfInterruptedBatch(Folder& folder, Listing& listing) {
    if (HasInterruptedBatch(*folder.journals, *listing.Folder()))
        std::fprintf(stderr,
                     "%s: warning: a batch on this folder was interrupted and is not settled; "
                     "'%s undo %s' takes it back.\n",
                     kProgram, kProgram, folder.dir.c_str());
}

// A list file ("-": standard input), opened from where the user is before
// the folder is entered; its names are read one at a time once the folder
// is, never held all at once.
class ListFile {
  public:
    explicit ListFile(const std::string& path) : path_(path) {
        if (path == "-") return;
        // The words are UTF-8 on every system.
        const std::filesystem::path file_path(std::u8string(path.begin(), path.end()));
        std::error_code error;
        if (std::filesystem::is_directory(file_path, error))
            throw UsageError{"--list: \"" + path + "\" is a folder, not a file of names"};
        file_.open(file_path, std::ios::binary);
        if (!file_) throw UsageError{"--list: cannot open \"" + path + "\""};
    }
    // The names from the start. The standard input is read once: false when
    // it was read already.
    bool Rewind() {
        if (path_ == "-") return !started_;
        file_.clear();
        file_.seekg(0);
        return !file_.fail();
    }
    NextName Names() {
        started_ = true;
        return ListFileNames([this](char* buffer, std::size_t size) { return Read(buffer, size); });
    }

  private:
    std::size_t Read(char* buffer, std::size_t size) {
        if (path_ == "-") {
            const std::size_t got = std::fread(buffer, 1, size, stdin);
            // A folder given as the standard input reads as an error, not as
            // an empty list.
            if (got == 0 && std::ferror(stdin) != 0)
                throw UsageError{"--list: cannot read the standard input"};
            return got;
        }
        try {
            file_.read(buffer, static_cast<std::streamsize>(size));
        } catch (const std::ios_base::failure&) {
            throw UsageError{"--list: cannot read \"" + path_ + "\""};
        }
        if (file_.bad()) throw UsageError{"--list: cannot read \"" + path_ + "\""};
        return static_cast<std::size_t>(file_.gcount());
    }

    std::string path_;
    std::ifstream file_;
    bool started_ = false;
};

// The listing in the order of the list file; a name that is no matching
// file, or that is listed twice, stops the batch before anything is renamed.
OrderedList ListedOrder(Listing& listing, ListFile& list_file, bool invert) {
    // Planned again after a change of the folder: from the list's start.
    if (!list_file.Rewind()) throw PlanOutdated();
    OwnOrder own = OrderAsListed(listing, list_file.Names(), invert);
    const auto names = [](const ListedNames& listed) {
        std::string text = "\"" + Shown(listed.first) + "\"";
        if (listed.count > 1) text += " and " + std::to_string(listed.count - 1) + " more";
        return text;
    };
    if (own.missing.count > 0)
        throw UsageError{"--list: no matching file of the folder is named " + names(own.missing)};
    if (own.repeated.count > 0)
        throw UsageError{"--list: listed more than once: " + names(own.repeated)};
    // A listed file brings its shot's others along.
    OrderedList list = InShots(listing, std::move(own.list), Order::kOwn, false);
    const std::size_t unlisted = listing.Count() - list.names.size();
    if (unlisted > 0)
        std::fprintf(stderr, "%s: %zu matching files are not in the list and keep their names.\n",
                     kProgram, unlisted);
    return list;
}

// How many shots and files a batch of shots takes in.
void TellShots(const Plan& plan) {
    if (!plan.list.shots) return;
    const std::size_t shots = plan.list.shots->empty() ? 0 : plan.list.shots->back() + 1;
    std::fprintf(stderr, "%s: %zu %s, %zu files.\n", kProgram, shots, shots == 1 ? "shot" : "shots",
                 plan.Size());
}

// Reads the folder for a batch, each time the batch asks (again where its
// files changed after the read), and puts its files in the batch's order.
FolderReader ReaderOf(Folder& folder, const std::string& pattern, bool together,
                      std::function<OrderedList(Listing&)> order) {
    return [&folder, pattern, together, order = std::move(order),
            warned = false](StopFlag) mutable -> std::optional<FolderNow> {
        Listing listing(*folder.fs, *folder.collation);
        listing.SetShotsTogether(together);
        listing.Open(folder.where, pattern);
        if (!listing.Folder()) throw UsageError{"cannot open the folder: " + folder.dir};
        // A listing that failed is no empty folder: a batch on it would
        // report nothing renamed, and no error.
        if (listing.ReadFailed()) throw UsageError{"cannot read the folder: " + folder.dir};
        if (!warned) WarnOfInterruptedBatch(folder, listing);
        warned = true;
        return FolderNow{order(listing), listing.Entries()};
    };
}

// Runs `batch` (an engine batch given the control) with the terminal's
// progress line and Ctrl+C, its error lines on stderr.
template <typename Batch>
int RunBatch(Folder& folder, const std::function<void(const Plan&)>& planned, Batch&& batch) {
    Progress progress;
    std::size_t failures = 0;
    BatchControl control;
    control.errors = [&](const std::string& line) {
        progress.Clear();
        ++failures;
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    control.progress = [&](std::size_t tried, std::size_t total) { progress.Update(tried, total); };
    control.stop = &stop_requested;
    control.planned = planned;
    control.planned_again = [&] {
        progress.Clear();
        std::fprintf(stderr,
                     "%s: files of the folder changed after it was read; it was read again and "
                     "the batch planned anew.\n",
                     kProgram);
    };
    control.journals = folder.journals.get();
    const BatchResult result = batch(control);
    progress.Clear();
    return Outcome(result, failures);
}

int Add(const std::string& dir, BatchOptions options, const std::string& order,
        const std::optional<std::string>& list_path, const std::string& start_text, bool dry_run) {
    // As the window's start field: a negative start counts from 0.
    options.start = std::max(IntegerOption("--start", start_text), 0);
    if (const auto bad = FirstForbiddenInMask(options.mask))
        throw UsageError{std::string("--mask: a file name cannot hold \"") + options.mask[*bad] +
                         "\""};
    // The words are checked when the options are parsed.
    const bool listed = order == "list";
    if (listed != list_path.has_value())
        throw UsageError{listed ? "--order list: the order is given by --list FILE"
                                : "--list: goes with --order list"};
    options.order = OrderNamed(order).value_or(Order::kDate);
    std::optional<ListFile> list_file;
    if (listed) list_file.emplace(*list_path);
    Folder folder = FindFolder(dir);
    const FolderReader read =
        ReaderOf(folder, options.pattern, options.together, [&](Listing& listing) {
            return listed ? ListedOrder(listing, *list_file, options.invert)
                          : OrderedFor(listing, options);
        });
    const AddRequest request{options.mask, options.start, options.replace};
    if (dry_run) {
        const Plan plan = PlanAdd(*read(nullptr), request, folder.journals.get());
        TellShots(plan);
        return PrintPlan(plan);
    }
    const std::shared_ptr<Directory> entered = Enter(folder);
    return RunBatch(folder, TellShots, [&](const BatchControl& control) {
        return AddNumbers(entered.get(), request, std::nullopt, read, control);
    });
}

int Remove(const std::string& dir, const std::string& pattern, const std::string& count_text,
           const std::optional<std::string>& mask, bool together, bool dry_run) {
    if (count_text.empty() == !mask) throw UsageError{"--count or --mask is required"};
    const std::int32_t count = mask ? 0 : IntegerOption("--count", count_text);
    if (!mask && count <= 0) throw UsageError{"--count: must be 1 or more"};
    Folder folder = FindFolder(dir);
    std::size_t listed = 0;
    const FolderReader read = ReaderOf(folder, pattern, together, [&](Listing& listing) {
        OrderedList list = BuildOrderedList(listing, Order::kAlphabetical, false);
        listed = list.names.size();
        return list;
    });
    const auto planned = [&](const Plan& plan) {
        if (mask && plan.Size() < listed)
            std::fprintf(stderr, "%zu files without a number of the mask stay as they are.\n",
                         listed - plan.Size());
        TellShots(plan);
    };
    const RemoveRequest request{count, mask};
    if (dry_run) {
        const FolderNow now = *read(nullptr);
        const Plan plan = PlanRemove(now.list, *now.entries, request, folder.journals.get());
        planned(plan);
        return PrintPlan(plan);
    }
    const std::shared_ptr<Directory> entered = Enter(folder);
    return RunBatch(folder, planned, [&](const BatchControl& control) {
        return RemoveNumbers(entered.get(), request, std::nullopt, read, control);
    });
}

int Undo(const std::string& dir) {
    Folder folder = FindFolder(dir);
    const std::shared_ptr<Directory> entered = Enter(folder);
    std::size_t failures = 0;
    BatchControl control;
    control.errors = [&](const std::string& line) {
        ++failures;
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    control.stop = &stop_requested;
    const TakeBackReport report = UndoBatch(*folder.journals, *entered, control);
    if (report.interrupted)
        std::printf("The last batch on this folder had been interrupted; it was taken back.\n");
    if (report.unaccounted > 0)
        std::fprintf(stderr, "%s\n", UnaccountedLine(report.unaccounted).c_str());
    if (report.stopped)
        std::printf("Cancelled: the batch stays undoable, '%s undo' goes on.\n", kProgram);
    std::printf("%s\n", TakenBackLine(report.moved).c_str());
    return failures == 0 && report.Complete() ? 0 : 1;
}

bool IsOptionWord(const CLI::App& command, const std::string& word) {
    return word.starts_with("--") ||
           (word.size() > 1 && word[0] == '-' && command.get_option_no_throw(word) != nullptr);
}

// CLI11 takes the word after an option as its value whatever it is, and reads
// "--mask=" as "--mask" without a value and so takes the next word: either
// way "--dry-run" could become a mask and a real batch run. So a value is the
// text after "=" as it stands, empty included, or the next word unless that
// is an option word ("-3" is a number, not an option). A flag takes no value:
// "--dry-run=false" would run a real batch. Returns what is wrong, if
// anything; an empty "--mask=" comes back as two words, "--mask" and "".
std::optional<std::string> CheckOptionValues(CLI::App& app, std::vector<std::string>& words) {
    CLI::App* command = &app;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string word = words[i];
        if (word == "--") break;  // the rest are folders
        if (!word.starts_with("-")) {
            if (command == &app) {
                const auto named = app.get_subcommands(
                    [&word](const CLI::App* sub) { return sub->check_name(word); });
                if (!named.empty()) command = named.front();
            }
            continue;
        }
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string name = word.substr(0, equals);
        const CLI::Option* option = command->get_option_no_throw(name);
        if (option == nullptr) continue;  // CLI11 names it
        const bool takes_value = option->get_items_expected_max() > 0;
        if (equals != std::string::npos) {
            if (!takes_value) return name + " takes no value: \"" + word + "\"";
            if (equals + 1 == word.size()) {
                words[i] = name;
                words.insert(words.begin() + static_cast<std::ptrdiff_t>(++i), std::string());
            }
        } else if (takes_value && i + 1 < words.size()) {
            if (IsOptionWord(*command, words[i + 1]))
                return name + " needs a value, not \"" + words[i + 1] + "\"";
            ++i;  // its value, whatever it looks like
        }
    }
    return std::nullopt;
}

int UsageFailure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nRun '%s --help' for usage.\n", kProgram, message.c_str(),
                 kProgram);
    return 2;
}

// What the command line says, as its options are parsed into it.
struct Command {
    BatchOptions options;
    std::string dir, pattern = options.pattern, order = "date", start = "1", count;
    std::optional<std::string> list_path, remove_mask;
    bool dry_run = false;
    bool together = false;
};

CLI::App* DefineAdd(CLI::App& app, Command& command) {
    CLI::App* add = app.add_subcommand("add", "number the matching files");
    add->add_option("DIR", command.dir, "the folder")->required();
    const std::string pattern_help = "which files, e.g. \"*.jpg;*.png\"; photos and videos: \"" +
                                     std::string(kPhotosAndVideosPattern) + "\"";
    add->add_option("--pattern", command.pattern, pattern_help)->capture_default_str();
    add->add_option("--mask", command.options.mask, "the number's form: every 0 is a digit place")
        ->capture_default_str();
    add->add_option("--order", command.order,
                    "date, name, taken (the time a photo was taken), natural (names, numbers "
                    "in them by value) or list (as --list gives)")
        ->check(CLI::IsMember({"date", "name", "taken", "natural", "list"}))
        ->capture_default_str();
    add->add_option("--list", command.list_path,
                    "with --order list: a file of the names in their order, one per line "
                    "(\"-\": standard input); matching files not in it keep their names")
        ->type_name("FILE");
    add->add_flag("--invert", command.options.invert, "newest first; a list from its end");
    add->add_flag("--replace", command.options.replace,
                  "a name that begins with a number of the mask gets the new number in its "
                  "place (renumbering)");
    add->add_option("--start", command.start,
                    "the first number, below 0 is 0 (\"$10\", \"0x10\": hex)")
        ->type_name("NUMBER")
        ->capture_default_str();
    const std::string together_help =
        "keep each shot's files together: a raw and its JPEG, a Live Photo's still and movie, "
        "their sidecars (.xmp .aae .thm .pp3 .dop) get one number and are renamed all or none; "
        "a shot is in when any of its files matches";
    add->add_flag("--together", command.options.together, together_help);
    add->add_flag("--dry-run", command.dry_run, "print the plan, rename nothing");
    return add;
}

CLI::App* DefineRemove(CLI::App& app, Command& command) {
    CLI::App* remove = app.add_subcommand("remove", "take leading characters off the names");
    remove->add_option("DIR", command.dir, "the folder")->required();
    CLI::Option* count_option =
        remove->add_option("--count", command.count, "how many characters")->type_name("NUMBER");
    remove
        ->add_option("--mask", command.remove_mask,
                     "instead of a count: only the number this mask wrote, however long")
        ->type_name("MASK")
        ->excludes(count_option);
    remove->add_option("--pattern", command.pattern, "which files")->capture_default_str();
    remove->add_flag("--together", command.together,
                     "keep each shot's files together: renamed all or none, a shot in when any "
                     "of its files matches");
    remove->add_flag("--dry-run", command.dry_run, "print the plan, rename nothing");
    return remove;
}

// Parses `words`; an exit status where the program ends here (help,
// version, bad usage).
std::optional<int> Parse(CLI::App& app, std::vector<std::string>& words) {
    if (const auto wrong = CheckOptionValues(app, words)) return UsageFailure(*wrong);
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp&) {
        // The program's own help shows every subcommand's options too.
        if (app.get_subcommands().empty()) {
            std::cout << app.help("", CLI::AppFormatMode::All);
            return 0;
        }
        return app.exit(CLI::CallForHelp());
    } catch (const CLI::Success& done) {
        return app.exit(done);  // --version
    } catch (const CLI::ParseError& error) {
        // CLI11 would say that a subcommand is required, or list the words:
        // a word in front of the subcommand is an unknown option or names
        // no subcommand.
        const auto unplaced = app.remaining();
        if (!unplaced.empty()) {
            const std::string& word = unplaced.front();
            return UsageFailure(
                (word.starts_with("-") ? "unknown option \"" : "unknown subcommand \"") + word +
                "\"");
        }
        return UsageFailure(error.what());
    }
    return std::nullopt;
}

int Main(std::vector<std::string> words) {
    CLI::App app{
        "Puts a running number in front of the name of every matching file of a "
        "folder, in the order of the files' dates, names or capture times; or takes "
        "leading characters off again.",
        kProgram};
    app.footer(
        "Examples:\n"
        "  quillomate-cli add ~/Pictures/Trip --order taken --start 10 --dry-run\n"
        "  quillomate-cli remove ~/Pictures/Trip --count 5\n"
        "  quillomate-cli remove ~/Pictures/Trip --mask 0000_");
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);
    app.fallthrough(false);
    Command command;
    const CLI::App* add = DefineAdd(app, command);
    const CLI::App* remove = DefineRemove(app, command);
    CLI::App* undo = app.add_subcommand(
        "undo", "take back the last batch run on the folder, also one cut short (Ctrl+C, killed)");
    undo->add_option("DIR", command.dir, "the folder")->required();
    if (const auto ended = Parse(app, words)) return *ended;
    StopOnInterrupt(stop_requested);
    try {
        if (add->parsed()) {
            command.options.pattern = command.pattern;
            return Add(command.dir, command.options, command.order, command.list_path,
                       command.start, command.dry_run);
        }
        if (remove->parsed())
            return Remove(command.dir, command.pattern, command.count, command.remove_mask,
                          command.together, command.dry_run);
        return Undo(command.dir);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.message.c_str());
        return 2;
    } catch (const BatchNotStarted& error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        // Before a batch's first rename, or after its journal holds the way
        // back: either way nothing is lost.
        std::fprintf(stderr, "%s: out of memory\n", kProgram);
        return 1;
    }
}

}  // namespace
}  // namespace quillomate

int main(int argc, char** argv) {
    quillomate::ReturnBigBlocksAtOnce();
    return quillomate::Main(quillomate::CommandLineWords(argc, argv));
}
