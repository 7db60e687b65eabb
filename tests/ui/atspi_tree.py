#!/usr/bin/env python3
"""The program as a screen reader sees it: started under Xvfb with a D-Bus
session bus and the AT-SPI bus, its accessible tree walked with pyatspi.

Usage: atspi_tree.py PROGRAM. Exits 77 (skipped) where the machine lacks
what the test needs."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# A sanitized Debug build takes its time to start.
PATIENCE = 90


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIPPED)


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def outer(program):
    """Checks what is needed, then runs the test again inside its own bus."""
    for tool, package in (("Xvfb", "xvfb"), ("xdpyinfo", "x11-utils"),
                          ("dbus-run-session", "dbus"), ("xdotool", "xdotool")):
        if shutil.which(tool) is None:
            skip(tool + " is missing (the " + package + " package)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip(BUS_LAUNCHER + " is missing (the at-spi2-core package)")
    # Debian's pyatspi is for Debian's Python, which another one on the PATH may hide.
    python = next((candidate for candidate in (sys.executable, "/usr/bin/python3")
                   if os.access(candidate, os.X_OK) and subprocess.call(
                       [candidate, "-c", "import pyatspi"], stderr=subprocess.DEVNULL) == 0),
                  None)
    if python is None:
        skip("pyatspi is missing (the python3-pyatspi package)")
    environment = dict(os.environ, QUILLOMATE_IN_TEST_BUS="1")
    # A bus of the caller's would let the program meet the user's screen reader.
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY"):
        environment.pop(name, None)
    return subprocess.call(["dbus-run-session", "--", python, __file__, os.path.abspath(program)],
                           env=environment)


class Children:
    """Processes started here, stopped in reverse order at the end."""

    def __init__(self):
        self.processes = []

    def start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def start_display(children):
    read_end, write_end = os.pipe()
    children.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp", "-noreset"],  # no start-over when xdpyinfo leaves
                   pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        skip("Xvfb gave no display")
    os.environ["DISPLAY"] = ":" + number
    # The display number comes before the server takes every client.
    deadline = time.monotonic() + 20
    while subprocess.call(["xdpyinfo"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL) != 0:
        if time.monotonic() > deadline:
            skip("Xvfb takes no client on :" + number)
        time.sleep(0.2)


def write(path, text=""):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as file:
        file.write(text)


def prepare(root):
    """A home whose settings are no first run's, and a folder where a.jpg's
    new name, 0001_a.jpg, is taken by a folder."""
    work = os.path.join(root, "work")
    write(os.path.join(work, "a.jpg"))
    write(os.path.join(work, "b.jpg"))
    os.makedirs(os.path.join(work, "0001_a.jpg"))
    # Alphabetical order; a start number that is neither 0 nor the default.
    write(os.path.join(root, "config", "Quillomate", "Quillomate.ini"),
          "[Quillomate]\nLeft=50\nTop=50\nWidth=800\nHeight=600\nFilterEd=*.jpg\n"
          "MaskEd=0000_\nOrderPop=1\nStartNum=1\nInvert=0\nWindowState=0\n")
    return work


def prepare_own_order(root):
    """A folder of three files, and settings that show it in the own order."""
    own = os.path.join(root, "own")
    for name in ("a.jpg", "b.jpg", "c.jpg"):
        write(os.path.join(own, name))
    write(os.path.join(root, "config", "Quillomate", "Quillomate.ini"),
          "[Quillomate]\nLeft=50\nTop=50\nWidth=800\nHeight=600\nFilterEd=*.jpg\n"
          "MaskEd=0000_\nOrderPop=4\nStartNum=1\nInvert=0\nWindowState=0\n")
    return own


def descendants(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for index in range(node.childCount):
        yield from descendants(node.getChildAtIndex(index), depth + 1)


def wait_for(what, find, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes while it is walked
            found = None
        if found is not None:
            return found
        time.sleep(0.5)
    fail("no " + what + " within " + str(patience) + " s")


def inner(program):
    children = Children()
    root = tempfile.mkdtemp(prefix="quillomate-atspi-")
    try:
        start_display(children)
        children.start([BUS_LAUNCHER, "--launch-immediately"])
        work = prepare(root)
        environment = dict(
            os.environ, HOME=root, XDG_CONFIG_HOME=os.path.join(root, "config"),
            XDG_DATA_HOME=os.path.join(root, "data"), XDG_STATE_HOME=os.path.join(root, "state"),
            XDG_RUNTIME_DIR=root, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", TZ="UTC",
            ASAN_OPTIONS="detect_leaks=0")
        program_process = children.start([program, work], env=environment, cwd=root)
        check(program_process, work)
        program_process.terminate()
        program_process.wait()
        own = prepare_own_order(root)
        told = listen_for_focus()
        program_process = children.start([program, own], env=environment, cwd=root)
        check_own_order(program_process, own, told)
        print("ok")
        return 0
    finally:
        children.stop()
        shutil.rmtree(root, ignore_errors=True)


def find_main_frame(program_process, work):
    """The program's main window, whose caption shows `work` (the window of
    a program run before may still be listed a while)."""
    import pyatspi

    def main_frame():
        if program_process.poll() is not None:
            fail("the program ended with " + str(program_process.returncode))
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if (window is not None and window.name.startswith("Quillomate v.1.0 (")
                        and work in window.name):
                    return window
        return None

    return wait_for("main window showing " + work + " in the AT-SPI tree", main_frame)


def check(program_process, work):
    # Only now: its import asks the session bus for the AT-SPI bus.
    import pyatspi

    frame = find_main_frame(program_process, work)
    if frame.getRole() != pyatspi.ROLE_FRAME:
        fail("the main window's role is " + frame.getRoleName() + ", not frame")
    application = frame.parent

    def named(container, role, name):
        for node in descendants(container):
            if node.getRole() == role and node.name == name:
                return node
        return None

    def need(container, role, name):
        node = named(container, role, name)
        if node is None:
            seen = sorted({(n.getRoleName(), n.name) for n in descendants(container)})
            fail("no %s named %r; there are: %r" % (role, name, seen))
        return node

    need(frame, pyatspi.ROLE_TEXT, "Folder path")
    need(frame, pyatspi.ROLE_TREE, "Folders")

    start = need(frame, pyatspi.ROLE_SPIN_BUTTON, "Start by:")
    value = start.queryValue().currentValue
    if value != 1:
        fail("the start number reads %r, not 1" % value)

    # The combo boxes are labelled by their captions, not only by their values.
    for caption in ("Extension:", "Mask:", "Order:"):
        label = need(frame, pyatspi.ROLE_LABEL, caption)
        targets = []
        for relation in label.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
                targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
        if [t.getRole() for t in targets] != [pyatspi.ROLE_COMBO_BOX]:
            fail("%r labels %r" % (caption, [(t.getRoleName(), t.name) for t in targets]))
        box = targets[0]
        labelled_by = []
        for relation in box.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labelled_by += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        if labelled_by != [caption]:
            fail("the combo box after %r is labelled by %r" % (caption, labelled_by))
        # Where the box is editable, the focus goes to its text field.
        fields = [box.getChildAtIndex(i) for i in range(box.childCount)]
        fields = [field.name for field in fields if field.getRole() == pyatspi.ROLE_TEXT]
        if fields not in ([], [caption.rstrip(":")]):
            fail("the text field of the combo box after %r is named %r" % (caption, fields))

    # The listing is shown as a user does it: the check box's own action.
    show = need(frame, pyatspi.ROLE_CHECK_BOX, "Show Directory Listing")
    action = show.queryAction()
    action.doAction(next(i for i in range(action.nActions)
                         if action.getName(i) in ("Toggle", "toggle", "Press", "press")))

    def failing_cell():
        listing = named(frame, pyatspi.ROLE_TABLE, "Files and their new names")
        if listing is None or not listing.getState().contains(pyatspi.STATE_SHOWING):
            return None
        table = listing.queryTable()
        if table.nRows != 2:
            return None
        return table

    table = wait_for("shown listing of two rows", failing_cell, 20)
    failing = table.getAccessibleAt(0, 0)
    if failing.name != "a.jpg" or not failing.description.startswith(
            "A folder with the new name already exists."):
        fail("the first row reads %r, described %r" % (failing.name, failing.description))
    passing = table.getAccessibleAt(1, 1)
    if passing.name != "0002_b.jpg" or passing.description != "":
        fail("the second row's new name reads %r, described %r"
             % (passing.name, passing.description))

    # The remove dialog, opened through its button's action.
    remove = need(frame, pyatspi.ROLE_PUSH_BUTTON, "Remove Leading Numbers...")
    remove.queryAction().doAction(0)

    def dialog():
        for window in application:
            if (window is not None and window.getRole() == pyatspi.ROLE_DIALOG
                    and window.getState().contains(pyatspi.STATE_VISIBLE)):
                return window
        return None

    found = wait_for("remove dialog", dialog, 20)
    if found.name != "Remove Leading Numbers...":
        fail("the dialog is named %r" % found.name)
    count = need(found, pyatspi.ROLE_SPIN_BUTTON, "Leading characters to remove")
    if count.queryValue().currentValue != 0:
        fail("the count reads %r, not 0" % count.queryValue().currentValue)
    # A value set by the tool is the field's text, and the dialog follows it.
    count.queryValue().currentValue = 2
    wait_for("example for the count 2",
             lambda: named(found, pyatspi.ROLE_LABEL, "Example: jpg"), 10)
    need(found, pyatspi.ROLE_PUSH_BUTTON, "Cancel").queryAction().doAction(0)
    wait_for("closed remove dialog", lambda: None if dialog() else True, 20)

    # Adding fails for a.jpg: the error list comes up with its text named.
    need(frame, pyatspi.ROLE_PUSH_BUTTON, "Add Leading Numbers").queryAction().doAction(0)

    def error_list():
        for window in application:
            if (window is not None and window.name == "Virhelista"
                    and window.getState().contains(pyatspi.STATE_VISIBLE)):
                return window
        return None

    errors = wait_for("error list window", error_list, 30)
    if errors.getRole() != pyatspi.ROLE_FRAME:
        fail("the error list's role is " + errors.getRoleName() + ", not frame")
    text = need(errors, pyatspi.ROLE_TEXT, "Error list").queryText()
    content = text.getText(0, -1)
    if "a.jpg" not in content:
        fail("the error list reads %r" % content)


def listen_for_focus():
    """Each item that takes the focus from now on, by name and place, as a
    screen reader is told. Listened for before the program starts, so that
    it knows from its start that a tool wants the focus changes."""
    import pyatspi

    told = []

    def on_focus(event):
        if event.detail1 == 1:
            try:
                # The place tells the moved row from the row before the move.
                told.append((event.source.name, event.source.getIndexInParent()))
            except Exception:  # gone meanwhile
                told.append(None)

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    return told


def check_own_order(program_process, own, told):
    """A row moved with Alt+Down keeps the focus, and the screen reader is
    told that the focus is on it at its new place."""
    import pyatspi
    from gi.repository import GLib

    # The events come as this loop is run.
    context = GLib.MainContext.default()
    frame = find_main_frame(program_process, own)

    def table():
        for node in descendants(frame):
            if (node.getRole() == pyatspi.ROLE_TABLE and node.name == "Files and their new names"
                    and node.getState().contains(pyatspi.STATE_SHOWING)
                    and node.queryTable().nRows == 3):
                return node
        return None

    # The own order shows the listing by itself.
    listing = wait_for("shown listing of three rows", table, 30)

    def cell(row, column):
        return listing.queryTable().getAccessibleAt(row, column)

    def rows():
        return [cell(row, 0).name for row in range(3)]

    if rows() != ["a.jpg", "b.jpg", "c.jpg"]:
        fail("the own order starts as %r" % rows())
    # A click on a.jpg, as a user would, selects it and gives the listing the focus.
    extents = cell(0, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.check_call(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                           str(extents.y + extents.height // 2), "click", "1"])
    wait_for("focus on a.jpg", lambda: True if cell(0, 0).getState().contains(
        pyatspi.STATE_FOCUSED) else None, 20)

    subprocess.check_call(["xdotool", "key", "alt+Down"])

    def moved():
        context.iteration(False)
        if rows() != ["b.jpg", "a.jpg", "c.jpg"] or cell(1, 1).name != "0002_a.jpg":
            return None
        return cell(1, 0) if cell(1, 0).getState().contains(pyatspi.STATE_FOCUSED) else None

    focused = wait_for("a.jpg moved to the second row with the focus on it", moved, 20)
    at = ("a.jpg", focused.getIndexInParent())
    deadline = time.monotonic() + 20
    while not told or told[-1] != at:
        if time.monotonic() > deadline:
            fail("the focus was told on %r, last not on %r" % (told, at))
        context.iteration(False)
        time.sleep(0.1)
    for row in (0, 2):
        if cell(row, 0).getState().contains(pyatspi.STATE_FOCUSED):
            fail("row %d is focused too" % row)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if os.environ.get("QUILLOMATE_IN_TEST_BUS") == "1":
        sys.exit(inner(sys.argv[1]))
    sys.exit(outer(sys.argv[1]))
