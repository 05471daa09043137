"""A workspace on loopback that answers as the local one does, except on the paths where a test
makes it misbehave: drip its answer, send interim answers or trailers without end, replay a
recorded job, or hand out a claim answer written by hand.

It speaks HTTP over a raw socket so that a misbehaviour can write any bytes at any pace. Every
request is recorded (its path), so a test can tell that nothing at all was sent."""

import json
import socket
import threading

from engine_fixtures import SECRET, TOKEN
from workspace_state import WorkspaceState

SCOPE_SECRET = "/api/agent/scope-secret"
CLAIM = "/api/agent/jobs/claim"
REPORTS = "/api/agent/reports"


def head(status="200 OK", length=None, chunked=False):
    lines = ["HTTP/1.1 " + status, "content-type: application/json", "connection: close"]
    if length is not None:
        lines.append("content-length: %d" % length)
    if chunked:
        lines.append("transfer-encoding: chunked")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("ascii")


class Exchange:
    """One request received, and what a misbehaviour needs to answer it."""

    def __init__(self, connection, path, body, state, stopping):
        self.connection = connection
        self.path = path
        self.body = body
        self.state = state
        self.stopping = stopping

    def send(self, data):
        self.connection.sendall(data)

    def proper_answer(self):
        """The bytes of the answer the local workspace would give."""
        if self.path == SCOPE_SECRET:
            answer = self.state.scope_answer(self.body["deviceId"], self.body["region"], self.body["nonce"])
        elif self.path == CLAIM:
            answer = {"job": self.state.claim(self.body["deviceId"], self.body["region"], self.body["nonce"])}
        else:
            self.state.store_report(self.body)
            answer = {"status": "stored"}
        return json.dumps(answer, ensure_ascii=False).encode("utf-8")

    def drip(self, data, interval=1.0):
        """Sends `data` one byte per `interval`, until the client or the test goes away."""
        for position in range(len(data)):
            if self.stopping.wait(interval):
                return
            self.send(data[position : position + 1])

    def send_forever(self, data):
        while not self.stopping.is_set():
            self.send(data)


# Misbehaviours: each takes the Exchange and writes what it likes.


def drip_body(exchange):
    content = exchange.proper_answer()
    exchange.send(head(length=len(content)))
    exchange.drip(content)


def drip_head(exchange):
    content = exchange.proper_answer()
    exchange.drip(head(length=len(content)) + content)


def endless_interim_answers(exchange):
    exchange.send_forever(b"HTTP/1.1 100 Continue\r\n\r\n" * 64)


def endless_trailers(exchange):
    content = exchange.proper_answer()
    exchange.send(head(chunked=True) + b"%x\r\n" % len(content) + content + b"\r\n0\r\n")
    exchange.send_forever(b"x-suite: encore\r\n" * 64)


def answer_with(text):
    """A misbehaviour that answers with this text, whatever was asked."""

    def answer(exchange):
        content = text.encode("utf-8")
        exchange.send(head(length=len(content)) + content)

    return answer


class HostileWorkspace:
    def __init__(self, misbehaviours=None, state=None):
        self.state = state or WorkspaceState(SECRET, TOKEN)
        self.misbehaviours = misbehaviours or {}
        self.requests = []
        self.stopping = threading.Event()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.thread = threading.Thread(target=self.serve, daemon=True)

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.listener.getsockname()[1]

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.stopping.set()
        self.thread.join()
        self.listener.close()

    def serve(self):
        # A short poll: closing the socket would not wake a thread blocked in accept().
        self.listener.settimeout(0.05)
        while not self.stopping.is_set():
            try:
                connection, _ = self.listener.accept()
            except socket.timeout:
                continue
            threading.Thread(target=self.handle, args=(connection,), daemon=True).start()

    def handle(self, connection):
        with connection:
            connection.settimeout(10)
            try:
                path, body = read_request(connection)
                self.requests.append(path)
                exchange = Exchange(connection, path, body, self.state, self.stopping)
                misbehaviour = self.misbehaviours.get(path)
                if misbehaviour is not None:
                    misbehaviour(exchange)
                else:
                    content = exchange.proper_answer()
                    exchange.send(head(length=len(content)) + content)
            except OSError:
                pass  # the client gave up: what a misbehaviour is there to make it do


def read_request(connection):
    received = b""
    while b"\r\n\r\n" not in received:
        chunk = connection.recv(4096)
        if not chunk:
            raise ConnectionError("request cut short")
        received += chunk
    head_text, body = received.split(b"\r\n\r\n", 1)
    lines = head_text.decode("latin-1").split("\r\n")
    path = lines[0].split(" ")[1]
    length = 0
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name.strip().lower() == "content-length":
            length = int(value)
    while len(body) < length:
        chunk = connection.recv(4096)
        if not chunk:
            raise ConnectionError("body cut short")
        body += chunk
    return path, json.loads(body.decode("utf-8")) if length else None
