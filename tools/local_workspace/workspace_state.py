"""The local workspace's memory: registered devices, queued jobs, claimed jobs, received reports.

Jobs wait in the queue unsigned and are signed when a device claims them, bound to that device,
region and the nonce of that claim. A queued job may carry a fault, which makes the workspace hand out a job that the
engine script must refuse: that is how the script's checks are tried against a real exchange.
The signing code is the engine script's own, so both sides share one canonical form.
"""

import datetime
import hashlib
import json
import os
import secrets
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import tarvik_engine  # noqa: E402  (found through the path set just above)

JOB_LIFETIME = datetime.timedelta(minutes=15)
# What the engine script accepts; the workspace draws longer ones itself.
MIN_SECRET_CHARACTERS = tarvik_engine.MIN_SECRET_CHARACTERS

# What each fault does to the job handed out; see signed_job().
FAULTS = {
    "tampered": "modifié après signature (type changé)",
    "expired": "expiré depuis un quart d’heure",
    "other-region": "signé pour la région autre-region",
    "other-device": "signé pour l’appareil autre-appareil",
    "wrong-key": "signé avec une autre clé que le secret du poste",
    "unknown-kind": "type hors liste autorisée (commande.shell)",
    "with-params": "paramètres ajoutés ({\"chemin\": \"C:\\\\\"})",
    "replayed": "signé pour une autre demande (nonce d’une réclamation antérieure)",
    "future": "émis demain",
    "long-lived": "valable un jour",
}


class QueuedJob:
    def __init__(self, number, kind, region, fault):
        self.id = "job-%d" % number
        self.kind = kind
        self.region = region  # None: any region, the claimer's
        self.fault = fault

    def describe(self):
        where = "toute région" if self.region is None else "région " + self.region
        fault = "" if self.fault is None else ", " + FAULTS[self.fault]
        return "%s (%s, %s%s)" % (self.id, self.kind, where, fault)


def new_secret():
    """256 random bits, as 43 URL-safe characters."""
    return secrets.token_urlsafe(32)


class WorkspaceState:
    def __init__(self, secret, token, clock=tarvik_engine.utc_now):
        self.secret = secret
        self.token = token
        self.key_id = tarvik_engine.key_id(secret)
        self.clock = clock
        self.devices = {}
        self.queue = []
        self.claimed = []
        self.reports = []
        self.report_keys = set()
        self.resends = 0
        self.refuse_uploads = False
        self.jobs_numbered = 0
        # The HTTP server answers each request on its own thread.
        self.lock = threading.Lock()

    def queue_job(self, kind="inventory.system", region=None, fault=None):
        if fault is not None and fault not in FAULTS:
            raise ValueError("défaut inconnu : %s (connus : %s)" % (fault, ", ".join(FAULTS)))
        with self.lock:
            self.jobs_numbered += 1
            job = QueuedJob(self.jobs_numbered, kind, region, fault)
            self.queue.append(job)
            return job

    def register(self, registration):
        with self.lock:
            self.devices[registration["deviceId"]] = registration

    def scope_answer(self, device_id, region, nonce):
        return {"keyId": self.key_id, "proof": tarvik_engine.scope_proof(self.secret, device_id, region, nonce)}

    def claim(self, device_id, region, nonce):
        with self.lock:
            for queued in self.queue:
                if queued.region is None or queued.region == region:
                    self.queue.remove(queued)
                    job = self.signed_job(queued, device_id, region, nonce)
                    self.claimed.append(job)
                    return job
        return None

    def signed_job(self, queued, device_id, region, nonce):
        now = self.clock().replace(microsecond=0)
        issued = {"expired": now - 2 * JOB_LIFETIME, "future": now + datetime.timedelta(days=1)}.get(queued.fault, now)
        lifetime = datetime.timedelta(days=1) if queued.fault == "long-lived" else JOB_LIFETIME
        job = {
            "id": queued.id,
            "kind": "commande.shell" if queued.fault == "unknown-kind" else queued.kind,
            "region": "autre-region" if queued.fault == "other-region" else region,
            "deviceId": "autre-appareil" if queued.fault == "other-device" else device_id,
            "issuedAt": tarvik_engine.format_time(issued),
            "expiresAt": tarvik_engine.format_time(issued + lifetime),
            # A recorded job carries the nonce of the claim it answered, not of this one.
            "nonce": secrets.token_hex(16) if queued.fault == "replayed" else nonce,
            "keyId": self.key_id,
            "params": {"chemin": "C:\\"} if queued.fault == "with-params" else {},
        }
        signing_secret = self.secret
        if queued.fault == "wrong-key":
            signing_secret = new_secret()
            job["keyId"] = tarvik_engine.key_id(signing_secret)
        job["signature"] = tarvik_engine.job_signature(signing_secret, job)
        if queued.fault == "tampered":
            job["kind"] = "inventory.disk" if job["kind"] != "inventory.disk" else "inventory.system"
        return job

    def store_report(self, report, content=None):
        """Keeps a report once: a device sends a report again when it cannot tell whether the
        first upload arrived, and the same job's report a second time is that resend. A report
        without a job id (a claim answer that could not be read) is known by its bytes. Says
        whether it was new."""
        if content is None:
            content = json.dumps(report, ensure_ascii=False, sort_keys=True).encode("utf-8")
        job_id = report.get("jobId")
        key = (report.get("deviceId"), job_id) if isinstance(job_id, str) else hashlib.sha256(content).hexdigest()
        with self.lock:
            if key in self.report_keys:
                self.resends += 1
                return False
            self.report_keys.add(key)
            self.reports.append(report)
            return True

    def snapshot(self):
        with self.lock:
            return {
                "devices": list(self.devices.values()),
                "queued": [queued.describe() for queued in self.queue],
                "claimed": list(self.claimed),
                "reports": list(self.reports),
                "resends": self.resends,
            }
