"""Tests of the Lirn web-service stand-in, over real HTTP(S) against the script run as a program.

Run: python3 -m unittest discover -s tools/webservice -v
"""

import base64
import email
import email.policy
import http.client
import json
import os
import resource
import select
import shutil
import signal
import socket
import socketserver
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "lirn_webservice.py")
# The service runs under the same interpreter, writing byte code only if the tests do.
PYTHON = [sys.executable] + (["-B"] if sys.flags.dont_write_bytecode else [])
sys.path.insert(0, HERE)

import lirn_results  # noqa: E402
import lirn_webservice  # noqa: E402

GRADER = "grader@example.com"
STUDENT = "student@example.org"

# Records as the plug-in builds them; each one exercises something the decoding can get wrong.
RECORD_PLUS_SLASH = ("0:59|Zoë ?>ÿþ|Which effect?|Attempts: 3|2|66.6667 %|Lowpass Highpass |Enabled"
                     "||Like, Groovy Man.|Your Answer:  Hiss , The Correct Response: Hum  [ch: 2]")
RECORD_AMPERSAND = "12:05|Tom & Jerry=Co|Gain & delay|Attempts: 1|1|100 %|+3 dB &c |Disabled||Like, Groovy Man."
RECORD_EMPTY_FIELDS = "75:03|Ana|Which channel?\r\nListen closely|Attempts: 0|0|nan %||Disabled|"
RECORD_EXAM = ("1:00|Jo|EQ|Attempts: 1|1|100 %|1 kHz 2 kHz |Enabled||Like, Groovy Man.| Track Count: 1 [pass]"
               "| Plug-In Count: 1 [pass]| Media Item Count: 1 [pass]| File Name [Reaper]: a|b.wav| Tag: found, valid [pass]")


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def encoded_body(record, grader=GRADER, cc=STUDENT):
    """The body as a percent-encoding client sends it."""
    return urllib.parse.urlencode({"data": b64(record), "email": grader, "cc": cc}).encode("ascii")


def raw_body(record, grader=GRADER, cc=STUDENT):
    """The body with its values unencoded: the Base64 text keeps its "+", "/" and "="."""
    return ("data=" + b64(record) + "&email=" + grader + "&cc=" + cc).encode("utf-8")


def write_archive(folder, size):
    """A content archive of random bytes in the folder; its path."""
    path = os.path.join(folder, "LIRN.zip")
    with open(path, "wb") as stream:
        stream.write(os.urandom(size))
    return path


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Service:
    """The web service started as a program on a free port."""

    def __init__(self, folder, *args, env=None, open_files=None):
        self.folder = folder
        self.database = os.path.join(folder, "results.sqlite3")
        self.log_path = os.path.join(folder, "service.log")
        command = PYTHON + [SCRIPT, "--port", "0", "--database", self.database,
                   "--log-file", self.log_path, "--request-timeout", "5"] + list(args)
        environment = dict(os.environ)
        environment.pop(lirn_webservice.SMTP_USER_VARIABLE, None)
        environment.pop(lirn_webservice.SMTP_PASSWORD_VARIABLE, None)
        environment.update(env or {})

        def limit_open_files():
            if open_files is not None:
                resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))

        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, env=environment, text=True,
                                        preexec_fn=limit_open_files)
        first_line = []
        reader = threading.Thread(target=lambda: first_line.append(self.process.stdout.readline()))
        reader.start()
        reader.join(30)
        line = first_line[0] if first_line else ""
        if not line.startswith("listening on "):
            self.stop()
            raise AssertionError("service did not start: %r %s" % (line, self.process.stderr.read()))
        self.url = line[len("listening on "):].strip()
        parts = urllib.parse.urlsplit(self.url)
        self.scheme, self.host, self.port = parts.scheme, parts.hostname, parts.port

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            stream.close()

    def connection(self, context=None):
        if self.scheme == "https":
            return http.client.HTTPSConnection(self.host, self.port, timeout=20, context=context)
        return http.client.HTTPConnection(self.host, self.port, timeout=20)

    def request(self, method, path, body=None, headers=None, context=None):
        connection = self.connection(context)
        try:
            all_headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
            all_headers.update(headers or {})
            connection.request(method, path, body=body, headers=all_headers)
            response = connection.getresponse()
            return response.status, response.read(), response
        finally:
            connection.close()

    def post(self, path, body, context=None):
        status, data, _ = self.request("POST", path, body, context=context)
        return status, data.decode("utf-8")

    def raw_exchange(self, data):
        """Sends bytes as they are and returns what comes back until the server closes."""
        with socket.create_connection((self.host, self.port), timeout=20) as sock:
            sock.sendall(data)
            sock.shutdown(socket.SHUT_WR)
            received = b""
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    return received
                received += chunk

    def rows(self):
        db = sqlite3.connect("file:%s?mode=ro" % self.database, uri=True)
        try:
            db.row_factory = sqlite3.Row
            return [dict(row) for row in db.execute("SELECT * FROM results ORDER BY id")]
        finally:
            db.close()

    def log_text(self):
        with open(self.log_path, encoding="utf-8") as stream:
            return stream.read()


class ServiceTestCase(unittest.TestCase):
    """Starts one service per test class with the class's `service_args`."""

    service_args = ()

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="lirn-web-")
        cls.prepare(cls.folder)
        cls.service = Service(cls.folder, *cls.args(), env=cls.env())

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()
        cls.cleanup()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def prepare(cls, folder):
        pass

    @classmethod
    def cleanup(cls):
        pass

    @classmethod
    def args(cls):
        return list(cls.service_args)

    @classmethod
    def env(cls):
        return {}


# ---------------------------------------------------------------------------------------------
# A minimal SMTP receiver (smtpd is gone from newer Pythons)

class SmtpReceiver(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, refuse=(), with_auth=False):
        self.refuse = set(refuse)
        self.with_auth = with_auth
        self.messages = []
        self.logins = []
        super().__init__(("127.0.0.1", 0), _SmtpSession)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    @property
    def port(self):
        return self.server_address[1]

    def close(self):
        self.shutdown()
        self.server_close()


class _SmtpSession(socketserver.StreamRequestHandler):
    timeout = 20

    def reply(self, line):
        self.wfile.write(line.encode("ascii") + b"\r\n")

    def handle(self):
        server = self.server
        self.reply("220 receiver ESMTP")
        sender, recipients = None, []
        while True:
            line = self.rfile.readline(4096)
            if not line:
                return
            command = line.decode("utf-8", "replace").rstrip("\r\n")
            verb = command.split(" ", 1)[0].upper()
            argument = command[len(verb):].strip()
            if verb == "EHLO":
                self.reply("250-receiver" if server.with_auth else "250 receiver")
                if server.with_auth:
                    self.reply("250 AUTH PLAIN")
            elif verb == "HELO":
                self.reply("250 receiver")
            elif verb == "AUTH" and server.with_auth and argument.upper().startswith("PLAIN "):
                server.logins.append(base64.b64decode(argument[6:]).split(b"\0"))
                self.reply("235 accepted")
            elif verb == "MAIL":
                sender, recipients = argument.split(":", 1)[1].strip().strip("<>"), []
                self.reply("250 ok")
            elif verb == "RCPT":
                recipient = argument.split(":", 1)[1].strip().strip("<>")
                if recipient in server.refuse:
                    self.reply("550 no such mailbox")
                else:
                    recipients.append(recipient)
                    self.reply("250 ok")
            elif verb == "DATA":
                self.reply("354 go on")
                lines = []
                while True:
                    data_line = self.rfile.readline(65536)
                    if data_line in (b".\r\n", b""):
                        break
                    lines.append(data_line[1:] if data_line.startswith(b".") else data_line)
                server.messages.append((sender, recipients, b"".join(lines)))
                self.reply("250 queued")
            elif verb in ("RSET", "NOOP"):
                self.reply("250 ok")
            elif verb == "QUIT":
                self.reply("221 bye")
                return
            else:
                self.reply("502 not implemented")


# ---------------------------------------------------------------------------------------------
# Rules that need no server

class RecordRulesTest(unittest.TestCase):
    def test_addresses(self):
        cases = [
            ("grader@example.com", "grader@example.com"),
            ("  first.last+tag@sub.example.co.uk\t", "first.last+tag@sub.example.co.uk"),
            ("tom&jerry@example.com", "tom&jerry@example.com"),
            ("grader@example.com\r\nBcc: evil@example.net", None),
            ("grader@example.com\nBcc: evil@example.net", None),
            ("grader@example.com,evil@example.net", None),
            ("grader@sub@example.com", None),
            ("Grader <grader@example.com>", None),
            ("grader example@example.com", None),
            ("grader@", None),
            ("@example.com", None),
            ("grader@-example.com", None),
            ("gräder@example.com", None),
            ("a" * 65 + "@example.com", None),
            ("a@" + ".".join(["b" * 60] * 5), None),
            ("", None),
            (None, None),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                if expected is None:
                    with self.assertRaises(lirn_results.RequestError) as caught:
                        lirn_results.check_address(value, "email")
                    self.assertEqual(caught.exception.status, 400)
                    if value:
                        self.assertNotIn(value, caught.exception.reason)
                else:
                    self.assertEqual(lirn_results.check_address(value, "email"), expected)

    def test_record_fields_keep_the_answer_log_whole(self):
        fields = lirn_results.split_record(RECORD_EXAM)
        self.assertEqual(fields["student_name"], "Jo")
        self.assertEqual(fields["enabled_answers"], "1 kHz 2 kHz ")
        self.assertEqual(fields["grading"], "Enabled")
        self.assertEqual(fields["answer_log"], RECORD_EXAM.split("|", 8)[8])
        self.assertTrue(fields["answer_log"].startswith("|Like, Groovy Man.| Track Count"))
        self.assertEqual("|".join(fields[name] for name in lirn_results.RECORD_FIELDS), RECORD_EXAM)

        empty = lirn_results.split_record(RECORD_EMPTY_FIELDS)
        self.assertEqual((empty["enabled_answers"], empty["answer_log"]), ("", ""))
        with self.assertRaises(lirn_results.RequestError):
            lirn_results.split_record("1:00|Jo|EQ|Attempts: 1|1|100 %|a |Enabled")

    def test_data_decoding(self):
        plus_slash = b64(RECORD_PLUS_SLASH)
        cases = [
            (plus_slash, RECORD_PLUS_SLASH),
            (plus_slash.replace("+", " "), RECORD_PLUS_SLASH),
            ("QUJD", "ABC"),
            ("QUI=", "AB"),
            ("QUI", None),
            ("QUJD*A==", None),
            ("QU\nJD", None),
            ("", None),
            (base64.b64encode(b"\xff\xfe|a").decode(), None),
            (base64.b64encode("a\udcff".encode("utf-8", "surrogatepass")).decode(), None),
        ]
        for data, expected in cases:
            with self.subTest(data=data[:20]):
                if expected is None:
                    self.assertRaises(lirn_results.RequestError, lirn_results.decode_record, data)
                else:
                    self.assertEqual(lirn_results.decode_record(data), expected)

    def test_form_refuses_a_repeated_field(self):
        with self.assertRaises(lirn_results.RequestError):
            lirn_results.parse_form(b"data=QUJD&email=a@b.c&data=QUJE&cc=d@e.f")

    def test_version_options(self):
        cases = [("2.1.6", 131334), ("2.1.9", 131337), ("131338", 131338), ("0.0.1", 1),
                 ("3.255.255", 0x03FFFF), ("2.1", None), ("2.256.0", None), ("2.1.x", None),
                 ("-1", None), ("", None), ("1.2.3.4", None)]
        for text, expected in cases:
            with self.subTest(text=text):
                if expected is None:
                    self.assertRaises(Exception, lirn_webservice.parse_version, text)
                else:
                    self.assertEqual(lirn_webservice.parse_version(text), expected)

    def test_mail_subject_cannot_carry_headers(self):
        cases = [
            ("Eve\r\nBcc: evil@example.net", "Lirn results: Eve Bcc: evil@example.net"),
            ("Eve\nBcc: evil@example.net", "Lirn results: Eve Bcc: evil@example.net"),
            ("Eve\x1b[31m\x00\x7f", "Lirn results: Eve [31m"),
            ("\r\n", "Lirn results: (no name)"),
            ("N" * 100, "Lirn results: " + "N" * 80 + "..."),
        ]
        for name, subject in cases:
            with self.subTest(name=name):
                fields = lirn_results.split_record("1:00|%s|EQ|Attempts: 1|1|100 %%|a |Enabled|" % name)
                message = lirn_results.build_mail(fields, "record", GRADER, STUDENT, "lirn@example.com")
                parsed = email.message_from_bytes(message.as_bytes(), policy=email.policy.default)
                self.assertIsNone(parsed["Bcc"])
                self.assertEqual(str(parsed["Subject"]), subject)


# ---------------------------------------------------------------------------------------------
# Version check

class VersionCheckTest(ServiceTestCase):
    service_args = ("--newest-version", "2.1.9", "--platform-version", "win=2.1.6",
                    "--platform-version", "linux=131338")

    def test_replies_the_configured_versions(self):
        cases = [
            (b"product=lirn&platform=mac", 200, "131337"),
            (b"product=lirn&platform=win", 200, "131334"),
            (b"product=lirn&platform=linux", 200, "131338"),
            (b"product=lirn&platform=WIN", 200, "131334"),
            (b"product=lirn", 200, "131337"),
            (b"product=lirn&platform=amiga", 200, "131337"),
            (b"product=other&platform=win", 200, "0"),
            (b"product=&platform=win", 200, "0"),
            (b"platform=win", 400, "0"),
            (b"product=lirn&product=lirn", 400, "0"),
            (b"", 400, "0"),
        ]
        for body, status, reply in cases:
            with self.subTest(body=body):
                self.assertEqual(self.service.post(lirn_webservice.VERSION_PATH, body), (status, reply))

    def test_plugin_headers_are_accepted(self):
        # The exact header lines the plug-in sends with both POST requests.
        headers = {"Referer": "http://127.0.0.1/cgi-bin/version.pl",
                   "User-Agent": "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"}
        status, reply, _ = self.service.request("POST", lirn_webservice.VERSION_PATH,
                                                b"product=lirn&platform=win", headers)
        self.assertEqual((status, reply), (200, b"131334"))

    def test_get_on_a_post_endpoint_is_refused(self):
        status, reply, response = self.service.request("GET", lirn_webservice.VERSION_PATH)
        self.assertEqual(status, 405)
        self.assertEqual(response.getheader("Allow"), "POST")


class VersionConfigFileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lirn-web-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def write_config(self, values):
        path = os.path.join(self.folder, "config.json")
        with open(path, "w", encoding="utf-8") as stream:
            json.dump(values, stream)
        return path

    def test_config_file_sets_versions_and_options_override_it(self):
        config = self.write_config({"newest-version": "3.0.1", "platform-version": {"mac": "2.1.9"}})
        service = Service(self.folder, "--config", config, "--platform-version", "win=131339")
        self.addCleanup(service.stop)
        for platform, expected in (("mac", "131337"), ("win", "131339"), ("linux", str(0x030001))):
            with self.subTest(platform=platform):
                body = ("product=lirn&platform=" + platform).encode("ascii")
                self.assertEqual(service.post(lirn_webservice.VERSION_PATH, body), (200, expected))

    def test_bad_settings_stop_the_start(self):
        cases = [
            ["--newest-version", "2.1"],
            ["--platform-version", "mac"],
            ["--tls-cert", "cert.pem"],
            ["--smtp-host", "127.0.0.1"],
            ["--smtp-host", "127.0.0.1", "--smtp-from", "a@b.c\r\nBcc: x@y.z"],
            ["--config", self.write_config({"no-such-option": 1})],
            ["--config", self.write_config({"newest-version": "9.999.0"})],
            ["--database", os.path.join(self.folder, "missing", "folder", "results.sqlite3")],
            ["--stop-grace", "-1"],
        ]
        for args in cases:
            with self.subTest(args=args):
                completed = subprocess.run(PYTHON + [SCRIPT, "--port", "0"] + args, timeout=30,
                                           stdin=subprocess.DEVNULL, capture_output=True, text=True)
                self.assertNotEqual(completed.returncode, 0)
                self.assertNotIn("listening on", completed.stdout)

    def test_help_documents_the_options(self):
        completed = subprocess.run(PYTHON + [SCRIPT, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(completed.returncode, 0)
        for option in ("--port", "--bind", "--newest-version", "--database", "--smtp-host", "--smtp-starttls",
                       "--archive", "--make-sample-archive", "--tls-cert", "--max-body", "--request-deadline",
                       "--max-connections", "--max-downloads", "--backlog", "--stop-grace",
                       lirn_webservice.SMTP_PASSWORD_VARIABLE):
            self.assertIn(option, completed.stdout)


# ---------------------------------------------------------------------------------------------
# Results post without a mail server

class ResultsKeptTest(ServiceTestCase):
    service_args = ("--max-body", "4096")

    def post_results(self, body):
        return self.service.post(lirn_webservice.RESULTS_PATH, body)

    def test_records_are_stored_byte_exact(self):
        self.assertIn("+", b64(RECORD_PLUS_SLASH))
        self.assertIn("/", b64(RECORD_PLUS_SLASH))
        cases = [
            ("percent-encoded + and /", encoded_body(RECORD_PLUS_SLASH), RECORD_PLUS_SLASH, GRADER, STUDENT),
            ("raw + and /", raw_body(RECORD_PLUS_SLASH), RECORD_PLUS_SLASH, GRADER, STUDENT),
            ("& in fields and address", encoded_body(RECORD_AMPERSAND, grader="tom&jerry@example.com"),
             RECORD_AMPERSAND, "tom&jerry@example.com", STUDENT),
            ("empty fields and CR LF", encoded_body(RECORD_EMPTY_FIELDS), RECORD_EMPTY_FIELDS, GRADER, STUDENT),
            ("exam fields in the log", raw_body(RECORD_EXAM), RECORD_EXAM, GRADER, STUDENT),
            ("blanks around addresses", encoded_body(RECORD_EXAM, grader=" g@example.com ", cc="s@example.com "),
             RECORD_EXAM, "g@example.com", "s@example.com"),
        ]
        for name, body, record, grader, cc in cases:
            with self.subTest(name):
                before = len(self.service.rows())
                self.assertEqual(self.post_results(body), (200, "2"))
                rows = self.service.rows()
                self.assertEqual(len(rows), before + 1)
                row = rows[-1]
                self.assertEqual(row["record"].encode("utf-8"), record.encode("utf-8"))
                self.assertEqual((row["grader"], row["cc"]), (grader, cc))
                self.assertEqual(row["delivery"], lirn_results.DELIVERY_STORED)
                self.assertEqual([row[field] for field in lirn_results.RECORD_FIELDS], record.split("|", 8))

    def test_stored_fields_of_a_utf8_name(self):
        self.assertEqual(self.post_results(encoded_body(RECORD_PLUS_SLASH)), (200, "2"))
        row = self.service.rows()[-1]
        self.assertEqual(row["student_name"], "Zoë ?>ÿþ")
        self.assertEqual(row["attempts"], "Attempts: 3")
        self.assertEqual(row["score"], "66.6667 %")
        self.assertEqual(row["answer_log"], "|Like, Groovy Man.|Your Answer:  Hiss , The Correct Response: Hum  [ch: 2]")
        self.assertRegex(row["received_utc"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

    def test_malformed_posts_are_refused_and_not_stored(self):
        good = b64(RECORD_EXAM)
        cases = [
            ("bad padding", b"data=QUJD=&email=grader@example.com&cc=student@example.org"),
            ("bad Base64 letters", urllib.parse.urlencode({"data": good[:-4] + "*A==", "email": GRADER, "cc": STUDENT})),
            ("record not UTF-8", urllib.parse.urlencode({"data": base64.b64encode(b"\xff|" * 9).decode(),
                                                         "email": GRADER, "cc": STUDENT})),
            ("too few fields", encoded_body("1:00|Jo|EQ")),
            ("empty data", urllib.parse.urlencode({"data": "", "email": GRADER, "cc": STUDENT})),
            ("no data", urllib.parse.urlencode({"email": GRADER, "cc": STUDENT})),
            ("no email", urllib.parse.urlencode({"data": good, "cc": STUDENT})),
            ("no cc", urllib.parse.urlencode({"data": good, "email": GRADER})),
            ("empty email", encoded_body(RECORD_EXAM, grader="")),
            ("CR LF in email", encoded_body(RECORD_EXAM, grader=GRADER + "\r\nBcc: evil@example.net")),
            ("LF in cc", encoded_body(RECORD_EXAM, cc=STUDENT + "\nBcc: evil@example.net")),
            ("address list", encoded_body(RECORD_EXAM, grader=GRADER + ",evil@example.net")),
            ("two @", encoded_body(RECORD_EXAM, cc="student@evil@example.org")),
            ("display name", encoded_body(RECORD_EXAM, grader="Grader <grader@example.com>")),
            ("data twice", encoded_body(RECORD_EXAM) + b"&data=" + good.encode()),
            ("body not UTF-8", b"data=" + good.encode() + b"&email=gr\xffder@example.com&cc=student@example.org"),
            ("escape not UTF-8", b"data=" + good.encode() + b"&email=gr%FFder@example.com&cc=student@example.org"),
        ]
        before = self.service.rows()
        for name, body in cases:
            with self.subTest(name):
                if isinstance(body, str):
                    body = body.encode("ascii")
                self.assertEqual(self.post_results(body), (400, "0"))
        self.assertEqual(self.service.rows(), before)

    def test_oversized_and_unsized_bodies_are_refused_and_not_stored(self):
        before = self.service.rows()
        big_record = RECORD_EXAM + "|" + "x" * 5000
        self.assertEqual(self.post_results(encoded_body(big_record)), (413, "0"))
        # A body far over the limit stays mostly unread: the reply must still arrive intact.
        self.assertEqual(self.post_results(encoded_body(RECORD_EXAM + "|" + "x" * 3000000)), (413, "0"))

        head = ("POST %s HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                % lirn_webservice.RESULTS_PATH)
        claimed = self.service.raw_exchange((head + "Content-Length: 50000000\r\n\r\n").encode() + encoded_body(RECORD_EXAM))
        self.assertTrue(claimed.startswith(b"HTTP/1.0 413"), claimed[:40])
        self.assertTrue(claimed.endswith(b"\r\n\r\n0"), claimed[-20:])

        unsized = self.service.raw_exchange((head + "Connection: close\r\n\r\n").encode() + encoded_body(RECORD_EXAM))
        self.assertTrue(unsized.startswith(b"HTTP/1.0 411"), unsized[:40])

        chunked = self.service.raw_exchange((head + "Transfer-Encoding: chunked\r\n\r\n5\r\ndata=\r\n0\r\n\r\n").encode())
        self.assertTrue(chunked.startswith(b"HTTP/1.0 411"), chunked[:40])

        short = self.service.raw_exchange((head + "Content-Length: 10\r\n\r\ndata=").encode())
        self.assertTrue(short.startswith(b"HTTP/1.0 400"), short[:40])
        self.assertEqual(self.service.rows(), before)

    def test_concurrent_posts_are_all_kept(self):
        records = ["0:%02d|Student %d|EQ|Attempts: %d|1|50 %%|a |Enabled||Like, Groovy Man." % (i, i, i)
                   for i in range(24)]
        replies = []

        def post(chunk):
            for record in chunk:
                replies.append(self.post_results(encoded_body(record)))

        threads = [threading.Thread(target=post, args=(records[i::6],)) for i in range(6)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        self.assertEqual(replies, [(200, "2")] * len(records))
        stored = [row["record"] for row in self.service.rows()]
        for record in records:
            self.assertEqual(stored.count(record), 1)


def slow_reader(readers):
    """A client socket with a small receive buffer, kept in readers to be closed by the test."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sock.settimeout(10)
    readers.append(sock)
    return sock


def ask_for_the_archive(service, sock):
    sock.connect((service.host, service.port))
    sock.sendall(b"GET %s HTTP/1.0\r\n\r\n" % lirn_webservice.ARCHIVE_PATH.encode())


class CrowdTest(unittest.TestCase):
    """Many clients at once on loopback: slow ones, and bursts larger than the listen queue."""

    SLOW_HEADER = b"POST /cgi-bin/version.pl HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lirn-web-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def open_many(self, service, count, wait):
        """Starts `count` connections at once; returns those established within `wait` seconds."""
        pending = []
        for _ in range(count):
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sock.setblocking(False)
            sock.connect_ex((service.host, service.port))
            pending.append(sock)
        connected = []
        deadline = time.monotonic() + wait
        while pending and time.monotonic() < deadline:
            _, writable, _ = select.select([], pending, [], max(0.0, deadline - time.monotonic()))
            for sock in writable:
                pending.remove(sock)
                if sock.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                    connected.append(sock)
                else:
                    sock.close()
        for sock in pending:
            sock.close()
        return connected

    def open_one_by_one(self, service, count):
        """Opens up to `count` connections one after the other, the way clients arrive over time;
        stops at the first that is not established within a second."""
        opened = []
        for _ in range(count):
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            sock.settimeout(1.0)
            try:
                sock.connect((service.host, service.port))
                sock.send(self.SLOW_HEADER[:1])
            except OSError:
                sock.close()
                break
            sock.setblocking(False)
            opened.append(sock)
            time.sleep(0.01)
        return opened

    def trickle(self, sockets, stop, seconds):
        """Sends each socket one more header byte every second, for at most `seconds`."""
        end = time.monotonic() + seconds
        position = 0
        while True:
            byte = self.SLOW_HEADER[position % len(self.SLOW_HEADER):][:1]
            position += 1
            for sock in sockets:
                try:
                    sock.send(byte)
                except OSError:
                    pass
            if stop.wait(1.0) or time.monotonic() > end:
                return

    def test_slow_clients_do_not_keep_a_post_out(self):
        # Few open files, so that 200 slow clients could hold them all.
        service = Service(self.folder, open_files=64)
        self.addCleanup(service.stop)
        slow = []
        self.addCleanup(lambda: [sock.close() for sock in slow])
        stop = threading.Event()
        trickler = threading.Thread(target=self.trickle, args=(slow, stop, 40))
        self.addCleanup(trickler.join, 5)
        self.addCleanup(stop.set)
        slow += self.open_one_by_one(service, 200)
        trickler.start()
        time.sleep(1.5)

        connection = http.client.HTTPConnection(service.host, service.port, timeout=10)
        try:
            connection.request("POST", lirn_webservice.VERSION_PATH, body=b"product=lirn",
                               headers={"Content-Type": "application/x-www-form-urlencoded"})
            response = connection.getresponse()
            self.assertEqual((response.status, response.read()), (200, b"131334"))
        finally:
            connection.close()

    def test_a_request_that_trickles_in_is_ended_at_its_deadline(self):
        service = Service(self.folder, "--request-deadline", "2")
        self.addCleanup(service.stop)
        with socket.create_connection((service.host, service.port), timeout=1) as sock:
            ended = False
            end = time.monotonic() + 15
            for byte in (self.SLOW_HEADER * 20)[:30]:
                try:
                    sock.send(bytes([byte]))
                    ended = sock.recv(1) == b""
                except socket.timeout:
                    continue
                except OSError:
                    ended = True
                if ended or time.monotonic() > end:
                    break
            self.assertTrue(ended)
        # The service still answers.
        self.assertEqual(service.post(lirn_webservice.VERSION_PATH, b"product=lirn"), (200, "131334"))

    def test_a_burst_larger_than_the_listen_queue_is_answered_and_kept(self):
        service = Service(self.folder)
        self.addCleanup(service.stop)
        records = ["0:%02d|Student %d|EQ|Attempts: %d|1|50 %%|a |Enabled||Like, Groovy Man." % (i % 60, i, i)
                   for i in range(200)]

        # The service accepts nothing while stopped: the whole burst has to wait in its queue.
        os.kill(service.process.pid, signal.SIGSTOP)
        try:
            burst = self.open_many(service, len(records), 4.0)
        finally:
            os.kill(service.process.pid, signal.SIGCONT)
        self.addCleanup(lambda: [sock.close() for sock in burst])
        self.assertEqual(len(burst), len(records))

        replies = []
        for sock, record in zip(burst, records):
            body = encoded_body(record)
            sock.setblocking(True)
            sock.settimeout(20)
            sock.sendall(b"POST %s HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                         b"Content-Length: %d\r\n\r\n%s" % (lirn_webservice.RESULTS_PATH.encode(), len(body), body))
        for sock in burst:
            reply = b""
            while True:
                chunk = sock.recv(65536)
                if not chunk:
                    break
                reply += chunk
            replies.append((reply.split(b" ", 2)[1], reply.rpartition(b"\r\n\r\n")[2]))
        self.assertEqual(replies, [(b"200", b"2")] * len(records))
        self.assertEqual(sorted(row["record"] for row in service.rows()), sorted(records))

    @staticmethod
    def status_line(sock):
        """Reads the reply's first line and nothing more; empty when the connection was ended."""
        line = b""
        try:
            while not line.endswith(b"\r\n") and len(line) < 100:
                byte = sock.recv(1)
                if not byte:
                    break
                line += byte
        except OSError:
            pass
        return line

    def test_slow_readers_of_the_archive_leave_room_for_posts(self):
        archive = write_archive(self.folder, 8 * 1024 * 1024)
        # The readers outnumber the connections the service holds, and no silence time-out ends
        # them while the test runs.
        service = Service(self.folder, "--archive", archive, "--max-connections", "24", "--request-timeout", "120")
        self.addCleanup(service.stop)
        readers = []
        self.addCleanup(lambda: [sock.close() for sock in readers])

        statuses = []
        for _ in range(40):
            sock = slow_reader(readers)
            try:
                ask_for_the_archive(service, sock)
            except OSError:
                pass
            # The reply has begun, and the reader reads no more of it.
            statuses.append(self.status_line(sock).split(b" ")[1:2])

        self.assertIn([b"200"], statuses)
        self.assertEqual(service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_EXAM)), (200, "2"))
        self.assertEqual([row["record"] for row in service.rows()], [RECORD_EXAM])
        # Downloads beyond their own cap are told to come back later instead of taking every place.
        self.assertIn([b"503"], statuses)


class DownloadCapTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lirn-web-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_the_cap_sends_that_many_downloads_and_asks_the_next_to_come_back(self):
        archive = write_archive(self.folder, 8 * 1024 * 1024)
        service = Service(self.folder, "--archive", archive, "--max-downloads", "2", "--request-timeout", "60")
        self.addCleanup(service.stop)
        readers = []
        self.addCleanup(lambda: [sock.close() for sock in readers])

        def request_the_archive():
            sock = slow_reader(readers)
            ask_for_the_archive(service, sock)
            return sock

        # Two are being sent, to readers that read no more than the status line.
        for _ in range(2):
            self.assertEqual(CrowdTest.status_line(request_the_archive()).split(b" ")[1:2], [b"200"])

        # The third is refused whole, and told when to come back.
        sock = request_the_archive()
        reply = b""
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            reply += chunk
        lines = reply.partition(b"\r\n\r\n")[0].split(b"\r\n")
        headers = dict((name.strip().lower(), value.strip()) for name, _, value in
                       (line.partition(b":") for line in lines[1:]))
        self.assertEqual(lines[0].split(b" ")[1], b"503")
        self.assertEqual(headers.get(b"retry-after"), b"60")


class StopTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lirn-web-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_a_stop_exits_with_status_0_also_when_a_request_is_ended_unfinished(self):
        for signum in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=signum.name):
                # No grace at all: the request under way is ended at once.
                service = Service(self.folder, "--stop-grace", "0")
                self.addCleanup(service.stop)
                with socket.create_connection((service.host, service.port), timeout=10) as unfinished:
                    unfinished.sendall(CrowdTest.SLOW_HEADER)
                    # Connections are taken in the order they came: once a later one is answered,
                    # the unfinished one is held.
                    self.assertEqual(service.post(lirn_webservice.VERSION_PATH, b"product=lirn"), (200, "131334"))
                    service.process.send_signal(signum)
                    try:
                        status = service.process.wait(30)
                    except subprocess.TimeoutExpired:
                        status = "still running"
                self.assertEqual(status, 0)
                self.assertIn("1 requests were ended unfinished", service.log_text())

    def test_a_stop_request_under_load_ends_the_service_and_keeps_every_acknowledged_post(self):
        archive = write_archive(self.folder, 8 * 1024 * 1024)
        # Requests under way may take long to finish; a download is not waited for.
        service = Service(self.folder, "--archive", archive, "--stop-grace", "60", "--request-timeout", "60")
        self.addCleanup(service.stop)
        reader = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(reader.close)
        reader.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        reader.settimeout(10)
        reader.connect((service.host, service.port))
        reader.sendall(b"GET %s HTTP/1.0\r\n\r\n" % lirn_webservice.ARCHIVE_PATH.encode())
        self.assertTrue(CrowdTest.status_line(reader).startswith(b"HTTP/1.0 200 "))
        acknowledged = []
        lock = threading.Lock()
        posting = threading.Event()
        posting.set()

        def post_in_a_loop(client):
            number = 0
            while posting.is_set():
                number += 1
                record = "0:01|Client %d post %d|EQ|Attempts: 1|1|100 %%|a |Enabled||Like, Groovy Man." % (client, number)
                try:
                    reply = service.post(lirn_webservice.RESULTS_PATH, encoded_body(record))
                except (OSError, http.client.HTTPException):
                    time.sleep(0.01)
                    continue
                if reply == (200, "2"):
                    with lock:
                        acknowledged.append(record)

        clients = [threading.Thread(target=post_in_a_loop, args=(n,)) for n in range(8)]
        for client in clients:
            client.start()
        try:
            end = time.monotonic() + 30
            while len(acknowledged) < 100 and time.monotonic() < end:
                time.sleep(0.05)
            self.assertGreaterEqual(len(acknowledged), 100)

            service.process.send_signal(signal.SIGTERM)
            try:
                status = service.process.wait(15)
            except subprocess.TimeoutExpired:
                status = "still running"
        finally:
            posting.clear()
            for client in clients:
                client.join(30)

        self.assertEqual(status, 0)
        stored = set(row["record"] for row in service.rows())
        self.assertEqual([record for record in acknowledged if record not in stored], [])
        log_text = service.log_text()
        self.assertNotIn("request failed", log_text)
        self.assertIn("stopped", log_text)


class ResultsStoreLifecycleTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lirn-web-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_records_survive_a_restart(self):
        first = Service(self.folder)
        self.assertEqual(first.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_EXAM)), (200, "2"))
        first.stop()
        second = Service(self.folder)
        self.addCleanup(second.stop)
        self.assertEqual(second.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_AMPERSAND)), (200, "2"))
        self.assertEqual([row["record"] for row in second.rows()], [RECORD_EXAM, RECORD_AMPERSAND])

    def test_log_has_one_line_per_request_and_no_personal_data(self):
        service = Service(self.folder)
        service.post(lirn_webservice.VERSION_PATH, b"product=lirn&platform=win")
        service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_PLUS_SLASH))
        service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_PLUS_SLASH, grader=GRADER + "\r\nBcc: x@y.z"))
        service.request("GET", "/nothing/here")
        service.stop()
        log_text = service.log_text()
        request_lines = [line for line in log_text.splitlines() if '"POST ' in line or '"GET ' in line]
        self.assertEqual(len(request_lines), 4, log_text)
        self.assertIn("record=1", request_lines[1])
        for secret in (GRADER, STUDENT, "Zoë", "Which effect?", "Groovy", b64(RECORD_PLUS_SLASH)[:16]):
            self.assertNotIn(secret, log_text)


# ---------------------------------------------------------------------------------------------
# Results post with a mail server

class ResultsMailedTest(ServiceTestCase):
    @classmethod
    def prepare(cls, folder):
        cls.receiver = SmtpReceiver(refuse=("refused@example.com", "refused-cc@example.org"), with_auth=True)

    @classmethod
    def cleanup(cls):
        cls.receiver.close()

    @classmethod
    def args(cls):
        return ["--smtp-host", "127.0.0.1", "--smtp-port", str(cls.receiver.port), "--smtp-from", "lirn@example.net"]

    @classmethod
    def env(cls):
        return {lirn_webservice.SMTP_USER_VARIABLE: "lirn-user", lirn_webservice.SMTP_PASSWORD_VARIABLE: "s3cret-pass"}

    def test_delivered_mail_goes_to_grader_with_cc(self):
        count = len(self.receiver.messages)
        self.assertEqual(self.service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_PLUS_SLASH)), (200, "1"))
        self.assertEqual(len(self.receiver.messages), count + 1)
        sender, recipients, data = self.receiver.messages[-1]
        self.assertEqual((sender, recipients), ("lirn@example.net", [GRADER, STUDENT]))
        mail = email.message_from_bytes(data, policy=email.policy.default)
        self.assertEqual((mail["To"], mail["Cc"], mail["From"]), (GRADER, STUDENT, "lirn@example.net"))
        self.assertEqual(str(mail["Subject"]), "Lirn results: Zoë ?>ÿþ")
        body = mail.get_content()
        for text in ("Zoë ?>ÿþ", "Which effect?", "Attempts: 3", "66.6667 %", "Lowpass Highpass",
                     "  Your Answer:  Hiss , The Correct Response: Hum  [ch: 2]", RECORD_PLUS_SLASH):
            self.assertIn(text, body)
        self.assertIn([b"", b"lirn-user", b"s3cret-pass"], self.receiver.logins)

        row = self.service.rows()[-1]
        self.assertEqual((row["record"], row["delivery"]), (RECORD_PLUS_SLASH, lirn_results.DELIVERY_DELIVERED))
        self.assertIsNotNone(row["delivered_utc"])

    def test_refusals_keep_the_record(self):
        cases = [
            ("grader refused", "refused@example.com", STUDENT, 502, "0", lirn_results.DELIVERY_UNDELIVERED),
            ("only cc refused", GRADER, "refused-cc@example.org", 200, "1", lirn_results.DELIVERY_DELIVERED),
            ("all refused", "refused@example.com", "refused-cc@example.org", 502, "0",
             lirn_results.DELIVERY_UNDELIVERED),
        ]
        for name, grader, cc, status, reply, delivery in cases:
            with self.subTest(name):
                body = encoded_body(RECORD_AMPERSAND, grader=grader, cc=cc)
                self.assertEqual(self.service.post(lirn_webservice.RESULTS_PATH, body), (status, reply))
                row = self.service.rows()[-1]
                self.assertEqual((row["record"], row["grader"], row["cc"], row["delivery"]),
                                 (RECORD_AMPERSAND, grader, cc, delivery))
                self.assertIn("550", row["delivery_detail"])

    def test_injection_in_the_name_stays_out_of_the_headers(self):
        record = "1:00|Eve\r\nBcc: evil@example.net|EQ|Attempts: 1|1|100 %|a |Enabled||Like, Groovy Man."
        self.assertEqual(self.service.post(lirn_webservice.RESULTS_PATH, encoded_body(record)), (200, "1"))
        _, recipients, data = self.receiver.messages[-1]
        self.assertEqual(recipients, [GRADER, STUDENT])
        mail = email.message_from_bytes(data, policy=email.policy.default)
        self.assertIsNone(mail["Bcc"])
        self.assertEqual(self.service.rows()[-1]["record"], record)

    def test_password_is_never_logged(self):
        self.assertNotIn("s3cret-pass", self.service.log_text())


class ResultsMailServerDownTest(ServiceTestCase):
    @classmethod
    def args(cls):
        return ["--smtp-host", "127.0.0.1", "--smtp-port", str(free_port()), "--smtp-from", "lirn@example.net",
                "--smtp-timeout", "5"]

    def test_unreachable_mail_server_keeps_the_record_undelivered(self):
        self.assertEqual(self.service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_EXAM)), (502, "0"))
        rows = self.service.rows()
        self.assertEqual(len(rows), 1)
        self.assertEqual((rows[0]["record"], rows[0]["delivery"]), (RECORD_EXAM, lirn_results.DELIVERY_UNDELIVERED))
        self.assertNotEqual(rows[0]["delivery_detail"], "")


class _BrokenStore:
    """A store whose disk is gone: every write fails."""

    def add(self, *args):
        raise sqlite3.OperationalError("disk I/O error")

    def set_delivery(self, *args):
        raise sqlite3.OperationalError("disk I/O error")


class StorageFailureTest(unittest.TestCase):
    def test_unstored_record_is_not_mailed_and_fails(self):
        receiver = SmtpReceiver()
        self.addCleanup(receiver.close)
        options = lirn_webservice.parse_options(["--port", "0", "--smtp-host", "127.0.0.1", "--smtp-port",
                                                 str(receiver.port), "--smtp-from", "lirn@example.net"])
        server = lirn_webservice.LirnServer(options, _BrokenStore(), lirn_webservice.make_smtp_settings(options))
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)

        connection = http.client.HTTPConnection("127.0.0.1", server.server_address[1], timeout=20)
        self.addCleanup(connection.close)
        with self.assertLogs("lirn_webservice", "ERROR") as logs:
            connection.request("POST", lirn_webservice.RESULTS_PATH, encoded_body(RECORD_EXAM),
                               {"Content-Type": "application/x-www-form-urlencoded"})
            response = connection.getresponse()
            self.assertEqual((response.status, response.read()), (500, b"0"))
        self.assertIn("cannot store", logs.output[0])
        self.assertEqual(receiver.messages, [])


# ---------------------------------------------------------------------------------------------
# Downloads, content page, unknown paths

class DownloadsTest(ServiceTestCase):
    @classmethod
    def prepare(cls, folder):
        cls.archive = os.path.join(folder, "LIRN.zip")
        subprocess.run(PYTHON + [SCRIPT, "--make-sample-archive", cls.archive], check=True,
                       capture_output=True, timeout=30)
        cls.page = os.path.join(folder, "content.html")
        with open(cls.page, "wb") as stream:
            stream.write("<html><body>Übungen</body></html>".encode("utf-8"))

    @classmethod
    def args(cls):
        return ["--archive", cls.archive, "--content-page", cls.page]

    def test_archive_bytes_are_served_unchanged(self):
        with open(self.archive, "rb") as stream:
            expected = stream.read()
        status, data, response = self.service.request("GET", lirn_webservice.ARCHIVE_PATH)
        self.assertEqual((status, data), (200, expected))
        self.assertEqual(response.getheader("Content-Type"), "application/zip")
        status, data, response = self.service.request("HEAD", lirn_webservice.ARCHIVE_PATH)
        self.assertEqual((status, data, response.getheader("Content-Length")), (200, b"", str(len(expected))))

    def test_sample_archive_holds_a_folder_with_a_readme(self):
        with zipfile.ZipFile(self.archive) as archive:
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist(), ["LIRN/", "LIRN/README.txt"])
            self.assertIn(b"Lirn", archive.read("LIRN/README.txt"))

    def test_content_page_file_is_served(self):
        status, data, response = self.service.request("GET", lirn_webservice.CONTENT_PATH)
        self.assertEqual((status, data.decode("utf-8")), (200, "<html><body>Übungen</body></html>"))
        self.assertTrue(response.getheader("Content-Type").startswith("text/html"))

    def test_unknown_paths_are_not_found(self):
        for method, path in (("GET", "/"), ("GET", "/downloads/other.zip"), ("GET", "/cgi-bin/version.pl/x"),
                             ("POST", "/cgi-bin/other.pl"), ("GET", "/downloads/LIRN.zip/../x"),
                             ("GET", "/DOWNLOADS/LIRN.ZIP")):
            with self.subTest(path=path):
                body = b"product=lirn" if method == "POST" else None
                status, _, _ = self.service.request(method, path, body)
                self.assertEqual(status, 404)


class NoArchiveTest(ServiceTestCase):
    def test_archive_is_not_found_and_page_says_so(self):
        status, _, _ = self.service.request("GET", lirn_webservice.ARCHIVE_PATH)
        self.assertEqual(status, 404)
        status, data, _ = self.service.request("GET", lirn_webservice.CONTENT_PATH)
        self.assertEqual(status, 200)
        self.assertIn(b"No release archive", data)
        self.assertNotIn(b'href="/downloads/LIRN.zip"', data)


class BuiltinContentPageTest(ServiceTestCase):
    @classmethod
    def prepare(cls, folder):
        cls.archive = os.path.join(folder, "LIRN.zip")
        lirn_webservice.make_sample_archive(cls.archive)

    @classmethod
    def args(cls):
        return ["--archive", cls.archive]

    def test_builtin_page_links_the_archive(self):
        status, data, _ = self.service.request("GET", lirn_webservice.CONTENT_PATH + "?lang=en")
        self.assertEqual(status, 200)
        self.assertIn(b'href="/downloads/LIRN.zip"', data)


# ---------------------------------------------------------------------------------------------
# HTTPS

@unittest.skipUnless(shutil.which("openssl"), "openssl is needed to make a test certificate")
class HttpsTest(ServiceTestCase):
    @classmethod
    def prepare(cls, folder):
        cls.cert = os.path.join(folder, "cert.pem")
        cls.key = os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cls.key,
                        "-out", cls.cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, capture_output=True, timeout=60)

    @classmethod
    def args(cls):
        return ["--tls-cert", cls.cert, "--tls-key", cls.key]

    def context(self):
        return ssl.create_default_context(cafile=self.cert)

    def test_listens_with_https(self):
        self.assertEqual(self.service.scheme, "https")
        self.assertTrue(self.service.url.startswith("https://127.0.0.1:"))

    def test_exchanges_over_tls(self):
        context = self.context()
        self.assertEqual(self.service.post(lirn_webservice.VERSION_PATH, b"product=lirn&platform=win", context),
                         (200, "131334"))
        self.assertEqual(self.service.post(lirn_webservice.RESULTS_PATH, encoded_body(RECORD_PLUS_SLASH), context),
                         (200, "2"))
        self.assertEqual(self.service.rows()[-1]["record"], RECORD_PLUS_SLASH)

    def test_plain_http_gets_no_reply(self):
        reply = b""
        try:
            reply = self.service.raw_exchange(b"POST /cgi-bin/version.pl HTTP/1.0\r\nContent-Length: 12\r\n\r\n"
                                              b"product=lirn")
        except OSError:
            pass
        self.assertNotIn(b"131334", reply)
        # The service is still serving after the failed handshake.
        self.assertEqual(self.service.post(lirn_webservice.VERSION_PATH, b"product=lirn", self.context()),
                         (200, "131334"))

    def test_silent_client_does_not_block_others(self):
        with socket.create_connection((self.service.host, self.service.port), timeout=20):
            self.assertEqual(self.service.post(lirn_webservice.VERSION_PATH, b"product=lirn", self.context()),
                             (200, "131334"))


if __name__ == "__main__":
    unittest.main()
