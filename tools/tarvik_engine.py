#!/usr/bin/python3
# -*- coding: utf-8 -*-
# The first line is the py launcher's virtual command for Python 3, which runs the interpreter the
# launcher itself would choose. For "#!/usr/bin/env python3" it would first search the PATH for
# python3.exe, and could find the Store's installer stub or an old copy that another product put
# there. The second line lets Python 2 read the French texts below, so that it gets as far as the
# version floor.
"""Tarvik engine script: processes the workspace's next signed job on this PC.

The agent's worker button starts it with a fixed command line and the scope secret in the
environment variable TARVIK_SCOPE_SECRET. It proves that its secret is the workspace's without
sending it, claims one job bound to a fresh nonce, verifies its signature, nonce, dates, region and
device, runs it only when it is one of a few local read-only collections, writes a report into
--output and uploads it, all within one deadline. The protocol, its limits, the report and the
exit codes are described in docs/engine_protocol.md.

Python 3.8 or later, standard library only: it runs on the user's PC as installed, on Windows and
elsewhere. It starts no program and takes no command or code from a job.
"""

# The version floor. An interpreter compiles the whole file before it runs its first statement, so
# for an old one to reach these lines and say why it cannot go on, the WHOLE file keeps to syntax
# that Python 2.7 and every Python 3 parse: no f-strings, no "raise ... from", no keyword-only
# parameters, no "nonlocal", no annotations, no ":=" (tools/tests/test_engine_version_floor.py runs
# it under 2.7, 3.6 and 3.7). Up to the floor the source is ASCII and nothing but "sys" is imported:
# the other modules, or what this file does with them, need 3.8.
from __future__ import print_function

import sys

TOO_OLD_INTERPRETER = 8
if sys.version_info < (3, 8):
    # The agent reads our output as strict UTF-8, whatever the streams' encoding: bytes, then.
    found = ("%d.%d.%d" % tuple(sys.version_info[:3])).encode("ascii")
    line = b"Python " + found + b" est trop ancien pour le moteur Tarvik : Python 3.8 ou plus r\xc3\xa9cent est requis.\n"
    if sys.stderr is not None:
        stream = getattr(sys.stderr, "buffer", sys.stderr)
        stream.write(line)
        stream.flush()
    sys.exit(TOO_OLD_INTERPRETER)

import datetime
import enum
import hashlib
import hmac
import http.client
import io
import ipaddress
import json
import os
import re
import secrets
import shutil
import socket
import sys
import time
import urllib.error
import urllib.parse
import urllib.request

ENGINE_VERSION = "1"
SECRET_VARIABLE = "TARVIK_SCOPE_SECRET"
# A test may shorten the run's deadline through this variable, never lengthen it.
DEADLINE_VARIABLE = "TARVIK_ENGINE_TEST_DEADLINE"
RUN_DEADLINE_SECONDS = 120
ANSWER_SECONDS = 20
# Everything received for one answer counts: interim answers, head, chunk framing, trailers, body.
MAX_ANSWER_BYTES = 1024 * 1024
MAX_JSON_DEPTH = 32
MIN_SECRET_CHARACTERS = 32
CLOCK_SKEW = datetime.timedelta(minutes=5)
MAX_JOB_LIFETIME = datetime.timedelta(hours=1)
TIME_FORMAT = "%Y-%m-%dT%H:%M:%SZ"
TIME_PATTERN = re.compile(r"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z")
JOB_ID_PATTERN = re.compile(r"[A-Za-z0-9][A-Za-z0-9._-]{0,63}")
SIGNATURE_PATTERN = re.compile(r"[0-9a-f]{64}")
TOKEN_PATTERN = re.compile(r"[\x21-\x7e]+")
LARGEST_CANONICAL_INTEGER = 2**53 - 1
# scheme://host[:port]/path and nothing else: no user part, query, fragment, blank or backslash,
# so that what is checked as the host is what the connection goes to.
URL_PATTERN = re.compile(
    r"(?P<scheme>[Hh][Tt][Tt][Pp][Ss]?)://"
    r"(?P<host>[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])"
    r"(?::(?P<port>[0-9]{1,5}))?"
    r"(?P<path>(?:/(?:[A-Za-z0-9._~!$&'()*+,;=:@-]|%[0-9A-Fa-f]{2})*)*)"
)

# The key identifier is published (reports, jobs): a slow salted derivation keeps it from being a
# cheap test of guessed secrets.
KEY_ID_SALT = b"tarvik-key-id-v2"
KEY_ID_ITERATIONS = 100000
PROOF_PREFIX = "tarvik-scope-proof-v1\n"
JOB_PREFIX = b"tarvik-job-v1\n"


class ExitCode(enum.IntEnum):
    OK = 0
    ARGUMENTS = 2
    NETWORK = 3
    REFUSED = 4
    REJECTED = 5
    UPLOAD = 6
    LOCAL = 7
    INTERPRETER = TOO_OLD_INTERPRETER
    PROXY = 9


class EngineFailure(Exception):
    """Ends the run: `message` is the French last line that the agent shows."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


class JobRejected(EngineFailure):
    """A job that must not run; `reason` is the report's short reason."""

    def __init__(self, code, reason, message):
        super().__init__(code, message)
        self.reason = reason


class WorkspaceError(Exception):
    """A failed exchange; `detail` says in a few French words what failed."""

    def __init__(self, detail):
        super().__init__(detail)
        self.detail = detail


class TookTooLong(WorkspaceError):
    """The answer did not come in time; `limit` says which limit ran out, in French."""

    def __init__(self, limit):
        super().__init__("délai dépassé")
        self.limit = limit


class ProxySignInRequired(WorkspaceError):
    """The proxy answered 407: it wants a sign-in, which the script never gives by itself."""

    def __init__(self):
        super().__init__("authentification du proxy requise")


class AnswerTooLong(WorkspaceError):
    def __init__(self):
        super().__init__("réponse trop longue")


class NotCanonical(ValueError):
    """A JSON value that has no canonical form (see the protocol's section 5)."""


# ---------------------------------------------------------------------------------------------
# Text shown to the user


def shown(text, limit=80):
    """Outside text made safe for one output line: a control character would start a new line
    and change what the agent shows as the last one."""
    text = str(text)
    escaped = "".join(c if c.isprintable() else ascii(c)[1:-1] for c in text)
    return escaped if len(escaped) <= limit else escaped[: limit - 1] + "…"


def configure_output():
    # The agent decodes our output as strict UTF-8; a Windows pipe would otherwise get the ANSI
    # code page and "\r\n".
    for stream in (sys.stdout, sys.stderr):
        if stream is not None and hasattr(stream, "reconfigure"):
            stream.reconfigure(encoding="utf-8", errors="backslashreplace", newline="\n")


def say(line):
    print(line, flush=True)


def finish_with_failure(line):
    # Standard error comes after standard output in the agent's combined text: written there
    # last, this line is the one it shows.
    sys.stdout.flush()
    print(line, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------------------------
# Command line

VALUE_OPTIONS = {
    "--claim-url": "claim_url",
    "--upload-url": "upload_url",
    "--scope-secret-url": "scope_secret_url",
    "--agent-token": "token",
    "--region": "region",
    "--device-id": "device_id",
    "--output": "output",
}
URL_OPTIONS = ("--claim-url", "--upload-url", "--scope-secret-url")
USAGE = (
    "usage: tarvik_engine.py --claim-url URL --upload-url URL --scope-secret-url URL "
    "--agent-token TOKEN --region REGION --device-id DEVICE [--execute] --output DIR\n"
    "Le secret de scope est lu dans la variable d’environnement " + SECRET_VARIABLE + "."
)


class Arguments:
    def __init__(self, values, execute):
        self.claim_url = values["claim_url"]
        self.upload_url = values["upload_url"]
        self.scope_secret_url = values["scope_secret_url"]
        self.token = values["token"]
        self.region = values["region"]
        self.device_id = values["device_id"]
        self.output = values["output"]
        self.execute = execute


def argument_error(detail):
    return EngineFailure(ExitCode.ARGUMENTS, "Arguments invalides : " + detail + ".")


def parse_arguments(argv):
    """Each option takes the next entry as its value, whatever it holds: the agent passes every
    entry unchanged, and a token may well start with "--"."""
    values = {}
    execute = False
    position = 0
    while position < len(argv):
        entry = argv[position]
        position += 1
        if entry == "--execute":
            if execute:
                raise argument_error("option répétée : --execute")
            execute = True
            continue
        if entry not in VALUE_OPTIONS:
            raise argument_error("option inconnue : " + shown(entry))
        name = VALUE_OPTIONS[entry]
        if name in values:
            raise argument_error("option répétée : " + entry)
        if position == len(argv):
            raise argument_error("valeur manquante après " + entry)
        value = argv[position]
        position += 1
        if not value.strip():
            raise argument_error("valeur vide pour " + entry)
        values[name] = value
    for option, name in VALUE_OPTIONS.items():
        if name not in values:
            raise argument_error("option requise absente : " + option)
    for option in URL_OPTIONS:
        check_url(option, values[VALUE_OPTIONS[option]])
    if not TOKEN_PATTERN.fullmatch(values["token"]):
        # It goes into a header, where a line break or a non-ASCII character has no place.
        raise argument_error("jeton agent invalide (caractères ASCII visibles seulement)")
    return Arguments(values, execute)


def is_loopback(host):
    if host.lower() == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def check_url(option, url):
    match = URL_PATTERN.fullmatch(url)
    try:
        parts = urllib.parse.urlsplit(url)
        port = parts.port  # raises on a port out of range
    except ValueError:
        match = None
    host = match.group("host").strip("[]").lower() if match else None
    if not match or parts.hostname != host or port == 0:
        raise argument_error("URL invalide pour " + option + " : " + shown(url))
    if parts.scheme == "http" and not is_loopback(parts.hostname):
        # The token would cross the network in the clear.
        raise argument_error("http sans chiffrement refusé pour " + option + " hors de cette machine, utilisez https")


def take_secret(environ):
    secret = environ.pop(SECRET_VARIABLE, "").strip()
    if not secret:
        raise argument_error("secret de scope absent (variable " + SECRET_VARIABLE + ")")
    if len(secret) < MIN_SECRET_CHARACTERS:
        raise argument_error("secret de scope trop court (%d caractères au moins)" % MIN_SECRET_CHARACTERS)
    return secret


def deadline_seconds(environ):
    text = environ.get(DEADLINE_VARIABLE)
    if text is None:
        return RUN_DEADLINE_SECONDS
    try:
        seconds = float(text)
    except ValueError:
        seconds = 0
    if not 0 < seconds <= RUN_DEADLINE_SECONDS:
        raise argument_error("%s hors de ]0, %d]" % (DEADLINE_VARIABLE, RUN_DEADLINE_SECONDS))
    return seconds


# ---------------------------------------------------------------------------------------------
# Keyed digests and the canonical form


def same_text(received, expected):
    """Constant-time comparison that also takes non-ASCII text (compare_digest would raise)."""
    return hmac.compare_digest(received.encode("utf-8", "surrogatepass"), expected.encode("utf-8"))


def hmac_hex(secret, message):
    return hmac.new(secret.encode("utf-8"), message, hashlib.sha256).hexdigest()


def key_id(secret):
    derived = hashlib.pbkdf2_hmac("sha256", secret.encode("utf-8"), KEY_ID_SALT, KEY_ID_ITERATIONS, 16)
    return derived.hex()


class ScopeKey:
    """The scope secret with its key identifier, derived once: the derivation is slow on purpose."""

    def __init__(self, secret):
        self.secret = secret
        self.key_id = key_id(secret)


def scope_proof(secret, device_id, region, nonce):
    message = PROOF_PREFIX + device_id + "\n" + region + "\n" + nonce
    return hmac_hex(secret, message.encode("utf-8"))


def canonical_json(value):
    """The job's canonical JSON text: sorted members, no white space, integers only."""
    try:
        return canonical_text(value)
    except RecursionError:
        raise NotCanonical("JSON trop imbriqué")


def canonical_text(value):
    if value is None or value is True or value is False:
        return json.dumps(value)
    if isinstance(value, int):
        if abs(value) > LARGEST_CANONICAL_INTEGER:
            raise NotCanonical("entier hors limites")
        return str(value)
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError:
            raise NotCanonical("texte non UTF-8")
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, list):
        return "[" + ",".join(canonical_text(item) for item in value) + "]"
    if isinstance(value, dict):
        members = sorted(value.items())
        return "{" + ",".join(canonical_text(name) + ":" + canonical_text(item) for name, item in members) + "}"
    raise NotCanonical("valeur non canonique (" + type(value).__name__ + ")")


def signed_bytes(job):
    unsigned = {name: value for name, value in job.items() if name != "signature"}
    return JOB_PREFIX + canonical_json(unsigned).encode("utf-8")


def job_signature(secret, job):
    return hmac.new(secret.encode("utf-8"), signed_bytes(job), hashlib.sha256).hexdigest()


def refuse_duplicate_members(pairs):
    result = {}
    for name, value in pairs:
        if name in result:
            raise NotCanonical("membre répété : " + name)
        result[name] = value
    return result


def refuse_non_integer(text):
    raise NotCanonical("nombre non entier : " + text)


# A string (skipped whole, brackets in it included) or one bracket.
STRING_OR_BRACKET = re.compile(r'"[^"\\]*(?:\\.[^"\\]*)*"|[\[\]{}]', re.DOTALL)


def refuse_deep_nesting(text):
    """The parser and the canonical form recurse once per level: a deep enough text would end
    in RecursionError instead of a rejection."""
    depth = 0
    for match in STRING_OR_BRACKET.finditer(text):
        token = match.group()
        if token in "[{":
            depth += 1
            if depth > MAX_JSON_DEPTH:
                raise NotCanonical("imbrication de plus de %d niveaux" % MAX_JSON_DEPTH)
        elif token in "]}":
            depth -= 1


def parse_strict_json(text):
    """json.loads that refuses what has no canonical form, so that the signature is checked over
    exactly what was received."""
    refuse_deep_nesting(text)
    return json.loads(
        text,
        object_pairs_hook=refuse_duplicate_members,
        parse_float=refuse_non_integer,
        parse_constant=refuse_non_integer,
    )


# ---------------------------------------------------------------------------------------------
# Times


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc)


def format_time(moment):
    return moment.astimezone(datetime.timezone.utc).strftime(TIME_FORMAT)


def parse_time(text):
    # strptime alone takes "2099-1-1T0:0:0Z", blanks and digits of other scripts.
    if not TIME_PATTERN.fullmatch(text):
        raise ValueError("not YYYY-MM-DDTHH:MM:SSZ: " + text)
    return datetime.datetime.strptime(text, TIME_FORMAT).replace(tzinfo=datetime.timezone.utc)


# ---------------------------------------------------------------------------------------------
# Verification

JOB_TEXT_MEMBERS = ("id", "kind", "region", "deviceId", "issuedAt", "expiresAt", "nonce", "keyId", "signature")


NOTHING_RAN = " : rien n’a été exécuté."


def rejected(code, reason, text):
    return JobRejected(code, reason, text + NOTHING_RAN)


def malformed(detail):
    return rejected(ExitCode.REJECTED, "malformed", "Job reçu mal formé (" + detail + ")")


def check_job_shape(job):
    """Gives the job's issue and expiry times once its members have their types and forms."""
    if not isinstance(job, dict):
        raise malformed("pas un objet JSON")
    for name in JOB_TEXT_MEMBERS:
        if not isinstance(job.get(name), str):
            raise malformed("membre " + name + " absent ou non textuel")
    if not isinstance(job.get("params"), dict):
        raise malformed("membre params absent ou non objet")
    if not JOB_ID_PATTERN.fullmatch(job["id"]):
        raise malformed("identifiant " + shown(job["id"], 40))
    if not SIGNATURE_PATTERN.fullmatch(job["signature"]):
        raise malformed("signature non hexadécimale")
    try:
        issued = parse_time(job["issuedAt"])
        expires = parse_time(job["expiresAt"])
    except ValueError:
        raise malformed("date illisible")
    if expires <= issued:
        raise malformed("expiration avant émission")
    try:
        signed_bytes(job)
    except NotCanonical as problem:
        raise malformed(str(problem))
    return issued, expires


def verify_job(job, key, region, device_id, now, nonce, reports_directory=None):
    """Raises JobRejected at the first check that fails, in the protocol's order. `nonce` is the
    one sent with this claim; `reports_directory` holds the reports of the jobs already seen."""
    issued, expires = check_job_shape(job)
    job_name = "Job " + shown(job["id"])
    if not same_text(job["keyId"], key.key_id):
        raise rejected(ExitCode.REFUSED, "key", job_name + " signé avec une autre clé que la vôtre")
    if not same_text(job["signature"], job_signature(key.secret, job)):
        raise rejected(ExitCode.REFUSED, "signature", "Signature du job " + shown(job["id"]) + " invalide")
    if not same_text(job["nonce"], nonce):
        raise rejected(ExitCode.REJECTED, "nonce", job_name + " rejoué : signé pour une autre demande")
    if reports_directory is not None and reported_before(reports_directory, job["id"]):
        raise rejected(ExitCode.REJECTED, "replayed", job_name + " déjà reçu : son rapport existe")
    if issued > now + CLOCK_SKEW:
        raise rejected(ExitCode.REJECTED, "future", job_name + " émis dans le futur (" + job["issuedAt"] + ")")
    if expires - issued > MAX_JOB_LIFETIME:
        raise rejected(ExitCode.REJECTED, "lifetime", job_name + " valable plus d’une heure")
    if now >= expires:
        raise rejected(ExitCode.REJECTED, "expired", job_name + " expiré depuis " + job["expiresAt"])
    if job["region"] != region:
        elsewhere = " destiné à la région " + shown(job["region"], 40) + ", pas à " + shown(region, 40)
        raise rejected(ExitCode.REJECTED, "region", job_name + elsewhere)
    if job["deviceId"] != device_id:
        raise rejected(ExitCode.REJECTED, "device", job_name + " destiné à un autre appareil")
    if job["kind"] not in COLLECTIONS:
        raise rejected(ExitCode.REJECTED, "kind", "Type de job non autorisé : " + shown(job["kind"], 40))
    if job["params"]:
        raise rejected(ExitCode.REJECTED, "params", "Paramètres refusés pour " + job["kind"])


# ---------------------------------------------------------------------------------------------
# Collections: local and read-only, standard library only, no program started.


def collect_system():
    if hasattr(os, "uname"):
        facts = os.uname()
        system, release, version, machine = facts.sysname, facts.release, facts.version, facts.machine
    else:
        # platform.uname() may start "cmd /c ver" on Windows; the version is in sys already.
        windows = sys.getwindowsversion()
        system = "Windows"
        release = "%d.%d" % (windows.major, windows.minor)
        version = "%d.%d.%d" % (windows.major, windows.minor, windows.build)
        machine = os.environ.get("PROCESSOR_ARCHITECTURE", "")
    return {
        "system": system,
        "release": release,
        "version": version,
        "machine": machine,
        "hostname": socket.gethostname(),
        "python": "%d.%d.%d" % sys.version_info[:3],
    }


def system_drive():
    if os.name == "nt":
        return os.environ.get("SystemDrive", "C:") + "\\"
    return "/"


def collect_disk():
    path = system_drive()
    usage = shutil.disk_usage(path)
    return {"path": path, "totalBytes": usage.total, "usedBytes": usage.used, "freeBytes": usage.free}


def collect_network():
    try:
        interfaces = sorted(name for _, name in socket.if_nameindex())
    except (AttributeError, OSError):
        interfaces = None
    return {"hostname": socket.gethostname(), "interfaces": interfaces}


def collect_time():
    local = datetime.datetime.now().astimezone()
    offset = local.utcoffset() or datetime.timedelta(0)
    return {
        "utc": format_time(local),
        "utcOffsetMinutes": int(offset.total_seconds() // 60),
        "timezone": local.tzname() or time.tzname[0],
    }


COLLECTIONS = {
    "inventory.system": collect_system,
    "inventory.disk": collect_disk,
    "inventory.network": collect_network,
    "inventory.time": collect_time,
}


# ---------------------------------------------------------------------------------------------
# The workspace over HTTP


class Deadline:
    """The run's end, from its start: no wait on the workspace goes past it."""

    def __init__(self, seconds, clock=time.monotonic):
        self.seconds = seconds
        self.clock = clock
        self.ends = clock() + seconds


def seconds_text(seconds):
    return "%g s" % seconds


class AnswerLimit:
    """When one answer must be in: ANSWER_SECONDS after its request starts, or the run's
    deadline if that comes first. Every connect, send and read is cut short by what is left."""

    def __init__(self, deadline):
        now = deadline.clock()
        self.clock = deadline.clock
        if deadline.ends <= now + ANSWER_SECONDS:
            self.ends = deadline.ends
            self.limit = "le moteur s’arrête après " + seconds_text(deadline.seconds)
        else:
            self.ends = now + ANSWER_SECONDS
            self.limit = "pas de réponse complète en " + seconds_text(ANSWER_SECONDS)

    def expired(self):
        return TookTooLong(self.limit)

    def remaining(self):
        left = self.ends - self.clock()
        if left <= 0:
            raise self.expired()
        return left


class BoundedReader(io.RawIOBase):
    """One answer's bytes from the socket: each read waits no longer than the answer's limit
    allows, and the whole answer, whatever its parts, holds at most MAX_ANSWER_BYTES."""

    def __init__(self, sock, limit):
        super().__init__()
        self.sock = sock
        self.stream = sock.makefile("rb", buffering=0)
        self.limit = limit
        self.received = 0

    def readable(self):
        return True

    def readinto(self, buffer):
        self.sock.settimeout(self.limit.remaining())
        try:
            count = self.stream.readinto(buffer)
        except socket.timeout:
            raise self.limit.expired()
        self.received += count or 0
        if self.received > MAX_ANSWER_BYTES:
            raise AnswerTooLong()
        return count

    def close(self):
        if not self.closed:
            self.stream.close()
        super().close()


class BoundedSocket:
    """The connection's socket as http.client sees it: its sends and its answer reader bounded."""

    def __init__(self, sock, limit):
        self._sock = sock
        self._limit = limit

    def makefile(self, *_, **__):  # http.client reads each answer through one of these
        return io.BufferedReader(BoundedReader(self._sock, self._limit))

    def sendall(self, data, *flags):
        self._sock.settimeout(self._limit.remaining())
        try:
            self._sock.sendall(data, *flags)
        except socket.timeout:
            raise self._limit.expired()

    def __getattr__(self, name):
        return getattr(self._sock, name)


def bounded_connection(connection_class, limit):
    class BoundedConnection(connection_class):
        def connect(self):
            # The connect and the TLS handshake each end within the socket's time-out.
            self.timeout = limit.remaining()
            try:
                super().connect()
            except socket.timeout:
                raise limit.expired()
            self.sock = BoundedSocket(self.sock, limit)

        def _tunnel(self):
            # The proxy's answer to CONNECT is read before the TLS handshake, on the bare
            # socket: through the bounded reader as well, so that a proxy that drips it is cut
            # at the answer's limit like a workspace.
            bare = self.sock
            self.sock = BoundedSocket(bare, limit)
            try:
                super()._tunnel()
            except socket.timeout:
                raise limit.expired()
            except OSError as error:
                if TUNNEL_SIGN_IN.match(str(error)):
                    raise ProxySignInRequired()
                raise
            finally:
                self.sock = bare

    return BoundedConnection


# How http.client reports a CONNECT that the proxy refused with 407.
TUNNEL_SIGN_IN = re.compile(r"Tunnel connection failed: 407\b")


class BoundedHTTPHandler(urllib.request.HTTPHandler):
    def __init__(self, limit):
        super().__init__()
        self.limit = limit

    def http_open(self, request):
        return self.do_open(bounded_connection(http.client.HTTPConnection, self.limit), request)


class BoundedHTTPSHandler(urllib.request.HTTPSHandler):
    def __init__(self, limit):
        super().__init__()
        self.limit = limit

    def https_open(self, request):
        # No context given: the connection's default one, which checks certificates.
        return self.do_open(bounded_connection(http.client.HTTPSConnection, self.limit), request)


class NoRedirect(urllib.request.HTTPRedirectHandler):
    # A redirect would carry the token to wherever it points.
    def redirect_request(self, req, fp, code, msg, headers, newurl):
        return None


def network_detail(error):
    if isinstance(error, urllib.error.HTTPError):
        if error.code in (401, 403):
            return "HTTP %d : jeton agent refusé" % error.code
        return "HTTP %d" % error.code
    reason = error.reason if isinstance(error, urllib.error.URLError) else error
    if isinstance(reason, (socket.timeout, TimeoutError)):
        return "délai dépassé"
    if isinstance(reason, ConnectionRefusedError):
        return "connexion refusée"
    if isinstance(reason, socket.gaierror):
        return "nom d’hôte introuvable"
    if type(reason).__name__ == "SSLCertVerificationError":
        return CERTIFICATE_CAUSES.get(getattr(reason, "verify_code", None), "certificat refusé")
    return type(reason).__name__


# OpenSSL's verification results that name what the user can act on, in the agent's words.
UNKNOWN_AUTHORITY = "certificat non reconnu : autorité inconnue"
OUTSIDE_VALIDITY = "certificat expiré ou pas encore valable"
OTHER_NAME = "certificat établi pour un autre nom"
CERTIFICATE_CAUSES = {
    2: UNKNOWN_AUTHORITY,  # issuer certificate not found
    18: UNKNOWN_AUTHORITY,  # self-signed
    19: UNKNOWN_AUTHORITY,  # self-signed in the chain
    20: UNKNOWN_AUTHORITY,  # local issuer not found
    21: UNKNOWN_AUTHORITY,  # first certificate not verifiable
    9: OUTSIDE_VALIDITY,  # not yet valid
    10: OUTSIDE_VALIDITY,  # expired
    23: "certificat révoqué",
    62: OTHER_NAME,  # host name mismatch
    64: OTHER_NAME,  # IP address mismatch
}


def proxies_without_credentials():
    """The proxies of the environment (or of the Windows settings, which urllib reads when the
    environment names none) without a user name or password: the script never signs in to a
    proxy by itself, and urllib would send them as Basic credentials."""
    proxies = {}
    for scheme, proxy in urllib.request.getproxies().items():
        if scheme != "no" and "@" in proxy:
            parts = urllib.parse.urlsplit(proxy if "://" in proxy else "http://" + proxy)
            proxy = urllib.parse.urlunsplit(parts._replace(netloc=parts.netloc.rpartition("@")[2]))
        proxies[scheme] = proxy
    return proxies


def read_to_the_end(answer):
    chunks = []
    while True:
        chunk = answer.read(64 * 1024)
        if not chunk:
            return b"".join(chunks)
        chunks.append(chunk)


class Workspace:
    def __init__(self, token, deadline):
        self.token = token
        self.deadline = deadline

    def opener(self, url, limit):
        handlers = [NoRedirect(), BoundedHTTPHandler(limit)]
        if hasattr(http.client, "HTTPSConnection"):  # an interpreter built without ssl has none
            handlers.append(BoundedHTTPSHandler(limit))
        if is_loopback(urllib.parse.urlsplit(url).hostname or ""):
            handlers.append(urllib.request.ProxyHandler({}))
        else:
            handlers.append(urllib.request.ProxyHandler(proxies_without_credentials()))
        return urllib.request.build_opener(*handlers)

    def post(self, url, content):
        """Sends one JSON text (bytes); gives the answer's bytes, or None for an empty answer."""
        limit = AnswerLimit(self.deadline)
        request = urllib.request.Request(
            url,
            data=content,
            headers={"content-type": "application/json", "authorization": "Bearer " + self.token},
            method="POST",
        )
        try:
            with self.opener(url, limit).open(request, timeout=limit.remaining()) as answer:
                if answer.status >= 300:
                    raise WorkspaceError("HTTP %d" % answer.status)
                text = read_to_the_end(answer)
        except WorkspaceError:
            raise
        except urllib.error.HTTPError as error:
            # 407 comes from a proxy only (a plain http request through it).
            raise (ProxySignInRequired() if error.code == 407 else WorkspaceError(network_detail(error)))
        except (urllib.error.URLError, OSError) as error:
            raise WorkspaceError(network_detail(error))
        except Exception as error:  # http.client's protocol errors, among others
            raise WorkspaceError(type(error).__name__)
        if not text.strip():
            return None
        return text

    def post_for_object(self, url, body):
        """The answer as an object, None for an empty answer. NotCanonical when it is JSON that
        has no canonical form; WorkspaceError when it is not a JSON object at all."""
        text = self.post(url, json.dumps(body, ensure_ascii=False).encode("utf-8"))
        if text is None:
            return None
        try:
            value = parse_strict_json(text.decode("utf-8"))
        except NotCanonical:
            raise
        except ValueError:
            raise WorkspaceError("réponse illisible")
        if not isinstance(value, dict):
            raise WorkspaceError("réponse illisible")
        return value


def exchange_failure(detail):
    return EngineFailure(ExitCode.NETWORK, "Échange avec l’espace de travail impossible (" + detail + ").")


def failed_step(error, step):
    """The run's end for an exchange that failed during `step`, named when it took too long or
    when the proxy wants a sign-in."""
    if isinstance(error, TookTooLong):
        return EngineFailure(ExitCode.NETWORK, "Délai dépassé pendant " + step + " : " + error.limit + ".")
    if isinstance(error, ProxySignInRequired):
        return EngineFailure(
            ExitCode.PROXY,
            "Authentification du proxy requise pendant " + step + " : le proxy demande une connexion (HTTP 407)"
            " que le moteur ne fournit pas.",
        )
    return exchange_failure(error.detail)


SECRET_STEP = "la vérification du secret de scope"
CLAIM_STEP = "la réclamation du job"
UPLOAD_STEP = "l’envoi du rapport"


def check_secret(workspace, arguments, key):
    nonce = secrets.token_hex(16)
    body = {"deviceId": arguments.device_id, "region": arguments.region, "nonce": nonce}
    try:
        answer = workspace.post_for_object(arguments.scope_secret_url, body)
    except WorkspaceError as error:
        raise failed_step(error, SECRET_STEP)
    except NotCanonical:
        raise exchange_failure("réponse illisible")
    if answer is None or not isinstance(answer.get("keyId"), str) or not isinstance(answer.get("proof"), str):
        raise exchange_failure("réponse sans clé ni preuve")
    expected_proof = scope_proof(key.secret, arguments.device_id, arguments.region, nonce)
    same_key = same_text(answer["keyId"], key.key_id)
    same_proof = same_text(answer["proof"], expected_proof)
    if not (same_key and same_proof):
        raise EngineFailure(
            ExitCode.REFUSED, "Secret de scope refusé : il ne correspond pas à celui de l’espace de travail."
        )


def claim_job(workspace, arguments, nonce):
    """The claimed job as received (not yet verified), or None when the queue is empty. A job
    handed out in a text that has no canonical form raises JobRejected: it gets its report."""
    body = {"deviceId": arguments.device_id, "region": arguments.region, "nonce": nonce}
    try:
        answer = workspace.post_for_object(arguments.claim_url, body)
    except NotCanonical as problem:
        raise malformed(str(problem))
    except WorkspaceError as error:
        raise failed_step(error, CLAIM_STEP)
    if answer is None:
        return None
    if "job" not in answer:
        raise exchange_failure("réponse sans membre job")
    return answer["job"]


# ---------------------------------------------------------------------------------------------
# Reports

MAX_REPORT_SUFFIX = 1000


def new_report(arguments, key, job, started):
    job = job if isinstance(job, dict) else {}
    text_or_none = lambda value: value if isinstance(value, str) else None  # noqa: E731
    return {
        "format": "tarvik-report-v1",
        "jobId": text_or_none(job.get("id")),
        "kind": text_or_none(job.get("kind")),
        "deviceId": arguments.device_id,
        "region": arguments.region,
        "keyId": key.key_id,
        "status": None,
        "reason": None,
        "message": None,
        "startedAt": format_time(started),
        "finishedAt": None,
        "result": None,
        "engine": {"version": ENGINE_VERSION, "python": "%d.%d.%d" % sys.version_info[:3]},
    }


def report_file_name(report, moment, attempt):
    job_id = report["jobId"]
    name = job_id if job_id and JOB_ID_PATTERN.fullmatch(job_id) else "rejet"
    suffix = "" if attempt == 1 else "-%d" % attempt
    return moment.strftime("%Y%m%dT%H%M%SZ") + "-" + name + suffix + ".json"


REPORT_FILE_PATTERN = re.compile(r"[0-9]{8}T[0-9]{6}Z-(?P<stem>.+)\.json")
SUFFIX_PATTERN = re.compile(r"-[0-9]+")


def reported_job_id(path):
    try:
        with open(path, "rb") as stream:
            return json.loads(stream.read(2 * MAX_ANSWER_BYTES).decode("utf-8")).get("jobId")
    except (OSError, ValueError, AttributeError):
        return None


def reported_before(directory, job_id):
    """Whether `directory` holds a report of `job_id`, sent or still pending (see the outbox
    below)."""
    return any(reported_in(folder, job_id) for folder in (directory, outbox_of(directory)))


def reported_in(directory, job_id):
    """Whether `directory` itself holds a report of `job_id`. A name alone does not tell:
    "job-2.json" may be job-2's report or job's second one, so the report itself is read."""
    try:
        names = os.listdir(directory)
    except OSError:
        return False  # no folder yet, or none to write into: the report's writing will say so
    for name in names:
        match = REPORT_FILE_PATTERN.fullmatch(name)
        if not match:
            continue
        stem = match.group("stem")
        suffix = stem[len(job_id) :]
        if stem.startswith(job_id) and (not suffix or SUFFIX_PATTERN.fullmatch(suffix)):
            found = reported_job_id(os.path.join(directory, name))
            if found == job_id or (found is None and stem == job_id):
                return True
    return False


# On Windows an antivirus or an indexer that opens a new file for a moment makes a rename or a
# removal of it fail with a sharing violation (PermissionError): tried again for about 1.5 s.
SHARING_RETRY_DELAYS = (0.05, 0.1, 0.2, 0.4, 0.8)


def retry_sharing(operation, *arguments):
    for delay in SHARING_RETRY_DELAYS:
        try:
            return operation(*arguments)
        except PermissionError:
            time.sleep(delay)
    return operation(*arguments)


PARTIAL_PATTERN = re.compile(r"\.rapport-[0-9a-f]{16}\.partiel")
# Older than the longest run: a partial file that no run is still writing, left by a run killed
# between writing and moving it into place.
STALE_PARTIAL_SECONDS = RUN_DEADLINE_SECONDS + 60


def write_aside(directory, content):
    """The content in a new file of its own, flushed to the disk; gives its path."""
    while True:
        partial = os.path.join(directory, ".rapport-" + secrets.token_hex(8) + ".partiel")
        try:
            descriptor = os.open(partial, os.O_WRONLY | os.O_CREAT | os.O_EXCL | getattr(os, "O_BINARY", 0), 0o666)
        except FileExistsError:
            continue
        except FileNotFoundError:
            # Another run removed the empty outbox meanwhile (see tidy_outbox).
            os.makedirs(directory, exist_ok=True)
            continue
        with os.fdopen(descriptor, "wb") as stream:
            stream.write(content)
            stream.flush()
            os.fsync(stream.fileno())
        return partial


def place_without_replacing(partial, path):
    """Moves the written file to `path` unless something is there already; says whether it did."""
    try:
        if os.name == "nt":
            os.rename(partial, path)  # refuses an existing target on Windows
        else:
            os.link(partial, path)  # refuses an existing target; os.rename would replace it
    except FileExistsError:
        return False
    return True


def write_report(directory, report, moment, taken_in=None):
    """Writes the report under a new name (never over an earlier one, even with another run
    writing at the same moment, nor one that the folder `taken_in` holds); gives its path and
    bytes."""
    content = (json.dumps(report, ensure_ascii=False, indent=2) + "\n").encode("utf-8")
    os.makedirs(directory, exist_ok=True)
    # Written aside and then linked into place, so a reader never finds half a report.
    partial = write_aside(directory, content)
    try:
        for attempt in range(1, MAX_REPORT_SUFFIX + 1):
            name = report_file_name(report, moment, attempt)
            if taken_in is not None and os.path.lexists(os.path.join(taken_in, name)):
                continue
            path = os.path.join(directory, name)
            if retry_sharing(place_without_replacing, partial, path):
                return path, content
        raise FileExistsError(os.path.join(directory, name))
    finally:
        remove_partial(partial)


def remove_partial(partial):
    try:
        retry_sharing(os.remove, partial)
    except FileNotFoundError:
        pass  # moved into place
    except OSError:
        pass  # left behind: a later run removes it once it is stale


def remove_stale_partials(directory, now=None):
    """Removes what runs killed between writing a report and moving it into place left behind,
    in the reports folder and its outbox."""
    now = time.time() if now is None else now
    for folder in (directory, outbox_of(directory)):
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            path = os.path.join(folder, name)
            try:
                if PARTIAL_PATTERN.fullmatch(name) and os.stat(path).st_mtime < now - STALE_PARTIAL_SECONDS:
                    os.remove(path)
            except OSError:
                pass  # gone already, or held: the next run tries again


# ---------------------------------------------------------------------------------------------
# The outbox: a report is written into the "en-attente" folder of the reports folder, and moved
# out of it into the reports folder once the workspace has accepted it. What the outbox holds at
# a run's start was written by an earlier run that could not deliver it (the workspace failed,
# the run was killed during the upload); each run sends those first. A move into place or out of
# the outbox never leaves a report in neither folder, so no report is lost between the two.

OUTBOX = "en-attente"


def outbox_of(directory):
    return os.path.join(directory, OUTBOX)


def pending_reports(directory):
    """The paths of the reports that wait in the outbox, oldest first: by the UTC time that begins
    their names, then by when they were written (a "-2" report comes after its first one)."""
    outbox = outbox_of(directory)
    try:
        names = [name for name in os.listdir(outbox) if REPORT_FILE_PATTERN.fullmatch(name)]
    except OSError:
        return []
    found = []
    for name in names:
        path = os.path.join(outbox, name)
        try:
            found.append((name[:16], os.stat(path).st_mtime, name, path))
        except OSError:
            pass  # sent by another run meanwhile
    return [path for _, _, _, path in sorted(found)]


def same_bytes(first, second):
    try:
        with open(first, "rb") as one, open(second, "rb") as other:
            return one.read() == other.read()
    except OSError:
        return False


def mark_sent(path, directory):
    """Moves an accepted report out of the outbox into `directory`, under its name or the next
    free one; gives its new path."""
    name = os.path.basename(path)
    stem = name[: -len(".json")]
    for attempt in range(1, MAX_REPORT_SUFFIX + 1):
        target = os.path.join(directory, name if attempt == 1 else "%s-%d.json" % (stem, attempt))
        placed = retry_sharing(place_without_replacing, path, target)
        if not placed and same_bytes(path, target):
            placed = True  # moved by a run that was killed before it removed the outbox's copy
        if placed:
            if os.path.lexists(path):
                retry_sharing(os.remove, path)  # POSIX: the link is made, the outbox entry goes
            return target
    raise FileExistsError(os.path.join(directory, name))


def deliver(workspace, arguments, path, content):
    """Uploads a report from the outbox and, once the workspace has it, moves it out; gives where
    it ends up. WorkspaceError when the upload fails: the report stays in the outbox."""
    upload_report(workspace, arguments, content)
    try:
        return mark_sent(path, arguments.output)
    except OSError as error:
        # Accepted, but still in the outbox: sent again by the next run, which the workspace
        # recognises by the job id.
        say("Rapport envoyé, resté en attente (" + type(error).__name__ + ") : " + path)
        return path


PENDING_STEP = "l’envoi d’un rapport en attente"


def send_pending(workspace, arguments):
    """Sends what the outbox holds, oldest first. The first that cannot be sent ends the run:
    nothing is claimed while a report waits, so no job's outcome goes missing behind new ones."""
    for path in pending_reports(arguments.output):
        try:
            with open(path, "rb") as stream:
                content = stream.read()
        except FileNotFoundError:
            continue  # sent by another run meanwhile
        except OSError as error:
            raise EngineFailure(
                ExitCode.LOCAL, "Lecture d’un rapport en attente impossible (" + type(error).__name__ + ") : " + path
            )
        try:
            sent = deliver(workspace, arguments, path, content)
        except TookTooLong as error:
            kept = " ; rapport conservé : " + path
            raise EngineFailure(ExitCode.UPLOAD, "Délai dépassé pendant " + PENDING_STEP + " : " + error.limit + kept)
        except WorkspaceError as error:
            raise EngineFailure(
                ExitCode.UPLOAD,
                "Envoi d’un rapport en attente impossible (" + error.detail + ") ; rapport conservé : " + path,
            )
        say("Rapport en attente envoyé : " + sent)


def tidy_outbox(directory):
    """Removes the outbox once it is empty, so that the reports folder holds reports alone."""
    try:
        os.rmdir(outbox_of(directory))
    except OSError:
        pass  # not empty, not there, or held


def upload_report(workspace, arguments, content):
    workspace.post(arguments.upload_url, content)


def close_report(report, status, reason, message, clock):
    report["status"] = status
    report["reason"] = reason
    report["message"] = message
    report["finishedAt"] = format_time(clock())


def write_pending(arguments, report, clock):
    return write_report(outbox_of(arguments.output), report, clock(), taken_in=arguments.output)


def report_rejection(workspace, arguments, report, rejection, clock):
    """A rejected job is reported as well as the run allows; the rejection stays the outcome.
    A job that has a report already (sent, or waiting in the outbox) gets none: that report is
    its outcome, and a second one would contradict it."""
    if rejection.reason == "replayed":
        say("Rapport de ce job déjà écrit : aucun rapport de rejet.")
        return
    close_report(report, "rejected", rejection.reason, rejection.message, clock)
    try:
        path, content = write_pending(arguments, report, clock)
    except OSError as error:
        say("Rapport de rejet non écrit (" + type(error).__name__ + ").")
        return
    say("Rapport de rejet écrit : " + path)
    try:
        deliver(workspace, arguments, path, content)
        say("Rapport de rejet envoyé.")
    except WorkspaceError as error:
        say("Rapport de rejet non envoyé (" + error.detail + ") ; il reste en attente.")


# ---------------------------------------------------------------------------------------------
# The run


def run(arguments, key, clock, deadline):
    try:
        return run_steps(arguments, key, clock, deadline)
    finally:
        tidy_outbox(arguments.output)


def run_steps(arguments, key, clock, deadline):
    where = "appareil " + shown(arguments.device_id) + ", région " + shown(arguments.region)
    say("Moteur Tarvik " + ENGINE_VERSION + " : " + where + ".")
    workspace = Workspace(arguments.token, deadline)
    say("Vérification du secret de scope…")
    check_secret(workspace, arguments, key)
    say("Secret de scope confirmé.")
    if not arguments.execute:
        say("Secret de scope vérifié ; aucun job réclamé sans --execute.")
        return ExitCode.OK
    remove_stale_partials(arguments.output)
    send_pending(workspace, arguments)
    say("Recherche du prochain job signé…")
    started = clock()
    nonce = secrets.token_hex(16)
    try:
        job = claim_job(workspace, arguments, nonce)
    except JobRejected as rejection:  # handed out, but unreadable: still reported
        report_rejection(workspace, arguments, new_report(arguments, key, None, started), rejection, clock)
        raise
    if job is None:
        say("Aucun job en attente pour la région " + shown(arguments.region) + ".")
        return ExitCode.OK
    report = new_report(arguments, key, job, started)
    received = shown(report["jobId"] or "sans identifiant") + " (" + shown(report["kind"] or "type inconnu") + ")"
    say("Job reçu : " + received + ".")
    try:
        verify_job(job, key, arguments.region, arguments.device_id, clock(), nonce, arguments.output)
    except JobRejected as rejection:
        report_rejection(workspace, arguments, report, rejection, clock)
        raise
    except Exception as error:  # a claimed job gets its report, whatever went wrong
        failure = rejected(ExitCode.LOCAL, "internal", "Erreur interne du moteur (" + type(error).__name__ + ")")
        report_rejection(workspace, arguments, report, failure, clock)
        raise failure
    say("Signature, nonce, dates, région et appareil vérifiés.")
    return execute_job(workspace, arguments, report, job, clock)


def execute_job(workspace, arguments, report, job, clock):
    name = job["id"] + " (" + job["kind"] + ")"
    say("Collecte " + job["kind"] + "…")
    try:
        report["result"] = COLLECTIONS[job["kind"]]()
        close_report(report, "completed", None, "Job " + name + " exécuté.", clock)
        outcome = None
    except Exception as error:  # a collection's failure is reported, not raised past the run
        message = "Collecte " + job["kind"] + " en échec (" + type(error).__name__ + ")."
        close_report(report, "failed", "collection", message, clock)
        outcome = EngineFailure(ExitCode.LOCAL, message)
    try:
        path, content = write_pending(arguments, report, clock)
    except OSError as error:
        raise EngineFailure(
            ExitCode.LOCAL,
            "Écriture du rapport impossible dans " + shown(arguments.output) + " (" + type(error).__name__ + ").",
        )
    say("Rapport écrit : " + path)
    try:
        path = deliver(workspace, arguments, path, content)
    except TookTooLong as error:
        message = "Délai dépassé pendant " + UPLOAD_STEP + " : " + error.limit + " ; rapport conservé : " + path
        raise EngineFailure(ExitCode.UPLOAD, message)
    except WorkspaceError as error:
        raise EngineFailure(
            ExitCode.UPLOAD, "Envoi du rapport impossible (" + error.detail + ") ; rapport conservé : " + path
        )
    if outcome is not None:
        say("Rapport d’échec envoyé.")
        raise outcome
    say("Job " + name + " exécuté, rapport envoyé.")
    return ExitCode.OK


def main(argv=None, environ=None, clock=utc_now):
    configure_output()
    argv = sys.argv[1:] if argv is None else argv
    environ = os.environ if environ is None else environ
    if argv in (["-h"], ["--help"]):
        say(USAGE)
        return ExitCode.OK
    try:
        deadline = Deadline(deadline_seconds(environ))
        arguments = parse_arguments(argv)
        key = ScopeKey(take_secret(environ))
        return run(arguments, key, clock, deadline)
    except EngineFailure as failure:
        finish_with_failure(failure.message)
        return failure.code
    except Exception as error:  # the agent needs one French last line, never a traceback
        finish_with_failure("Erreur interne du moteur (" + type(error).__name__ + ").")
        return ExitCode.LOCAL


if __name__ == "__main__":
    sys.exit(int(main()))
