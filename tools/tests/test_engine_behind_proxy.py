"""The real engine script behind a company proxy: the proxy that the agent hands it (HTTPS_PROXY)
alone reaches a workspace whose name resolves nowhere; a proxy that drips its answer to CONNECT
is cut at the run's deadline; one that wants a sign-in (407) gives its own last line and exit
code, and gets no credentials; and each refused certificate is named by its cause."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from engine_fixtures import SECRET, TOKEN, TOOLS, agent_command_line, run_engine
from local_workspace import LocalWorkspace, tls_context
from workspace_state import WorkspaceState

sys.path.insert(0, os.path.join(TOOLS, "local_workspace", "testing"))
from loopback_proxy import LoopbackProxy  # noqa: E402

WORKSPACE = "workspace.tarvik.test"


def openssl(*arguments, directory):
    subprocess.run(["openssl"] + list(arguments), cwd=directory, check=True, capture_output=True)


def make_certificates(directory):
    """A test root and what it issues (PEM files in `directory`): sound, expired, not yet valid
    and for another name, all for the names they are served under; and a self-signed one."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key", "-out", "root.pem", "-days", "2",
            "-subj", "/CN=Tarvik Test Root", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", directory=directory)  # fmt: skip
    os.makedirs(os.path.join(directory, "issued"))
    open(os.path.join(directory, "index.txt"), "w").close()
    with open(os.path.join(directory, "serial"), "w") as stream:
        stream.write("01\n")
    with open(os.path.join(directory, "ca.cnf"), "w") as stream:
        stream.write(
            "[ca]\ndefault_ca = test\n[test]\ndatabase = index.txt\nserial = serial\nnew_certs_dir = issued\n"
            "default_md = sha256\npolicy = anything\nunique_subject = no\n[anything]\ncommonName = supplied\n"
        )

    def issue(name, host, start, end):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + host, directory=directory)  # fmt: skip
        with open(os.path.join(directory, name + ".ext"), "w") as stream:
            stream.write("subjectAltName=DNS:%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % host)
        openssl("ca", "-batch", "-config", "ca.cnf", "-cert", "root.pem", "-keyfile", "root.key", "-in", name + ".csr",
                "-out", name + ".pem", "-startdate", start, "-enddate", end, "-extfile", name + ".ext", "-notext",
                directory=directory)  # fmt: skip

    issue("sound", WORKSPACE, "20240101000000Z", "20991231000000Z")
    issue("expired", "expired.tarvik.test", "20240101000000Z", "20240201000000Z")
    issue("elsewhere", "other.tarvik.test", "20240101000000Z", "20991231000000Z")
    issue("future", "future.tarvik.test", "20990101000000Z", "20991231000000Z")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem", "-days", "2",
            "-subj", "/CN=self.tarvik.test", "-addext", "subjectAltName=DNS:self.tarvik.test",
            directory=directory)  # fmt: skip


def tunnels(proxy):
    return [entry for entry in proxy.entries if entry["event"] == "connect"]


class EngineBehindProxy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.certificates = tempfile.mkdtemp(prefix="certificats ")
        make_certificates(cls.certificates)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.certificates)

    def setUp(self):
        self.output = tempfile.mkdtemp(prefix="rapports ")
        self.addCleanup(shutil.rmtree, self.output)

    def workspace(self, certificate):
        state = WorkspaceState(SECRET, TOKEN)
        state.queue_job("inventory.system")
        pem = os.path.join(self.certificates, certificate)
        served = LocalWorkspace(state, log=lambda line: None, tls=tls_context(pem + ".pem", pem + ".key")).start()
        self.addCleanup(served.stop)
        return served

    def proxy(self, mapping, **behaviour):
        proxy = LoopbackProxy(mapping, **behaviour).start()
        self.addCleanup(proxy.stop)
        return proxy

    @staticmethod
    def address(workspace):
        return "127.0.0.1:%d" % workspace.server.server_address[1]

    def run_through(self, proxy, host=WORKSPACE, extra=None):
        # What the agent hands the script; the test root as a company's, for this run alone.
        environment = {"HTTPS_PROXY": proxy.url, "NO_PROXY": "localhost,127.0.0.1,::1",
                       "SSL_CERT_FILE": os.path.join(self.certificates, "root.pem")}  # fmt: skip
        environment.update(extra or {})
        for name in ("https_proxy", "http_proxy", "HTTP_PROXY", "no_proxy"):
            os.environ.pop(name, None)
        return run_engine(agent_command_line("https://" + host, self.output), SECRET, environment)

    def test_the_script_reaches_the_workspace_only_the_proxy_can_reach(self):
        workspace = self.workspace("sound")
        proxy = self.proxy({WORKSPACE: self.address(workspace)})
        run = self.run_through(proxy)
        self.assertEqual(run.code, 0, run.combined)
        self.assertEqual(len(workspace.state.reports), 1, run.combined)
        # The secret check, the claim and the upload, each through its own tunnel.
        self.assertEqual([entry["target"] for entry in tunnels(proxy)], [WORKSPACE + ":443"] * 3)

    def test_a_proxy_that_drips_its_answer_to_connect_is_cut_at_the_deadline(self):
        proxy = self.proxy({WORKSPACE: self.address(self.workspace("sound"))}, drip_connect=True)
        run = self.run_through(proxy, extra={"TARVIK_ENGINE_TEST_DEADLINE": "4"})
        self.assertEqual(run.code, 3, run.combined)
        self.assertEqual(
            run.last_line, "Délai dépassé pendant la vérification du secret de scope : le moteur s’arrête après 4 s."
        )
        # The margin is for the interpreter's start on a loaded machine; the drip takes a minute.
        self.assertLess(run.seconds, 4 + 6)

    def test_a_proxy_that_wants_a_sign_in_has_its_own_line_and_gets_no_credentials(self):
        proxy = self.proxy({WORKSPACE: self.address(self.workspace("sound"))}, sign_in=True)
        cases = [
            ("the proxy as the agent hands it", proxy.url),
            ("credentials written into the proxy's address", proxy.url.replace("://", "://jdupont:motdepasse@")),
        ]
        for name, address in cases:
            with self.subTest(name):
                run = self.run_through(proxy, extra={"HTTPS_PROXY": address})
                self.assertEqual(run.code, 9, run.combined)
                self.assertEqual(
                    run.last_line,
                    "Authentification du proxy requise pendant la vérification du secret de scope : le proxy"
                    " demande une connexion (HTTP 407) que le moteur ne fournit pas.",
                )
        self.assertTrue(proxy.entries)
        self.assertEqual([entry["proxyAuthorization"] for entry in proxy.entries], [[]] * len(proxy.entries))

    def test_each_refused_certificate_is_named_by_its_cause(self):
        cases = [
            ("self-signed", "self", "self.tarvik.test", "certificat non reconnu : autorité inconnue"),
            ("expired", "expired", "expired.tarvik.test", "certificat expiré ou pas encore valable"),
            ("not yet valid", "future", "future.tarvik.test", "certificat expiré ou pas encore valable"),
            ("for another name", "elsewhere", "elsewhere.tarvik.test", "certificat établi pour un autre nom"),
        ]
        for name, certificate, host, words in cases:
            with self.subTest(name):
                proxy = self.proxy({host: self.address(self.workspace(certificate))})
                run = self.run_through(proxy, host=host)
                self.assertEqual(run.code, 3, run.combined)
                self.assertEqual(run.last_line, "Échange avec l’espace de travail impossible (" + words + ").")


if __name__ == "__main__":
    unittest.main()
