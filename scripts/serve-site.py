#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 only, .wasm with its own type, until Ctrl+C.

Usage: serve-site.py FOLDER PORT
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                             '.html': 'text/html; charset=utf-8'})

    def end_headers(self):
        # A rebuilt page is taken at once, never an old .wasm beside a new .js.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    except OSError as error:
        sys.exit(f'cannot serve on 127.0.0.1:{port} ({error.strerror}): '
                 f'./run.sh --web --port N chooses another port')
    with server:
        print(f'Branodol in the browser: http://127.0.0.1:{port}/ (Ctrl+C stops)', flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            print()


if __name__ == '__main__':
    main()
