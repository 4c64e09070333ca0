"""A match between the page and the desktop through the relay, on loopback.

The relay (the built branodol-relay, its UDP and WebSocket ports free ones) runs for the whole
file. The page opens a room with ?relay=…&host and shows its code in #room; the desktop game,
in a real window under Xvfb (desktop_player.sh), joins by that code. Turns are played on both
sides, a shell and a laser each, every one waited for in the page's own log replayed on the
desktop. Then the desktop closes: its --record log and the page's event log, each replayed
headless, end in the same state and frame hash (the match itself checked every turn's hash on
both sides). Meanwhile a spectator in a second tab catches up with the match and shows the
same frame. A code that no room has (to join or to watch) and a relay that is not there end in the game's
own failure text, which the page's #message says too; an address the page cannot read, in a
message of its own.
"""

import os
import queue
import re
import socket
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_harness as web  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
END_LINES = re.compile(r"^(left|right|turn|winner|frame) ", re.M)


def free_tcp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def end_state(report):
    return "\n".join(line for line in report.splitlines() if END_LINES.match(line))


class Relay:
    """branodol-relay on 127.0.0.1 until stopped; `udp` and `ws` are its ports."""

    def __init__(self, program, scratch):
        self.ws = free_tcp_port()
        self.log_path = os.path.join(scratch, "relay.log")
        self._log = open(self.log_path, "w+b")
        self.proc = subprocess.Popen(
            [program, "--bind", "127.0.0.1", "--port", "0", "--ws-port", str(self.ws),
             "--shards", "1"], stdout=self._log, stderr=self._log)
        deadline = time.monotonic() + 20
        while True:
            with open(self.log_path, "rb") as f:
                found = re.search(rb"listening on UDP 127\.0\.0\.1:(\d+)", f.read())
            if found:
                self.udp = int(found.group(1))
                return
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise AssertionError("the relay does not listen: " + self.log())
            time.sleep(0.05)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._log.close()


class DesktopPlayer:
    """desktop_player.sh: the desktop game joining a room, driven a step at a time."""

    def __init__(self, program, address, code, record, name, scratch):
        env = dict(os.environ, TMPDIR=scratch)
        self._log = open(os.path.join(scratch, "desktop.log"), "wb")
        self.proc = subprocess.Popen(
            ["bash", os.path.join(HERE, "desktop_player.sh"), program, address, code, record,
             name], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log, env=env,
            text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def expect(self, word, timeout):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            line = "(nothing within %g s)" % timeout
        if line is None and self.proc.wait(timeout=30) == web.SKIP_CODE:
            raise unittest.SkipTest("no desktop window: see desktop.log")
        if line != word:
            raise AssertionError("the desktop said %r, not %r (status %r)" %
                                 (line, word, self.proc.poll()))

    def step(self, command, timeout=60):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        self.expect("done", timeout)

    def stop(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=30)
        except (subprocess.TimeoutExpired, BrokenPipeError):
            self.proc.terminate()
            self.proc.wait(timeout=30)
        self.proc.stdout.close()
        self._log.close()


class NetPlay(web.PageTestCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        program = os.environ.get("BRANODOL_PROGRAM", "")
        relay = os.environ.get("BRANODOL_RELAY") or os.path.join(os.path.dirname(program),
                                                                  "branodol-relay")
        try:
            cls.desktop = web.Desktop(program, cls.scratch)
            if not os.access(relay, os.X_OK):
                raise web.Skip("no branodol-relay beside the desktop program")
        except web.Skip as reason:
            cls.tearDownClass()
            raise unittest.SkipTest(str(reason))
        cls.relay = Relay(relay, cls.scratch)

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "relay", None):
            cls.relay.stop()
        super().tearDownClass()

    def room(self):
        return self.page.wait_for("the room's code in #room", lambda: self.page.driver.execute_script(
            "const r = document.getElementById('room'); return r ? r.textContent.trim() : ''"),
            30)

    def wait_turn(self, side, point, timeout=90):
        """Waits until the page's log, replayed on the desktop, ends with SIDE to move on the
        page's own frame; returns that report."""
        seen = ["(no report)"]

        def settled():
            report, desktop_hash, _ = self.desktop.replay(self.page.event_log(), name=point)
            seen[0] = report
            return report if ("\nturn %s\n" % side in report and
                              desktop_hash == self.page.frame_hash()) else None
        try:
            return self.page.wait_for(point, settled, timeout)
        except AssertionError:
            self.fail("%s: the page's log never came to %s's turn on its frame:\n%s" %
                      (point, side, seen[0]))

    def watch_in_a_tab(self, code):
        """A spectator in a second tab of the same browser catches up with the match: it comes
        to show the host's frame."""
        driver = self.page.driver
        host_tab = driver.current_window_handle
        host_hash = self.page.frame_hash()
        driver.switch_to.new_window("tab")
        try:
            driver.get(self.server.url("lang=ru&relay=127.0.0.1:%d&watch=%s" %
                                       (self.relay.ws, code)))
            self.page.wait_state("playing", 60)
            self.page.wait_for("the spectator on the host's frame",
                               lambda: self.page.frame_hash() == host_hash, 60)
        finally:
            driver.close()
            driver.switch_to.window(host_tab)

    def test_page_hosts_and_desktop_joins(self):
        self.page.open("lang=ru&relay=127.0.0.1:%d&host&name=%s" % (self.relay.ws, "Хозяин"))
        code = self.room()
        self.assertRegex(code, r"^[2-9A-Z]{3}-[2-9A-Z]{3}$")
        record = os.path.join(self.scratch, "desktop.events")
        player = DesktopPlayer(self.desktop.program, "127.0.0.1:%d" % self.relay.udp, code,
                               record, "Гость", self.scratch)
        try:
            self.page.press(web.ENTER)  # ИГРА in the page's title menu
            player.expect("ready", 120)
            self.page.press("w", "w", "w")
            self.page.hold(web.SPACE, 1.2)
            self.wait_turn("right", "page_shell")
            player.step("key u")
            self.wait_turn("left", "desktop_laser")
            self.page.press("u")
            self.wait_turn("right", "page_laser")
            player.step("key space")
            report = self.wait_turn("left", "desktop_shell")
            self.assertRegex(report, r"\nsounds launch 2 impact \d+ laser [1-9]\d*\n")
            self.watch_in_a_tab(code)
            player.step("close")
        finally:
            player.stop()
        page_log = self.page.event_log()
        with open(record, "rb") as f:
            desktop_log = f.read()
        page_end = end_state(self.desktop.replay(page_log, name="page_end")[0])
        desktop_end = end_state(self.desktop.replay(desktop_log, name="desktop_end")[0])
        self.assertIn('left "Хозяин"', page_end)
        self.assertIn('right "Гость"', page_end)
        self.assertEqual(page_end, desktop_end)

    def test_failures_say_the_games_text(self):
        ws = self.relay.ws
        cases = [
            ("a code no room has", "relay=127.0.0.1:%d&join=K7R-4MX" % ws,
             "Комнаты с таким кодом нет."),
            ("watching a code no room has", "relay=127.0.0.1:%d&watch=K7R-4MX" % ws,
             "Комнаты с таким кодом нет."),
            ("no relay there", "relay=127.0.0.1:%d&host" % free_tcp_port(),
             "Нет связи с сервером связи."),
            ("an address it cannot read", "host&join=K7R-4MX",
             "Give one of host, join=CODE and watch=CODE, not more"),
        ]
        for what, query, said in cases:
            with self.subTest(what):
                self.page.open("lang=ru&" + query, state=None)
                self.page.wait_for(what + ": the page's message",
                                   lambda: self.page.message() == said, 30)
                # Nothing hangs: the game's message box, or the page's own game.
                self.page.wait_state(("error", "ended", "title"), 30)
        # The form reloads the page with the same parameters.
        self.page.open("lang=ru")
        self.page.driver.execute_script(
            "document.getElementById('relay').value = arguments[0];"
            "document.getElementById('code').value = 'k7r-4mx';"
            "document.getElementById('join').click();", "127.0.0.1:%d" % ws)
        self.page.wait_for("the form's join", lambda: self.page.message() ==
                           "Комнаты с таким кодом нет.", 30)
        self.assertEqual(self.page.driver.execute_script("return location.search"),
                         "?lang=ru&relay=127.0.0.1%%3A%d&join=k7r-4mx" % ws)


if __name__ == "__main__":
    web.run_tests()
