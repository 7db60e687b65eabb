// The built quillomate-cli run on real folders: per command line the files
// afterwards, what it printed and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "cli/run_program.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include "engine/batch/folder_lock.h"
#include "engine/journal/journal.h"
#endif

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// What one run of the program left behind. The two streams are kept apart, so a test can demand
// that a message came out on one of them and that the other stayed empty.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Text mode: Windows' line ends read as "\n".
std::string ReadFile(const std::string& path) {
    // A file that is missing or empty gives an empty string: the insertion then copies no
    // characters and sets the fail state of `content`, which str() does not look at. The temporary
    // ifstream lives until the end of its statement, long enough for its buffer to be copied.
    std::stringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
}

// GoogleTest builds a new fixture for each test, so each starts with two fresh folders. `dir`
// holds the files to rename; `state` takes what the runs write beside them, such as the captured
// output, so that none of it turns up in a listing of `dir` or matches a pattern.
class CliTest : public ::testing::Test {
  protected:
    CliTest() { MakeFiles(); }

    // In `dir` or a new folder of it. Dates set apart so that the date order
    // is not the name order.
    void MakeFiles(const std::string& folder = {}) {
        // Names are given relative to `dir`, hence the prefix. By date the order is b, a, c, ten
        // minutes apart; by name it is a, b, c. notes.txt shares b's time but falls outside the
        // default pattern, while c.JPG falls inside it despite its capitals.
        const std::string in = folder.empty() ? "" : folder + "/";
        if (!folder.empty()) dir.MakeFolder(folder);
        MakeFile(in + "b.jpg", 1700000000);
        MakeFile(in + "a.jpg", 1700000600);
        MakeFile(in + "c.JPG", 1700001200);
        MakeFile(in + "notes.txt", 1700000000);
    }

    void MakeFile(const std::string& name, std::time_t when) {
        // The time is set after the write, because writing stamps the file with the present time.
        dir.Write(name, name);
        dir.SetModified(name, when);
    }

    Outcome Cli(const std::vector<std::string>& args, const testing::RunPlace& place = {}) {
        // Runs share the same two output files, so their text is copied into the Outcome before
        // another run can write there. The default `place` names neither a working directory nor a
        // file for the standard input.
        const int status = testing::RunProgram(QUILLOMATE_CLI, args, state.path(), state / "out",
                                               state / "err", place);
        return Outcome{status, ReadFile(state / "out"), ReadFile(state / "err")};
    }

    // A directory is listed in no particular order, so the names are sorted by their bytes and
    // expected lists must be written that way: digits before capitals, capitals before small
    // letters, and "10000" before "9998". Folders are listed like files, and what is in them is
    // not.
    Names OnDisk(const std::string& folder = {}) const {
        Names names;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder.empty() ? dir.path() : dir / folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing::TempFolder dir, state;
};

// The cases are steps of one story on one folder: each starts from the names the step before it
// left. A case added, moved or dropped changes what the later ones find, and a real batch among
// them also changes what the next undo takes back.
TEST_F(CliTest, CommandLinesAndWhatTheyDo) {
    const std::string d = dir.path();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        Names after;
        std::string out;  // exact; errors checked by their first words
        std::string err;
    };
    // In the hexadecimal case "$a" is 10, the mask "00-" writes it as "10-", and the pattern takes
    // a.jpg and notes.txt, giving 10-a.jpg and 11-notes.txt; the removal of 3 characters then
    // takes off exactly "10-" and "11-". The renumber starts from 0001_a, 0002_b, 0003_c and goes
    // by date: b gets 1, a gets 2, and c keeps 3. So 2 names changed, not 3, though the dry run
    // lists c's unchanged name as well.
    const Case cases[] = {
        {"dry run renames nothing",
         {"add", d, "--dry-run"},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "b.jpg\t0001_b.jpg\na.jpg\t0002_a.jpg\nc.JPG\t0003_c.JPG\n",
         ""},
        {"add in date order with the defaults",
         {"add", d},
         0,
         {"0001_b.jpg", "0002_a.jpg", "0003_c.JPG", "notes.txt"},
         "No errors. 3 filenames changed.\n",
         ""},
        {"undo takes it back",
         {"undo", d},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "3 files have their old names again.\n",
         ""},
        {"nothing left to undo",
         {"undo", d},
         1,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: There is no batch to undo in this folder.\n"},
        {"name order, hexadecimal start, own mask and pattern",
         {"add", d, "--order", "name", "--start", "$a", "--mask", "00-", "--pattern", "*.txt;a*"},
         0,
         {"10-a.jpg", "11-notes.txt", "b.jpg", "c.JPG"},
         "No errors. 2 filenames changed.\n",
         ""},
        {"remove takes characters off",
         {"remove", d, "--count", "3", "--pattern", "1*"},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "No errors. 2 filenames changed.\n",
         ""},
        {"dry run of a remove that would hide the files",
         {"remove", d, "--count", "1", "--pattern", "?.jpg", "--dry-run"},
         1,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "a.jpg\t.jpg\t000: Invalid filename: \"a.jpg\" => \".jpg\"\n"
         "b.jpg\t.jpg\t001: Invalid filename: \"b.jpg\" => \".jpg\"\n"
         "c.JPG\t.JPG\t002: Invalid filename: \"c.JPG\" => \".JPG\"\n",
         ""},
        {"numbered for a removal by the mask",
         {"add", d, "--order", "natural"},
         0,
         {"0001_a.jpg", "0002_b.jpg", "0003_c.JPG", "notes.txt"},
         "No errors. 3 filenames changed.\n",
         ""},
        {"a renumber's dry run shows the numbers replaced",
         {"add", d, "--replace", "--dry-run"},
         0,
         {"0001_a.jpg", "0002_b.jpg", "0003_c.JPG", "notes.txt"},
         "0002_b.jpg\t0001_b.jpg\n0001_a.jpg\t0002_a.jpg\n0003_c.JPG\t0003_c.JPG\n",
         ""},
        {"a renumber in date order counts the names it changed",
         {"add", d, "--replace"},
         0,
         {"0001_b.jpg", "0002_a.jpg", "0003_c.JPG", "notes.txt"},
         "No errors. 2 filenames changed.\n",
         ""},
        {"a renumber undoes",
         {"undo", d},
         0,
         {"0001_a.jpg", "0002_b.jpg", "0003_c.JPG", "notes.txt"},
         "2 files have their old names again.\n",
         ""},
        {"remove by the mask takes only its numbers off",
         {"remove", d, "--mask", "0000_", "--pattern", "*"},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "No errors. 3 filenames changed.\n",
         "1 files without a number of the mask stay as they are.\n"},
        {"inverted date order",
         {"add", d, "--invert", "--pattern", "*.JPG", "--dry-run"},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "c.JPG\t0001_c.JPG\na.jpg\t0002_a.jpg\nb.jpg\t0003_b.jpg\n",
         ""},
        {"missing --count",
         {"remove", d},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --count or --mask is required\n"},
        {"--count and --mask",
         {"remove", d, "--count", "5", "--mask", "0000_"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --count excludes --mask\n"},
        {"bad integer",
         {"add", d, "--start", "1x"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --start: not an integer: \"1x\"\n"},
        {"an integer too large",
         {"add", d, "--start", "2147483648"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --start: too large: \"2147483648\" (from -2147483648 to 2147483647)\n"},
        {"a hexadecimal count too large",
         {"remove", d, "--count", "$100000000"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --count: too large: \"$100000000\" (from -2147483648 to "
         "2147483647)\n"},
        {"missing folder",
         {"add", d + "/missing"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: no such folder: " + d + "/missing\n"},
        {"a mask a name cannot hold",
         {"add", d, "--mask", "0:"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: --mask: a file name cannot hold \":\"\n"},
        {"unknown option",
         {"add", d, "--sideways"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: "},
        {"unknown order",
         {"add", d, "--order", "size"},
         2,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "",
         "quillomate-cli: "},
        {"version",
         {"--version"},
         0,
         {"a.jpg", "b.jpg", "c.JPG", "notes.txt"},
         "quillomate-cli 1.0\n",
         ""},
    };
    // The case left out on Windows is a dry run, so the case after it starts from the same files
    // there as elsewhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A leading "." hides nothing on Windows: there the names are taken.
        if (testing::OnWindows() &&
            std::string_view(c.what) == "dry run of a remove that would hide the files")
            continue;
        const Outcome run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(OnDisk(), c.after);
        EXPECT_EQ(run.out, c.out);
        // An expected text that is empty or ends in a line break is compared whole, up to the
        // usage hint "Run '"; without a hint find() gives npos and substr() keeps everything. One
        // that breaks off, such as "quillomate-cli: ", is compared by its 16 characters only,
        // which leaves the wording after it open.
        if (c.err.empty() || c.err.back() == '\n')
            EXPECT_EQ(run.err.substr(0, run.err.find("Run '")), c.err);
        else
            EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
}

// Dry runs and bad usage, each in a folder of its own: a file renamed means
// a real batch ran.
TEST_F(CliTest, CommandLinesThatRenameNothing) {
    const std::string d = "DIR";  // the case's own folder
    const std::string hint = "Run 'quillomate-cli --help' for usage.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // exact
        std::string err;  // exact; with status 2 the hint line follows
    };
    // A mask without a digit place puts the number in front of it: an empty mask gives "1b.jpg",
    // the mask "--" gives "1--a.jpg". That second mask is accepted only when joined by "=", since
    // "--" as a word of its own is refused as a value. The starts -3 and -0x10 (-16) both give
    // 0000 to the first file, and the count goes on from there: 0000, 0001, 0002.
    const Case cases[] = {
        // A value after "=" is taken as it stands; an empty one is a value
        // too: a mask without digit places, a pattern that matches nothing.
        {{"add", d, "--mask=", "--dry-run"},
         0,
         "b.jpg\t1b.jpg\na.jpg\t2a.jpg\nc.JPG\t3c.JPG\n",
         ""},
        {{"add", d, "--pattern=", "--dry-run"}, 0, "", ""},
        {{"remove", d, "--count=1", "--pattern=", "--dry-run"}, 0, "", ""},
        {{"add", d, "--mask", "", "--dry-run"},
         0,
         "b.jpg\t1b.jpg\na.jpg\t2a.jpg\nc.JPG\t3c.JPG\n",
         ""},
        // A word beginning with "-" that is no option is a value.
        {{"add", d, "--mask", "-0", "--pattern", "?.jpg", "--dry-run"},
         0,
         "b.jpg\t-1b.jpg\na.jpg\t-2a.jpg\nc.JPG\t-3c.JPG\n",
         ""},
        {{"add", d, "--mask=--", "--pattern=a*", "--dry-run"}, 0, "a.jpg\t1--a.jpg\n", ""},
        // A negative start counts from 0, as in the window.
        {{"add", d, "--start", "-3", "--pattern", "*.jpg", "--dry-run"},
         0,
         "b.jpg\t0000_b.jpg\na.jpg\t0001_a.jpg\nc.JPG\t0002_c.JPG\n",
         ""},
        {{"add", d, "--start=-0x10", "--pattern=a*", "--dry-run"}, 0, "a.jpg\t0000_a.jpg\n", ""},
        {{"add", d, "--start=0", "--pattern=a*", "--dry-run"}, 0, "a.jpg\t0000_a.jpg\n", ""},
        // An option word is never a value.
        {{"add", d, "--mask", "--dry-run"},
         2,
         "",
         "quillomate-cli: --mask needs a value, not \"--dry-run\"\n"},
        {{"add", d, "--pattern", "--invert", "--dry-run"},
         2,
         "",
         "quillomate-cli: --pattern needs a value, not \"--invert\"\n"},
        {{"add", d, "--order", "--dry-run"},
         2,
         "",
         "quillomate-cli: --order needs a value, not \"--dry-run\"\n"},
        {{"add", d, "--start", "-h", "--dry-run"},
         2,
         "",
         "quillomate-cli: --start needs a value, not \"-h\"\n"},
        {{"add", d, "--mask", "--", "--dry-run"},
         2,
         "",
         "quillomate-cli: --mask needs a value, not \"--\"\n"},
        {{"add", d, "--mask", "--unknown", "--dry-run"},
         2,
         "",
         "quillomate-cli: --mask needs a value, not \"--unknown\"\n"},
        {{"remove", d, "--count", "--dry-run"},
         2,
         "",
         "quillomate-cli: --count needs a value, not \"--dry-run\"\n"},
        {{"remove", d, "--count", "1", "--pattern", "--dry-run"},
         2,
         "",
         "quillomate-cli: --pattern needs a value, not \"--dry-run\"\n"},
        // Flags take no value: "--dry-run=false" must not run a real batch.
        {{"add", d, "--dry-run=false"},
         2,
         "",
         "quillomate-cli: --dry-run takes no value: \"--dry-run=false\"\n"},
        {{"add", d, "--invert=", "--dry-run"},
         2,
         "",
         "quillomate-cli: --invert takes no value: \"--invert=\"\n"},
        {{"remove", d, "--count=1", "--dry-run=0"},
         2,
         "",
         "quillomate-cli: --dry-run takes no value: \"--dry-run=0\"\n"},
        // Before the subcommand: say which word is wrong.
        {{"--bogus"}, 2, "", "quillomate-cli: unknown option \"--bogus\"\n"},
        {{"-x", "add", d}, 2, "", "quillomate-cli: unknown option \"-x\"\n"},
        {{"frobnicate", d}, 2, "", "quillomate-cli: unknown subcommand \"frobnicate\"\n"},
        {{}, 2, "", "quillomate-cli: A subcommand is required\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = "case" + std::to_string(++number);
        MakeFiles(folder);
        std::vector<std::string> args = c.args;
        // Replaces an argument only when the whole of it is "DIR". A case that put the folder
        // inside a longer word, as in "--list=DIR/x", would send that word to the program
        // unchanged.
        std::replace(args.begin(), args.end(), d, dir / folder);
        // Each argument is shown in brackets, so that an empty one is seen as "[]" in a failure's
        // trace and one with blanks is not taken for two.
        std::string line;
        for (const std::string& arg : args) line += " [" + arg + "]";
        SCOPED_TRACE(line);
        const Outcome run = Cli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        // The comparison is exact, so the hint has to be there after every usage error and must be
        // missing after a run that succeeds.
        EXPECT_EQ(run.err, c.err + (c.status == 2 ? hint : ""));
        // The parentheres around the braced list are needed: the preprocessor would otherwise
        // split the macro's arguments at the commas between the names.
        EXPECT_EQ(OnDisk(folder), (Names{"a.jpg", "b.jpg", "c.JPG", "notes.txt"}));
    }
}

// Numbers longer than a mask that ends in a digit place run on into the
// names' own digits: read as the batch wrote them, or left alone and said.
TEST_F(CliTest, NumbersPastTheMasksPlacesAreReadAsTheyWereWritten) {
    // A folder of its own keeps the fixture's files out of the numbering and out of the listings
    // compared below.
    dir.MakeFolder("n");
    const std::string d = dir / "n";
    for (const char* name : {"IMG_a.jpg", "IMG_b.jpg", "IMG_c.jpg", "IMG_d.jpg"})
        dir.Write(std::string("n/") + name, name);
    struct Step {
        std::vector<std::string> args;
        int status;
        Names after;
        std::string err;  // its start
    };
    // From 9998 the four names get 9998, 9999, 10000 and 10001. The renumber sorts by the names as
    // they now stand, and as text "10000IMG_c" and "10001IMG_d" come before "9998IMG_a" and
    // "9999IMG_b". So from 9999 on c gets 9999, d 10000, a 10001 and b 10002. The last step undoes
    // the removal and leaves these numbers for the check after the loop.
    const Step steps[] = {
        {{"add", d, "--order", "name", "--mask", "0000", "--start", "9998"},
         0,
         {"10000IMG_c.jpg", "10001IMG_d.jpg", "9998IMG_a.jpg", "9999IMG_b.jpg"},
         ""},
        {{"add", d, "--order", "name", "--mask", "0000", "--replace", "--start", "9999"},
         0,
         {"10000IMG_d.jpg", "10001IMG_a.jpg", "10002IMG_b.jpg", "9999IMG_c.jpg"},
         ""},
        {{"remove", d, "--mask", "0000"},
         0,
         {"IMG_a.jpg", "IMG_b.jpg", "IMG_c.jpg", "IMG_d.jpg"},
         ""},
        {{"undo", d},
         0,
         {"10000IMG_d.jpg", "10001IMG_a.jpg", "10002IMG_b.jpg", "9999IMG_c.jpg"},
         ""},
    };
    for (const Step& step : steps) {
        const Outcome outcome = Cli(step.args);
        EXPECT_EQ(outcome.status, step.status) << step.args[0] << outcome.err;
        EXPECT_EQ(OnDisk("n"), step.after) << step.args[0];
    }
    // Numbers with a gap: the journal of the batch that wrote them tells.
    std::filesystem::remove(dir / "n/10001IMG_a.jpg");
    // The folder now holds 9999, 10000 and 10002. All five digits of 10002IMG_b.jpg must go
    // although the mask has four places: taking four would leave "2IMG_b.jpg".
    Outcome outcome = Cli({"remove", d, "--mask", "0000"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(OnDisk("n"), (Names{"IMG_b.jpg", "IMG_c.jpg", "IMG_d.jpg"}));

    // Nothing tells 1 + "23456x" from 123456 + "x": left alone, said, and
    // the exit status says so.
    dir.MakeFolder("one");
    // The mask "0" has one place, but numbers may outgrow it, so the number could end after any of
    // the six digits. No batch has run in this new folder, so no journal can settle it.
    dir.Write("one/123456x.jpg", "x");
    outcome = Cli({"remove", dir / "one", "--mask", "0"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "000: The number at the start can be read in more than one way, the name is left as "
              "it is: \"123456x.jpg\" => \"123456x.jpg\"\n");
    EXPECT_EQ(outcome.out, "1 of 1 renames failed.\n");
    EXPECT_EQ(OnDisk("one"), Names{"123456x.jpg"});
}

#ifndef _WIN32
// Another program's batch or undo holds the folder: every command that
// renames is refused before it reads anything, a dry run is not.
TEST_F(CliTest, AFolderAnotherBatchHoldsIsLeftAlone) {
    const std::string d = dir.path();
    const Names before = OnDisk();
    // The store has to be the one the program itself uses below the state folder; a lock taken in
    // another would not stop the runs that follow.
    const std::unique_ptr<JournalStore> journals = MakeJournalStoreIn(state / "Quillomate");
    const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    {
        // The lock lasts as long as this variable, which is why it has a name though nothing reads
        // it, and why it sits in a block of its own: the commands after the block need the folder
        // free.
        const auto held = LockFolderForBatch(*journals, *fs->Enter(d));
        // The first command is spelled out with its type because the loop takes its element type
        // from it; the bare braces after it give none. The undo shows that the lock is looked at
        // first: no batch has been made yet, and still the answer is about the running batch, not
        // that there is nothing to undo.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"add", d},
                                                     {"add", d, "--replace"},
                                                     {"remove", d, "--count", "1"},
                                                     {"undo", d}}) {
            const Outcome outcome = Cli(args);
            EXPECT_EQ(outcome.status, 1) << args[0];
            EXPECT_EQ(outcome.err,
                      "quillomate-cli: Nothing was renamed: another batch or undo is running on "
                      "this folder. Try again when it has ended.\n")
                << args[0];
            EXPECT_EQ(OnDisk(), before);
        }
        EXPECT_EQ(Cli({"add", d, "--dry-run"}).status, 0);
    }
    // With the lock gone the same commands work, so the refused ones left nothing behind that
    // blocks the folder.
    EXPECT_EQ(Cli({"add", d}).status, 0);
    EXPECT_EQ(Cli({"undo", d}).status, 0);
    EXPECT_EQ(OnDisk(), before);
}
#endif

// Each list is tried as a dry run and then for real, and a batch that succeeded is undone, so
// every case starts from the same four files.
TEST_F(CliTest, AListFileGivesTheOrder) {
    const std::string d = dir.path();
    const std::string list = state / "order.txt";
    const std::string left_alone =
        "quillomate-cli: 1 matching files are not in the list and keep "
        "their names.\n";
    struct Case {
        const char* what;
        std::string list;  // the list file's bytes
        std::vector<std::string> more;
        int status;
        std::string out;  // exact
        std::string err;  // exact
    };
    // Of several unknown names the first is quoted and the others are counted: z.jpg and y.jpg
    // give "z.jpg" and 1 more. The name of 5000 characters is cut to 120 and "...". Listed names
    // must agree in case, so "A.jpg" is not a.jpg, while the pattern takes c.JPG for a .jpg file.
    const Case cases[] = {
        {"the list's order, Windows line ends and an empty line",
         "c.JPG\r\n\r\nb.jpg\r\na.jpg\r\n",
         {},
         0,
         "c.JPG\t0001_c.JPG\nb.jpg\t0002_b.jpg\na.jpg\t0003_a.jpg\n",
         ""},
        {"turned round",
         "c.JPG\nb.jpg\na.jpg",
         {"--invert"},
         0,
         "a.jpg\t0001_a.jpg\nb.jpg\t0002_b.jpg\nc.JPG\t0003_c.JPG\n",
         ""},
        {"a matching file not listed keeps its name",
         "a.jpg\nc.JPG\n",
         {},
         0,
         "a.jpg\t0001_a.jpg\nc.JPG\t0002_c.JPG\n",
         left_alone},
        {"a name of no file",
         "a.jpg\nz.jpg\nb.jpg\ny.jpg\n",
         {},
         2,
         "",
         "quillomate-cli: --list: no matching file of the folder is named \"z.jpg\" and 1 "
         "more\n"},
        {"a file the pattern leaves out",
         "a.jpg\nnotes.txt\n",
         {},
         2,
         "",
         "quillomate-cli: --list: no matching file of the folder is named \"notes.txt\"\n"},
        {"a name listed twice",
         "a.jpg\nb.jpg\na.jpg\nc.JPG\n",
         {},
         2,
         "",
         "quillomate-cli: --list: listed more than once: \"a.jpg\"\n"},
        {"a long name is cut short in the message",
         std::string(5000, 'x') + "\n",
         {},
         2,
         "",
         "quillomate-cli: --list: no matching file of the folder is named \"" +
             std::string(120, 'x') + "...\"\n"},
        {"names compare as the folder has them",
         "A.jpg\nb.jpg\nc.JPG\n",
         {},
         2,
         "",
         "quillomate-cli: --list: no matching file of the folder is named \"A.jpg\"\n"},
    };
    for (const Case& c : cases) {
        // Binary mode keeps the line ends as the case spells them, which matters on Windows, where
        // text mode would turn "\n" into "\r\n". Opening the file empties it of the last case's
        // list, and the temporary stream closes at the end of the statement, before the program
        // reads it.
        std::ofstream(list, std::ios::binary) << c.list;
        // The dry run has to come first: after the real batch the listed names would no longer be
        // in the folder.
        for (const bool dry_run : {true, false}) {
            std::vector<std::string> args = {"add", d, "--order", "list", "--list", list};
            args.insert(args.end(), c.more.begin(), c.more.end());
            if (dry_run) args.push_back("--dry-run");
            const Outcome outcome = Cli(args);
            EXPECT_EQ(outcome.status, c.status) << c.what;
            EXPECT_EQ(outcome.err, c.err) << c.what;
            // Only the dry run prints the plan. The real run is judged by the names on disk
            // instead, worked out below from that same plan.
            if (dry_run) {
                EXPECT_EQ(outcome.out, c.out) << c.what;
                continue;
            }
            // The batch renames exactly what its dry run showed.
            Names expected = {"notes.txt"};
            // Each line of the plan is the old name, a tab and the new name, so what follows the
            // tab is what the folder should hold.
            std::istringstream plan(c.out);
            for (std::string line; std::getline(plan, line);)
                expected.push_back(line.substr(line.find('\t') + 1));
            // Names the plan does not move are expected unchanged. The tab in the search marks an
            // old name: "a.jpg" also ends "0001_a.jpg", but a line break follows there. With only
            // a.jpg and c.JPG listed, the result is 0001_a.jpg, 0002_c.JPG, b.jpg and notes.txt.
            for (const std::string name : {"a.jpg", "b.jpg", "c.JPG"})
                if (c.status != 0 || c.out.find(name + std::string("\t")) == std::string::npos)
                    expected.push_back(name);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(OnDisk(), expected) << c.what;
            // A refused case has made no batch, and an undo without one ends with status 1.
            if (c.status == 0) {
                EXPECT_EQ(Cli({"undo", d}).status, 0) << c.what;
            }
        }
    }
    // "-" reads the standard input, here empty: every file keeps its name.
    const Outcome empty = Cli({"add", d, "--order", "list", "--list", "-"});
    EXPECT_EQ(empty.err,
              "quillomate-cli: 3 matching files are not in the list and keep their names.\n");
    EXPECT_EQ(OnDisk(), (Names{"a.jpg", "b.jpg", "c.JPG", "notes.txt"}));
    // The order and the list go together.
    EXPECT_EQ(Cli({"add", d, "--order", "list"}).err,
              "quillomate-cli: --order list: the order is given by --list FILE\n");
    EXPECT_EQ(Cli({"add", d, "--list", list}).err,
              "quillomate-cli: --list: goes with --order list\n");
    // Only the status is checked for a list file that does not exist; the wording of its message
    // is left open.
    EXPECT_EQ(Cli({"add", d, "--order", "list", "--list", state / "none.txt"}).status, 2);
}

// A shell's user names the folder and the list file from where they are,
// also when the program must enter the folder to rename in it.
TEST_F(CliTest, RelativePathsAreTakenFromTheCurrentDirectory) {
    // The way from one temporary folder to the other, for instance "../" and a name when they lie
    // side by side. generic_string() writes it with forward slashes on every platform.
    const std::string from_state =
        std::filesystem::relative(dir.path(), state.path()).generic_string();
    const std::string parent = std::filesystem::path(dir.path()).parent_path().string();
    const std::string from_parent =
        "./" + std::filesystem::path(dir.path()).filename().generic_string();
    // The two lists differ in order so that the result tells which was read: this one gives
    // 0001_c, 0002_a, 0003_b, the one in the folder would give 0001_a, 0002_b, 0003_c.
    std::ofstream(state / "pages.txt", std::ios::binary) << "c.JPG\na.jpg\nb.jpg\n";
    // A list of the same name in the folder must not be taken instead.
    std::ofstream(dir / "pages.txt", std::ios::binary) << "a.jpg\nb.jpg\nc.JPG\n";
    const testing::RunPlace in_state{state.path(), {}};
    const testing::RunPlace in_parent{parent, {}};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        testing::RunPlace place;
        Names jpgs;  // the folder's .jpg files afterwards
    };
    // The cases build on each other: the undo and the removal each take back the batch before
    // them, the removal by cutting the 5 characters of "0001_" and its like.
    const Case cases[] = {
        {"a list file beside the user",
         {"add", from_state, "--order", "list", "--list", "pages.txt"},
         in_state,
         {"0001_c.JPG", "0002_a.jpg", "0003_b.jpg"}},
        {"undo", {"undo", from_state}, in_state, {"a.jpg", "b.jpg", "c.JPG"}},
        {"a folder given as ./name",
         {"add", from_parent, "--order", "name"},
         in_parent,
         {"0001_a.jpg", "0002_b.jpg", "0003_c.JPG"}},
        {"remove", {"remove", from_parent, "--count", "5"}, in_parent, {"a.jpg", "b.jpg", "c.JPG"}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Cli(c.args, c.place);
        EXPECT_EQ(outcome.status, 0) << c.what << ": " << outcome.err;
        // The folder holds notes.txt and a pages.txt besides the pictures; both are left out of
        // the comparison.
        Names jpgs;
        for (const std::string& name : OnDisk())
            if (name.find(".txt") == std::string::npos) jpgs.push_back(name);
        EXPECT_EQ(jpgs, c.jpgs) << c.what;
    }
}

// A list that cannot be read must not pass for an empty one. An empty list is accepted and leaves
// every file its name, with a note; here the run has to end with status 2 and the reason.
TEST_F(CliTest, AListThatCannotBeReadStopsTheBatch) {
    const std::string d = dir.path();
    const std::vector<std::string> from_stdin = {"add", d, "--order", "list", "--list", "-"};
    const std::string folder = state.path();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        testing::RunPlace place;
        std::string err;
    };
    // The second member of a place is what the standard input is read from: a folder there can be
    // opened on POSIX systems, but reading from it fails.
    const Case cases[] = {
        {"a folder as the list",
         {"add", d, "--order", "list", "--list", folder},
         {},
         "quillomate-cli: --list: \"" + folder + "\" is a folder, not a file of names\n"},
#ifndef _WIN32
        {"a folder as the standard input",
         from_stdin,
         {{}, folder},
         "quillomate-cli: --list: cannot read the standard input\n"},
#endif
    };
    // Nothing has to be undone between the runs, since neither the dry nor the real one may rename
    // a file.
    for (const Case& c : cases) {
        for (const bool dry_run : {true, false}) {
            std::vector<std::string> args = c.args;
            if (dry_run) args.push_back("--dry-run");
            const Outcome outcome = Cli(args, c.place);
            EXPECT_EQ(outcome.status, 2) << c.what;
            EXPECT_EQ(outcome.err, c.err) << c.what;
            EXPECT_EQ(OnDisk(), (Names{"a.jpg", "b.jpg", "c.JPG", "notes.txt"})) << c.what;
        }
    }
}

TEST_F(CliTest, ShotsKeptTogether) {
    const std::string d = dir / "shots";
    dir.MakeFolder("shots");
    // IMG_1.CR2.xmp belongs to the shot IMG_1 despite its two extensions, while the dots in
    // "2024.07.14 beach.jpg" must not cut that name short. The sidecar's time is far older than
    // that of the files it belongs to.
    const std::pair<const char*, std::time_t> files[] = {
        {"shots/IMG_1.CR2", 1700000600},     {"shots/IMG_1.JPG", 1700000600},
        {"shots/IMG_1.CR2.xmp", 1600000000}, {"shots/IMG_2.HEIC", 1700000000},
        {"shots/IMG_2.MOV", 1700000000},     {"shots/2024.07.14 beach.jpg", 1700001200}};
    for (const auto& [name, when] : files) MakeFile(name, when);
    Outcome run = Cli({"add", d, "--together", "--order", "name", "--pattern", "*.*", "--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "2024.07.14 beach.jpg\t0001_2024.07.14 beach.jpg\n"
              "IMG_1.CR2\t0002_IMG_1.CR2\nIMG_1.CR2.xmp\t0002_IMG_1.CR2.xmp\n"
              "IMG_1.JPG\t0002_IMG_1.JPG\n"
              "IMG_2.HEIC\t0003_IMG_2.HEIC\nIMG_2.MOV\t0003_IMG_2.MOV\n");
    EXPECT_EQ(run.err, "quillomate-cli: 3 shots, 6 files.\n");
    // The default "*.jpg" brings each JPEG's raw and sidecar; by date, the
    // sidecar's old time moves nothing.
    run = Cli({"add", d, "--together"});
    // IMG_2 is the earliest shot but has no .jpg, so the default pattern passes it over and it
    // uses up no number: IMG_1 gets 0001 and the beach picture, ten minutes later, 0002.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(OnDisk("shots"), (Names{"0001_IMG_1.CR2", "0001_IMG_1.CR2.xmp", "0001_IMG_1.JPG",
                                      "0002_2024.07.14 beach.jpg", "IMG_2.HEIC", "IMG_2.MOV"}));
    // A removal by the mask, of the shots an .xmp chooses.
    run = Cli({"remove", d, "--together", "--mask", "0000_", "--pattern", "*.xmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The pattern matches one file, the sidecar, and its shot brings the .CR2 and the .JPG along,
    // which makes 3. The beach picture keeps its number because no .xmp chooses it.
    EXPECT_EQ(run.out, "No errors. 3 filenames changed.\n");
    EXPECT_EQ(OnDisk("shots"), (Names{"0002_2024.07.14 beach.jpg", "IMG_1.CR2", "IMG_1.CR2.xmp",
                                      "IMG_1.JPG", "IMG_2.HEIC", "IMG_2.MOV"}));
    // A folder in the way of one file holds its whole shot back.
    dir.MakeFolder("shots/0002_IMG_2.MOV");
    run = Cli({"add", d, "--together", "--pattern", "IMG*", "--order", "name"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "2 of 5 renames failed.\n");
    // The lines count files from 000 in the order of the batch: IMG_1's three are 000 to 002 and
    // succeed, IMG_2's two are 003 and 004. The .HEIC could have been renamed by itself; its line
    // names the file that held it back.
    EXPECT_EQ(run.err,
              "quillomate-cli: 2 shots, 5 files.\n"
              "003: The shot \"IMG_2\" keeps its names, as \"IMG_2.MOV\" could not be renamed: "
              "\"IMG_2.HEIC\" => \"0002_IMG_2.HEIC\"\n"
              "004:  \"IMG_2.MOV\" => \"0002_IMG_2.MOV\"\n");
    // "0002_IMG_2.MOV" in this list is the folder that stood in the way, not a renamed file.
    EXPECT_EQ(OnDisk("shots"),
              (Names{"0001_IMG_1.CR2", "0001_IMG_1.CR2.xmp", "0001_IMG_1.JPG",
                     "0002_2024.07.14 beach.jpg", "0002_IMG_2.MOV", "IMG_2.HEIC", "IMG_2.MOV"}));
}

TEST_F(CliTest, FailuresGoToStandardErrorOneLineEach) {
    // A line break is no character of a Windows name: there a blank stands in.
    const bool windows = testing::OnWindows();
    const std::string odd = windows ? "line break.jpg" : "line\nbreak.jpg";
    // The message shows the line break as a backslash and an "n", two characters, so that each
    // failure stays on one line.
    const std::string shown = windows ? "line break.jpg" : "line\\nbreak.jpg";
    // The pattern takes b, a, c and the odd name, in that order by date, and would number them 1
    // to 4. The files with numbers do not match it and only occupy the new names of the first and
    // the fourth. Failures are counted from 000, so 003 goes with the number 0004. A failure
    // shifts no numbers: a and c still get 0002 and 0003.
    MakeFile("0001_b.jpg", 1700000000);  // b's new name is taken
    MakeFile(odd, 1700009000);
    MakeFile("0004_" + odd, 1700000000);
    // Run before the real batch, which renames a and c and so would change what a later dry run
    // predicts.
    const Outcome dry = Cli({"add", dir.path(), "--pattern", "?.jpg;line*", "--dry-run"});
    const Outcome run = Cli({"add", dir.path(), "--pattern", "?.jpg;line*"});
    EXPECT_EQ(run.status, 1);
    const std::string lines =
        "000: File with the same name already exists: \"b.jpg\" => \"0001_b.jpg\"\n"
        "003: File with the same name already exists: \"" +
        shown + "\" => \"0004_" + shown + "\"\n";
    EXPECT_EQ(run.err, lines);
    EXPECT_EQ(run.out, "2 of 4 renames failed.\n");
    // The dry run predicted exactly these lines.
    EXPECT_EQ(dry.status, 1);
    // A dry run shows a predicted failure on the standard output, as a third column after the old
    // and the new name, where the real run writes it to the standard error.
    EXPECT_NE(dry.out.find("b.jpg\t0001_b.jpg\t000: File with the same name already exists: "
                           "\"b.jpg\" => \"0001_b.jpg\"\n"),
              std::string::npos);
    EXPECT_NE(dry.out.find(shown + "\t0004_" + shown + "\t003: "), std::string::npos);
    Names after{"0001_b.jpg", "0002_a.jpg", "0003_c.JPG", "0004_" + odd, "b.jpg", odd, "notes.txt"};
    std::sort(after.begin(), after.end());
    EXPECT_EQ(OnDisk(), after);
}

#ifndef _WIN32
// Permissions stop root from nothing: the program runs as nobody here.
TEST_F(CliTest, AFolderItsUserMayNotChangeOrReadIsNoFolderThatRenamesFine) {
    const bool root = geteuid() == 0;
    if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
    // When started as root the program is run through setpriv, whose options and the program's
    // path go in front of the arguments; what follows them is passed on as it stands.
    const auto as_user = [&](std::vector<std::string> args) {
        if (root)
            args.insert(args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", QUILLOMATE_CLI});
        const int status = testing::RunProgram(root ? "/usr/bin/setpriv" : QUILLOMATE_CLI, args,
                                               state.path(), state / "out", state / "err");
        return Outcome{status, ReadFile(state / "out"), ReadFile(state / "err")};
    };
    // The user switched to does not own the state folder, so it is opened to everyone.
    std::filesystem::permissions(state.path(), std::filesystem::perms::all);
    // The bits for others decide for the user that setpriv switches to. On a folder, reading lists
    // the names and the execute bit allows reaching the files behind them; renaming needs the
    // write bit too.
    const struct {
        std::filesystem::perms mode;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        // Read and searched, not written: every rename is predicted to fail.
        {std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
             std::filesystem::perms::others_exec,
         1, "b.jpg\t0001_b.jpg\t000:  \"b.jpg\" => \"0001_b.jpg\"\n", ""},
        // Read, not searched: its listing fails, which is no empty folder.
        {std::filesystem::perms::owner_all | std::filesystem::perms::others_read, 2, "",
         "cannot read the folder"},
    };
    for (const auto& c : cases) {
        std::filesystem::permissions(dir.path(), c.mode);
        const Outcome dry = as_user({"add", dir.path(), "--dry-run"});
        // The mode is put back before the checks, so the next case and the clean-up find a folder
        // its owner can use. Only dry runs are made, so both cases see the same files.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(dry.status, c.status) << dry.err;
        // An empty expected text is found in any output, so these two checks ask nothing of a
        // stream whose text is left empty. The last check holds for both cases: a folder that
        // cannot be changed or read must not be reported as a success.
        EXPECT_NE(dry.out.find(c.out), std::string::npos) << dry.out;
        EXPECT_NE(dry.err.find(c.err), std::string::npos) << dry.err;
        EXPECT_EQ(dry.out.find("No errors"), std::string::npos) << dry.out;
    }
}
#endif

TEST_F(CliTest, AFolderNamedInAnyScriptIsFound) {
    // On Windows the words come from the UTF-16 command line: the ANSI code
    // page would lose these characters.
    const std::string name = "Fotos \xc3\xa4 \xe6\x97\xa5\xe6\x9c\xac";
    dir.MakeFolder(name);
    // The file's name has such characters too, so the test covers the way in, by the command line,
    // and the way out, by the printed plan, which must hold the same bytes.
    dir.Write(name + "/\xc3\xa9t\xc3\xa9.jpg", "x");
    const Outcome run = Cli({"add", dir / name, "--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\xc3\xa9t\xc3\xa9.jpg\t0001_\xc3\xa9t\xc3\xa9.jpg\n");
}

TEST_F(CliTest, HelpNamesEverySubcommandAndWhatItsOptionsTake) {
    const Outcome run = Cli({"--help"});
    // Help that was asked for is a success, unlike a command line without a subcommand, which ends
    // with status 2.
    EXPECT_EQ(run.status, 0);
    // The words are looked for anywhere in the text, so its layout and order can change freely as
    // long as each still appears in this spelling.
    for (const char* word : {"add", "remove", "undo", "--version", "--start NUMBER",
                             "--count NUMBER", "below 0 is 0", "Examples:"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    EXPECT_EQ(run.out.find("TEXT=1"), std::string::npos);
}

}  // namespace
}  // namespace quillomate
