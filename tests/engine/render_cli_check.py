#!/usr/bin/python3
"""Checks the Unix habits of bytetune-render from outside: standard input and output, refusal to
write binary data to a terminal, the output folder, the version, a failing FILE among good
ones, parallel jobs that give exactly what a serial run gives; then what it writes where: the
one replacing writer for files, pipes and devices written as they stand, nothing left in the
temporary folder, and file names that cannot forge its lines."""

import atexit
import os
import pty
import random
import resource
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

RENDER = os.path.abspath(sys.argv[1])
failures = []

# Every program this check starts is in its process group, ended with it.
try:
    os.setpgrp()
except OSError:  # a session leader already leads its group
    pass


def end_all():
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    os.killpg(0, signal.SIGTERM)


atexit.register(end_all)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, cwd, stdin=None, **kwargs):
    return subprocess.run([RENDER] + args, cwd=cwd, input=stdin, capture_output=True, **kwargs)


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


def wait_for(condition, what):
    """Waits until condition() holds, a minute at most."""
    deadline = time.monotonic() + 60
    while not condition():
        if time.monotonic() > deadline:
            failures.append("never came: " + what)
            return False
        time.sleep(0.01)
    return True


with tempfile.TemporaryDirectory() as work:
    # The scratch files go to a temporary folder of this check's own, which must stay empty.
    scratch = os.path.join(work, "tmp")
    os.mkdir(scratch)
    os.environ["TMPDIR"] = scratch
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
    check(os.listdir(scratch) == [], "standard input's copy is removed: %s" % os.listdir(scratch))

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

    # What the tool writes, and where. The melody and the WAV file are those of one byte (no
    # notes: a quarter of a second of sound); the dump is that of 40 kB, longer than a pipe
    # holds.
    with open(os.path.join(work, "short.bin"), "wb") as f:
        f.write(b"x")
    with open(os.path.join(work, "long.bin"), "wb") as f:
        f.write(bytes(rnd.randrange(256) for _ in range(40000)))
    source = {"-o": "short.bin", "--dump": "long.bin", "--wav": "short.bin"}
    expected = {}
    for option, name in (("-o", "short.mid"), ("--dump", "long.txt"), ("--wav", "short.wav")):
        r = run([option, name] + ([] if option == "-o" else ["-o", "side.mid"]) + [source[option]], work)
        check(r.returncode == 0, "reference %s: %r" % (option, r.stderr))
        expected[option] = read(os.path.join(work, name))
    check(len(expected["--dump"]) > 65536, "the dump is longer than a pipe holds")

    # The devices written to: nodes of this check's own where it may make them (as root), so
    # that a tool that replaced its target instead could not take the machine's /dev/null.
    def device(name, minor):
        path = os.path.join(work, name)
        try:
            os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, minor))
            os.close(os.open(path, os.O_WRONLY))
            return path
        except OSError:  # not root, or a container that lets no device be made or opened
            if os.path.exists(path):
                os.unlink(path)
            return "/dev/" + name

    null, full = device("null", 3), device("full", 7)

    def outputs(option, path, melody="side.mid"):
        """The arguments that send `option`'s output to `path`, the melody to `melody`."""
        return [option, path] + ([] if option == "-o" else ["-o", melody]) + [source[option]]

    # A link at the name is replaced, never written through; a full disk (a file size limit)
    # leaves the earlier file whole and nothing beside it.
    def full_disk(size):
        """A disk that takes only half of `size` bytes in any one file."""
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (size // 2, size // 2))
        return limit

    for option in ("-o", "--dump", "--wav"):
        folder = os.path.join(work, "replaced" + option)
        os.mkdir(folder)
        victim = os.path.join(work, "victim" + option)
        with open(victim, "wb") as f:
            f.write(b"precious")
        os.symlink(victim, os.path.join(folder, "out"))
        r = run(outputs(option, os.path.join(folder, "out")), work)
        check(r.returncode == 0 and read(victim) == b"precious", "%s at a link: %r" % (option, r.stderr))
        check(not os.path.islink(os.path.join(folder, "out")) and read(os.path.join(folder, "out")) == expected[option],
              "%s at a link: a file of its own" % option)
        r = run(outputs(option, os.path.join(folder, "out"), null), work,
                preexec_fn=full_disk(len(expected[option])))
        check(r.returncode == 1 and b"cannot write " + folder.encode() + b"/out: " in r.stderr,
              "%s on a full disk: %d %r" % (option, r.returncode, r.stderr))
        check(read(os.path.join(folder, "out")) == expected[option], "%s on a full disk: the earlier file" % option)
        check(os.listdir(folder) == ["out"], "%s on a full disk: left %s" % (option, os.listdir(folder)))

    # The longest name a folder takes (255 bytes) is written, whatever the output.
    for option in ("-o", "--dump", "--wav"):
        name = option.strip("-").ljust(255, "n")
        r = run(outputs(option, name), work)
        check(r.returncode == 0 and read(os.path.join(work, name)) == expected[option],
              "%s to a 255-byte name: %r" % (option, r.stderr))
    with open(os.path.join(work, "l" * 251), "wb") as f:
        f.write(b"x")
    r = run(["-d", "long", "l" * 251], work)
    check(r.returncode == 0 and read(os.path.join(work, "long", "l" * 251 + ".mid")).startswith(b"MThd"),
          "-d with a 251-byte FILE name: %r" % r.stderr)

    # Standard output, a named pipe and a device are written as they stand, as any Unix tool
    # writes them: a pipe given as /dev/fd/N (`-o >(cat)`), a named pipe, the null device.
    for option in ("-o", "--dump", "--wav"):
        got = run(outputs(option, "-"), work)
        if option == "--dump":  # a file of that name, as ever
            check(got.returncode == 0 and got.stdout == b"" and read(os.path.join(work, "-")) == expected[option],
                  "--dump -: %d %r" % (got.returncode, got.stderr))
        else:
            check(got.returncode == 0 and got.stdout == expected[option],
                  "%s - into a pipe: %d %r" % (option, got.returncode, got.stderr))
        for kind in ("/dev/fd", "named pipe"):
            heard = []
            if kind == "/dev/fd":
                reader_end, writer_end = os.pipe()
                target = "/dev/fd/%d" % writer_end
                p = subprocess.Popen([RENDER] + outputs(option, target), cwd=work, pass_fds=[writer_end],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                os.close(writer_end)
                with os.fdopen(reader_end, "rb") as pipe:
                    heard.append(pipe.read())
            else:
                target = os.path.join(work, "pipe" + option)
                os.mkfifo(target)
                cat = subprocess.Popen(["cat", target], stdout=subprocess.PIPE)
                reader = threading.Thread(target=lambda: heard.append(cat.stdout.read()))
                reader.start()
                p = subprocess.Popen([RENDER] + outputs(option, target), cwd=work,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                p.wait(60)

                def reader_done():
                    """A tool that never opened the pipe leaves its reader waiting for a writer:
                    an empty write lets it go."""
                    try:
                        os.close(os.open(target, os.O_WRONLY | os.O_NONBLOCK))
                    except OSError:  # no reader (yet, or any more)
                        pass
                    return cat.poll() is not None

                if not wait_for(reader_done, "the end of the reader of %s" % target):
                    cat.kill()
                reader.join()
                cat.wait()
                check(stat.S_ISFIFO(os.stat(target).st_mode), "%s: the named pipe stays one" % option)
            err = p.stderr.read()
            p.wait(60)
            check(p.returncode == 0 and heard == [expected[option]], "%s into a %s: %d %r" % (option, kind, p.returncode, err))
        r = run(outputs(option, null), work)
        check(r.returncode == 0 and r.stderr == b"", "%s %s: %r" % (option, null, r.stderr))
        check(stat.S_ISCHR(os.stat(null).st_mode), "%s: %s stays a device" % (option, null))
    r = run(["--dump", full, "short.bin"], work)
    check(r.returncode == 1 and b"cannot write " + full.encode() + b": " in r.stderr, "--dump %s: %r" % (full, r.stderr))
    check(stat.S_ISCHR(os.stat(full).st_mode), "%s stays a device" % full)

    # A standard output whose reader has gone: said once, exit 1, no death by a signal.
    for args in (["-o", "-", "short.bin"], ["--wav", "-", "-o", "side.mid", "short.bin"]):
        reader_end, writer_end = os.pipe()
        os.close(reader_end)
        p = subprocess.run([RENDER] + args, cwd=work, stdout=writer_end, stderr=subprocess.PIPE)
        os.close(writer_end)
        check(p.returncode == 1 and p.stderr.decode() == "bytetune-render: cannot write standard output: Broken pipe\n",
              "%s into a closed pipe: %d %r" % (args, p.returncode, p.stderr))

    # The copy of standard input has no name in the temporary folder ($TMPDIR) even while the
    # tool reads it, so nothing is left when the tool is stopped there.
    for stop in (signal.SIGINT, signal.SIGTERM, signal.SIGKILL):
        p = subprocess.Popen([RENDER, "-o", "-", "-"], cwd=work, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        p.stdin.write(b"x" * 100000)
        p.stdin.flush()

        def holds_copy():
            try:
                links = [os.readlink("/proc/%d/fd/%s" % (p.pid, fd)) for fd in os.listdir("/proc/%d/fd" % p.pid)]
            except OSError:
                return False
            return any(link.startswith(scratch + "/") for link in links)

        if wait_for(holds_copy, "the copy of standard input in $TMPDIR"):
            check(os.listdir(scratch) == [], "while reading standard input: %s" % os.listdir(scratch))
        p.send_signal(stop)
        p.stdin.close()
        p.wait()
        check(os.listdir(scratch) == [], "after %s: %s" % (signal.Signals(stop).name, os.listdir(scratch)))

    # A name's control characters are shown escaped: it cannot forge the tool's lines.
    forged = "x\nbytetune-render: 1 of 1 FILEs rendered, 0 failed\x1b[2K\r\u009b"
    r = run([forged, "missing.bin"], work)
    lines = r.stderr.decode().split("\n")
    check(r.returncode == 1 and len(lines) == 4 and lines[-1] == "", "forged name: %r" % lines)
    check(lines[0].startswith("bytetune-render: cannot read x\\nbytetune-render: 1 of 1 FILEs rendered, 0 failed\\x1b[2K\\r\\u009b: "),
          "forged name escaped: %r" % lines[0])
    check(lines[2] == "bytetune-render: 0 of 2 FILEs rendered, 2 failed", "forged name: the one summary %r" % lines[2])
    with open(os.path.join(work, "tab\tname"), "wb") as f:
        f.write(b"x")
    r = run(["--info", "-o", null, "tab\tname"], work)
    check(r.stdout.startswith(b"file: tab\\tname\n"), "--info escapes the name: %r" % r.stdout[:40])
    check(os.listdir(scratch) == [], "nothing left in $TMPDIR: %s" % os.listdir(scratch))

for f in failures:
    print("FAIL:", f)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
