#!/usr/bin/env python3
"""The page's figures in a headless Chromium, each against its target, in one run.

  web_bench.py --site build/web/site --program build/rel/branodol [--runs 7]

- load: from the page's navigation to the title drawn (document.body.dataset.state becoming
  "title", stamped inside the page with performance.now(), whose origin is the navigation);
  served from a local server with caching off, so every run fetches and compiles the .wasm.
- flight: the game's own work (window.branodol.busyMs()) for one shell's flight, replayed
  through #replay= from the first shot of the cannon duel, against the desktop's CPU time for
  the same log headless. Both sides subtract their run of the log cut before the shot (start-up,
  names dialog), so what is compared is the frames of the flight.
- size: the .wasm and .js compressed with gzip -9, as a server would send them.
Each timed figure is given as min and median over the runs; ratios use the medians.
"""

import argparse
import gzip
import os
import resource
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
    """The cannon duel up to its first shell's key-up, and the same cut before the shot."""
    with open(os.path.join(REPLAYS, "cannon_duel.events"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    shot = lines.index("key-up 32") + 1
    first_space = lines.index("key-down 32")
    return ("\n".join(lines[:first_space]) + "\n").encode(), ("\n".join(lines[:shot]) +
                                                              "\n").encode()


def desktop_cpu_ms(program, log_bytes, scratch):
    path = os.path.join(scratch, "bench.events")
    with open(path, "wb") as f:
        f.write(log_bytes)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([program, "--lang", "ru", "--replay", path, "--headless"], env=env,
                   check=True, stdout=subprocess.DEVNULL, timeout=300)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return 1000 * ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))


def page_busy_ms(page, log_bytes):
    page.open("lang=ru", web.replay_fragment(log_bytes), "replayed", 240)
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


def measure_flight(page, program, scratch, runs):
    before_shot, with_shot = flight_logs()
    page_ms, desktop_ms = [], []
    for _ in range(runs):
        page_ms.append(page_busy_ms(page, with_shot) - page_busy_ms(page, before_shot))
        desktop_ms.append(
            desktop_cpu_ms(program, with_shot, scratch) - desktop_cpu_ms(program, before_shot,
                                                                         scratch))
    return page_ms, desktop_ms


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
    try:
        page = web.Page(browser, server)
        load = measure_load(page, args.runs)
        print("load    to the title drawn, ms   %s: %.2f of the 1.5 s target" %
              (spread(load), statistics.median(load) / LOAD_TARGET_MS), flush=True)
        flight_page, flight_desktop = measure_flight(page, args.program, scratch, args.runs)
    finally:
        browser.close()
        server.close()
    print("flight  page busy, ms            %s" % spread(flight_page))
    print("flight  desktop headless CPU, ms %s" % spread(flight_desktop))
    ratio = statistics.median(flight_page) / max(statistics.median(flight_desktop), 0.001)
    print("flight  page / desktop %.2f (target within %.1f)" % (ratio, FLIGHT_TARGET_RATIO))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except web.Skip as reason:
        print("SKIP: %s" % reason)
        sys.exit(web.SKIP_CODE)
