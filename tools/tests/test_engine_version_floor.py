"""The engine script under interpreters older than it needs: the pyenv versions of this machine
image (2.7, 3.6, 3.7), and 3.8, the first it accepts. An interpreter that pyenv does not hold is
skipped with a message, never counted as a pass."""

import glob
import os
import subprocess
import unittest

from engine_fixtures import SCRIPT, SECRET, agent_command_line

PYENV_VERSIONS = os.path.join(os.environ.get("PYENV_ROOT") or os.path.expanduser("~/.pyenv"), "versions")
FLOOR_EXIT_CODE = 8


def pyenv_interpreter(series):
    """The newest pyenv interpreter of a series ("3.6"), as (path, full version), or None."""
    found = []
    for directory in glob.glob(os.path.join(PYENV_VERSIONS, series + ".*")):
        version = os.path.basename(directory)
        path = os.path.join(directory, "bin", "python")
        parts = version.split(".")
        if os.access(path, os.X_OK) and all(part.isdigit() for part in parts):
            found.append((tuple(int(part) for part in parts), path, version))
    return max(found)[1:] if found else None


def run_script(interpreter, arguments):
    environment = {
        name: value for name, value in os.environ.items() if name not in ("PYTHONHOME", "PYTHONPATH", "PYTHONUTF8")
    }
    # A Windows pipe's encoding: text written through the streams as they are would not be UTF-8.
    environment["PYTHONIOENCODING"] = "cp1252"
    environment["PYTHONDONTWRITEBYTECODE"] = "1"
    environment["TARVIK_SCOPE_SECRET"] = SECRET
    return subprocess.run(
        [interpreter, SCRIPT] + arguments, env=environment, stdin=subprocess.DEVNULL, capture_output=True, timeout=60
    )


class VersionFloor(unittest.TestCase):
    def test_an_interpreter_older_than_3_8_ends_with_a_french_line_naming_its_version(self):
        # The agent's own command line: the floor comes before anything reads it.
        arguments = agent_command_line("http://127.0.0.1:9", os.path.join(PYENV_VERSIONS, "unused-reports"))
        for series in ("2.7", "3.6", "3.7"):
            with self.subTest(series=series):
                interpreter = pyenv_interpreter(series)
                if interpreter is None:
                    self.skipTest("no Python " + series + " under " + PYENV_VERSIONS)
                path, version = interpreter
                completed = run_script(path, arguments)
                self.assertEqual(completed.stdout, b"")
                # Strict UTF-8, as the agent decodes it.
                error = completed.stderr.decode("utf-8")
                self.assertEqual(
                    error.strip().split("\n")[-1],
                    "Python " + version + " est trop ancien pour le moteur Tarvik : "
                    "Python 3.8 ou plus récent est requis.",
                    "the whole script must parse under " + series + " for its version floor to run: see its top",
                )
                self.assertEqual(completed.returncode, FLOOR_EXIT_CODE)
                self.assertFalse(os.path.exists(os.path.join(PYENV_VERSIONS, "unused-reports")))

    def test_python_3_8_passes_the_floor(self):
        interpreter = pyenv_interpreter("3.8")
        if interpreter is None:
            self.skipTest("no Python 3.8 under " + PYENV_VERSIONS)
        completed = run_script(interpreter[0], ["--region"])
        self.assertEqual(completed.returncode, 2, completed.stderr)
        self.assertEqual(
            completed.stderr.decode("utf-8").strip(), "Arguments invalides : valeur manquante après --region."
        )


if __name__ == "__main__":
    unittest.main()
