#!/usr/bin/env python3
"""Serve a static folder on localhost with the headers the engine's worker needs.

Usage: python3 web/serve.py DIR PORT

The engine's worker may share memory with the page (SharedArrayBuffer), which browsers allow
only on a cross-origin isolated page: every response carries the two isolation headers. Files
are sent with their proper types (.wasm as application/wasm, .js and .mjs as text/javascript)
and are never cached, so a rebuilt page is seen at the next reload. Standard library only.
"""
import functools
import http.server
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".css": "text/css",
    ".html": "text/html",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".map": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        # A quiet server: only failures are worth a line.
        if len(args) > 1 and str(args[1]).startswith(("4", "5")):
            super().log_message(format, *args)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: serve.py DIR PORT\n")
        return 2
    directory, port = argv[1], int(argv[2])
    handler = functools.partial(Handler, directory=directory)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving {directory} at http://localhost:{server.server_address[1]}/ (Ctrl-C stops)",
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
