#!/usr/bin/env python3
"""A small stand-in for the Lirn maker's web service.

Serves the four exchanges of the Lirn quiz editor over HTTP or HTTPS:

  POST /cgi-bin/version.pl          "product=lirn&platform=..." -> packed newest version
  POST /cgi-bin/post_results.php    "data=<Base64>&email=...&cc=..." -> "1", "2" or "0"
  GET  /downloads/LIRN.zip          the configured release archive
  GET  /cgi-bin/content.pl          a small HTML content page

Every accepted results record is kept in an SQLite database before anything else happens.
Standard library only.
"""

import argparse
import errno
import html
import json
import logging
import os
import re
import shutil
import signal
import socket
import socketserver
import sqlite3
import ssl
import sys
import threading
import time
import urllib.parse
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import lirn_results  # noqa: E402
from lirn_results import RequestError  # noqa: E402

VERSION_PATH = "/cgi-bin/version.pl"
RESULTS_PATH = "/cgi-bin/post_results.php"
ARCHIVE_PATH = "/downloads/LIRN.zip"
CONTENT_PATH = "/cgi-bin/content.pl"

PRODUCT = "lirn"
DEFAULT_NEWEST_VERSION = "2.1.6"
SMTP_USER_VARIABLE = "LIRN_SMTP_USER"
SMTP_PASSWORD_VARIABLE = "LIRN_SMTP_PASSWORD"

# Replies the plug-in reads as a number.
REPLY_FAILED = "0"
REPLY_DELIVERED = "1"
REPLY_KEPT_ONLY = "2"

log = logging.getLogger("lirn_webservice")


# ---------------------------------------------------------------------------------------------
# Options

def parse_version(text):
    """"2.1.6" or the packed decimal form "131334" -> packed major<<16 | minor<<8 | patch."""
    text = str(text).strip()
    try:
        if text.isdigit():
            value = int(text)
            if value > 0x7FFFFFFF:
                raise ValueError
            return value
        parts = text.split(".")
        if len(parts) != 3 or not all(p.isdigit() for p in parts):
            raise ValueError
        major, minor, patch = (int(p) for p in parts)
        if major > 0x7FFF or minor > 255 or patch > 255:
            raise ValueError
        return (major << 16) | (minor << 8) | patch
    except ValueError:
        raise argparse.ArgumentTypeError(
            "'%s' is not a version: give MAJOR.MINOR.PATCH (minor and patch 0-255) or a packed number" % text)


def parse_platform_version(text):
    platform, separator, version = str(text).partition("=")
    if not separator or not platform.strip():
        raise argparse.ArgumentTypeError("'%s' is not PLATFORM=VERSION" % text)
    return platform.strip().lower(), parse_version(version)


def positive_int(text):
    value = int(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("must be a positive number")
    return value


class _HelpFormatter(argparse.HelpFormatter):
    """Shows a default only where there is one worth showing."""

    def _get_help_string(self, action):
        text = action.help or ""
        if action.default not in (None, False, argparse.SUPPRESS) and "%(default)" not in text:
            text += " (default: %(default)s)"
        return text


def build_parser():
    parser = argparse.ArgumentParser(
        prog="lirn_webservice.py",
        description="Stand-in for the Lirn maker's web service (version check, results post, "
                    "release archive, content page). Prints 'listening on URL' as its first line "
                    "on standard output once it accepts connections.",
        epilog="SMTP login: set %s and %s in the environment (never on the command line or in "
               "the config file); they are used only with --smtp-host. Replies of the results post: "
               "'1' mail accepted by the mail server, '2' record kept but no mail server configured, "
               "'0' malformed request, storage failure or mail not accepted (the record is then kept, "
               "marked undelivered)." % (SMTP_USER_VARIABLE, SMTP_PASSWORD_VARIABLE),
        formatter_class=_HelpFormatter)

    parser.add_argument("--config", metavar="FILE",
                        help="JSON object whose keys are long option names without the dashes "
                             "(e.g. {\"port\": 8080, \"newest-version\": \"2.1.6\", "
                             "\"platform-version\": [\"mac=2.1.9\"]}); command-line options win")

    net = parser.add_argument_group("listening")
    net.add_argument("--bind", metavar="ADDRESS", default="127.0.0.1", help="address to listen on (IPv4 or IPv6)")
    net.add_argument("--port", type=int, default=8080, help="port to listen on; 0 picks a free one")
    net.add_argument("--tls-cert", metavar="PEM", help="certificate chain; with --tls-key serves HTTPS")
    net.add_argument("--tls-key", metavar="PEM", help="private key for --tls-cert")
    net.add_argument("--request-timeout", type=float, metavar="SECONDS", default=30.0,
                     help="seconds a client may stay silent before its connection is dropped")
    net.add_argument("--request-deadline", type=float, metavar="SECONDS", default=30.0,
                     help="seconds a client has, from its connection on, to send its whole request "
                          "(TLS handshake, headers and body), however steadily it sends")
    net.add_argument("--max-connections", type=positive_int, metavar="N", default=256,
                     help="connections held at once (lowered to fit the open-file limit); when all "
                          "are taken, the one that has waited longest for its request makes room")
    net.add_argument("--max-downloads", type=positive_int, metavar="N", default=32,
                     help="archive downloads sent at once (at most half of the connections held); "
                          "a download beyond them is answered 503, so slow readers of the archive "
                          "cannot take the places of results posts")
    net.add_argument("--stop-grace", type=float, metavar="SECONDS", default=10.0,
                     help="on SIGTERM or SIGINT, how long the requests under way (downloads "
                          "excepted) may take to finish before the service exits")
    net.add_argument("--backlog", type=positive_int, metavar="N", default=1024,
                     help="connections the system queues until they are accepted")
    net.add_argument("--max-body", type=positive_int, metavar="BYTES", default=1024 * 1024,
                     help="largest accepted request body in bytes")

    version = parser.add_argument_group("version check")
    version.add_argument("--newest-version", type=parse_version, metavar="VERSION", default=DEFAULT_NEWEST_VERSION,
                         help="newest release, MAJOR.MINOR.PATCH or packed (major<<16|minor<<8|patch)")
    version.add_argument("--platform-version", type=parse_platform_version, action="append",
                         metavar="PLATFORM=VERSION", default=None,
                         help="newest release for one platform (win, mac, linux); repeatable")

    results = parser.add_argument_group("results post")
    results.add_argument("--database", metavar="FILE", default="lirn_results.sqlite3",
                         help="SQLite file that keeps every accepted record (created if missing)")
    results.add_argument("--smtp-host", metavar="HOST", help="mail server; without it records are only kept (reply '2')")
    results.add_argument("--smtp-port", type=int, metavar="PORT", help="mail server port (default 25, 465 with --smtp-ssl)")
    results.add_argument("--smtp-from", metavar="ADDRESS", help="sender address of results mails "
                                                                "(required with --smtp-host)")
    results.add_argument("--smtp-starttls", action="store_true", help="upgrade the SMTP connection with STARTTLS")
    results.add_argument("--smtp-ssl", action="store_true", help="connect to the mail server over TLS")
    results.add_argument("--smtp-cafile", metavar="PEM", help="CA certificates to check the mail server with")
    results.add_argument("--smtp-timeout", type=float, metavar="SECONDS", default=30.0, help="seconds to wait for the mail server")

    files = parser.add_argument_group("downloads")
    files.add_argument("--archive", metavar="ZIP", help="file served at " + ARCHIVE_PATH + " (404 without it)")
    files.add_argument("--content-page", metavar="HTML",
                       help="file served at " + CONTENT_PATH + " (a built-in page without it)")
    files.add_argument("--make-sample-archive", metavar="ZIP",
                       help="write a small sample release archive (a folder with a README) and exit")

    logs = parser.add_argument_group("logging")
    logs.add_argument("--log-level", default="info", choices=["debug", "info", "warning", "error"],
                      help="one line per request at info; addresses only at debug; record texts never")
    logs.add_argument("--log-file", metavar="FILE", help="append the log here instead of standard error")
    return parser


def load_config(parser, path):
    """Reads a JSON config file into a namespace that parse_args then completes."""
    try:
        with open(path, encoding="utf-8") as stream:
            values = json.load(stream)
    except (OSError, ValueError) as error:
        parser.error("cannot read config file %s: %s" % (path, error))
    if not isinstance(values, dict):
        parser.error("config file %s must hold a JSON object" % path)

    actions = {action.dest: action for action in parser._actions}
    namespace = argparse.Namespace()
    for key, value in values.items():
        dest = key.replace("-", "_")
        action = actions.get(dest)
        if action is None or dest in ("help", "config", "make_sample_archive"):
            parser.error("config file %s: unknown option '%s'" % (path, key))
        try:
            if isinstance(action, argparse._StoreTrueAction):
                if not isinstance(value, bool):
                    raise argparse.ArgumentTypeError("must be true or false")
            elif isinstance(action, argparse._AppendAction):
                if isinstance(value, dict):
                    items = ["%s=%s" % item for item in value.items()]
                elif isinstance(value, list):
                    items = value
                else:
                    raise argparse.ArgumentTypeError("must be a list or an object")
                value = [action.type(str(item)) for item in items]
            elif value is not None and action.type is not None:
                value = action.type(str(value))
            elif value is not None:
                value = str(value)
            if action.choices is not None and value not in action.choices:
                raise argparse.ArgumentTypeError("must be one of %s" % ", ".join(action.choices))
        except (argparse.ArgumentTypeError, ValueError) as error:
            parser.error("config file %s: option '%s': %s" % (path, key, error))
        setattr(namespace, dest, value)
    return namespace


def parse_options(argv):
    parser = build_parser()
    pre = argparse.ArgumentParser(add_help=False)
    pre.add_argument("--config")
    early, _ = pre.parse_known_args(argv)
    namespace = load_config(parser, early.config) if early.config else None
    options = parser.parse_args(argv, namespace=namespace)

    if bool(options.tls_cert) != bool(options.tls_key):
        parser.error("--tls-cert and --tls-key go together")
    if options.smtp_starttls and options.smtp_ssl:
        parser.error("--smtp-starttls and --smtp-ssl exclude each other")
    if options.smtp_host and not options.smtp_from:
        parser.error("--smtp-from is required with --smtp-host")
    if options.smtp_from:
        try:
            lirn_results.check_address(options.smtp_from, "--smtp-from")
        except RequestError as error:
            parser.error(error.reason)
    if not 0 <= options.port <= 65535:
        parser.error("--port must be 0 to 65535")
    if not options.request_deadline > 0:
        parser.error("--request-deadline must be positive")
    if not options.stop_grace >= 0:
        parser.error("--stop-grace must not be negative")
    options.platform_versions = dict(options.platform_version or [])
    return options


# ---------------------------------------------------------------------------------------------
# Sample archive and content page

SAMPLE_README = """Lirn release archive (sample)

This archive stands in for a Lirn release. Unpacking it creates the folder LIRN
with this file in it.
"""


def make_sample_archive(path):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(zipfile.ZipInfo("LIRN/", date_time=(2024, 1, 1, 0, 0, 0)), b"")
        info = zipfile.ZipInfo("LIRN/README.txt", date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, SAMPLE_README.encode("utf-8"))


def builtin_content_page(archive_available):
    if archive_available:
        download = '<p><a href="%s">Download the newest Lirn release (LIRN.zip)</a></p>' % html.escape(ARCHIVE_PATH)
    else:
        download = "<p>No release archive is available right now.</p>"
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Lirn content</title></head>\n"
            "<body>\n<h1>Lirn content</h1>\n" + download + "\n</body>\n</html>\n").encode("utf-8")


# ---------------------------------------------------------------------------------------------
# HTTP

class LirnRequestHandler(BaseHTTPRequestHandler):
    server_version = "LirnWebService/1.0"
    sys_version = ""

    def setup(self):
        self.timeout = self.server.options.request_timeout
        super().setup()
        self._note = ""
        if isinstance(self.connection, ssl.SSLSocket):
            # Done here, in the connection's own thread, so a silent client cannot stall accept().
            self.connection.do_handshake()

    # --- routing

    def do_GET(self):
        self.server.connections.request_read(self.connection)
        self._dispatch({ARCHIVE_PATH: self._serve_archive, CONTENT_PATH: self._serve_content},
                       (VERSION_PATH, RESULTS_PATH), "POST")

    def do_HEAD(self):
        self.do_GET()

    def do_POST(self):
        self._dispatch({VERSION_PATH: self._serve_version, RESULTS_PATH: self._serve_results},
                       (ARCHIVE_PATH, CONTENT_PATH), "GET, HEAD")

    def _dispatch(self, routes, other_method_paths, other_methods):
        path = urllib.parse.urlsplit(self.path).path
        try:
            route = routes.get(path)
            if route is not None:
                route()
            elif path in other_method_paths:
                self._reply(405, b"Method not allowed\n", headers={"Allow": other_methods})
            else:
                self._reply(404, b"Not found\n")
        except RequestError as error:
            self._note = "error=" + error.reason
            self._reply(error.status, REPLY_FAILED.encode("ascii"))
            if error.status in (411, 413):
                self._drop_unread_body()

    def _reply(self, status, body, content_type="text/plain; charset=utf-8", headers=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _drop_unread_body(self):
        """Closes a connection whose body was not read without resetting it under the reply.

        Closing a socket with unread data makes the kernel send a reset, which can destroy the
        reply before the client has read it; so stop writing, then discard a bounded amount of
        what the client is still sending.
        """
        self.close_connection = True
        if isinstance(self.connection, ssl.SSLSocket):
            return
        try:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_WR)
            self.connection.settimeout(1.0)
            deadline = time.monotonic() + 2.0
            discarded = 0
            while discarded < 8 * 1024 * 1024 and time.monotonic() < deadline:
                chunk = self.connection.recv(65536)
                if not chunk:
                    break
                discarded += len(chunk)
        except OSError:
            pass

    def _read_form(self):
        if self.headers.get("Transfer-Encoding") is not None:
            raise RequestError(411, "body without Content-Length")
        lengths = self.headers.get_all("Content-Length") or []
        if not lengths:
            raise RequestError(411, "body without Content-Length")
        if len(set(v.strip() for v in lengths)) != 1 or not re.fullmatch(r"[0-9]{1,15}", lengths[0].strip()):
            raise RequestError(400, "bad Content-Length")
        length = int(lengths[0])
        if length > self.server.options.max_body:
            raise RequestError(413, "body of %d bytes over the limit" % length)
        body = self.rfile.read(length)
        if len(body) != length:
            raise RequestError(400, "body shorter than its Content-Length")
        self.server.connections.request_read(self.connection)
        return lirn_results.parse_form(body)

    # --- the four exchanges

    def _serve_version(self):
        form = self._read_form()
        product = form.get("product")
        if product is None:
            raise RequestError(400, "product is missing")
        options = self.server.options
        if product.strip().lower() != PRODUCT:
            value = 0
        else:
            platform = form.get("platform", "").strip().lower()
            value = options.platform_versions.get(platform, options.newest_version)
        self._note = "reply=%d" % value
        self._reply(200, str(value).encode("ascii"))

    def _serve_results(self):
        form = self._read_form()
        if "data" not in form:
            raise RequestError(400, "data is missing")
        record = lirn_results.decode_record(form["data"])
        fields = lirn_results.split_record(record)
        grader = lirn_results.check_address(form.get("email"), "email")
        cc = lirn_results.check_address(form.get("cc"), "cc")
        log.debug("results for grader %s, cc %s, record of %d characters", grader, cc, len(record))

        server = self.server
        smtp = server.smtp
        try:
            row = server.store.add(self.client_address[0], grader, cc, record, fields,
                                   lirn_results.DELIVERY_PENDING if smtp else lirn_results.DELIVERY_STORED)
        except sqlite3.Error as error:
            log.error("cannot store a results record: %s", error)
            raise RequestError(500, "record not stored")

        if smtp is None:
            self._note = "record=%d delivery=stored reply=%s" % (row, REPLY_KEPT_ONLY)
            self._reply(200, REPLY_KEPT_ONLY.encode("ascii"))
            return

        try:
            message = lirn_results.build_mail(fields, record, grader, cc, smtp.sender)
            detail = lirn_results.send_mail(smtp, message, grader, cc)
            state, reply, status = lirn_results.DELIVERY_DELIVERED, REPLY_DELIVERED, 200
        except lirn_results.MailError as error:
            detail = str(error)
            state, reply, status = lirn_results.DELIVERY_UNDELIVERED, REPLY_FAILED, 502
        except Exception:
            # Whatever went wrong, the stored row must not stay "pending" and the client must
            # hear that the mail did not go out.
            log.exception("cannot mail record %d", row)
            detail = "internal error while mailing"
            state, reply, status = lirn_results.DELIVERY_UNDELIVERED, REPLY_FAILED, 500
        try:
            server.store.set_delivery(row, state, detail)
        except sqlite3.Error as error:
            # The row stays "pending"; the reply still tells what happened to the mail.
            log.error("cannot mark record %d as %s: %s", row, state, error)
        self._note = "record=%d delivery=%s%s reply=%s" % (row, state, " (%s)" % detail if detail else "", reply)
        self._reply(status, reply.encode("ascii"))

    def _serve_archive(self):
        path = self.server.options.archive
        try:
            stream = open(path, "rb") if path else None
        except OSError:
            stream = None
        if stream is None:
            self._note = "no archive"
            self._reply(404, b"Not found\n")
            return
        connections = self.server.connections
        sending = self.command != "HEAD"
        with stream:
            if sending and not connections.begin_download(self.connection):
                self._note = "busy: %d downloads are being sent" % connections.download_cap
                self.close_connection = True
                self._reply(503, b"Busy, try again later\n", headers={"Retry-After": "60"})
                return
            try:
                size = os.fstat(stream.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Type", "application/zip")
                self.send_header("Content-Length", str(size))
                self.send_header("Content-Disposition", 'attachment; filename="LIRN.zip"')
                self.end_headers()
                if sending:
                    # A client that stops reading is ended by the connection's time-out, which
                    # bounds each piece written.
                    shutil.copyfileobj(stream, self.wfile, 64 * 1024)
            finally:
                if sending:
                    connections.end_download(self.connection)

    def _serve_content(self):
        options = self.server.options
        if options.content_page:
            try:
                with open(options.content_page, "rb") as stream:
                    page = stream.read()
            except OSError as error:
                log.error("cannot read the content page: %s", error)
                self._reply(500, b"Content page unavailable\n")
                return
        else:
            page = builtin_content_page(bool(options.archive) and os.path.isfile(options.archive))
        self._reply(200, page, content_type="text/html; charset=utf-8")

    # --- logging: exactly one line per answered request

    def log_request(self, code="-", size="-"):
        code = getattr(code, "value", code)
        path = urllib.parse.urlsplit(self.path).path if getattr(self, "path", None) else ""
        line = '%s "%s %s" %s' % (self.client_address[0], lirn_results.printable(self.command or "-", 10),
                                  lirn_results.printable(path, 80), code)
        note = getattr(self, "_note", "")
        log.info("%s %s" % (line, note) if note else line)

    def log_message(self, format, *args):
        log.debug("%s %s", self.client_address[0], lirn_results.printable(format % args, 200))


class Connections:
    """The connections the server holds, each with the deadline for its request.

    A watchdog ends every connection whose request has not arrived whole by its deadline, however
    steadily the client trickles bytes. When the cap is reached, a new connection makes room by
    ending the held one that has waited longest for its request; a connection whose request has
    been read is never ended this way. Archive downloads, the one reply that can stay unread for
    long, have a smaller cap of their own, so the rest of the places stay for other requests.
    Ending means shutting the socket down: the thread that reads it sees the end of its input and
    finishes.
    """

    def __init__(self, cap, deadline, download_cap):
        self.cap = cap
        self.deadline = deadline
        self.download_cap = download_cap
        self._lock = threading.Lock()
        self._none_held = threading.Condition(self._lock)
        self._reading = {}  # socket -> deadline, in the order the connections came
        self._held = set()
        self._downloads = set()
        self._closing = False
        self._stopped = threading.Event()
        self._watchdog = threading.Thread(target=self._watch, name="deadlines", daemon=True)
        self._watchdog.start()

    def add(self, connection):
        """Registers a new connection; False when it cannot be held (it is then to be closed)."""
        with self._lock:
            if self._closing:
                return False
            if len(self._held) >= self.cap:
                if not self._reading:
                    return False
                oldest = next(iter(self._reading))
                del self._reading[oldest]
                self._held.discard(oldest)
                _end(oldest)
            self._held.add(connection)
            self._reading[connection] = time.monotonic() + self.deadline
            return True

    def request_read(self, connection):
        """The request has arrived whole: the deadline no longer applies."""
        with self._lock:
            self._reading.pop(connection, None)

    def begin_download(self, connection):
        """Takes one of the download places; False when all are taken."""
        with self._lock:
            if self._closing or len(self._downloads) >= self.download_cap:
                return False
            self._downloads.add(connection)
            return True

    def end_download(self, connection):
        with self._lock:
            self._downloads.discard(connection)

    def remove(self, connection):
        with self._lock:
            self._reading.pop(connection, None)
            self._downloads.discard(connection)
            self._held.discard(connection)
            if not self._held:
                self._none_held.notify_all()

    def wind_down(self, grace):
        """Holds no more connections and ends the downloads; gives every other connection
        `grace` seconds to finish its request (the deadlines still apply), then ends what is left.
        Returns how many had to be ended after the grace."""
        with self._lock:
            self._closing = True
            downloads = list(self._downloads)
        for connection in downloads:
            _end(connection)
        end = time.monotonic() + grace
        with self._lock:
            while self._held and time.monotonic() < end:
                self._none_held.wait(end - time.monotonic())
            left = list(self._held)
        for connection in left:
            _end(connection)
        return len(left)

    def stop(self):
        self._stopped.set()
        self._watchdog.join(5)

    def _watch(self):
        while not self._stopped.wait(0.2):
            now = time.monotonic()
            with self._lock:
                expired = [connection for connection, deadline in self._reading.items() if deadline <= now]
                for connection in expired:
                    del self._reading[connection]
            for connection in expired:
                _end(connection)


def _end(connection):
    try:
        # The plain socket's shutdown, also under TLS: it wakes the reading thread without
        # touching the TLS state that thread is using.
        socket.socket.shutdown(connection, socket.SHUT_RDWR)
    except OSError:
        pass


def connection_caps(wanted_connections, wanted_downloads):
    """--max-connections and --max-downloads, lowered so that the held connections and the
    archive files open for downloads leave 32 open files for everything else, and downloads take
    at most half of the connections."""
    budget = None
    try:
        import resource
        soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
        if soft != resource.RLIM_INFINITY:
            budget = max(2, soft - 32)
    except (ImportError, OSError, ValueError):
        pass
    downloads = wanted_downloads if budget is None else min(wanted_downloads, budget // 3)
    connections = wanted_connections if budget is None else min(wanted_connections, budget - downloads)
    connections = max(1, connections)
    return connections, max(1, min(downloads, connections // 2))


class LirnServer(ThreadingHTTPServer):
    daemon_threads = True
    # Connections.wind_down waits for the request threads, within a bound; server_close must not
    # wait for them again without one.
    block_on_close = False

    def __init__(self, options, store, smtp, tls_context=None):
        self.options = options
        self.store = store
        self.smtp = smtp
        # A burst of posts waits in the queue instead of being reset.
        self.request_queue_size = options.backlog
        cap, download_cap = connection_caps(options.max_connections, options.max_downloads)
        self.connections = Connections(cap, options.request_deadline, download_cap)
        super().__init__((options.bind, options.port), LirnRequestHandler)
        if tls_context is not None:
            self.socket = tls_context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def server_bind(self):
        # HTTPServer.server_bind looks the host name up, which can hang without a name service.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def get_request(self):
        try:
            return super().get_request()
        except OSError as error:
            if error.errno in (errno.EMFILE, errno.ENFILE, errno.ENOBUFS, errno.ENOMEM):
                # Out of files: the pending connection stays queued; waiting a moment keeps the
                # accept loop from spinning until one is free again.
                log.warning("cannot accept a connection: %s", error.strerror)
                time.sleep(0.1)
            raise

    def process_request(self, request, client_address):
        if not self.connections.add(request):
            log.warning("%s refused: %d connections are being served", client_address[0], self.connections.cap)
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except Exception:
            self.connections.remove(request)
            raise

    def shutdown_request(self, request):
        self.connections.remove(request)
        super().shutdown_request(request)

    def server_close(self):
        super().server_close()
        self.connections.stop()

    def stop(self, grace):
        """Takes no more connections, ends the downloads, lets the other requests under way
        finish within `grace` seconds (see Connections.wind_down) and closes; returns how many
        were ended unfinished. Called from another thread than the one in serve_forever."""
        self.shutdown()
        self.socket.close()  # connections still queued are refused rather than left waiting
        left = self.connections.wind_down(grace)
        self.server_close()
        return left

    def handle_error(self, request, client_address):
        kind, error = sys.exc_info()[:2]
        if isinstance(error, (ssl.SSLError, ConnectionError, TimeoutError, socket.timeout)):
            log.warning("%s connection dropped: %s", client_address[0], kind.__name__)
        else:
            log.exception("%s request failed", client_address[0])


class LirnServer6(LirnServer):
    address_family = socket.AF_INET6


def make_tls_context(cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert, key)
    return context


def make_smtp_settings(options):
    if not options.smtp_host:
        return None
    port = options.smtp_port or (465 if options.smtp_ssl else 25)
    user = os.environ.get(SMTP_USER_VARIABLE) or None
    password = os.environ.get(SMTP_PASSWORD_VARIABLE) or None
    if user and not (options.smtp_starttls or options.smtp_ssl):
        log.warning("SMTP login without --smtp-starttls or --smtp-ssl sends the password in the clear")
    return lirn_results.SmtpSettings(options.smtp_host, port, options.smtp_from, starttls=options.smtp_starttls,
                                     use_ssl=options.smtp_ssl, timeout=options.smtp_timeout,
                                     cafile=options.smtp_cafile, user=user, password=password)


def listening_url(server, tls):
    host, port = server.server_address[:2]
    if ":" in host:
        host = "[%s]" % host
    return "%s://%s:%d" % ("https" if tls else "http", host, port)


def main(argv=None):
    options = parse_options(sys.argv[1:] if argv is None else argv)

    if options.make_sample_archive:
        make_sample_archive(options.make_sample_archive)
        print("sample archive written to %s" % options.make_sample_archive, flush=True)
        return 0

    handler = logging.FileHandler(options.log_file, encoding="utf-8") if options.log_file \
        else logging.StreamHandler(sys.stderr)
    handler.setFormatter(logging.Formatter("%(asctime)s %(levelname)s %(message)s"))
    log.addHandler(handler)
    log.setLevel(options.log_level.upper())

    try:
        tls = make_tls_context(options.tls_cert, options.tls_key) if options.tls_cert else None
        smtp = make_smtp_settings(options)
        store = lirn_results.ResultsStore(options.database)
    except (OSError, ssl.SSLError, sqlite3.Error) as error:
        log.error("cannot start: %s", error)
        return 1

    server_class = LirnServer6 if ":" in options.bind else LirnServer
    try:
        server = server_class(options, store, smtp, tls)
    except OSError as error:
        log.error("cannot listen on %s port %d: %s", options.bind, options.port, error)
        store.close()
        return 1

    # The accepting runs in a thread of its own and the signals only set a flag: an exception
    # raised by a signal handler would land wherever the accepting thread happened to be, and the
    # request handling there catches it as a failed request.
    stop_requested = threading.Event()
    signal.signal(signal.SIGTERM, lambda signum, frame: stop_requested.set())
    signal.signal(signal.SIGINT, lambda signum, frame: stop_requested.set())
    accepting = threading.Thread(target=server.serve_forever, name="accept", daemon=True)
    accepting.start()

    url = listening_url(server, tls is not None)
    print("listening on " + url, flush=True)
    log.info("listening on %s; records go to %s; mail %s", url, options.database,
             "via %s:%d" % (smtp.host, smtp.port) if smtp else "not configured (records are kept only)")
    while not stop_requested.wait(0.5) and accepting.is_alive():
        pass
    status = 0 if stop_requested.is_set() else 1
    if status:
        log.error("stopped accepting connections unexpectedly")
    log.info("stopping: finishing the requests under way")
    try:
        left = server.stop(options.stop_grace)
        if left:
            log.warning("%d requests were ended unfinished after %.1f seconds", left, options.stop_grace)
    finally:
        store.close()
        log.info("stopped")
    return status


if __name__ == "__main__":
    sys.exit(main())
