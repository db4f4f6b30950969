"""Results records for the Lirn web service: form parsing, validation, storage and mail.

Kept apart from the HTTP layer so that each step can be checked without a server.
Standard library only.
"""

import base64
import binascii
import datetime
import email.message
import email.utils
import re
import smtplib
import sqlite3
import ssl
import threading
import unicodedata
import urllib.parse

# Names of the nine "|"-separated fields of a results record, in order.
RECORD_FIELDS = (
    "elapsed",
    "student_name",
    "exercise",
    "attempts",
    "correct",
    "score",
    "enabled_answers",
    "grading",
    "answer_log",
)

# Delivery states of a stored record.
DELIVERY_PENDING = "pending"          # stored, mail being sent (stays so if the service dies mid-send)
DELIVERY_DELIVERED = "delivered"      # the mail server accepted the mail for the grader
DELIVERY_STORED = "stored"            # no mail server configured: kept only
DELIVERY_UNDELIVERED = "undelivered"  # the mail server could not be reached or refused the mail

SCHEMA_VERSION = 1

MAX_FORM_FIELDS = 16
MAX_ADDRESS_LENGTH = 254
MAX_LOCAL_PART_LENGTH = 64

# dot-atom local part and a host name of letter/digit/hyphen labels: a deliberately plain
# subset of RFC 5322 that excludes everything a header or an SMTP command could be bent with
# (spaces, CR/LF, commas, angle brackets, quotes, a second "@").
_ATEXT = r"[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+"
_LABEL = r"[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
_ADDRESS_RE = re.compile(r"(?:%s(?:\.%s)*)@(?:%s(?:\.%s)*)" % (_ATEXT, _ATEXT, _LABEL, _LABEL), re.ASCII)


class RequestError(Exception):
    """A request that cannot be served; `reason` is safe to log (it never holds user data)."""

    def __init__(self, status, reason):
        super().__init__(reason)
        self.status = status
        self.reason = reason


class MailError(Exception):
    """The mail server could not be reached or did not accept the mail for the grader."""


def parse_form(body):
    """Decodes an application/x-www-form-urlencoded body into a dict of single values.

    A name that appears twice is refused: which of the two values was meant cannot be told.
    """
    try:
        text = body.decode("utf-8")
        pairs = urllib.parse.parse_qsl(text, keep_blank_values=True, strict_parsing=False,
                                       encoding="utf-8", errors="strict",
                                       max_num_fields=MAX_FORM_FIELDS)
    except UnicodeDecodeError:
        raise RequestError(400, "form body is not UTF-8")
    except ValueError:
        raise RequestError(400, "too many form fields")

    form = {}
    for name, value in pairs:
        if name in form:
            raise RequestError(400, "form field '%s' given twice" % printable(name))
        form[name] = value
    return form


def decode_record(data):
    """Turns the Base64 "data" value into the record text, byte-exact.

    Base64 never holds a space, so a space can only be a "+" that a client sent without
    percent-encoding and that form decoding turned into a space: it is put back.
    """
    if not data:
        raise RequestError(400, "data is empty")
    try:
        raw = base64.b64decode(data.replace(" ", "+"), validate=True)
    except (binascii.Error, ValueError):
        raise RequestError(400, "data is not valid Base64")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        raise RequestError(400, "record is not valid UTF-8")


def split_record(record):
    """Splits a record into its nine fields; the answer log (the last) keeps its own "|"s."""
    fields = record.split("|", len(RECORD_FIELDS) - 1)
    if len(fields) != len(RECORD_FIELDS):
        raise RequestError(400, "record has %d fields instead of %d" % (len(fields), len(RECORD_FIELDS)))
    return dict(zip(RECORD_FIELDS, fields))


def check_address(value, name):
    """Returns the address if it is one plain e-mail address, else raises RequestError.

    Blanks around the address (as typed into a text field) are dropped; anything else that is
    not part of a plain address - line breaks, commas, a second "@", display names - is refused.
    """
    if value is None:
        raise RequestError(400, "%s is missing" % name)
    address = value.strip(" \t")
    if not address:
        raise RequestError(400, "%s is empty" % name)
    if (len(address) > MAX_ADDRESS_LENGTH
            or len(address.split("@", 1)[0]) > MAX_LOCAL_PART_LENGTH
            or not _ADDRESS_RE.fullmatch(address)):
        raise RequestError(400, "%s is not a single e-mail address" % name)
    return address


def printable(text, limit=40):
    """A short, control-character-free form of untrusted text for log lines."""
    cleaned = "".join(c if c.isprintable() else "?" for c in text[:limit])
    return cleaned + ("..." if len(text) > limit else "")


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


class ResultsStore:
    """One SQLite row per accepted record, committed before any reply or mail goes out."""

    def __init__(self, path):
        self._lock = threading.Lock()
        self._db = sqlite3.connect(path, isolation_level=None, check_same_thread=False, timeout=10.0)
        try:
            self._db.execute("PRAGMA synchronous = FULL")
            self._create_schema()
        except Exception:
            self._db.close()
            raise

    def _create_schema(self):
        version = self._db.execute("PRAGMA user_version").fetchone()[0]
        if version > SCHEMA_VERSION:
            raise sqlite3.DatabaseError("results database has schema version %d, newer than %d"
                                        % (version, SCHEMA_VERSION))
        columns = ",\n".join("  %s TEXT NOT NULL" % field for field in RECORD_FIELDS)
        with self._transaction():
            self._db.execute(
                "CREATE TABLE IF NOT EXISTS results (\n"
                "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                "  received_utc TEXT NOT NULL,\n"
                "  client TEXT NOT NULL,\n"
                "  grader TEXT NOT NULL,\n"
                "  cc TEXT NOT NULL,\n"
                "  record TEXT NOT NULL,\n"
                + columns + ",\n"
                "  delivery TEXT NOT NULL,\n"
                "  delivery_detail TEXT NOT NULL DEFAULT '',\n"
                "  delivered_utc TEXT\n"
                ")")
            self._db.execute("PRAGMA user_version = %d" % SCHEMA_VERSION)

    def _transaction(self):
        db = self._db

        class _Transaction:
            def __enter__(self):
                db.execute("BEGIN IMMEDIATE")

            def __exit__(self, kind, value, trace):
                db.execute("COMMIT" if kind is None else "ROLLBACK")
                return False

        return _Transaction()

    def add(self, client, grader, cc, record, fields, delivery):
        names = ("received_utc", "client", "grader", "cc", "record") + RECORD_FIELDS + ("delivery",)
        values = (utc_now(), client, grader, cc, record) + tuple(fields[f] for f in RECORD_FIELDS) + (delivery,)
        sql = "INSERT INTO results (%s) VALUES (%s)" % (", ".join(names), ", ".join("?" * len(names)))
        with self._lock, self._transaction():
            return self._db.execute(sql, values).lastrowid

    def set_delivery(self, row_id, delivery, detail=""):
        delivered = utc_now() if delivery == DELIVERY_DELIVERED else None
        with self._lock, self._transaction():
            self._db.execute("UPDATE results SET delivery = ?, delivery_detail = ?, delivered_utc = ? WHERE id = ?",
                             (delivery, detail, delivered, row_id))

    def close(self):
        with self._lock:
            self._db.close()


class SmtpSettings:
    """Where and how results mails are sent. The password is never logged or stored."""

    def __init__(self, host, port, sender, starttls=False, use_ssl=False, timeout=30.0,
                 cafile=None, user=None, password=None):
        self.host = host
        self.port = port
        self.sender = sender
        self.starttls = starttls
        self.use_ssl = use_ssl
        self.timeout = timeout
        self.cafile = cafile
        self.user = user
        self.password = password

    def __repr__(self):
        return "SmtpSettings(host=%r, port=%r, starttls=%r, ssl=%r, login=%s)" % (
            self.host, self.port, self.starttls, self.use_ssl, "yes" if self.user else "no")


def _subject_name(name):
    # Control and separator characters (line breaks among them) never reach a header.
    cleaned = "".join(" " if unicodedata.category(c)[0] in "CZ" else c for c in name)
    cleaned = " ".join(cleaned.split())
    if len(cleaned) > 80:
        cleaned = cleaned[:80] + "..."
    return cleaned or "(no name)"


def build_mail(fields, record, grader, cc, sender):
    message = email.message.EmailMessage()
    message["Subject"] = "Lirn results: " + _subject_name(fields["student_name"])
    message["From"] = sender
    message["To"] = grader
    message["Cc"] = cc
    message["Date"] = email.utils.formatdate(localtime=False)
    message["Message-ID"] = email.utils.make_msgid(domain="lirn.invalid")

    log_entries = [entry for entry in fields["answer_log"].split("|") if entry]
    lines = [
        "Lirn results",
        "",
        "Student:          " + fields["student_name"],
        "Exercise:         " + fields["exercise"],
        "Time:             " + fields["elapsed"],
        fields["attempts"],
        "Correct:          " + fields["correct"],
        "Score:            " + fields["score"],
        "Answers in use:   " + fields["enabled_answers"],
        "Grade as you go:  " + fields["grading"],
        "",
        "Answer log:",
    ]
    lines += ["  " + entry for entry in log_entries] or ["  (none)"]
    lines += ["", "Record as received:", record, ""]
    # Quoted-printable keeps the mail 7-bit clean for servers without 8BITMIME.
    message.set_content("\n".join(lines), charset="utf-8", cte="quoted-printable")
    return message


def send_mail(settings, message, grader, cc):
    """Sends the mail to the grader and the cc; raises MailError unless the grader was accepted."""
    context = None
    if settings.starttls or settings.use_ssl:
        context = ssl.create_default_context(cafile=settings.cafile)
    try:
        if settings.use_ssl:
            client = smtplib.SMTP_SSL(settings.host, settings.port, timeout=settings.timeout, context=context)
        else:
            client = smtplib.SMTP(settings.host, settings.port, timeout=settings.timeout)
        with client:
            if settings.starttls:
                client.starttls(context=context)
            if settings.user:
                client.login(settings.user, settings.password or "")
            refused = client.send_message(message, from_addr=settings.sender, to_addrs=[grader, cc])
    except smtplib.SMTPRecipientsRefused as error:
        raise MailError("all recipients refused (%s)" % _codes(error.recipients))
    except smtplib.SMTPResponseException as error:
        raise MailError("%s %d" % (type(error).__name__, error.smtp_code))
    except smtplib.SMTPException as error:
        raise MailError(type(error).__name__)
    except (OSError, ssl.SSLError) as error:
        raise MailError("%s: %s" % (type(error).__name__, getattr(error, "strerror", None) or error))

    if grader in refused:
        raise MailError("grader address refused (%s)" % _codes(refused))
    return "cc refused (%s)" % _codes(refused) if refused else ""


def _codes(refusals):
    return ", ".join(str(code) for code, _ in refusals.values())
