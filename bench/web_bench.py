#!/usr/bin/env python3
"""The page's figures in a headless Chromium, each against its target, in one run.

  web_bench.py --site build/web/site --program build/rel/branodol [--runs 7]

- load: from the page's navigation to the title drawn (document.body.dataset.state becoming
  "title", stamped inside the page with performance.now(), whose origin is the navigation);
  served from a local server with caching off, so every run fetches and compiles the .wasm.
- flight: the game's own work (window.branodol.busyMs()) for a shell's flight: the cannon duel
  replayed through #replay=, against the desktop's CPU time for the same log headless. Both
  sides subtract their run of the log cut before the first shot (start-up, names dialog) and
  divide by the duel's shells, so what is compared is the frames of one flight; one shell alone
  is lost in the noise of a start-up.
- size: the .wasm and .js compressed with gzip -9, as a server would send them.
Each timed figure is given as min and median over the runs; ratios use the medians.
"""

import argparse
import gzip
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import web_harness as web  # noqa: E402

REPLAYS = os.path.join(HERE, "..", "tests", "replays")
LOAD_TARGET_MS = 1500
FLIGHT_TARGET_RATIO = 2.0
SIZE_TARGET_BYTES = 4 << 20

# Stamps the moment the page declares its title drawn, before any of the page's own scripts run.
STAMP_TITLE = """
new MutationObserver(() => {
  if (document.body && document.body.dataset.state === 'title' && !window.__titleAt)
    window.__titleAt = performance.now();
}).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-state'],
                      childList: true});
"""


def spread(values):
    return "min %8.1f  median %8.1f" % (min(values), statistics.median(values))


def flight_logs():
    """The cannon duel cut before its first shot, the whole duel, and how many shells it fires."""
    with open(os.path.join(REPLAYS, "cannon_duel.events"), "rb") as f:
        whole = f.read()
    with open(os.path.join(REPLAYS, "cannon_duel.expected"), encoding="utf-8") as f:
        shells = int(f.read().split("sounds launch ")[1].split()[0])
    lines = whole.decode().splitlines()
    before_shot = ("\n".join(lines[:lines.index("key-down 32")]) + "\n").encode()
    return before_shot, whole, shells


class Xvfb:
    """A private X display for the desktop's window replay, or none without Xvfb."""

    def __init__(self):
        self.process, self.display = None, None
        if not shutil.which("Xvfb"):
            return
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "2100x1450x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        self.display = ":" + number if number else None

    def close(self):
        if self.process:
            self.process.terminate()
            self.process.wait(timeout=10)


def desktop_cpu_ms(program, log_bytes, scratch, display=None):
    """CPU milliseconds of the desktop's replay: headless, or in a window on `display`."""
    path = os.path.join(scratch, "bench.events")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    command = [program, "--lang", "ru", "--replay", path, "--headless"]
    if display:
        # The window stays open at a log's end unless the log closes it.
        log_bytes += b"close\n"
        env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                   XDG_STATE_HOME=os.path.join(scratch, "state"))
        command = [program, "--lang", "ru", "--nosound", "--no-history", "--replay", path]
    with open(path, "wb") as f:
        f.write(log_bytes)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, timeout=300)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return 1000 * ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))


def page_busy_ms(page, log_bytes):
    page.open("lang=ru", web.replay_fragment(log_bytes), ("replayed", "ended"), 240)
    return page.busy_ms()


def measure_load(page, runs):
    page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": STAMP_TITLE})
    times = []
    for _ in range(runs):
        page.open("lang=ru", state="title", timeout=60)
        stamp = page.wait_for("the title's stamp",
                              lambda: page.driver.execute_script("return window.__titleAt"), 10)
        times.append(float(stamp))
    return times


def measure_flight(page, program, scratch, runs, display):
    """Milliseconds of one flight's work: in the page, on the desktop headless, and in the
    desktop's window when there is a display; one of each a run."""
    before_shot, duel, shells = flight_logs()
    page_ms, headless_ms, window_ms = [], [], []
    for _ in range(runs):
        page_ms.append((page_busy_ms(page, duel) - page_busy_ms(page, before_shot)) / shells)
        headless_ms.append((desktop_cpu_ms(program, duel, scratch) -
                            desktop_cpu_ms(program, before_shot, scratch)) / shells)
        if display:
            window_ms.append((desktop_cpu_ms(program, duel, scratch, display) -
                              desktop_cpu_ms(program, before_shot, scratch, display)) / shells)
    return page_ms, headless_ms, window_ms


def measure_size(site):
    raw = packed = 0
    for name in sorted(os.listdir(site)):
        if name.endswith((".wasm", ".js")):
            with open(os.path.join(site, name), "rb") as f:
                data = f.read()
            raw += len(data)
            packed += len(gzip.compress(data, compresslevel=9, mtime=0))
    return raw, packed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True, help="the web build's site folder")
    parser.add_argument("--program", required=True, help="the desktop program, for the flight")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    os.environ["BRANODOL_WEB_SITE"] = os.path.abspath(args.site)
    scratch = web.scratch_dir("web_bench")

    raw, packed = measure_size(args.site)
    print("size    .wasm + .js %.2f MB raw, %.2f MB gzip -9: %.2f of the 4 MB target" %
          (raw / 1e6, packed / 1e6, packed / SIZE_TARGET_BYTES))

    server = web.SiteServer(web.site_folder())
    browser = web.Browser()
    xvfb = Xvfb()
    try:
        page = web.Page(browser, server)
        load = measure_load(page, args.runs)
        print("load    to the title drawn, ms   %s: %.2f of the 1.5 s target" %
              (spread(load), statistics.median(load) / LOAD_TARGET_MS), flush=True)
        flight_page, flight_desktop, flight_window = measure_flight(page, args.program, scratch,
                                                                    args.runs, xvfb.display)
    finally:
        xvfb.close()
        browser.close()
        server.close()
    print("flight  page busy, ms a shell    %s" % spread(flight_page))
    print("flight  desktop CPU, ms a shell  %s  (headless)" % spread(flight_desktop))
    ratio = statistics.median(flight_page) / max(statistics.median(flight_desktop), 0.001)
    print("flight  page / desktop headless %.2f (target within %.1f)" %
          (ratio, FLIGHT_TARGET_RATIO))
    if flight_window:
        print("flight  desktop CPU, ms a shell  %s  (window, Xvfb)" % spread(flight_window))
        ratio = statistics.median(flight_page) / max(statistics.median(flight_window), 0.001)
        print("flight  page / desktop window %.2f (target within %.1f)" %
              (ratio, FLIGHT_TARGET_RATIO))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except web.Skip as reason:
        print("SKIP: %s" % reason)
        sys.exit(web.SKIP_CODE)
