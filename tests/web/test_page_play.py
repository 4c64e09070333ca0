"""A match played in the page with the keyboard, frame for frame the desktop's.

The page loads to the title; ИГРА opens the names dialog, one name is typed in Cyrillic and the
dialog's OK starts the match. Then a shell is fired with the space bar held down, the laser
with "u", and the aiming mode is entered with "f" and its crosshair moved. At each of those
points the page's own event log is replayed by the desktop program headless: its frame hash
must equal the page's, its frame the page's view pixel for pixel, and the canvas must show that
view. The English title is the other case: ?lang=en shows the title menu with other captions
over the same picture, and that menu is the desktop's English one from a real window.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_harness as web  # noqa: E402

NAMES_ANSWER = 'dialog 208 1 1006="Вася" 1008="Petya" 1022=1 1032=1'


class PlayInPage(web.PageTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.desktop = web.Desktop(os.environ.get("BRANODOL_PROGRAM"), cls.scratch)
        except web.Skip as reason:
            cls.tearDownClass()
            raise unittest.SkipTest(str(reason))

    def assert_matches_desktop(self, point, timeout=60):
        """Waits until the desktop's replay of the page's log so far ends on the page's frame,
        then compares the pixels. The page may still be animating when the log is read, so
        both are read again until they agree or the time is up."""
        seen = ["(no report)", "(none)", "(none)"]

        def agree():
            log = self.page.event_log()
            report, desktop_hash, frame = self.desktop.replay(log, name=point)
            page_hash = self.page.frame_hash()
            seen[:] = [report, desktop_hash, page_hash]
            return (log, report, frame) if page_hash == desktop_hash else None

        try:
            log, report, frame = self.page.wait_for(point + ": the desktop's frame", agree,
                                                    timeout)
        except AssertionError:
            self.fail("%s: the page's frame %s, the desktop's %s after:\n%s" %
                      (point, seen[2], seen[1], seen[0]))
        view = self.page.view()
        self.assertEqual(view.differing(frame.crop(0, 0, view.width, view.height)), 0,
                         point + ": the view differs from the desktop's frame")
        self.assertIsNotNone(self.page.canvas().find_rows(view),
                             point + ": the canvas does not show the view")
        return log.decode(), report

    def test_a_match_in_the_page_is_the_desktops(self):
        self.page.open("lang=ru")
        self.page.press(web.ENTER)  # ИГРА is the title menu's default button
        # The names dialog opens with the first name's edit focused.
        self.page.type("Вася")
        self.page.press(web.TAB)
        self.page.type("Petya")
        self.page.press(web.ENTER)
        self.page.wait_state("playing", 30)
        log, report = self.assert_matches_desktop("names")
        self.assertEqual(log.splitlines()[0], "branodol-events 1")
        self.assertIn(NAMES_ANSWER, log.splitlines())
        self.assertIn('left "Вася" health 80', report)

        self.page.press("w", "w", "w")
        self.page.hold(web.SPACE, 1.2)
        log, report = self.assert_matches_desktop("shell")
        self.assertGreaterEqual(log.splitlines().count("key-down 32"), 2,
                                "the held space bar was not repeated")
        self.assertRegex(report, r"\nsounds launch 1 impact \d+ laser 0\n")
        self.assertIn("\nturn right\n", report)

        self.page.press("u")
        log, report = self.assert_matches_desktop("laser")
        self.assertRegex(report, r"\nsounds launch 1 impact \d+ laser [1-9]\d*\n")
        self.assertIn("\nturn left\n", report)

        # The aiming mode comes with every match; the strike itself ("i") needs four hits.
        before = self.page.frame_hash()
        self.page.press("f", "d", "d", "s")
        self.assert_matches_desktop("aiming")
        self.assertNotEqual(self.page.frame_hash(), before, "no crosshair")
        self.page.press("f")
        self.assert_matches_desktop("aimed")
        self.assertEqual(self.page.state(), "playing")

    def test_english_title(self):
        self.page.open("lang=ru")
        russian = self.page.canvas()
        self.page.open("lang=en")
        english = self.page.canvas()
        self.assertEqual((english.width, english.height), (russian.width, russian.height))
        changed = english.differing(russian)
        # The captions of the title menu, the menu bar and the status bar differ; the title's
        # picture stays, so far fewer pixels change than the canvas has.
        self.assertGreater(changed, 200, "the English title looks like the Russian")
        self.assertLess(changed, english.width * english.height // 10)
        # And the menu is the desktop's, pixel for pixel.
        try:
            menu = web.desktop_menu(self.desktop.program, "en", self.scratch)
        except web.Skip as reason:
            self.skipTest("no desktop window to compare with: %s" % reason)
        at = english.find(menu)
        self.assertIsNotNone(at, "the desktop's English title menu is not in the canvas")


if __name__ == "__main__":
    web.run_tests()
