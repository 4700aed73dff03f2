#!/usr/bin/python3
"""Checks the Unix habits of bytetune-render from outside: standard input and output, refusal to
write binary data to a terminal, the output folder, the version, a failing FILE among good
ones, and parallel jobs that give exactly what a serial run gives."""

import os
import pty
import random
import subprocess
import sys
import tempfile

RENDER = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, cwd, stdin=None):
    return subprocess.run([RENDER] + args, cwd=cwd, input=stdin, capture_output=True)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run_on_terminal(args, cwd):
    """Runs with standard output on a pseudo-terminal; returns (exit status, what reached the
    terminal, standard error)."""
    leader, follower = pty.openpty()
    p = subprocess.Popen([RENDER] + args, cwd=cwd, stdout=follower, stderr=subprocess.PIPE)
    os.close(follower)
    seen = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the terminal is gone once the program has ended
            break
        if not chunk:
            break
        seen += chunk
    err = p.stderr.read()
    p.wait()
    os.close(leader)
    return p.returncode, seen, err


with tempfile.TemporaryDirectory() as work:
    rnd = random.Random(7)
    good = {}
    for i in range(24):
        name = "in%02d.bin" % i
        good[name] = bytes(rnd.randrange(256) for _ in range(rnd.randrange(1, 9000)))
        with open(os.path.join(work, name), "wb") as f:
            f.write(good[name])
    # The melody of standard input is that of a file called "stdin" with the same bytes.
    with open(os.path.join(work, "stdin"), "wb") as f:
        f.write(good["in00.bin"])
    r = run(["-o", "stdin-file.mid", "stdin"], work)
    reference = read(os.path.join(work, "stdin-file.mid"))
    r = run(["in00.bin"], work)
    in00 = read(os.path.join(work, "in00.bin.mid"))

    # (arguments, standard input, expected exit status, expected standard output or None,
    #  a text standard error must hold or None for empty, files that must exist afterwards)
    cases = [
        (["--version"], None, 0, None, None, []),
        (["-"], good["in00.bin"], 0, b"", None, ["stdin.mid"]),
        (["-o", "-", "-"], good["in00.bin"], 0, reference, None, []),
        (["-o", "-", "in00.bin"], None, 0, in00, None, []),
        (["-d", "made/deep", "in01.bin", "in02.bin"], None, 0, b"", "2 of 2 FILEs rendered, 0 failed",
         ["made/deep/in01.bin.mid", "made/deep/in02.bin.mid"]),
        (["-d", "mixed", "in03.bin", "missing.bin", "in04.bin"], None, 1, b"",
         "cannot read missing.bin: ファイル \"missing.bin\" を開けません。指定されたファイルが見つかりません。",
         ["mixed/in03.bin.mid", "mixed/in04.bin.mid"]),
        (["--wav", "no/such/folder/x.wav", "in05.bin"], None, 1, b"",
         "cannot write no/such/folder/x.wav: the folder no/such/folder does not exist", []),
        (["-o", "-", "--wav", "-", "in00.bin"], None, 2, b"", "cannot both write to standard output", []),
        (["--info", "-o", "-", "in00.bin"], None, 2, b"", "--info cannot go", []),
        (["-", "-"], b"", 2, b"", "standard input (-) can be read only once", []),
        (["--jobs", "0", "in00.bin"], None, 2, b"", "--jobs takes a number", []),
        (["-o", "x.mid", "-d", "y", "in00.bin"], None, 2, b"", "cannot go together", []),
    ]
    for args, stdin, status, out, err, made in cases:
        r = run(args, work, stdin)
        label = " ".join(args)
        check(r.returncode == status, "%s: exit %d, expected %d (%r)" % (label, r.returncode, status, r.stderr))
        if out is not None:
            check(r.stdout == out, "%s: standard output %r..." % (label, r.stdout[:60]))
        stderr = r.stderr.decode("utf-8")
        if err is None:
            check(stderr == "", "%s: standard error %r" % (label, stderr))
        else:
            check(err in stderr, "%s: standard error %r lacks %r" % (label, stderr, err))
        for path in made:
            check(os.path.isfile(os.path.join(work, path)), "%s: %s not made" % (label, path))
    r = run(["--version"], work)
    check(r.stdout.startswith(b"bytetune-render (Bytetune) ") and r.stdout.endswith(b"\n"), "version %r" % r.stdout)
    check(read(os.path.join(work, "stdin.mid")) == reference, "- gives the melody of its bytes")
    check(not os.path.exists(os.path.join(work, "no")), "nothing made for a WAV into a missing folder")
    check(not os.path.exists(os.path.join(work, "in05.bin.mid")), "no melody for a WAV into a missing folder")
    leftovers = [n for n in os.listdir(tempfile.gettempdir()) if n.startswith("bytetune-stdin.")]
    check(leftovers == [], "standard input's copy is removed: %s" % leftovers)

    # A terminal on standard output gets no binary data unless forced.
    for args in (["-o", "-", "in00.bin"], ["--wav", "-", "in00.bin"]):
        status, seen, err = run_on_terminal(args, work)
        check(status == 2 and seen == b"" and b"--force" in err, "terminal %s: %d %r %r" % (args, status, seen[:40], err))
    status, seen, err = run_on_terminal(["--force", "-o", "-", "in00.bin"], work)
    check(status == 0 and seen.startswith(b"MThd") and err == b"", "--force to a terminal: %d %r" % (status, err))
    status, seen, err = run_on_terminal(["--info", "in00.bin"], work)
    check(status == 0 and b"tempo: " in seen, "--info to a terminal: %d %r" % (status, err))

    # A full disk on standard output is a failure, said in English.
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            p = subprocess.run([RENDER, "-o", "-", "in00.bin"], cwd=work, stdout=full, stderr=subprocess.PIPE)
        check(p.returncode == 1 and b"cannot write standard output" in p.stderr, "/dev/full: %r" % p.stderr)

    # Parallel jobs: the same melodies, messages and information, in the order of the FILEs, as
    # one job after the other; a FILE whose melody name repeats fails in both the same way.
    os.mkdir(os.path.join(work, "again"))
    with open(os.path.join(work, "again", "in07.bin"), "wb") as f:
        f.write(b"other")
    names = sorted(good) + ["missing.bin", "again/in07.bin", "."]
    results = {}
    for jobs in ("1", "8"):
        r = run(["--jobs", jobs, "--info", "-d", "jobs" + jobs] + names, work)
        results[jobs] = r
        check(r.returncode == 1, "--jobs %s: exit %d" % (jobs, r.returncode))
    check(results["1"].stdout == results["8"].stdout and results["1"].stdout.count(b"file: ") == len(good),
          "--jobs: the information is the same")
    e1 = results["1"].stderr.replace(b"jobs1", b"jobsN")
    e8 = results["8"].stderr.replace(b"jobs8", b"jobsN")
    check(e1 == e8, "--jobs: the messages are the same:\n%s\n%s" % (e1.decode(), e8.decode()))
    check(b"24 of 27 FILEs rendered, 3 failed" in e1, "--jobs summary %r" % e1)
    check(b"would replace the melody of an earlier FILE" in e1, "--jobs: repeated name %r" % e1)
    check(sorted(os.listdir(os.path.join(work, "jobs1"))) == sorted(os.listdir(os.path.join(work, "jobs8"))),
          "--jobs: the same files")
    for name in good:
        a = read(os.path.join(work, "jobs1", name + ".mid"))
        b = read(os.path.join(work, "jobs8", name + ".mid"))
        check(a == b, "--jobs: %s differs" % name)
    check(read(os.path.join(work, "jobs8", "in07.bin.mid")) == read(os.path.join(work, "jobs1", "in07.bin.mid")),
          "--jobs: the first of two same names wins")

for f in failures:
    print("FAIL:", f)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
