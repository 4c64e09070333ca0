"""The recorded matches of tests/replays, replayed in the page through #replay= links.

Each log goes into the link gzip-compressed and base64url-encoded, as a player would share it;
the page replays it at the game's pace and must end with the desktop's headless end state: the
same report text, line for line (players, sounds, the frame hash, how the program ended), and
the frame hash the page itself computes. The .expected files beside the logs are the desktop's
report; the desktop program, where given, also checks that they are still its own.
"""

import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_harness as web  # noqa: E402

REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")
# The longest match (the cannon duel) pauses about 18 s in its animations: a bound well past it
# on a busy machine.
REPLAY_TIMEOUT = 240


def desktop_report(log_path, expected_path):
    program = os.environ.get("BRANODOL_PROGRAM")
    if program and os.access(program, os.X_OK):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([program, "--lang", "ru", "--replay", log_path, "--headless"],
                              env=env, capture_output=True, timeout=300)
        return done.stdout.decode()
    with open(expected_path, encoding="utf-8") as f:
        return f.read()


class ReplaysInPage(web.PageTestCase):

    def test_every_recorded_match_ends_as_on_the_desktop(self):
        logs = sorted(glob.glob(os.path.join(REPLAYS, "*.events")))
        self.assertTrue(logs, "no logs in " + REPLAYS)
        for log_path in logs:
            name = os.path.basename(log_path)
            with self.subTest(match=name):
                expected_path = log_path[:-len(".events")] + ".expected"
                with open(expected_path, encoding="utf-8") as f:
                    expected = f.read().rstrip("\n")
                self.assertEqual(desktop_report(log_path, expected_path).rstrip("\n"),
                                 expected, name + ": the desktop no longer ends as expected")
                with open(log_path, "rb") as f:
                    fragment = web.replay_fragment(f.read())
                self.page.open("lang=ru", fragment, state=None)
                # A refused link is a message, and the page's title again at once.
                state = self.page.wait_for(
                    name + ": the replay's end",
                    lambda: self.page.state() if self.page.state() in ("replayed", "ended") or
                    self.page.message() else None, REPLAY_TIMEOUT)
                self.assertIn(state, ("replayed", "ended"),
                              name + ": " + self.page.message())
                self.assertEqual(self.page.report().rstrip("\n"), expected)
                if state == "replayed":
                    # The page shows the last frame, whose hash the report names.
                    self.assertEqual(self.page.frame_hash(), web.frame_line(expected))


if __name__ == "__main__":
    web.run_tests()
