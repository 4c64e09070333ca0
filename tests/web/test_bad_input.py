"""What the page does with input that is not a replay: a message, and a title that still works.

A dropped file that is not an event log, and #replay= links that are broken in each layer
(not base64url, not gzip, cut short, not a log, larger than the desktop's limit once unpacked)
must each put a message in #message and leave the page at its title (its state "title", or
"error" for the refused input), whose ИГРА still starts a match. A good log dropped on the page replays, so the messages are not the drop path failing
as a whole.
"""

import base64
import gzip
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_harness as web  # noqa: E402

REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")
MAX_LOG_BYTES = 64 << 20  # the desktop's kMaxEventLogBytes


def link(packed):
    return "replay=" + base64.urlsafe_b64encode(packed).decode().rstrip("=")


def good_log():
    with open(os.path.join(REPLAYS, "laser_duel.events"), "rb") as f:
        return f.read()


BROKEN_LINKS = [
    ("not base64url", "replay=%%%not*base64"),
    ("not gzip", link(b"these bytes were never compressed")),
    ("cut short", link(gzip.compress(good_log(), mtime=0)[:200])),
    ("not a log", link(gzip.compress(b"<html>a page, not a log</html>\n", mtime=0))),
    ("empty", "replay="),
    ("too large", link(gzip.compress(b"branodol-events 1\n#" + b" " * MAX_LOG_BYTES + b"\n",
                                     compresslevel=9, mtime=0))),
]


class BadInput(web.PageTestCase):

    def assert_title_still_works(self, case):
        # The page may keep showing "error" for the refused input while its title runs on.
        self.page.wait_state(("title", "error"), 30)
        self.page.press(web.ENTER)  # ИГРА
        self.page.type("A")
        self.page.press(web.TAB)
        self.page.type("Б")
        self.page.press(web.ENTER)
        self.page.wait_state("playing", 30)
        self.assertIn('1006="A" 1008="Б"', self.page.event_log().decode(), case)

    def test_broken_links(self):
        for case, fragment in BROKEN_LINKS:
            with self.subTest(link=case):
                self.page.open("lang=ru", fragment, state=None)
                message = self.page.wait_for(case + ": a message", self.page.message, 60)
                self.assertNotIn(self.page.state(), ("loading", "replayed"), message)
                self.assert_title_still_works(case)

    def test_dropped_files(self):
        self.page.open("lang=ru")
        self.assertEqual(self.page.message(), "")
        self.page.drop_file("notes.txt", "Это не запись матча.\n".encode())
        message = self.page.wait_for("a message on the dropped text", self.page.message, 30)
        self.assertNotIn(self.page.state(), ("loading", "replayed"), message)
        self.assert_title_still_works("a text file dropped")

        self.page.open("lang=ru")
        self.page.drop_file("laser_duel.events", good_log())
        self.page.wait_state("replayed", 120)
        with open(os.path.join(REPLAYS, "laser_duel.expected"), encoding="utf-8") as f:
            self.assertEqual(self.page.report().rstrip("\n"), f.read().rstrip("\n"))


if __name__ == "__main__":
    web.run_tests()
