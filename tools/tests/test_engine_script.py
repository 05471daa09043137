"""The engine script on its own: its command line, the canonical form, the job checks, reports."""

import hashlib
import hmac
import json
import os
import tempfile
import unittest

from engine_fixtures import DEVICE, NOW, REGION, SCRIPT, SECRET, agent_command_line, run_engine, signed_job
from engine_fixtures import tarvik_engine

ExitCode = tarvik_engine.ExitCode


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
        for url in ("http://127.0.0.1:8765/c", "http://localhost/c", "http://[::1]:80/c", "https://10.1.2.3/c"):
            with self.subTest(url):
                tarvik_engine.parse_arguments(self.arguments(claim_url=url))

    def test_the_secret_is_taken_from_the_environment_and_removed_from_it(self):
        environment = {"TARVIK_SCOPE_SECRET": "  " + SECRET + "\n", "AUTRE": "x"}
        self.assertEqual(tarvik_engine.take_secret(environment), SECRET)
        self.assertEqual(environment, {"AUTRE": "x"})
        for blank in ({}, {"TARVIK_SCOPE_SECRET": " \t"}):
            with self.subTest(blank=blank), self.assertRaises(tarvik_engine.EngineFailure) as raised:
                tarvik_engine.take_secret(blank)
            self.assertEqual(raised.exception.code, ExitCode.ARGUMENTS)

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
        for text in ('{"a":1,"a":2}', '{"a":1.0}', '{"a":1e3}', '{"a":NaN}', '{"a":-Infinity}'):
            with self.subTest(text), self.assertRaises(tarvik_engine.NotCanonical):
                tarvik_engine.parse_strict_json(text)

    def test_signature_over_the_prefixed_canonical_text(self):
        job = {"keyId": "k", "id": "j", "signature": "ignored", "params": {}}
        message = b'tarvik-job-v1\n{"id":"j","keyId":"k","params":{}}'
        self.assertEqual(tarvik_engine.job_signature("s", job), hmac.new(b"s", message, hashlib.sha256).hexdigest())

    def test_key_identifier_and_proof(self):
        digest = hmac.new("clé".encode(), b"tarvik-key-id-v1", hashlib.sha256).hexdigest()
        self.assertEqual(tarvik_engine.key_id("clé"), digest[:32])
        message = "tarvik-scope-proof-v1\nappareil\nrégion\nn0nce".encode()
        self.assertEqual(
            tarvik_engine.scope_proof("clé", "appareil", "région", "n0nce"),
            hmac.new("clé".encode(), message, hashlib.sha256).hexdigest(),
        )


class JobVerification(unittest.TestCase):
    def verify(self, job, now=NOW):
        tarvik_engine.verify_job(job, SECRET, REGION, DEVICE, now)

    def assertRejected(self, job, code, reason, now=NOW):
        with self.assertRaises(tarvik_engine.JobRejected) as raised:
            self.verify(job, now)
        self.assertEqual((raised.exception.code, raised.exception.reason), (code, reason))
        self.assertTrue(raised.exception.message.endswith("rien n’a été exécuté."))
        return raised.exception

    def test_a_signed_job_for_this_device_and_region_passes(self):
        self.verify(signed_job())
        self.verify(signed_job(), now=NOW.replace(minute=9, second=59))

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
        ]
        for name, job, code, reason in cases:
            with self.subTest(name):
                self.assertRejected(job, code, reason)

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
