"""What the engine script's tests share: the module under test, signed jobs, and runs of the real
script as a child process with the agent's command line."""

import datetime
import os
import subprocess
import sys
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(TOOLS, "tarvik_engine.py")
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "local_workspace"))

import tarvik_engine  # noqa: E402

SECRET = "secret-de-test-Zq8v-4kN2-pW7x-9bTm"
KEY = tarvik_engine.ScopeKey(SECRET)
NONCE = "0123456789abcdef0123456789abcdef"
TOKEN = "jeton-de-test"
REGION = "eu-west"
DEVICE = "windows-poste-07"
NOW = datetime.datetime(2026, 12, 15, 12, 0, 0, tzinfo=datetime.timezone.utc)


def signed_job(secret=SECRET, **changes):
    """A job that passes every check at NOW for a claim with NONCE, with `changes` applied before
    signing."""
    job = {
        "id": "job-1",
        "kind": "inventory.system",
        "region": REGION,
        "deviceId": DEVICE,
        "issuedAt": "2026-12-15T11:55:00Z",
        "expiresAt": "2026-12-15T12:10:00Z",
        "nonce": NONCE,
        "keyId": KEY.key_id if secret == SECRET else tarvik_engine.key_id(secret),
        "params": {},
    }
    job.update(changes)
    job["signature"] = tarvik_engine.job_signature(secret, job)
    return job


def agent_command_line(base_url, output, region=REGION, execute=True):
    """The 16 entries that the agent's worker button builds, less the interpreter."""
    entries = [
        SCRIPT,
        "--claim-url", base_url + "/api/agent/jobs/claim",
        "--upload-url", base_url + "/api/agent/reports",
        "--scope-secret-url", base_url + "/api/agent/scope-secret",
        "--agent-token", TOKEN,
        "--region", region,
        "--device-id", DEVICE,
        "--execute",
        "--output", output,
    ]  # fmt: skip
    if not execute:
        entries.remove("--execute")
    return entries


class EngineRun:
    def __init__(self, completed, seconds):
        self.seconds = seconds  # from the start of the interpreter to its end
        self.code = completed.returncode
        self.stdout = completed.stdout.decode("utf-8")  # strict, as the agent decodes it
        self.stderr = completed.stderr.decode("utf-8")

    @property
    def combined(self):
        return self.stdout + self.stderr

    @property
    def last_line(self):
        """What the agent shows of a failed run: the combined output's last line."""
        return self.combined.strip().split("\n")[-1]


def engine_environment(secret=SECRET, extra_environment=None):
    environment = {name: value for name, value in os.environ.items() if name != "TARVIK_SCOPE_SECRET"}
    environment.update(extra_environment or {})
    if secret is not None:
        environment["TARVIK_SCOPE_SECRET"] = secret
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    return environment


def run_engine(arguments, secret=SECRET, extra_environment=None):
    environment = engine_environment(secret, extra_environment)
    started = time.monotonic()
    completed = subprocess.run(
        [sys.executable] + arguments, env=environment, stdin=subprocess.DEVNULL, capture_output=True, timeout=60
    )
    return EngineRun(completed, time.monotonic() - started)


def start_engine(arguments, secret=SECRET):
    """The script running on its own, for a test that ends it midway as closing the agent would."""
    return subprocess.Popen(
        [sys.executable] + arguments,
        env=engine_environment(secret),
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
