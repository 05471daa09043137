"""A company proxy on loopback, for tests: the only way to a workspace whose host name resolves
nowhere.

It maps host names (under .test, which nothing resolves) to loopback addresses and reaches
nothing else: a CONNECT to a mapped name opens a tunnel to its address, one to any other name
gets 502, and no connection ever leaves the machine. A request made to the proxy itself (an
origin-form target) gets the PAC script it was given, and the fetch is logged. Every request is
logged as one JSON line: {"event": "connect" | "forward" | "pac" | "refused", "method",
"target", "proxyAuthorization": [the schemes of the Proxy-Authorization headers it carried]}.

What it can be made to do:
- sign_in: answer everything with 407, offering Negotiate, NTLM and Basic; it takes no sign-in,
  so a client that keeps answering keeps getting 407;
- drip_connect: answer a CONNECT with a 200 head that comes one byte per second.

    python3 loopback_proxy.py DIRECTORY --map workspace.tarvik.test=127.0.0.1:8443 [--pac FILE]
                              [--sign-in] [--drip-connect]

writes DIRECTORY/proxy.json ({"port": N}) once listening, logs to DIRECTORY/proxy.jsonl, and ends
when DIRECTORY/stop appears or the directory goes (a Windows test under Wine starts it as a
Unix process that it cannot wait for).
"""

import argparse
import json
import os
import select
import socket
import sys
import threading
import time

SIGN_IN_CHALLENGE = (
    b"HTTP/1.1 407 Proxy Authentication Required\r\n"
    b"Proxy-Authenticate: Negotiate\r\n"
    b"Proxy-Authenticate: NTLM\r\n"
    b'Proxy-Authenticate: Basic realm="Tarvik test proxy"\r\n'
    b"Content-Length: 0\r\n"
    b"\r\n"
)


def read_head(connection, already=b""):
    """The request head (through its blank line) and what came after it; None when the client
    went first."""
    data = already
    while b"\r\n\r\n" not in data:
        chunk = connection.recv(65536)
        if not chunk:
            return None, b""
        data += chunk
        if len(data) > 65536:
            return None, b""
    head, rest = data.split(b"\r\n\r\n", 1)
    return head.decode("latin-1"), rest


def header_values(head, name):
    values = []
    for line in head.split("\r\n")[1:]:
        key, _, value = line.partition(":")
        if key.strip().lower() == name:
            values.append(value.strip())
    return values


def pipe(one, other):
    """Copies both ways until either side closes."""
    sockets = [one, other]
    try:
        while True:
            ready, _, _ = select.select(sockets, [], [], 60)
            if not ready:
                return
            for source in ready:
                data = source.recv(65536)
                if not data:
                    return
                (other if source is one else one).sendall(data)
    except OSError:
        return


class LoopbackProxy:
    def __init__(self, mapping, pac=None, sign_in=False, drip_connect=False, log_path=None):
        self.mapping = {name.lower(): address for name, address in mapping.items()}
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        # The script names this proxy as "{proxy}", whose port is known only now.
        self.pac = None if pac is None else pac.replace("{proxy}", "127.0.0.1:%d" % self.port)
        self.sign_in = sign_in
        self.drip_connect = drip_connect
        self.log_path = log_path
        self.entries = []
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port

    def start(self):
        self.thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self.listener.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()

    def log(self, entry):
        with self.lock:
            self.entries.append(entry)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as stream:
                    stream.write(json.dumps(entry) + "\n")

    def serve(self):
        while not self.stopping.is_set():
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(connection,), daemon=True).start()

    def handle(self, connection):
        with connection:
            try:
                rest = b""
                while True:  # one request after another on the same connection
                    head, rest = read_head(connection, rest)
                    if head is None:
                        return
                    if not self.answer(connection, head, rest):
                        return
                    rest = b""
            except OSError:
                return

    def answer(self, connection, head, rest):
        """Answers one request; whether the connection may carry another."""
        method, target = (head.split("\r\n", 1)[0].split(" ") + ["", ""])[:2]
        schemes = [value.split(" ", 1)[0] for value in header_values(head, "proxy-authorization")]
        entry = {"method": method, "target": target, "proxyAuthorization": schemes}
        if self.sign_in:
            self.log(dict(entry, event="refused"))
            # A CONNECT has no body, whatever it says: Wine's WinHTTP sends the request's
            # Content-Length with it.
            length = 0 if method == "CONNECT" else int((header_values(head, "content-length") or ["0"])[0])
            while len(rest) < length:
                chunk = connection.recv(65536)
                if not chunk:
                    return False
                rest += chunk
            connection.sendall(SIGN_IN_CHALLENGE)
            if method != "CONNECT":
                return True
            # A client may sign in on the same connection; one that starts its TLS handshake
            # instead (Wine's WinHTTP, which takes the refused tunnel for an open one) gets the
            # connection closed, as a proxy does with bytes that are no request.
            connection.settimeout(10)
            try:
                first = connection.recv(1, socket.MSG_PEEK)
            except OSError:
                return False
            return bool(first) and first != b"\x16"
        if target.startswith("/"):
            self.log(dict(entry, event="pac"))
            body = (self.pac or "").encode("utf-8")
            status = b"200 OK" if self.pac is not None else b"404 Not Found"
            connection.sendall(
                b"HTTP/1.1 " + status + b"\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
                b"Content-Length: " + str(len(body)).encode() + b"\r\nConnection: close\r\n\r\n" + body
            )
            return False
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            address = self.mapping.get(host.lower())
            if address is None:
                self.log(dict(entry, event="unknown host"))
                connection.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return False
            self.log(dict(entry, event="connect"))
            upstream_host, _, upstream_port = address.rpartition(":")
            with socket.create_connection((upstream_host, int(upstream_port)), timeout=10) as upstream:
                upstream.settimeout(None)
                answer = b"HTTP/1.1 200 Connection established\r\n\r\n"
                if self.drip_connect:
                    for position in range(len(answer)):
                        if self.stopping.wait(1.0):
                            return False
                        connection.sendall(answer[position : position + 1])
                else:
                    connection.sendall(answer)
                if rest:
                    upstream.sendall(rest)
                pipe(connection, upstream)
            return False
        self.log(dict(entry, event="forward refused"))
        connection.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        return False


def main(argv=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("directory")
    parser.add_argument("--map", action="append", default=[], help="NAME=127.0.0.1:PORT")
    parser.add_argument("--pac", help="the PAC script's file, served at any path of the proxy itself; "
                        "{proxy} in it stands for this proxy's address")
    parser.add_argument("--sign-in", action="store_true")
    parser.add_argument("--drip-connect", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    options = parser.parse_args(argv)
    mapping = dict(entry.split("=", 1) for entry in options.map)
    pac = None
    if options.pac:
        with open(options.pac, encoding="utf-8") as stream:
            pac = stream.read()
    proxy = LoopbackProxy(
        mapping, pac, options.sign_in, options.drip_connect, os.path.join(options.directory, "proxy.jsonl")
    ).start()
    partial = os.path.join(options.directory, "proxy.json.partiel")
    with open(partial, "w", encoding="utf-8") as stream:
        json.dump({"port": proxy.port}, stream)
    os.replace(partial, os.path.join(options.directory, "proxy.json"))
    ends = time.monotonic() + options.lifetime
    stop = os.path.join(options.directory, "stop")
    while os.path.isdir(options.directory) and not os.path.exists(stop) and time.monotonic() < ends:
        time.sleep(0.1)
    proxy.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
