#!/usr/bin/env python3
"""How long a worker run takes, and where the time goes: the interpreter's own start, the engine
script's start (its imports), and the whole run against the local workspace on loopback with one
inventory.system job queued (secret check, claim, verification, collection, report, upload).

    /usr/bin/python3 bench/engine_run_timing.py [runs]

Prints the median and the slowest of each, in milliseconds. It measures; it asserts nothing.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "tests"))

from engine_fixtures import SCRIPT, SECRET, TOKEN, agent_command_line  # noqa: E402
from local_workspace import LocalWorkspace  # noqa: E402
from workspace_state import WorkspaceState  # noqa: E402


def elapsed_ms(command, environment):
    started = time.perf_counter()
    completed = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    took = (time.perf_counter() - started) * 1000
    if completed.returncode != 0:
        sys.exit("échec de %s : %s" % (command[1:3], completed.stderr.decode("utf-8", "replace")))
    return took


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    environment = dict(os.environ, TARVIK_SCOPE_SECRET=SECRET)
    interpreter = sys.executable
    state = WorkspaceState(SECRET, TOKEN)
    timings = {"interpreter start": [], "script start (imports)": [], "whole worker run": []}
    with LocalWorkspace(state, log=lambda line: None) as workspace, tempfile.TemporaryDirectory() as output:
        for _ in range(runs):
            state.queue_job("inventory.system")
            timings["interpreter start"].append(elapsed_ms([interpreter, "-c", "pass"], environment))
            timings["script start (imports)"].append(elapsed_ms([interpreter, SCRIPT, "--help"], environment))
            run = [interpreter] + agent_command_line(workspace.url, output)
            timings["whole worker run"].append(elapsed_ms(run, environment))
    print("%d runs, %s" % (runs, interpreter))
    for name, values in timings.items():
        print("  %-24s median %6.1f ms   slowest %6.1f ms" % (name, statistics.median(values), max(values)))


if __name__ == "__main__":
    main()
