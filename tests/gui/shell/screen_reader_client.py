# SPDX-License-Identifier: GPL-3.0-or-later
# The screen reader's side of screen_reader_test.sh: pyatspi, as readers use it.
import sys
import time

import pyatspi


def walk(node, found):
    found.append(node)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


def size(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.width, extents.height


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def until(check):
    """Asks `check` again, for up to 20 seconds, while it answers a problem: the window's
    objects come and go while it is built and while a page is shown."""
    problem = None
    for _ in range(200):
        try:
            problem = check()
        except Exception as error:  # an object that went while it was read
            problem = str(error)
        if problem is None:
            return
        time.sleep(0.1)
    print("screen_reader_test: " + problem, file=sys.stderr)
    sys.exit(1)


def the_window():
    desktop = pyatspi.Registry.getDesktop(0)
    return [desktop.getChildAtIndex(i) for i in range(desktop.childCount)
            if "Veltrane" in (desktop.getChildAtIndex(i).name or "")]


def the_result_box():
    apps = the_window()
    if not apps or size(apps[0].getChildAtIndex(0)) == (0, 0):
        return "the window never showed on the accessibility bus"
    boxes = [n for n in walk(apps[0], []) if n.getRoleName() == "text" and n.name == "Result"]
    if len(boxes) != 1:
        return "no result box named Result"
    for child in walk(boxes[0], [])[1:]:
        if size(child) != (0, 0) and not child.name:
            return "the result box holds an unnamed " + child.getRoleName()
    return None


WANTED = {"Orlenby", "VKontakte", "Facebook", "Support the project"}


def the_links():
    app = the_window()[0]
    tabs = [n for n in walk(app, []) if n.getRoleName() == "page tab list"][0]
    pages = [tabs.getChildAtIndex(i) for i in range(tabs.childCount)]
    # The last page is About; a page tab's first action selects it.
    [p for p in pages if p.getRoleName() == "page tab"][-1].queryAction().doAction(0)
    links = [n for n in walk(app, []) if n.getRoleName() == "link"]
    read = ", ".join("%r %dx%d %s" % ((l.name,) + size(l) + (actions(l),)) for l in links)
    if ({l.name for l in links} != WANTED or any(size(l) == (0, 0) for l in links) or
            any("Press" not in actions(l) for l in links)):
        return "the About page's links read as: " + read
    return None


until(the_result_box)
until(the_links)
print("screen_reader_test: the result box and the links read right")
