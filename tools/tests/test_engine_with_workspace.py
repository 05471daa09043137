"""The real engine script, as a child process with the agent's command line, against the local
workspace on loopback."""

import datetime
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

from engine_fixtures import DEVICE, NOW, REGION, SECRET, TOKEN, TOOLS, agent_command_line, run_engine, signed_job
from engine_fixtures import start_engine, tarvik_engine
from hostile_workspace import CLAIM, REPORTS, SCOPE_SECRET, HostileWorkspace, answer_with, drip_body, drip_head
from hostile_workspace import endless_interim_answers, endless_trailers
from local_workspace import LocalWorkspace
from workspace_state import QueuedJob, WorkspaceState

LOCAL_WORKSPACE = os.path.join(TOOLS, "local_workspace", "local_workspace.py")


def read_text(path):
    with open(path, encoding="utf-8") as stream:
        return stream.read()


def report_paths(folder, pending=None):
    """The report files of a reports folder: those sent (pending False), those waiting in its
    outbox (True), or both (None); by name."""
    outbox = os.path.join(folder, "en-attente")
    paths = []
    for where in {False: [folder], True: [outbox], None: [folder, outbox]}[pending]:
        if os.path.isdir(where):
            paths += [os.path.join(where, name) for name in os.listdir(where) if name.endswith(".json")]
    return sorted(paths, key=os.path.basename)


def read_reports(paths):
    return [json.loads(read_text(path)) for path in paths]


class EngineAgainstWorkspace(unittest.TestCase):
    def setUp(self):
        self.start_afresh()

    def start_afresh(self):
        self.state = WorkspaceState(SECRET, TOKEN)
        self.workspace = LocalWorkspace(self.state, log=lambda line: None).start()
        self.addCleanup(self.workspace.stop)
        self.output = tempfile.mkdtemp(prefix="rapports ")
        self.addCleanup(shutil.rmtree, self.output)

    def run_engine(self, secret=SECRET, **options):
        run = run_engine(agent_command_line(self.workspace.url, self.output, **options), secret=secret)
        self.assertSecretNeverShown(run)
        return run

    def assertSecretNeverShown(self, run):
        reports = [read_text(path) for path in report_paths(self.output)]
        uploads = json.dumps(self.state.snapshot()["reports"], ensure_ascii=False)
        for place, text in [("output", run.combined), ("reports", "".join(reports)), ("uploads", uploads)]:
            self.assertNotIn(SECRET, text, place)
            self.assertNotIn(TOKEN, text, place)

    def reports_on_disk(self, pending=None):
        return read_reports(report_paths(self.output, pending))

    def test_a_queued_job_is_claimed_verified_executed_written_and_uploaded(self):
        self.state.queue_job("inventory.system")
        run = self.run_engine()
        self.assertEqual(run.code, 0, run.combined)
        self.assertEqual(run.stderr, "")
        self.assertEqual(run.last_line, "Job job-1 (inventory.system) exécuté, rapport envoyé.")
        [report] = self.reports_on_disk()
        self.assertEqual(self.state.snapshot()["reports"], [report])
        self.assertEqual((report["status"], report["jobId"], report["deviceId"]), ("completed", "job-1", DEVICE))
        self.assertEqual(report["result"]["hostname"], socket.gethostname())

    def test_an_empty_queue_is_a_success(self):
        run = self.run_engine()
        self.assertEqual((run.code, run.last_line), (0, "Aucun job en attente pour la région " + REGION + "."))
        self.assertEqual(os.listdir(self.output), [])

    def test_jobs_that_must_not_run(self):
        cases = [
            ("tampered", 4, "signature", "Signature du job job-1 invalide : rien n’a été exécuté."),
            ("wrong-key", 4, "key", "Job job-1 signé avec une autre clé que la vôtre : rien n’a été exécuté."),
            ("expired", 5, "expired", "expiré depuis"),
            ("other-region", 5, "region", "Job job-1 destiné à la région autre-region, pas à eu-west"),
            ("other-device", 5, "device", "Job job-1 destiné à un autre appareil : rien n’a été exécuté."),
            ("unknown-kind", 5, "kind", "Type de job non autorisé : commande.shell : rien n’a été exécuté."),
            ("with-params", 5, "params", "Paramètres refusés pour inventory.system : rien n’a été exécuté."),
            ("future", 5, "future", "Job job-1 émis dans le futur ("),
            ("long-lived", 5, "lifetime", "Job job-1 valable plus d’une heure : rien n’a été exécuté."),
            ("replayed", 5, "nonce", "Job job-1 rejoué : signé pour une autre demande : rien n’a été exécuté."),
        ]
        for fault, code, reason, line in cases:
            with self.subTest(fault):
                self.start_afresh()
                self.state.queue_job("inventory.system", fault=fault)
                run = self.run_engine()
                self.assertEqual(run.code, code, run.combined)
                self.assertIn(line, run.last_line)
                self.assertNotIn("Collecte", run.stdout)
                [report] = self.reports_on_disk()
                self.assertEqual((report["status"], report["reason"], report["result"]), ("rejected", reason, None))
                self.assertEqual(self.state.snapshot()["reports"], [report])

    def test_a_wrong_secret_claims_nothing(self):
        self.state.queue_job("inventory.system")
        run = self.run_engine(secret="un autre secret, tout aussi long que le vrai")
        self.assertEqual(run.code, 4)
        self.assertEqual(
            run.last_line, "Secret de scope refusé : il ne correspond pas à celui de l’espace de travail."
        )
        snapshot = self.state.snapshot()
        self.assertEqual((snapshot["claimed"], len(snapshot["queued"])), ([], 1))
        self.assertEqual(os.listdir(self.output), [])

    def test_without_execute_only_the_secret_is_checked(self):
        self.state.queue_job("inventory.system")
        run = self.run_engine(execute=False)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.state.snapshot()["claimed"], [])

    def test_a_failed_upload_keeps_the_report_on_disk(self):
        self.state.queue_job("inventory.time")
        self.state.refuse_uploads = True
        run = self.run_engine()
        self.assertEqual(run.code, 6)
        [report] = self.reports_on_disk(pending=True)
        self.assertEqual(report["status"], "completed")
        self.assertEqual(self.reports_on_disk(pending=False), [])
        self.assertRegex(
            run.last_line, r"^Envoi du rapport impossible \(HTTP 503\) ; rapport conservé : .*job-1\.json$"
        )

    def uploads(self):
        return [(r["jobId"], r["status"], r.get("reason")) for r in self.state.snapshot()["reports"]]

    def test_a_report_whose_upload_failed_is_delivered_by_the_next_run_once(self):
        self.state.queue_job("inventory.time")
        self.state.refuse_uploads = True
        self.assertEqual(self.run_engine().code, 6)
        self.state.refuse_uploads = False
        self.state.queue_job("inventory.system")
        second = self.run_engine()
        self.assertEqual(second.code, 0, second.combined)
        self.assertEqual(second.last_line, "Job job-2 (inventory.system) exécuté, rapport envoyé.")
        # The pending report goes first, before anything is claimed.
        self.assertLess(second.stdout.index("Rapport en attente envoyé"), second.stdout.index("Recherche du prochain"))
        self.assertEqual(self.run_engine().code, 0)
        self.assertEqual(self.uploads(), [("job-1", "completed", None), ("job-2", "completed", None)])
        self.assertEqual(self.state.snapshot()["resends"], 0)
        self.assertEqual([report["jobId"] for report in self.reports_on_disk(pending=False)], ["job-1", "job-2"])
        self.assertEqual(os.listdir(self.output), [name for name in os.listdir(self.output) if name.endswith(".json")])

    def test_a_job_served_again_after_its_upload_failed_gets_no_rejection(self):
        self.state.queue_job("inventory.time")
        self.state.refuse_uploads = True
        self.assertEqual(self.run_engine().code, 6)
        self.state.refuse_uploads = False
        # The workspace never had the report and hands the job out again, then another.
        self.state.queue.append(QueuedJob(1, "inventory.time", None, None))
        self.state.queue_job("inventory.system")
        again = self.run_engine()
        self.assertEqual(again.code, 5, again.combined)
        self.assertEqual(again.last_line, "Job job-1 déjà reçu : son rapport existe : rien n’a été exécuté.")
        self.assertEqual(self.run_engine().code, 0)
        self.assertEqual(self.uploads(), [("job-1", "completed", None), ("job-2", "completed", None)])
        self.assertEqual(self.state.snapshot()["resends"], 0, "nothing else came for job-1, not even a rejection")

    def test_while_a_pending_report_cannot_be_sent_nothing_is_claimed(self):
        self.state.queue_job("inventory.time")
        self.state.queue_job("inventory.system")
        self.state.refuse_uploads = True
        self.assertEqual(self.run_engine().code, 6)
        blocked = self.run_engine()
        self.assertEqual(blocked.code, 6)
        self.assertRegex(
            blocked.last_line,
            r"^Envoi d’un rapport en attente impossible \(HTTP 503\) ; rapport conservé : .*job-1\.json$",
        )
        self.assertEqual(len(self.state.snapshot()["queued"]), 1, "job-2 still waits in the workspace")

    def test_pending_reports_go_oldest_first_and_stale_partial_files_go(self):
        outbox = os.path.join(self.output, "en-attente")
        day_before = datetime.datetime(2026, 12, 14, 12, 0, 0, tzinfo=datetime.timezone.utc)
        # Their ids sort the other way round from their times.
        tarvik_engine.write_report(outbox, {"format": "tarvik-report-v1", "jobId": "job-a", "status": "completed",
                                            "deviceId": DEVICE}, NOW)
        tarvik_engine.write_report(outbox, {"format": "tarvik-report-v1", "jobId": "job-z", "status": "completed",
                                            "deviceId": DEVICE}, day_before)
        partials = {}
        for folder in (self.output, outbox):
            for age, name in ((3600, ".rapport-00000000000000a1.partiel"), (5, ".rapport-00000000000000b2.partiel")):
                path = os.path.join(folder, name)
                open(path, "wb").close()
                os.utime(path, (time.time() - age, time.time() - age))
                partials[path] = age < tarvik_engine.STALE_PARTIAL_SECONDS
        run = self.run_engine()
        self.assertEqual(run.code, 0, run.combined)
        self.assertEqual([upload[0] for upload in self.uploads()], ["job-z", "job-a"])
        for path, kept in partials.items():
            self.assertEqual(os.path.exists(path), kept, path)

    def test_a_report_directory_that_cannot_be_made_is_a_local_failure(self):
        self.state.queue_job("inventory.disk")
        blocker = os.path.join(self.output, "fichier")
        open(blocker, "w").close()
        run = run_engine(agent_command_line(self.workspace.url, os.path.join(blocker, "rapports")))
        self.assertEqual(run.code, 7)
        self.assertIn("Écriture du rapport impossible", run.last_line)

    def test_a_refused_token_is_a_network_failure(self):
        self.state.token = "autre jeton"
        run = self.run_engine()
        self.assertEqual(run.code, 3)
        self.assertEqual(
            run.last_line, "Échange avec l’espace de travail impossible (HTTP 401 : jeton agent refusé)."
        )

    def test_an_unreachable_workspace_is_a_network_failure(self):
        with socket.socket() as unused:
            unused.bind(("127.0.0.1", 0))
            port = unused.getsockname()[1]
        run = run_engine(agent_command_line("http://127.0.0.1:%d" % port, self.output))
        self.assertEqual(run.code, 3)
        self.assertEqual(run.last_line, "Échange avec l’espace de travail impossible (connexion refusée).")


class AgainstHostileWorkspace(unittest.TestCase):
    """The real script against a workspace on loopback that misbehaves on purpose."""

    def setUp(self):
        self.output = self.new_folder()

    def new_folder(self):
        folder = tempfile.mkdtemp(prefix="rapports ")
        self.addCleanup(shutil.rmtree, folder)
        return folder

    def hostile(self, misbehaviours=None):
        """A workspace with one inventory.system job queued, stopped at the test's end."""
        workspace = HostileWorkspace(misbehaviours).__enter__()
        self.addCleanup(workspace.__exit__)
        workspace.state.queue_job("inventory.system")
        return workspace

    def run_against(self, workspace, secret=SECRET, environment=None):
        return run_engine(agent_command_line(workspace.url, self.output), secret, environment)

    def reports_on_disk(self):
        return read_reports(report_paths(self.output))

    def test_a_dripping_workspace_ends_the_run_at_its_deadline_naming_the_step(self):
        # A byte a second: every read is quick, the answer never is. The deadline is cut to a few
        # seconds through the variable that lets tests shorten it.
        deadline = {"TARVIK_ENGINE_TEST_DEADLINE": "4"}
        stops = " : le moteur s’arrête après 4 s"
        cases = [
            ("secret check, body dripping", {SCOPE_SECRET: drip_body}, 3,
             "Délai dépassé pendant la vérification du secret de scope" + stops + "."),
            ("claim, head dripping", {CLAIM: drip_head}, 3,
             "Délai dépassé pendant la réclamation du job" + stops + "."),
            ("upload, body dripping", {REPORTS: drip_body}, 6,
             "Délai dépassé pendant l’envoi du rapport" + stops + " ; rapport conservé : "),
            # The report the case above kept is sent first, under the same deadline.
            ("pending report, body dripping", {REPORTS: drip_body}, 6,
             "Délai dépassé pendant l’envoi d’un rapport en attente" + stops + " ; rapport conservé : "),
        ]  # fmt: skip
        for name, misbehaviours, code, line in cases:
            with self.subTest(name):
                workspace = self.hostile(misbehaviours)
                run = self.run_against(workspace, environment=deadline)
                self.assertEqual(run.code, code, run.combined)
                self.assertTrue(run.last_line.startswith(line), run.last_line)
                # The deadline counts from the script's start, after the interpreter's own: the
                # margin is for that start on a loaded machine, far below the drip's minutes.
                self.assertLess(run.seconds, 4 + 6)

    def test_answers_that_never_end_are_cut_at_the_size_limit(self):
        cases = [
            ("interim answers without end", {SCOPE_SECRET: endless_interim_answers}),
            ("trailers without end", {CLAIM: endless_trailers}),
        ]
        for name, misbehaviours in cases:
            with self.subTest(name):
                run = self.run_against(self.hostile(misbehaviours))
                self.assertEqual(run.code, 3, run.combined)
                self.assertEqual(run.last_line, "Échange avec l’espace de travail impossible (réponse trop longue).")

    def test_a_short_secret_is_refused_before_anything_is_sent(self):
        for secret in ("a", "s" * 31):
            with self.subTest(secret=secret):
                workspace = self.hostile()
                run = self.run_against(workspace, secret=secret)
                self.assertEqual(run.code, 2)
                self.assertEqual(
                    run.last_line, "Arguments invalides : secret de scope trop court (32 caractères au moins)."
                )
                self.assertEqual(workspace.requests, [])

    def test_claim_answers_without_a_canonical_form_leave_a_report(self):
        fields = '"id": "job-9", "kind": "inventory.system", "params": '
        # Every member there, so that nothing but the depth stands out.
        complete = json.dumps(dict(signed_job(id="job-9"), extra=None))[1:-1].replace("null", "[" * 450 + "]" * 450)
        cases = [
            ("nested 450 levels", '{"job": {' + complete + "}}", "imbrication"),
            ("a member named twice", '{"job": {' + fields + '{}, "id": "job-10"}}', "membre répété : id"),
            ("the job named twice", '{"job": null, "job": {' + fields + "{}}}", "membre répété : job"),
            ("a float", '{"job": {' + fields + '{"x": 1.5}}}', "nombre non entier : 1.5"),
            ("a job that is no object", '{"job": ["job-9"]}', "pas un objet JSON"),
        ]
        for name, text, detail in cases:
            with self.subTest(name):
                self.output = self.new_folder()
                workspace = self.hostile({CLAIM: answer_with(text)})
                run = self.run_against(workspace)
                self.assertEqual(run.code, 5, run.combined)
                pattern = r"^Job reçu mal formé \(.*" + detail + r".*\) : rien n’a été exécuté\.$"
                self.assertRegex(run.last_line, pattern)
                [report] = self.reports_on_disk()
                self.assertEqual((report["status"], report["reason"], report["jobId"]), ("rejected", "malformed", None))
                self.assertEqual(workspace.state.snapshot()["reports"], [report])

    def test_a_run_killed_during_its_upload_leaves_the_report_to_the_next_run(self):
        # The agent's window closed while the upload was on its way: the next run delivers the
        # report, and a workspace that had kept it knows the second upload for a resend.
        for name, kept_by_the_workspace in (("the workspace never got it", False),
                                            ("the workspace kept it, its answer never came", True)):
            with self.subTest(name):
                output = self.new_folder()
                arrived = threading.Event()

                def hold(exchange, kept=kept_by_the_workspace):
                    if kept:
                        exchange.proper_answer()
                    arrived.set()
                    exchange.stopping.wait(60)

                workspace = self.hostile({REPORTS: hold})
                engine = start_engine(agent_command_line(workspace.url, output))
                self.addCleanup(engine.wait)
                self.addCleanup(engine.kill)
                self.assertTrue(arrived.wait(30), "the upload never came")
                engine.kill()
                engine.wait()
                self.assertEqual(len(report_paths(output, pending=True)), 1)

                workspace.misbehaviours.clear()
                run = run_engine(agent_command_line(workspace.url, output))
                self.assertEqual(run.code, 0, run.combined)
                snapshot = workspace.state.snapshot()
                self.assertEqual([report["jobId"] for report in snapshot["reports"]], ["job-1"])
                self.assertEqual(snapshot["resends"], 1 if kept_by_the_workspace else 0)
                self.assertEqual(len(report_paths(output, pending=False)), 1)
                self.assertEqual(report_paths(output, pending=True), [])

    def test_a_replayed_job_is_refused_and_reported_unless_it_has_a_report(self):
        # A first run processes job-1 and keeps its report.
        first = self.hostile()
        self.assertEqual(self.run_against(first).code, 0)
        recorded = first.state.snapshot()["claimed"][0]
        recorded_answer = json.dumps({"job": recorded})
        cases = [
            # A new workspace numbers its jobs afresh: its job-1 is signed for this very claim.
            # Its report is its outcome: no rejection contradicts it, on disk or at the workspace.
            ("the same id again", {}, True, None, "Job job-1 déjà reçu : son rapport existe"),
            ("the recorded job served again", {CLAIM: answer_with(recorded_answer)}, False, "nonce",
             "Job job-1 rejoué : signé pour une autre demande"),
        ]  # fmt: skip
        for name, misbehaviours, same_folder, reason, line in cases:
            with self.subTest(name):
                output = self.output if same_folder else self.new_folder()
                before = len(report_paths(output))
                workspace = self.hostile(misbehaviours)
                run = run_engine(agent_command_line(workspace.url, output))
                self.assertEqual(run.code, 5, run.combined)
                self.assertEqual(run.last_line, line + " : rien n’a été exécuté.")
                self.assertNotIn("Collecte", run.stdout)
                uploads = workspace.state.snapshot()["reports"]
                if reason is None:
                    self.assertEqual(len(report_paths(output)), before)
                    self.assertEqual(uploads, [])
                    continue
                self.assertEqual(len(report_paths(output)), before + 1)
                [uploaded] = uploads
                self.assertEqual((uploaded["status"], uploaded["reason"]), ("rejected", reason))
                self.assertEqual((uploaded["jobId"], uploaded["result"]), ("job-1", None))


class RedirectingServer(http.server.BaseHTTPRequestHandler):
    """Answers every request with a redirect to the local workspace."""

    def do_POST(self):
        self.send_response(302)
        self.send_header("location", self.server.target + self.path)
        self.send_header("content-length", "0")
        self.end_headers()

    def log_message(self, format, *args):
        pass


class Redirects(unittest.TestCase):
    def test_a_redirect_is_refused_and_the_token_goes_nowhere_else(self):
        state = WorkspaceState(SECRET, TOKEN)
        state.queue_job()
        redirecting = http.server.HTTPServer(("127.0.0.1", 0), RedirectingServer)
        thread = threading.Thread(target=redirecting.serve_forever, args=(0.05,), daemon=True)
        thread.start()
        output = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, output)
        received = []
        with LocalWorkspace(state, log=received.append) as workspace:
            redirecting.target = workspace.url
            run = run_engine(agent_command_line("http://127.0.0.1:%d" % redirecting.server_address[1], output))
        redirecting.shutdown()
        redirecting.server_close()
        self.assertEqual(run.code, 3)
        self.assertEqual(run.last_line, "Échange avec l’espace de travail impossible (HTTP 302).")
        self.assertEqual(received, [])


class Registration(unittest.TestCase):
    """The agent's registration request, as its sync button sends it."""

    def post(self, workspace, token, body):
        request = urllib.request.Request(
            workspace.url + "/api/agent/register",
            data=body.encode("utf-8"),
            headers={"content-type": "application/json", "authorization": "Bearer " + token},
            method="POST",
        )
        direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with direct.open(request, timeout=10) as answer:
                return answer.status
        except urllib.error.HTTPError as refused:
            return refused.code

    def test_answers(self):
        registration = {
            "deviceId": DEVICE,
            "platform": "Windows",
            "region": REGION,
            "authorized": True,
            "checks": [{"name": "Système", "value": "Windows 11", "ok": True, "detail": "é"}],
        }
        cases = [
            ("registered", TOKEN, json.dumps(registration, ensure_ascii=False), 200),
            ("wrong token", "autre", json.dumps(registration), 401),
            ("not JSON", TOKEN, "{", 400),
            ("member missing", TOKEN, json.dumps(dict(registration, authorized="oui")), 400),
        ]
        state = WorkspaceState(SECRET, TOKEN)
        with LocalWorkspace(state, log=lambda line: None) as workspace:
            for name, token, body, status in cases:
                with self.subTest(name):
                    self.assertEqual(self.post(workspace, token, body), status)
        self.assertEqual(state.snapshot()["devices"], [registration])


class LocalWorkspaceCommand(unittest.TestCase):
    """The README's one command: it prints what to type into the agent and queues a job."""

    def test_the_printed_url_token_and_secret_let_the_script_process_the_queued_job(self):
        environment = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", PYTHONUNBUFFERED="1")
        environment.pop("TARVIK_SCOPE_SECRET", None)
        output = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, output)
        state_file = os.path.join(output, "état.json")
        server = subprocess.Popen(
            [sys.executable, LOCAL_WORKSPACE, "--port", "0", "--state-file", state_file],
            stdout=subprocess.PIPE,
            env=environment,
            text=True,
        )
        self.addCleanup(server.stdout.close)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        printed = {}
        for line in server.stdout:
            match = re.match(r"\s+(URL Tarvik|Jeton agent|Secret de scope)\s+(\S+)$", line)
            if match:
                printed[match.group(1)] = match.group(2)
            if line.startswith("Ctrl+C"):
                break
        arguments = agent_command_line(printed["URL Tarvik"], os.path.join(output, "rapports"))
        arguments[arguments.index("--agent-token") + 1] = printed["Jeton agent"]
        run = run_engine(arguments, secret=printed["Secret de scope"])
        self.assertEqual(run.code, 0, run.combined)
        self.assertIn("exécuté, rapport envoyé.", run.last_line)
        request = urllib.request.Request(
            printed["URL Tarvik"] + "/_workspace/state", headers={"authorization": "Bearer " + printed["Jeton agent"]}
        )
        direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with direct.open(request, timeout=10) as answer:
            self.assertEqual(len(json.load(answer)["reports"]), 1)
        saved = json.loads(read_text(state_file))
        self.assertEqual((saved["url"], len(saved["reports"]), saved["queued"]), (printed["URL Tarvik"], 1, []))


if __name__ == "__main__":
    unittest.main()
