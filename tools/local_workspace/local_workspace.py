#!/usr/bin/env python3
"""A Tarvik workspace on this machine, for development and tests.

Serves on 127.0.0.1 only: the agent's registration and the engine script's three endpoints
(docs/engine_protocol.md), keeps devices, jobs and reports in memory, signs jobs with the scope
secret it was started with, and prints every request it receives. Not a server to expose: it has
one token and no storage. It speaks plain HTTP, or HTTPS with a certificate given for a test
(--tls-certificate, --tls-key).

    python3 tools/local_workspace/local_workspace.py

prints the URL, token and secret to type into the agent and queues one job. Test options queue
jobs that the engine script must refuse (--fault) or make uploads fail (--refuse-uploads). Two
more endpoints, under the same token, let a test drive it: POST /_workspace/jobs queues a job
({"kind", "region", "fault"}), GET /_workspace/state gives everything held.
"""

import argparse
import hmac
import http.server
import json
import os
import re
import secrets
import ssl
import sys
import threading
import time
import traceback
import urllib.parse

from workspace_state import FAULTS, MIN_SECRET_CHARACTERS, WorkspaceState, new_secret

MAX_BODY_BYTES = 1024 * 1024
SHOWN_BODY_CHARACTERS = 400


class BadRequest(Exception):
    pass


def text_members(body, *names):
    for name in names:
        if not isinstance(body.get(name), str):
            raise BadRequest("membre %s absent ou non textuel" % name)


def check_registration(body):
    text_members(body, "deviceId", "platform", "region")
    if not isinstance(body.get("authorized"), bool) or not isinstance(body.get("checks"), list):
        raise BadRequest("membres authorized ou checks absents")


class WorkspaceHandler(http.server.BaseHTTPRequestHandler):
    server_version = "TarvikLocalWorkspace/1"

    @property
    def state(self):
        return self.server.state

    def do_POST(self):
        routes = {
            "/api/agent/register": self.register,
            "/api/agent/scope-secret": self.scope_secret,
            "/api/agent/jobs/claim": self.claim,
            "/api/agent/reports": self.report,
            "/_workspace/jobs": self.queue_job,
        }
        self.answer_with(routes.get(self.route_path()))

    def do_GET(self):
        self.answer_with(self.snapshot if self.route_path() == "/_workspace/state" else None)

    def route_path(self):
        path = self.path
        # Wine's WinHTTP sends the absolute URI as the target inside a proxy's CONNECT tunnel,
        # where Windows sends the path alone; both are taken, so that tests under Wine reach us.
        if re.match(r"[Hh][Tt][Tt][Pp][Ss]?://", path):
            path = urllib.parse.urlsplit(path).path or "/"
        # The agent appends its paths to the URL as typed: one that ends in "/" gives "//api/…".
        return re.sub("/+", "/", path)

    def answer_with(self, route):
        body = None
        try:
            if route is None:
                return self.send(404, {"error": "chemin inconnu"})
            if not self.token_accepted():
                return self.send(401, {"error": "jeton agent refusé"})
            body = self.read_body() if self.command == "POST" else None
            status, answer = route(body)
            # Before the answer: a client that has its answer finds the file up to date.
            self.server.save_state()
            self.send(status, answer)
        except BadRequest as problem:
            self.send(400, {"error": str(problem)})
        finally:
            self.log_exchange(body)

    def token_accepted(self):
        expected = ("Bearer " + self.state.token).encode("utf-8")
        received = self.headers.get("authorization", "").encode("utf-8", "replace")
        return hmac.compare_digest(received, expected)

    def read_body(self):
        try:
            length = int(self.headers.get("content-length", ""))
        except ValueError:
            raise BadRequest("content-length absent") from None
        if not 0 <= length <= MAX_BODY_BYTES:
            raise BadRequest("corps trop long")
        self.body_bytes = self.rfile.read(length)
        try:
            body = json.loads(self.body_bytes.decode("utf-8"))
        except ValueError:
            raise BadRequest("corps JSON illisible") from None
        if not isinstance(body, dict):
            raise BadRequest("corps JSON non objet")
        return body

    def send(self, status, answer):
        self.status_sent = status
        content = json.dumps(answer, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("content-type", "application/json")
        self.send_header("content-length", str(len(content)))
        self.end_headers()
        self.wfile.write(content)

    def log_message(self, format, *args):
        pass  # log_exchange says more, in one line per request

    def log_exchange(self, body):
        shown = "" if body is None else json.dumps(body, ensure_ascii=False, separators=(",", ":"))
        if len(shown) > SHOWN_BODY_CHARACTERS:
            shown = shown[: SHOWN_BODY_CHARACTERS - 1] + "…"
        moment = time.strftime("%H:%M:%S")
        status = getattr(self, "status_sent", "?")
        self.server.log("[%s] %s %s -> %s %s" % (moment, self.command, self.path, status, shown))

    # -- the routes: each gives (status, answer)

    def register(self, body):
        check_registration(body)
        self.state.register(body)
        return 200, {"status": "registered"}

    def scope_secret(self, body):
        text_members(body, "deviceId", "region", "nonce")
        return 200, self.state.scope_answer(body["deviceId"], body["region"], body["nonce"])

    def claim(self, body):
        text_members(body, "deviceId", "region", "nonce")
        job = self.state.claim(body["deviceId"], body["region"], body["nonce"])
        return 200, {"job": job}

    def report(self, body):
        if self.state.refuse_uploads:
            return 503, {"error": "envois refusés (--refuse-uploads)"}
        text_members(body, "format", "status", "deviceId")
        # A late report of a job handed out long ago is as welcome as any; one sent again is
        # accepted again, and kept once.
        new = self.state.store_report(body, self.body_bytes)
        return 200, {"status": "stored" if new else "already-stored"}

    def queue_job(self, body):
        try:
            queued = self.state.queue_job(body.get("kind", "inventory.system"), body.get("region"), body.get("fault"))
        except ValueError as problem:
            raise BadRequest(str(problem)) from None
        return 200, {"queued": queued.describe()}

    def snapshot(self, _):
        return 200, self.state.snapshot()


def quiet_about_refused_handshakes(request, client_address):
    """A client that refuses our certificate is what a test of refused certificates makes; any
    other error in a request is still printed."""
    if not isinstance(sys.exc_info()[1], ssl.SSLError):
        traceback.print_exc()


class LocalWorkspace:
    """The server on a loopback port of its own, served from a background thread.

    With a state file, everything held (and the URL) is written there at start and after each
    request, for a test in another language to read without speaking HTTP."""

    def __init__(self, state, port=0, log=print, state_file=None, tls=None):
        self.state = state
        self.state_file = state_file
        self.state_file_lock = threading.Lock()
        self.tls = tls
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), WorkspaceHandler)
        if tls is not None:
            # Each connection's handshake in its own thread, so that one stalled client holds
            # no other.
            self.server.socket = tls.wrap_socket(
                self.server.socket, server_side=True, do_handshake_on_connect=False
            )
            self.server.handle_error = quiet_about_refused_handshakes
        self.server.daemon_threads = True
        self.server.state = state
        self.server.log = log
        self.server.save_state = self.save_state
        self.save_state()
        # A short poll keeps stop() quick: shutdown() waits for the loop's next look at its flag.
        self.thread = threading.Thread(target=self.server.serve_forever, args=(0.05,), daemon=True)

    @property
    def url(self):
        return "%s://127.0.0.1:%d" % ("https" if self.tls else "http", self.server.server_address[1])

    def save_state(self):
        if self.state_file is None:
            return
        partial = self.state_file + ".partiel"
        # One writer at a time, each with the latest state; written aside and renamed, so that a
        # reader never finds half of it.
        with self.state_file_lock:
            content = json.dumps(dict(self.state.snapshot(), url=self.url), ensure_ascii=False, indent=1)
            with open(partial, "w", encoding="utf-8") as stream:
                stream.write(content)
            os.replace(partial, self.state_file)

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()


def parse_command_line(argv):
    parser = argparse.ArgumentParser(description="Espace de travail Tarvik local, sur 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8765, help="port d’écoute (0 : un port libre)")
    parser.add_argument("--token", help="jeton agent attendu (par défaut : tiré au hasard)")
    parser.add_argument("--kind", default="inventory.system", help="type des jobs mis en file")
    parser.add_argument("--region", help="région des jobs mis en file (par défaut : celle qui réclame)")
    parser.add_argument("--jobs", type=int, default=1, help="nombre de jobs valides mis en file")
    parser.add_argument(
        "--fault", action="append", default=[], choices=sorted(FAULTS), help="met en file un job à refuser"
    )
    parser.add_argument("--refuse-uploads", action="store_true", help="répond 503 aux envois de rapports")
    parser.add_argument("--state-file", help="fichier JSON tenu à jour de ce que l’espace reçoit (tests)")
    parser.add_argument("--parent", type=int, help="s’arrête quand ce processus n’est plus son parent (tests)")
    parser.add_argument("--tls-certificate", help="certificat (PEM) : l’espace répond en https")
    parser.add_argument("--tls-key", help="clé du certificat (PEM)")
    return parser.parse_args(argv)


def tls_context(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


def stop_with_parent(parent):
    """Ends this process once `parent` is no longer its parent: a test killed midway leaves no
    server behind. The parent's id is given rather than read, in case it is already gone."""

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def main(argv=None):
    options = parse_command_line(sys.argv[1:] if argv is None else argv)
    if options.parent is not None:
        stop_with_parent(options.parent)
    # The secret comes from the environment when given, never from the command line.
    secret = os.environ.get("TARVIK_SCOPE_SECRET", "").strip() or new_secret()
    if len(secret) < MIN_SECRET_CHARACTERS:
        print("Secret de scope trop court : %d caractères au moins." % MIN_SECRET_CHARACTERS, file=sys.stderr)
        return 1
    token = options.token or secrets.token_urlsafe(18)
    state = WorkspaceState(secret, token)
    state.refuse_uploads = options.refuse_uploads
    for _ in range(options.jobs):
        state.queue_job(options.kind, options.region)
    for fault in options.fault:
        state.queue_job(options.kind, options.region, fault)
    try:
        log = lambda line: print(line, flush=True)  # noqa: E731
        tls = tls_context(options.tls_certificate, options.tls_key) if options.tls_certificate else None
        workspace = LocalWorkspace(state, options.port, log, options.state_file, tls)
    except OSError as error:
        print("Port %d indisponible : %s" % (options.port, error.strerror), file=sys.stderr)
        return 1
    print("Espace de travail local Tarvik : %s" % workspace.url)
    print("À saisir dans l’agent :")
    print("  URL Tarvik       %s" % workspace.url)
    print("  Jeton agent      %s" % token)
    print("  Secret de scope  %s" % secret)
    print("Clé du secret : %s" % state.key_id)
    for queued in state.queue:
        print("En file : " + queued.describe())
    print("Ctrl+C pour arrêter.", flush=True)
    try:
        workspace.server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        workspace.server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
