"""The page in a real headless Chromium, for the end-to-end tests and the benchmarks.

SiteServer serves the built site folder on a free loopback port from a thread of its own;
Browser starts one Chromium (through chromedriver) that a test file reuses for all its cases;
Page drives the game in it: the states of document.body.dataset.state, the view's pixels and
frame hash, keys and clicks. Desktop runs the desktop program's headless replay of an event log,
so a test can compare the page's frames with the desktop's.

Every wait is bounded and polls; nothing here sleeps for a fixed time to let the page catch up.
A missing Chromium, chromedriver, Selenium or site folder is a skip (exit code 77), not a
failure: run_tests() turns it into that code.
"""

import atexit
import base64
import functools
import gzip
import http.server
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SKIP_CODE = 77
# The page's states, as the page sets them on document.body.dataset.state.
STATES = ("loading", "title", "playing", "replayed", "ended", "error")
# WebDriver's codes of the keys that have no character of their own.
ENTER, TAB, SPACE, ESCAPE = "\ue007", "\ue004", "\ue00d", "\ue00c"


class Skip(Exception):
    """What the tests need is not on this machine."""


class SiteServer:
    """Serves one folder on 127.0.0.1 at a free port until closed."""

    class _Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = {
            **http.server.SimpleHTTPRequestHandler.extensions_map,
            ".wasm": "application/wasm",
            ".js": "text/javascript",
            ".html": "text/html; charset=utf-8",
        }

        def end_headers(self):
            # Every load is a fresh one: a benchmark run must not measure the browser's cache.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

        def log_message(self, *args):
            pass

    def __init__(self, folder):
        handler = functools.partial(self._Handler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._server.daemon_threads = True
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()
        self.port = self._server.server_address[1]

    def url(self, query="", fragment=""):
        address = "http://127.0.0.1:%d/index.html" % self.port
        if query:
            address += "?" + query
        if fragment:
            address += "#" + fragment
        return address

    def close(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=10)


def _program(names, fallback):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return fallback if os.access(fallback, os.X_OK) else None


class Browser:
    """One headless Chromium with a fresh profile, closed with its profile folder."""

    def __init__(self):
        try:
            from selenium import webdriver
            from selenium.webdriver.chrome.service import Service
        except ImportError as error:
            raise Skip("Selenium for Python is not installed (%s)" % error)
        chromium = _program(["chromium", "chromium-browser"], "/usr/bin/chromium")
        driver = _program(["chromedriver"], "/usr/bin/chromedriver")
        if not chromium or not driver:
            raise Skip("no Chromium or no chromedriver on this machine")
        self._profile = tempfile.mkdtemp(prefix="branodol-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1400,1000",
                     "--autoplay-policy=user-gesture-required",
                     "--user-data-dir=" + self._profile):
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses root without it
        try:
            self.driver = webdriver.Chrome(service=Service(driver), options=options)
        except Exception:
            shutil.rmtree(self._profile, ignore_errors=True)
            raise
        self.driver.set_script_timeout(60)
        self.driver.set_page_load_timeout(60)
        # Ended by CTest's time-out, the browser must not outlive us.
        atexit.register(self.close)
        if threading.current_thread() is threading.main_thread():
            signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))

    def close(self):
        if self.driver is None:
            return
        try:
            self.driver.quit()
        finally:
            self.driver = None
            shutil.rmtree(self._profile, ignore_errors=True)


# Reads a Uint8Array the page returns as base64, in chunks so no argument list grows too long.
_BYTES_AS_BASE64 = """
function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
"""


class Pixels:
    """An RGBA picture: width, height and 4 bytes a pixel, rows top to bottom."""

    def __init__(self, width, height, rgba):
        if len(rgba) != width * height * 4:
            raise ValueError("%d bytes for %d x %d pixels" % (len(rgba), width, height))
        self.width, self.height, self.rgba = width, height, bytes(rgba)

    def pixel(self, x, y):
        at = (y * self.width + x) * 4
        return tuple(self.rgba[at:at + 3])

    def crop(self, x, y, width, height):
        rows = []
        for row in range(y, y + height):
            at = (row * self.width + x) * 4
            rows.append(self.rgba[at:at + width * 4])
        return Pixels(width, height, b"".join(rows))

    def differing(self, other):
        """How many pixels differ in colour (alpha aside) from a picture of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        count = 0
        mine, theirs = memoryview(self.rgba), memoryview(other.rgba)
        for at in range(0, len(self.rgba), 4):
            if mine[at:at + 3] != theirs[at:at + 3]:
                count += 1
        return count

    @staticmethod
    def from_rgb(width, height, rgb):
        rgba = bytearray(width * height * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = rgb[0::3], rgb[1::3], rgb[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        return Pixels(width, height, rgba)

    def find(self, part):
        """Where `part` appears exactly in this picture, alpha aside: (x, y), or None."""
        opaque = bytearray(self.rgba)
        opaque[3::4] = b"\xff" * (self.width * self.height)
        mine = Pixels(self.width, self.height, opaque)
        first = part.crop(0, 0, part.width, 1).rgba
        for y in range(self.height - part.height + 1):
            row = mine.rgba[y * self.width * 4:(y + 1) * self.width * 4]
            x = row.find(first)
            while x >= 0:
                if x % 4 == 0 and mine.crop(x // 4, y, part.width, part.height).rgba == part.rgba:
                    return x // 4, y
                x = row.find(first, x + 1)
        return None

    def find_rows(self, part, max_top=120):
        """The row where `part` (as wide as this picture or narrower, at x 0) starts, or None."""
        for top in range(0, min(max_top, self.height - part.height) + 1):
            if self.crop(0, top, part.width, part.height).rgba == part.rgba:
                return top
        return None


class Page:
    """The game's page in a Browser: its states, its pixels, the keys and clicks it gets."""

    def __init__(self, browser, server):
        self.driver = browser.driver
        self.server = server

    # --- loading and states ----------------------------------------------------------------
    def open(self, query="", fragment="", state="title", timeout=60):
        # A new document each time, also when only the fragment differs.
        self.driver.get("about:blank")
        self.driver.get(self.server.url(query, fragment))
        if state:
            return self.wait_state(state, timeout)
        return None

    def state(self):
        return self.driver.execute_script(
            "return document.body ? (document.body.dataset.state || '') : ''")

    def message(self):
        return self.driver.execute_script(
            "const m = document.getElementById('message'); return m ? m.textContent.trim() : ''")

    def report(self):
        """The end-state text of a replay, as the page shows it in #report."""
        return self.driver.execute_script(
            "const r = document.getElementById('report');"
            "return window.branodolReport || (r ? r.textContent : '')")

    def wait_for(self, what, condition, timeout):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError("%s: not within %g s (the page is %r, its message %r)" %
                                     (what, timeout, self.state(), self.message()))
            time.sleep(0.05)

    def wait_state(self, states, timeout=60):
        """Waits until the page is in one of `states` (a name or a tuple); returns that state."""
        wanted = (states,) if isinstance(states, str) else tuple(states)
        return self.wait_for("the page in state %s" % "/".join(wanted),
                             lambda: self.state() if self.state() in wanted else None, timeout)

    # --- what the page shows ---------------------------------------------------------------
    def view(self):
        """The view's pixels, from window.branodol.viewPixels(): an object with width, height
        and data, or the bare RGBA bytes of the back buffer (1035 pixels a row)."""
        width, height, data = self.driver.execute_script(
            _BYTES_AS_BASE64 + "const p = window.branodol.viewPixels();"
            "const bytes = p.data || p;"
            "const size = bytes.byteLength || bytes.length;"
            "const width = p.width || (size % (1035 * 4) == 0 ? 1035 :"
            " document.getElementById('screen').width);"
            "return [width, p.height || size / 4 / width, toBase64(new Uint8Array(bytes.buffer ||"
            " bytes, bytes.byteOffset || 0, size))];")
        return Pixels(width, int(height), base64.b64decode(data))

    def canvas(self):
        """The canvas #screen as the player sees it: menu bar, view, status bar, dialogs."""
        width, height, data = self.driver.execute_script(
            _BYTES_AS_BASE64 + "const c = document.getElementById('screen');"
            "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "return [c.width, c.height, toBase64(new Uint8Array(d.buffer))];")
        return Pixels(width, height, base64.b64decode(data))

    def frame_hash(self):
        """The view's FNV hash as the headless replay prints it: 16 lower-case hex digits."""
        value = self.driver.execute_script(
            "const h = window.branodol.frameHash();"
            "return typeof h === 'bigint' ? h.toString(16) : String(h);")
        return value.lower().removeprefix("0x").zfill(16)

    def event_log(self):
        """The session's event log, as --record writes it."""
        data = self.driver.execute_script(
            _BYTES_AS_BASE64 + "return toBase64(window.branodol.eventLog());")
        return base64.b64decode(data)

    def busy_ms(self):
        return float(self.driver.execute_script("return window.branodol.busyMs()"))

    def screenshot(self, path):
        self.driver.save_screenshot(path)

    # --- input -----------------------------------------------------------------------------
    def _focus(self):
        self.driver.execute_script(
            "const c = document.getElementById('screen');"
            "if (c.tabIndex >= 0) c.focus(); else if (document.activeElement) "
            "document.activeElement.blur();")

    def _actions(self):
        from selenium.webdriver.common.action_chains import ActionChains
        return ActionChains(self.driver, duration=0)

    def press(self, *keys):
        """Presses and releases each key in turn: characters, or selenium Keys values."""
        self._focus()
        chain = self._actions()
        for key in keys:
            chain.key_down(key).key_up(key)
        chain.perform()

    def type(self, text):
        """Types a text, Cyrillic included, as characters."""
        self._focus()
        self._actions().send_keys(text).perform()

    def hold(self, key, seconds, repeat_every=0.033):
        """Holds a key down for a while, as a player charging a shell. A browser driven
        through DevTools does not repeat a held key itself, so the repeats a keyboard sends
        (30 a second) come as further key-downs before the one key-up."""
        self._focus()
        chain = self._actions().key_down(key)
        for _ in range(max(0, int(seconds / repeat_every))):
            chain.pause(repeat_every).key_down(key)
        chain.key_up(key).perform()

    def click(self, x, y):
        """Clicks the canvas at its own pixel x, y, whatever its CSS scale."""
        from selenium.webdriver.common.by import By
        canvas = self.driver.find_element(By.ID, "screen")
        left, top, width, height, pixels_w, pixels_h = self.driver.execute_script(
            "const c = arguments[0]; const r = c.getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height, c.width, c.height];", canvas)
        # Offsets are from the element's centre in Selenium 4.
        dx = (x + 0.5) * width / pixels_w - width / 2
        dy = (y + 0.5) * height / pixels_h - height / 2
        self._actions().move_to_element_with_offset(canvas, int(dx), int(dy)).click().perform()

    def drop_file(self, name, data):
        """Drops a file on the canvas, as dragged from a file manager."""
        self.driver.execute_script(
            "const bytes = Uint8Array.from(atob(arguments[1]), c => c.charCodeAt(0));"
            "const file = new File([bytes], arguments[0]);"
            "const transfer = new DataTransfer(); transfer.items.add(file);"
            "const target = document.getElementById('screen');"
            "for (const type of ['dragenter', 'dragover', 'drop'])"
            "  target.dispatchEvent(new DragEvent(type, {bubbles: true, cancelable: true,"
            "                                           dataTransfer: transfer}));",
            name, base64.b64encode(data).decode())


def replay_fragment(log_bytes):
    """The #replay= fragment of a log: gzip, then base64url without padding."""
    packed = gzip.compress(log_bytes, compresslevel=9, mtime=0)
    return "replay=" + base64.urlsafe_b64encode(packed).decode().rstrip("=")


def read_bmp(path):
    """A 24- or 32-bit uncompressed BMP as Pixels (what the desktop's --frame writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError("%s is not a BMP" % path)
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    step = bits // 8
    if step not in (3, 4):
        raise ValueError("%s has %d bits a pixel" % (path, bits))
    row_bytes = (width * step + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        row = data[offset + source * row_bytes:offset + source * row_bytes + width * step]
        out = bytearray(width * 4)
        out[0::4], out[1::4], out[2::4] = row[2::step], row[1::step], row[0::step]
        out[3::4] = b"\xff" * width
        rows.append(bytes(out))
    return Pixels(width, abs(height), b"".join(rows))


class Desktop:
    """The desktop program's headless replay, the reference the page is compared with."""

    def __init__(self, program, scratch):
        if not program or not os.access(program, os.X_OK):
            raise Skip("no desktop program to compare with (%r)" % program)
        self.program = program
        self.scratch = scratch

    def replay(self, log_bytes, lang="ru", name="session"):
        """Replays a log headless; returns (report text, frame hash, frame Pixels)."""
        log = os.path.join(self.scratch, name + ".events")
        frame = os.path.join(self.scratch, name + ".bmp")
        with open(log, "wb") as f:
            f.write(log_bytes)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([self.program, "--lang", lang, "--replay", log, "--headless",
                               "--frame", frame], env=env, capture_output=True, timeout=300)
        if done.returncode != 0:
            raise AssertionError("the desktop replay of %s ended with %d: %s" %
                                 (name, done.returncode, done.stderr.decode(errors="replace")))
        report = done.stdout.decode()
        return report, frame_line(report), read_bmp(frame)


def desktop_menu(program, lang, scratch):
    """The desktop's title menu in LANG from a real window (tests/web/desktop_menu.sh)."""
    out = os.path.join(scratch, "menu_" + lang)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop_menu.sh")
    done = subprocess.run(["bash", script, program, lang, out], capture_output=True,
                          timeout=300)
    if done.returncode == SKIP_CODE:
        raise Skip(done.stderr.decode(errors="replace").strip())
    if done.returncode != 0:
        raise AssertionError("the desktop's title menu: " + done.stderr.decode(errors="replace"))
    with open(out + ".size") as f:
        width, height = map(int, f.read().split())
    with open(out + ".rgb", "rb") as f:
        return Pixels.from_rgb(width, height, f.read())


def frame_line(report):
    """The frame hash a headless report names on its `frame` line."""
    for line in report.splitlines():
        if line.startswith("frame "):
            return line.split()[1]
    raise AssertionError("no frame line in the report:\n" + report)


def scratch_dir(name):
    """A scratch folder for one test file, under TEST_TMPDIR when the suite gives one."""
    base = os.environ.get("TEST_TMPDIR") or tempfile.gettempdir()
    folder = os.path.join(base, name)
    os.makedirs(folder, exist_ok=True)
    return folder


def site_folder():
    site = os.environ.get("BRANODOL_WEB_SITE", "")
    if not site or not os.path.isfile(os.path.join(site, "index.html")):
        raise Skip("no built page in %r: build the web configuration (see tests/web/README.md)"
                   % site)
    return site


class PageTestCase(unittest.TestCase):
    """One server and one Chromium for all the cases of a test file."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = scratch_dir(cls.__name__)
        try:
            cls.server = SiteServer(site_folder())
        except Skip as reason:
            raise unittest.SkipTest(str(reason))
        try:
            cls.browser = Browser()
        except Skip as reason:
            cls.server.close()
            raise unittest.SkipTest(str(reason))
        except BaseException:
            cls.server.close()
            raise
        cls.page = Page(cls.browser, cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def run(self, result=None):
        # A failing case leaves a screenshot of the page beside its scratch files.
        failures = len(result.failures) + len(result.errors) if result else 0
        outcome = super().run(result)
        if result and len(result.failures) + len(result.errors) > failures:
            try:
                self.page.screenshot(os.path.join(self.scratch, self.id() + ".png"))
            except Exception:
                pass
        return outcome


def run_tests():
    """unittest.main for a test file, with CTest's skip code when the machine lacks a part."""
    try:
        site_folder()
        import selenium  # noqa: F401
    except (Skip, ImportError) as reason:
        print("SKIP: %s" % reason)
        sys.exit(SKIP_CODE)
    program = unittest.main(exit=False, verbosity=2)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(SKIP_CODE)
    sys.exit(0)
