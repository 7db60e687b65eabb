// The main window's bounds under a real X server and window manager (Xvfb
// and openbox, started here): the offscreen platform's frame does not show
// what a window manager does to a maximized window.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/process_setup.h"
#include "ui_test_support.h"

extern char** environ;

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// Exit status ctest takes for a skipped test.
constexpr int kSkipped = 77;
const QSize kScreen(1600, 1000);

pid_t Spawn(const std::vector<std::string>& command, posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Xvfb and openbox for this process, stopped when it ends.
class TestDisplay {
  public:
    ~TestDisplay() {
        for (pid_t pid : {window_manager_, server_}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // Empty when started, else why not.
    std::string Start() {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) return "no pipe";
        // Xvfb picks a free display number and writes it to the pipe.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        server_ =
            Spawn({"Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen", "0",
                   std::to_string(kScreen.width()) + "x" + std::to_string(kScreen.height()) + "x24",
                   // Without -noreset the server starts over whenever its last
                   // client leaves, and refuses the next one meanwhile.
                   "-nolisten", "tcp", "-noreset"},
                  &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_ends[1]);
        if (server_ <= 0) {
            close(pipe_ends[0]);
            return "Xvfb cannot be started (the xvfb package)";
        }
        std::string number;
        char c = 0;
        while (read(pipe_ends[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipe_ends[0]);
        if (number.empty()) return "Xvfb gave no display";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        // The number comes before the server takes clients, and a window
        // shown before openbox manages the screen may stay unframed: wait
        // for each in turn.
        if (!WaitFor("xdpyinfo >/dev/null 2>&1")) return "Xvfb takes no client";
        window_manager_ = Spawn({"openbox", "--sm-disable"}, nullptr);
        if (window_manager_ <= 0) return "openbox cannot be started (the openbox package)";
        if (!WaitFor("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"))
            return "openbox does not manage the screen";
        return {};
    }

  private:
    // Until `command` succeeds, for at most 20 s.
    static bool WaitFor(const char* command) {
        for (int tries = 0; tries < 100; ++tries) {
            if (std::system(command) == 0) return true;
            usleep(200000);
        }
        return false;
    }

    pid_t server_ = -1;
    pid_t window_manager_ = -1;
};

bool Framed(const QWidget& window) { return window.frameGeometry() != window.geometry(); }

}  // namespace

class WindowManagerTest : public WindowFixture {
    Q_OBJECT

  private:
    void Start() {
        windows.reset();
        prompts->Reset();
        windows = std::make_unique<Windows>(*sandbox);
        mainWindow().ShowInLoadedState();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        // The window manager frames it; until then the frame is unknown.
        QTRY_VERIFY_WITH_TIMEOUT(Framed(mainWindow()), 10000);
    }
    // The window manager answers in its own time: a rectangle counts once it
    // has held for a while.
    static QRect SettledFrame(const QWidget& window) {
        QRect last = window.frameGeometry();
        for (int still = 0; still < 5;) {
            QTest::qWait(100);
            const QRect now = window.frameGeometry();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        return last;
    }

  private slots:
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    void theScreenIsTheServers() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen);
    }

    // The second opening, framed, came out lower than the first.
    void theRemoveDialogOpensAtTheSamePlaceEveryTime() {
        Start();
        ui::RemoveDialog& dialog = windows->removeDialog();
        QRect places[2];
        for (QRect& place : places) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTRY_VERIFY_WITH_TIMEOUT(Framed(dialog), 10000);
            place = SettledFrame(dialog);
            dialog.reject();
            QTRY_VERIFY(!dialog.isVisible());
        }
        QCOMPARE(places[1], places[0]);
        const QPoint off =
            places[0].center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

    // Maximized, closed, started again and restored: the normal bounds of
    // before, inside the screen, not the maximized ones with the frame's
    // margins around the screen.
    void aMaximizedWindowIsRestoredToItsNormalBounds() {
        Start();
        mainWindow().setGeometry(120, 130, 800, 600);
        const QRect normal = SettledFrame(mainWindow());
        QCOMPARE(mainWindow().size(), QSize(800, 600));
        mainWindow().showMaximized();
        QTRY_VERIFY(mainWindow().isMaximized());
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().width() > 800, 10000);
        SettledFrame(mainWindow());
        mainWindow().close();
        QSettings stored(sandbox->ConfigFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("Quillomate/WindowState").toString(), QStringLiteral("2"));
        QCOMPARE(
            QRect(stored.value("Quillomate/Left").toInt(), stored.value("Quillomate/Top").toInt(),
                  stored.value("Quillomate/Width").toInt(),
                  stored.value("Quillomate/Height").toInt()),
            normal);

        Start();
        QTRY_VERIFY(mainWindow().isMaximized());
        SettledFrame(mainWindow());
        mainWindow().showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow().frameGeometry() == normal, 10000);
        const QRect restored = SettledFrame(mainWindow());
        QCOMPARE(restored, normal);
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(restored));
        // Closed again, restored, it keeps them.
        mainWindow().close();
        QSettings again(sandbox->ConfigFile(), QSettings::IniFormat);
        QCOMPARE(again.value("Quillomate/Height").toInt(), normal.height());
        QCOMPARE(again.value("Quillomate/WindowState").toString(), QStringLiteral("0"));
    }
};

int main(int argc, char** argv) {
    TestDisplay display;
    if (const std::string why = display.Start(); !why.empty()) {
        std::printf("SKIP: %s\n", why.c_str());
        return kSkipped;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    quillomate::ui::SetUpProcess();
    QApplication application(argc, argv);
    WindowManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_manager.moc"
