// The main window's folder without the window: reads, plans and stored options.
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "settings/settings_store.h"
#include "support/fake_file_system.h"
#include "ui/folder_session.h"
#include "ui_test_support.h"

namespace quillomate::testing {
namespace {

using ui::FolderSession;

// Runs a FolderSession on a fake file system, with no window, and checks when it reads, when it
// plans and how it stores options. Reads and plans end later, through the event loop, so the
// helpers spin it until ReadPending or Planning turns false. A finished read leaves a listing, a
// plan is made from that listing and the options, and the start of a new folder read drops both.
// RequestPlan gives true when there is nothing to wait for and false while the plan is being made.
// The paths of reads that reported their end gather in "ended".
class FolderSessionTest : public QObject {
    Q_OBJECT

  private:
    // The session is built on this object, so cleanup drops the session first. The collation and
    // the journals are declared before the session for the same reason, and are shared by all
    // tests.
    std::unique_ptr<FakeFileSystem> fs;
    FakeCollation collation;
    FakeJournalStore journals;
    std::unique_ptr<FolderSession> session;
    // The folders the reads that ended were for.
    std::vector<std::string> ended;

    // Starts a read and waits for its end. If the wait times out, QTRY_VERIFY fails the test but
    // returns only from this helper, so the caller goes on to its next line.
    void ReadFolder(const std::string& path, std::optional<Order> order = Order::kAlphabetical) {
        FolderSession::ReadRequest request;
        request.path = path;
        request.pattern = "*.jpg";
        request.order = order;
        session->StartRead(request);
        QTRY_VERIFY(!session->ReadPending());
    }
    static BatchOptions Options(const std::string& mask, Order order = Order::kAlphabetical) {
        BatchOptions options;
        options.mask = mask;
        options.order = order;
        return options;
    }
    void AwaitPlan() { QTRY_VERIFY(!session->Planning()); }
    // Gives the new names row by row in the plan's order, which is the chosen order and not that
    // of the folder. With no plan made, the plan is there but has no rows, so the list is empty.
    std::vector<std::string> NewNames() const {
        const Plan& plan = *session->CurrentPlan();
        std::vector<std::string> names;
        for (std::size_t row = 0; row < plan.Size(); ++row) names.push_back(plan.NewName(row));
        return names;
    }

  private slots:
    void init() {
        fs = std::make_unique<FakeFileSystem>();
        fs->AddFolder("/photos");
        // The last argument is what the date order sorts by: b 100, img10 200, a 300, img9 400. It
        // follows neither of the two name orders, so a mix-up of orders shows.
        fs->AddFile("/photos", "b.jpg", 100);
        fs->AddFile("/photos", "a.jpg", 300);
        fs->AddFile("/photos", "img10.jpg", 200);
        fs->AddFile("/photos", "img9.jpg", 400);
        fs->AddFolder("/other");
        fs->AddFile("/other", "x.jpg");
        session = std::make_unique<FolderSession>(*fs, collation, &journals);
        // One test object serves all tests, so paths left by the test before have to go.
        ended.clear();
        // The connection ends with the session, so each new session needs its own.
        connect(
            session.get(), &FolderSession::ReadEnded, this,
            [this](const FolderSession::ReadRequest& request) { ended.push_back(request.path); });
    }
    void cleanup() {
        session.reset();
        fs.reset();
    }

    void theSessionTellsWhatMustBeReadForTheOptionsShown() {
        using Kind = FolderSession::ReadKind;
        ReadFolder("/photos");
        const auto need = [&](const std::string& pattern, bool together,
                              std::optional<Order> order) {
            return session->NeedFor(pattern, together, order);
        };
        // Read as shown: nothing to read, the plan can be asked for.
        auto now = need("*.jpg", false, Order::kAlphabetical);
        // The three answers are separate: a read to start, a read to stop, and whether the plan
        // must wait for data.
        QVERIFY(!now.start && !now.stop && !now.wait);
        // Another pattern, or shots together: the folder read again.
        for (const auto& [pattern, together] :
             {std::pair<std::string, bool>{"*.png", false}, {"*.jpg", true}}) {
            // Each pair differs from the finished read in one point only, so either change alone
            // must call for a new folder read.
            now = need(pattern, together, Order::kAlphabetical);
            QVERIFY(now.start.has_value());
            QCOMPARE(now.start->kind, Kind::kFolder);
            QCOMPARE(now.start->path, std::string("/photos"));
            QCOMPARE(now.start->pattern, pattern);
        }
        // An order whose data the listing lacks: it is read, once.
        now = need("*.jpg", false, Order::kDate);
        // Until the dates are there no plan can be made in this order, so "wait" is set along with
        // the read to start.
        QVERIFY(now.start.has_value() && now.wait);
        QCOMPARE(now.start->kind, Kind::kOrder);
        session->StartRead(*now.start);
        now = need("*.jpg", false, Order::kDate);
        // The read just started already covers this need. Asking again must not start it anew,
        // only say that the plan still has to wait.
        QVERIFY(!now.start && now.wait);
        // The order changed back while its read runs: the read is stopped,
        // and the order shown before comes back.
        now = need("*.jpg", false, Order::kAlphabetical);
        QVERIFY(!now.start && now.stop);
        session->StopRead();
        // After the stop the listing still lacks its dates, so the session names the order it can
        // serve without another read.
        QCOMPARE(session->OrderWithoutRead(), Order::kAlphabetical);
    }

    void aReadIsToldAsItBeginsAndEnds() {
        // The spy must be connected before the read starts, or it would miss the signal.
        QSignalSpy began(session.get(), &FolderSession::ReadBegan);
        ReadFolder("/photos");
        QCOMPARE(began.size(), 1);
        QCOMPARE(ended, std::vector<std::string>{"/photos"});
        QVERIFY(session->FileListing() != nullptr);
        QCOMPARE(session->FileListing()->Count(), std::size_t{4});
        QCOMPARE(session->ListingPath(), std::string("/photos"));
        QCOMPARE(session->ReadEntries().Size(), std::size_t{4});
    }

    void aReadReplacedByAnotherNeverReports() {
        QSignalSpy began(session.get(), &FolderSession::ReadBegan);
        FolderSession::ReadRequest first;
        first.path = "/photos";
        first.pattern = "*.jpg";
        // The event loop does not run between this call and the next StartRead, so the first read
        // has no chance to report in between.
        session->StartRead(first);
        // The folder read lets the names before it go at once.
        QVERIFY(session->FileListing() == nullptr);
        ReadFolder("/other");
        // Two StartRead calls give one beginning and one end: the replaced read stays silent at
        // both.
        QCOMPARE(began.size(), 1);
        QCOMPARE(ended, std::vector<std::string>{"/other"});
        // The one name is x.jpg; the four of the first folder must not turn up here.
        QCOMPARE(session->FileListing()->Count(), std::size_t{1});
    }

    void aStoppedReadLeavesTheFolderUnread() {
        FolderSession::ReadRequest request;
        request.path = "/photos";
        request.pattern = "*.jpg";
        session->StartRead(request);
        session->StopRead();
        // Stopping takes effect at once, without a turn of the event loop.
        QVERIFY(!session->ReadPending());
        QVERIFY(session->FileListing() == nullptr);
        // The next read reports alone, whenever the stopped one's worker ends.
        ReadFolder("/other");
        QCOMPARE(ended, std::vector<std::string>{"/other"});
    }

    void thePlanFollowsTheOptions_data() {
        // The order travels as an int, which needs no meta-type declaration, and OrderAt turns it
        // back into an Order.
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // The mask's number counts up from the one given, so "x0_" starts with "x1_". By
        // characters "img10" comes before "img9", since '1' sorts before '9'.
        QTest::newRow("alphabetical")
            << static_cast<int>(Order::kAlphabetical)
            << QStringList{"x1_a.jpg", "x2_b.jpg", "x3_img10.jpg", "x4_img9.jpg"};
        QTest::newRow("date") << static_cast<int>(Order::kDate)
                              << QStringList{"x1_b.jpg", "x2_img10.jpg", "x3_a.jpg", "x4_img9.jpg"};
        // Here the digits count as numbers, 9 before 10, so the last two names change places.
        QTest::newRow("numbers by value")
            << static_cast<int>(Order::kNumbersByValue)
            << QStringList{"x1_a.jpg", "x2_b.jpg", "x3_img9.jpg", "x4_img10.jpg"};
    }
    void thePlanFollowsTheOptions() {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // OrderAt gives an optional; taking its value is right only because the rows hold indexes
        // of real orders.
        const Order chosen = *OrderAt(order);
        ReadFolder("/photos", chosen);
        // What the order needs was read with the names: nothing is looked at
        // while the plan is made.
        QVERIFY(FolderSession::HasOrderData(*session->FileListing(), chosen));
        QSignalSpy changed(session.get(), &FolderSession::PlanChanged);
        // The plan may be complete on return or come later. Either way exactly one PlanChanged is
        // expected.
        if (!session->RequestPlan(Options("x0_", chosen))) AwaitPlan();
        QCOMPARE(changed.size(), 1);
        QStringList names;
        for (const std::string& name : NewNames()) names << QString::fromStdString(name);
        QCOMPARE(names, expected);
        QCOMPARE(session->PlanOptions()->mask, std::string("x0_"));
    }

    void onlyTheLastOfABurstOfOptionsIsShown() {
        ReadFolder("/photos");
        QSignalSpy changed(session.get(), &FolderSession::PlanChanged);
        // The three requests come without a turn of the event loop between them, so the later ones
        // arrive while the first is still being planned.
        for (const char* mask : {"a0_", "ab0_", "abc0_"}) session->RequestPlan(Options(mask));
        AwaitPlan();
        // The first was under way; the two after it were planned once, as one.
        QCOMPARE(changed.size(), 1);
        // The plan shown is that of the last mask: "abc0_" gives "abc1_" in front of a.jpg.
        QCOMPARE(NewNames().front(), std::string("abc1_a.jpg"));
    }

    void aPlanAskedForIsWaitedForOnDemand() {
        ReadFolder("/photos");
        QVERIFY(!session->RequestPlan(Options("w0_")));
        // Unlike AwaitPlan this does not poll: when it returns the plan is complete and can be
        // read in the next line.
        session->FinishPlan();
        QVERIFY(!session->Planning());
        QCOMPARE(NewNames().front(), std::string("w1_a.jpg"));
    }

    void aPlanOfAFolderReadOverIsNeverShown() {
        ReadFolder("/photos");
        // The result is not looked at: whether this plan is complete or still being made, the read
        // below must do away with it.
        session->RequestPlan(Options("p0_"));
        FolderSession::ReadRequest request;
        request.path = "/other";
        request.pattern = "*.jpg";
        session->StartRead(request);
        // The names of the folder before go with its read, plan included.
        QCOMPARE(session->CurrentPlan()->Size(), std::size_t{0});
        // The wait covers the old plan's work as well. If its result were let in late, the size
        // checked next would be four and not zero.
        QTRY_VERIFY(!session->ReadPending() && !session->Planning());
        QCOMPARE(session->CurrentPlan()->Size(), std::size_t{0});
        if (!session->RequestPlan(Options("p0_"))) AwaitPlan();
        QCOMPARE(NewNames(), std::vector<std::string>{"p1_x.jpg"});
    }

    void noOrderPlansNothing() {
        ReadFolder("/photos");
        // Without options there is nothing to wait for, so the answer is true, and the plan is
        // empty at once.
        QVERIFY(session->RequestPlan(std::nullopt));
        QCOMPARE(session->CurrentPlan()->Size(), std::size_t{0});
        QVERIFY(!session->PlanOptions());
    }

    void theOptionsAreStoredUnderTheirKeys() {
        Sandbox sandbox;
        SettingsStore store;
        FolderSession::StoredOptions options;
        options.pattern = QStringLiteral("*.png;*.jpg");
        options.mask = QStringLiteral("IMG0000-");
        options.order = 3;
        options.start = 42;
        options.invert = true;
        options.replace = true;
        options.together = true;
        const QString section = QStringLiteral("Quillomate");
        // The store is given 1500 milliseconds to write all the options.
        store.WriteAllWithin(section, FolderSession::OptionSettings(options),
                             std::chrono::milliseconds(1500));
        std::vector<QString> keys;
        for (const auto& [key, value] : FolderSession::OptionSettings(options)) keys.push_back(key);
        // Stored options are found again by these names, so a renamed key would leave a user's
        // earlier choice unread. The order of the list is checked too.
        QCOMPARE(keys, (std::vector<QString>{"FilterEd", "MaskEd", "OrderPop", "StartNum", "Invert",
                                             "ReplaceNumbers", "KeepShotsTogether"}));
        // Loading goes into a new object, so nothing can carry over from the options that were
        // written.
        FolderSession::StoredOptions read;
        FolderSession::LoadOptions(store, section, read);
        QCOMPARE(read.pattern, options.pattern);
        QCOMPARE(read.mask, options.mask);
        QCOMPARE(read.order, 3);
        QCOMPARE(read.start, 42);
        QVERIFY(read.invert);
        QVERIFY(read.replace);
        QVERIFY(read.together);
    }
};

}  // namespace
}  // namespace quillomate::testing

// The class lives inside a namespace, so its full name is given; the moc output is included below
// because no header declares the class.
QTEST_MAIN(quillomate::testing::FolderSessionTest)
#include "test_folder_session.moc"
