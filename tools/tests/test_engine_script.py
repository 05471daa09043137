"""The engine script on its own: its command line, the canonical form, the job checks, reports."""

import hashlib
import hmac
import json
import os
import tempfile
import threading
import unittest
from unittest import mock

from engine_fixtures import DEVICE, KEY, NONCE, NOW, REGION, SCRIPT, SECRET, agent_command_line, run_engine
from engine_fixtures import signed_job, tarvik_engine

ExitCode = tarvik_engine.ExitCode


def read_json(path):
    with open(path, encoding="utf-8") as stream:
        return json.load(stream)


class CommandLine(unittest.TestCase):
    def arguments(self, **replaced):
        entries = agent_command_line("https://tarvik.example", "/tmp/rapports")[1:]
        for option, value in replaced.items():
            option = "--" + option.replace("_", "-")
            position = entries.index(option)
            if value is None:
                del entries[position : position + 2]
            else:
                entries[position + 1] = value
        return entries

    def test_the_agents_command_line_is_accepted_whatever_its_values_hold(self):
        parsed = tarvik_engine.parse_arguments(self.arguments(agent_token="--region", output="C:\\Program Files\\x y"))
        self.assertEqual(parsed.token, "--region")
        self.assertEqual(parsed.region, REGION)
        self.assertEqual(parsed.output, "C:\\Program Files\\x y")
        self.assertTrue(parsed.execute)

    def test_errors(self):
        cases = [
            ("missing option", self.arguments(region=None), "option requise absente : --region"),
            ("empty value", self.arguments(device_id="  "), "valeur vide pour --device-id"),
            ("repeated option", self.arguments() + ["--region", "x"], "option répétée : --region"),
            ("repeated flag", self.arguments() + ["--execute"], "option répétée : --execute"),
            ("unknown option", self.arguments() + ["--scope-secret", SECRET], "option inconnue : --scope-secret"),
            ("stray value", self.arguments() + ["reste"], "option inconnue : reste"),
            ("not http", self.arguments(claim_url="file:///etc/passwd"), "URL invalide pour --claim-url"),
            ("no host", self.arguments(upload_url="https:///api"), "URL invalide pour --upload-url"),
            ("bad port", self.arguments(upload_url="https://h:port/api"), "URL invalide pour --upload-url"),
            ("http off loopback", self.arguments(claim_url="http://10.1.2.3/c"), "http sans chiffrement refusé"),
            ("user part before a loopback host", self.arguments(claim_url="http://evil.example@127.0.0.1/x"), "URL"),
            ("user and password", self.arguments(upload_url="https://moi:mdp@tarvik.example/r"), "URL invalide"),
            ("empty user part", self.arguments(upload_url="https://@tarvik.example/r"), "URL invalide"),
            ("query", self.arguments(claim_url="https://tarvik.example/c?x=1"), "URL invalide"),
            ("fragment", self.arguments(claim_url="https://tarvik.example/c#x"), "URL invalide"),
            ("blank in the path", self.arguments(claim_url="https://tarvik.example/a b"), "URL invalide"),
            ("backslash", self.arguments(claim_url="http://127.0.0.1\\@evil.example/c"), "URL invalide"),
            ("port zero", self.arguments(claim_url="https://tarvik.example:0/c"), "URL invalide"),
            ("port out of range", self.arguments(claim_url="https://tarvik.example:70000/c"), "URL invalide"),
            ("line break", self.arguments(claim_url="https://tarvik.example/c\n"), "URL invalide"),
            ("token with a line break", self.arguments(agent_token="a\r\nX-Autre: 1"), "jeton agent invalide"),
            ("token with a blank", self.arguments(agent_token="tv agent"), "jeton agent invalide"),
            ("token not ASCII", self.arguments(agent_token="jéton"), "jeton agent invalide"),
        ]
        for name, argv, expected in cases:
            with self.subTest(name):
                with self.assertRaises(tarvik_engine.EngineFailure) as raised:
                    tarvik_engine.parse_arguments(argv)
                self.assertEqual(raised.exception.code, ExitCode.ARGUMENTS)
                self.assertIn(expected, raised.exception.message)
                self.assertTrue(raised.exception.message.startswith("Arguments invalides : "))

    def test_a_lone_option_at_the_end_lacks_its_value(self):
        with self.assertRaises(tarvik_engine.EngineFailure) as raised:
            tarvik_engine.parse_arguments(["--region"])
        self.assertIn("valeur manquante après --region", raised.exception.message)

    def test_plain_http_is_accepted_on_loopback_only(self):
        urls = (
            "http://127.0.0.1:8765/c",
            "http://localhost/c",
            "http://[::1]:80/c",
            "https://10.1.2.3/c",
            "https://tarvik.example/équipe%20a//api/agent/jobs/claim".replace("é", "%C3%A9"),
            "HTTPS://Tarvik.Example:8443",
        )
        for url in urls:
            with self.subTest(url):
                tarvik_engine.parse_arguments(self.arguments(claim_url=url))

    def test_the_secret_is_taken_from_the_environment_and_removed_from_it(self):
        environment = {"TARVIK_SCOPE_SECRET": "  " + SECRET + "\n", "AUTRE": "x"}
        self.assertEqual(tarvik_engine.take_secret(environment), SECRET)
        self.assertEqual(environment, {"AUTRE": "x"})
        cases = [
            ("absent", {}, "secret de scope absent"),
            ("blank", {"TARVIK_SCOPE_SECRET": " \t"}, "secret de scope absent"),
            ("one character", {"TARVIK_SCOPE_SECRET": "a"}, "secret de scope trop court (32 caractères au moins)"),
            ("31 characters", {"TARVIK_SCOPE_SECRET": " " + "é" * 31 + " "}, "secret de scope trop court"),
        ]
        for name, environment, expected in cases:
            with self.subTest(name), self.assertRaises(tarvik_engine.EngineFailure) as raised:
                tarvik_engine.take_secret(environment)
            self.assertEqual(raised.exception.code, ExitCode.ARGUMENTS)
            self.assertIn(expected, raised.exception.message)
        self.assertEqual(tarvik_engine.take_secret({"TARVIK_SCOPE_SECRET": "s" * 32}), "s" * 32)

    def test_a_refused_command_line_ends_the_process_with_code_2_and_one_french_line_last(self):
        run = run_engine([SCRIPT, "--execute", "--execute"])
        self.assertEqual(run.code, 2)
        self.assertEqual(run.stdout, "")
        self.assertEqual(run.last_line, "Arguments invalides : option répétée : --execute.")

    def test_output_is_utf8_with_line_feeds_whatever_the_streams_encoding(self):
        # What a Windows pipe gets from an interpreter left to its defaults.
        run = run_engine([SCRIPT, "--région"], extra_environment={"PYTHONIOENCODING": "cp1252"})
        self.assertEqual(run.stderr, "Arguments invalides : option inconnue : --région.\n")

    def test_without_a_secret_the_process_refuses_to_run(self):
        run = run_engine(agent_command_line("http://127.0.0.1:9", tempfile.gettempdir()), secret=None)
        self.assertEqual(run.code, 2)
        self.assertIn("secret de scope absent", run.last_line)


class CanonicalForm(unittest.TestCase):
    def test_values(self):
        cases = [
            ({"b": 1, "a": [True, None]}, '{"a":[true,null],"b":1}'),
            ({"B": 1, "a": 2, "é": 3}, '{"B":1,"a":2,"é":3}'),
            ({"z": {"y": {}, "x": []}}, '{"z":{"x":[],"y":{}}}'),
            ({"kind": "café\n"}, '{"kind":"café\\n"}'),
            ("\"\\/", '"\\"\\\\/"'),
            ("\b\t\n\f\r", '"\\b\\t\\n\\f\\r"'),
            ("\x00\x1f\x7f", '"\\u0000\\u001f\x7f"'),
            ("\u2028😀", '"\u2028😀"'),
            ([0, -1, 2**53 - 1, -(2**53 - 1)], "[0,-1,9007199254740991,-9007199254740991]"),
            ([False, ""], '[false,""]'),
        ]
        for value, expected in cases:
            with self.subTest(expected):
                self.assertEqual(tarvik_engine.canonical_json(value), expected)

    def test_values_without_a_canonical_form(self):
        for value in (1.5, 2**53, -(2**53), "\ud800", {"a": [0.0]}, {"a": float("nan")}):
            with self.subTest(value=repr(value)), self.assertRaises(tarvik_engine.NotCanonical):
                tarvik_engine.canonical_json(value)

    def test_received_text_that_would_lose_its_meaning_is_refused(self):
        deep = '{"a":' + "[" * 450 + "]" * 450 + "}"
        for text in ('{"a":1,"a":2}', '{"a":1.0}', '{"a":1e3}', '{"a":NaN}', '{"a":-Infinity}', deep):
            with self.subTest(text), self.assertRaises(tarvik_engine.NotCanonical):
                tarvik_engine.parse_strict_json(text)

    def test_nesting_is_counted_outside_strings_only(self):
        deepest_allowed = "[" * 32 + '"[{"' + "]" * 32
        value = tarvik_engine.parse_strict_json(deepest_allowed)
        for _ in range(32):
            value = value[0]
        self.assertEqual(value, "[{")
        with self.assertRaises(tarvik_engine.NotCanonical):
            tarvik_engine.parse_strict_json("[" + deepest_allowed + "]")

    def test_signature_over_the_prefixed_canonical_text(self):
        job = {"keyId": "k", "id": "j", "signature": "ignored", "params": {}}
        message = b'tarvik-job-v1\n{"id":"j","keyId":"k","params":{}}'
        self.assertEqual(tarvik_engine.job_signature("s", job), hmac.new(b"s", message, hashlib.sha256).hexdigest())

    def test_key_identifier_and_proof(self):
        # What a workspace has to compute alike: slow and salted, so that a published key id is no
        # cheap test of guessed secrets.
        derived = hashlib.pbkdf2_hmac("sha256", "clé".encode(), b"tarvik-key-id-v2", 100000, 16).hex()
        self.assertEqual(tarvik_engine.key_id("clé"), derived)
        message = "tarvik-scope-proof-v1\nappareil\nrégion\nn0nce".encode()
        self.assertEqual(
            tarvik_engine.scope_proof("clé", "appareil", "région", "n0nce"),
            hmac.new("clé".encode(), message, hashlib.sha256).hexdigest(),
        )


class JobVerification(unittest.TestCase):
    def verify(self, job, now=NOW, reports=None):
        tarvik_engine.verify_job(job, KEY, REGION, DEVICE, now, NONCE, reports)

    def assertRejected(self, job, code, reason, now=NOW, reports=None):
        with self.assertRaises(tarvik_engine.JobRejected) as raised:
            self.verify(job, now, reports)
        self.assertEqual((raised.exception.code, raised.exception.reason), (code, reason))
        self.assertTrue(raised.exception.message.endswith("rien n’a été exécuté."))
        return raised.exception

    def test_a_signed_job_for_this_device_and_region_passes(self):
        self.verify(signed_job())
        self.verify(signed_job(), now=NOW.replace(minute=9, second=59))
        # At the very edges of the clock skew and of the longest lifetime.
        self.verify(signed_job(issuedAt="2026-12-15T12:05:00Z", expiresAt="2026-12-15T13:05:00Z"))

    def test_failures(self):
        tampered = signed_job()
        tampered["kind"] = "inventory.disk"
        other_key = signed_job(secret="autre secret")
        signed_elsewhere = dict(other_key, keyId=tarvik_engine.key_id(SECRET))
        bad_signature = dict(signed_job(), signature="0" * 64)
        unsigned_number = dict(signed_job(), extra=2**60)
        missing_id = {name: value for name, value in signed_job().items() if name != "id"}
        cases = [
            ("tampered after signing", tampered, ExitCode.REFUSED, "signature"),
            ("other key", other_key, ExitCode.REFUSED, "key"),
            ("signed with another secret under our key id", signed_elsewhere, ExitCode.REFUSED, "signature"),
            ("forged signature", bad_signature, ExitCode.REFUSED, "signature"),
            ("other region", signed_job(region="ap-south"), ExitCode.REJECTED, "region"),
            ("region differing in case", signed_job(region=REGION.upper()), ExitCode.REJECTED, "region"),
            ("other device", signed_job(deviceId="windows-autre"), ExitCode.REJECTED, "device"),
            ("kind outside the allow-list", signed_job(kind="commande.shell"), ExitCode.REJECTED, "kind"),
            ("parameters", signed_job(params={"chemin": "C:\\"}), ExitCode.REJECTED, "params"),
            ("not an object", ["job"], ExitCode.REJECTED, "malformed"),
            ("id missing", missing_id, ExitCode.REJECTED, "malformed"),
            ("id naming a path", signed_job(id="../../x"), ExitCode.REJECTED, "malformed"),
            ("kind not text", signed_job(kind=7), ExitCode.REJECTED, "malformed"),
            ("params not an object", signed_job(params=[]), ExitCode.REJECTED, "malformed"),
            ("unreadable date", signed_job(expiresAt="2026-12-15 12:10"), ExitCode.REJECTED, "malformed"),
            ("expiry before issue", signed_job(expiresAt="2026-12-15T11:00:00Z"), ExitCode.REJECTED, "malformed"),
            ("number without canonical form", unsigned_number, ExitCode.REJECTED, "malformed"),
            ("upper-case hex signature", dict(signed_job(), signature="A" * 64), ExitCode.REJECTED, "malformed"),
            ("non-ASCII key id", signed_job(keyId="clé"), ExitCode.REFUSED, "key"),
            ("nonce absent", dict(signed_job(), nonce=None), ExitCode.REJECTED, "malformed"),
            ("nonce of another claim", signed_job(nonce="f" * 32), ExitCode.REJECTED, "nonce"),
            ("issued beyond the clock skew", signed_job(issuedAt="2026-12-15T12:05:01Z"), ExitCode.REJECTED, "future"),
            (
                "issued in 2030, expiring in 2099",
                signed_job(issuedAt="2030-01-01T00:00:00Z", expiresAt="2099-01-01T00:00:00Z"),
                ExitCode.REJECTED,
                "future",
            ),
            ("over an hour by a second", signed_job(expiresAt="2026-12-15T12:55:01Z"), ExitCode.REJECTED, "lifetime"),
        ]
        for name, job, code, reason in cases:
            with self.subTest(name):
                self.assertRejected(job, code, reason)

    def test_times_in_any_other_form_are_malformed(self):
        forms = [
            ("fields without their zeros", "2026-1-1T0:0:0Z"),
            ("Arabic-Indic digits", "٢٠٢٦-12-15T11:55:00Z"),
            ("a blank for a zero", "2026-12- 5T11:55:00Z"),
            ("lower-case separators", "2026-12-15t11:55:00z"),
            ("a blank after", "2026-12-15T11:55:00Z "),
            ("a line end after", "2026-12-15T11:55:00Z\n"),
            ("a fraction", "2026-12-15T11:55:00.0Z"),
            ("an offset", "2026-12-15T11:55:00+00:00"),
        ]
        for name, text in forms:
            with self.subTest(name):
                rejection = self.assertRejected(signed_job(issuedAt=text), ExitCode.REJECTED, "malformed")
                self.assertIn("date illisible", rejection.message)

    def test_a_job_already_reported_in_the_folder_is_a_replay(self):
        job_1 = {"jobId": "job-1", "status": "completed"}
        job = {"jobId": "job", "status": "completed"}
        cases = [
            ("its report", [job_1], "job-1", True),
            ("its report among others", [job, job_1, job_1], "job-1", True),
            # job's second report is named "…-job-2.json": the name alone would say job-2.
            ("another job's report under a name like its own", [job, job], "job-2", False),
            ("no report", [], "job-1", False),
        ]
        for name, reports, job_id, replayed in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                for report in reports:
                    tarvik_engine.write_report(directory, report, NOW)
                if replayed:
                    self.assertRejected(signed_job(id=job_id), ExitCode.REJECTED, "replayed", reports=directory)
                else:
                    self.verify(signed_job(id=job_id), reports=directory)

    def test_expiry_is_reached_at_its_very_second(self):
        self.assertRejected(signed_job(), ExitCode.REJECTED, "expired", now=NOW.replace(minute=10))

    def test_a_bad_signature_is_found_before_any_other_fault(self):
        job = signed_job(region="ap-south", kind="commande.shell")
        job["deviceId"] = "autre"
        self.assertRejected(job, ExitCode.REFUSED, "signature", now=NOW.replace(hour=13))

    def test_outside_text_cannot_add_a_line_to_the_message(self):
        rejection = self.assertRejected(signed_job(kind="x\nJob traité"), ExitCode.REJECTED, "kind")
        self.assertNotIn("\n", rejection.message)
        self.assertIn("x\\nJob", rejection.message)


class Limits(unittest.TestCase):
    def test_an_answer_gets_twenty_seconds_or_what_is_left_of_the_run(self):
        now = [0.0]
        deadline = tarvik_engine.Deadline(120, clock=lambda: now[0])
        cases = [
            (0, 20, "pas de réponse complète en 20 s"),
            (99, 20, "pas de réponse complète en 20 s"),
            (110, 10, "le moteur s’arrête après 120 s"),
        ]
        for started, allowed, limit in cases:
            with self.subTest(started=started):
                now[0] = started
                answer = tarvik_engine.AnswerLimit(deadline)
                self.assertEqual(answer.remaining(), allowed)
                now[0] = started + allowed
                with self.assertRaises(tarvik_engine.TookTooLong) as raised:
                    answer.remaining()
                self.assertEqual(raised.exception.limit, limit)

    def test_the_deadline_can_only_be_shortened(self):
        self.assertEqual(tarvik_engine.deadline_seconds({}), 120)
        self.assertEqual(tarvik_engine.deadline_seconds({"TARVIK_ENGINE_TEST_DEADLINE": "2.5"}), 2.5)
        for text in ("121", "0", "-1", "nan", "inf", "deux"):
            with self.subTest(text), self.assertRaises(tarvik_engine.EngineFailure) as raised:
                tarvik_engine.deadline_seconds({"TARVIK_ENGINE_TEST_DEADLINE": text})
            self.assertEqual(raised.exception.code, ExitCode.ARGUMENTS)


class Reports(unittest.TestCase):
    def test_a_report_never_replaces_an_earlier_one_and_leaves_no_partial_file(self):
        report = {"jobId": "job-1", "status": "completed"}
        with tempfile.TemporaryDirectory() as directory:
            target = os.path.join(directory, "neuf", "rapports")
            first, _ = tarvik_engine.write_report(target, report, NOW)
            second, content = tarvik_engine.write_report(target, report, NOW)
            self.assertEqual(os.path.basename(first), "20261215T120000Z-job-1.json")
            self.assertEqual(os.path.basename(second), "20261215T120000Z-job-1-2.json")
            self.assertEqual(sorted(os.listdir(target)), sorted(os.path.basename(path) for path in (first, second)))
            self.assertEqual(json.loads(content.decode("utf-8")), report)

    def test_concurrent_writers_keep_every_report(self):
        # Runs at once for the same job in the same second: each report gets a name of its own,
        # however the creation, the check for a name and the move into place interleave.
        writers = 6
        for trial in range(100):
            with tempfile.TemporaryDirectory() as directory:
                start = threading.Barrier(writers)
                written, failures = [], []

                def write(number):
                    start.wait()
                    try:
                        written.append(tarvik_engine.write_report(directory, {"jobId": "job-1", "n": number}, NOW))
                    except OSError as error:
                        failures.append(error)

                threads = [threading.Thread(target=write, args=(number,)) for number in range(writers)]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                with self.subTest(trial=trial):
                    self.assertEqual(failures, [])
                    names = sorted(os.listdir(directory))
                    self.assertEqual(len(names), writers, names)
                    kept = {read_json(os.path.join(directory, name))["n"] for name in names}
                    self.assertEqual(kept, set(range(writers)))

    def test_a_sharing_violation_is_waited_out_briefly_before_it_fails(self):
        # What moves a report into place: a rename on Windows, a hard link elsewhere.
        place = "rename" if os.name == "nt" else "link"
        real = {"rename": os.rename, "link": os.link, "remove": os.remove}
        cases = [
            ("the move, twice", place, 2, True),
            ("the removal of the written file, twice", "remove", 2, True),
            ("the move, for good", place, 100, False),
        ]
        for name, operation, failures, written in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as directory:
                left = [failures]

                def held(*arguments):
                    if left[0] > 0:
                        left[0] -= 1
                        raise PermissionError(13, "sharing violation")
                    return real[operation](*arguments)

                with mock.patch.object(os, operation, held), mock.patch.object(tarvik_engine.time, "sleep") as sleep:
                    if written:
                        path, _ = tarvik_engine.write_report(directory, {"jobId": "job-1"}, NOW)
                    else:
                        with self.assertRaises(PermissionError):
                            tarvik_engine.write_report(directory, {"jobId": "job-1"}, NOW)
                self.assertEqual(sorted(os.listdir(directory)), ["20261215T120000Z-job-1.json"] if written else [])
                waited = sum(call.args[0] for call in sleep.call_args_list)
                self.assertLess(waited, 2, "briefly")
                if not written:
                    self.assertGreater(waited, 1, "long enough for a scanner to let go")

    def test_a_report_moved_out_of_the_outbox_is_never_in_neither_folder(self):
        with tempfile.TemporaryDirectory() as directory:
            outbox = tarvik_engine.outbox_of(directory)
            first, _ = tarvik_engine.write_report(outbox, {"jobId": "job-1"}, NOW, taken_in=directory)
            sent = tarvik_engine.mark_sent(first, directory)
            self.assertEqual((os.listdir(outbox), os.path.basename(sent)), ([], "20261215T120000Z-job-1.json"))
            # A run killed between linking the report into place and removing the outbox's copy
            # left both: the next move finds the same bytes in place and only removes the copy.
            again, _ = tarvik_engine.write_report(outbox, {"jobId": "job-1"}, NOW)
            self.assertEqual(tarvik_engine.mark_sent(again, directory), sent)
            self.assertEqual(os.listdir(outbox), [])
            # Another report under a name taken meanwhile goes next to it.
            other, _ = tarvik_engine.write_report(outbox, {"jobId": "job-1", "n": 2}, NOW)
            moved = tarvik_engine.mark_sent(other, directory)
            self.assertEqual(os.path.basename(moved), "20261215T120000Z-job-1-2.json")
            self.assertTrue(tarvik_engine.reported_before(directory, "job-1"))

    def test_a_job_without_a_usable_id_is_reported_under_a_fixed_name(self):
        for job_id in (None, "../../evil", ""):
            with self.subTest(job_id=job_id):
                name = tarvik_engine.report_file_name({"jobId": job_id}, NOW, 1)
                self.assertEqual(name, "20261215T120000Z-rejet.json")

    def test_collections_run_here_and_give_json(self):
        for kind, collect in tarvik_engine.COLLECTIONS.items():
            with self.subTest(kind):
                json.dumps(collect())


if __name__ == "__main__":
    unittest.main()
