#!/usr/bin/env python3
"""Start-up of whole processes, each timed twice: until it says it is ready (its windows painted
and the events handled: it writes one byte to the descriptor named in VEMO_READY_FD), and until it
has ended. The processes are started in turn, RUNS times each after as many as five runs left
out; the figures are medians. Every process after the first is set against the first.

usage: startup_bench.py RUNS COMMAND [COMMAND ...]   (each COMMAND one argument, split at blanks)"""

import os
import shlex
import statistics
import sys
import time



def one_run(argv):
    """Milliseconds to the ready byte (None if none came) and to the end of the process."""
    read_end, write_end = os.pipe()
    os.set_inheritable(write_end, True)
    env = dict(os.environ, VEMO_READY_FD=str(write_end))
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, env,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
    os.close(write_end)
    ready = None
    if os.read(read_end, 1):
        ready = (time.perf_counter() - start) * 1000
    _, status = os.waitpid(pid, 0)
    ended = (time.perf_counter() - start) * 1000
    os.close(read_end)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} ended with {os.waitstatus_to_exitcode(status)}")
    return ready, ended


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    runs = int(sys.argv[1])
    commands = [shlex.split(c) for c in sys.argv[2:]]
    warm = min(5, runs)
    ready = [[] for _ in commands]
    ended = [[] for _ in commands]
    for n in range(warm + runs):
        for i, argv in enumerate(commands):
            r, e = one_run(argv)
            if n < warm:
                continue
            if r is None:
                sys.exit(f"{argv[0]} never said it was ready")
            ready[i].append(r)
            ended[i].append(e)
    print(f"start-up, medians of {runs} runs each, taken in turn: to ready / to the end, ms")
    base_r, base_e = statistics.median(ready[0]), statistics.median(ended[0])
    for i, argv in enumerate(commands):
        r, e = statistics.median(ready[i]), statistics.median(ended[i])
        # Programs by their names (env's variables kept), so that the lines stay short.
        words = argv[1:] if os.path.basename(argv[0]) == "env" else argv
        named = [os.path.basename(w) if w.startswith("/") else w for w in words]
        line = f"  {' '.join(named)}".ljust(40)
        line += f"{r:7.1f} / {e:7.1f}"
        if i > 0:
            line += f"   ratio {r / base_r:.2f} / {e / base_e:.2f}"
        print(line)


if __name__ == "__main__":
    main()
