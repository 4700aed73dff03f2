#!/usr/bin/python3
"""Checks bytetune-render from outside: reads its MIDI files back with mido and compares what it
finds with values worked out here from the input bytes; then its exit codes and messages."""

import os
import random
import stat
import subprocess
import sys
import tempfile

import mido

RENDER = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(args, cwd):
    return subprocess.run([RENDER] + args, cwd=cwd, capture_output=True)


# Rhythm patterns (lengths as note-value denominators; rests do not matter for time).
PATTERNS = {
    2: [8, 24, 8, 24],
    3: [8, 16, 16, 8, 8],
    4: [8, 24, 24, 24, 8, 24, 24, 24, 8, 8, 8, 24, 24, 24, 8] + [24] * 9,
    5: [8, 16, 16, 8, 8, 8, 8, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16, 16, 16, 8, 8, 8, 16, 16,
        8, 16, 16, 8, 8, 8, 16, 16, 8, 8, 8, 16, 16, 4, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16,
        16, 16, 8, 8, 8, 16, 16, 8, 16, 16, 16, 16, 16, 16, 8, 8],
}
TICKS = {4: 48, 6: 32, 8: 24, 9: 21, 12: 16, 16: 12, 18: 11, 24: 8}


def expected_melody(data, head, rhythm_menu=0, tone_menu=0):
    """Tempo, programs and note lengths of the melody, from the bytes alone."""
    if head:
        sample = data[:200000]
    else:
        step = max(1, len(data) // 2500)
        sample = data[::step]
    shift = 15 - sample[1001] % 30 if len(sample) > 1001 else 0
    rhythm = sample[1003] % 5 + 1 if len(sample) > 1003 else 1
    extended = len(sample) > 1003 and sample[1003] % 3 == 0
    tone = (sample[1004] & 3) + 1 if len(sample) > 1004 else 2
    rhythm = rhythm_menu or rhythm
    tone = tone_menu or tone
    base = {1: 120 if extended else 100, 2: 100, 3: 100, 4: 70, 5: 80}[rhythm]
    pairs = len(sample) // 2
    lengths = []
    while pairs and len(lengths) < 2501:
        for e in range(pairs):
            if len(lengths) == 2501:
                break
            b2 = sample[2 * e + 1]
            if rhythm == 1:
                lengths.append([24, 18, 12, 9, 6, 4][b2 % 6] if extended else [24, 12, 6][b2 % 3])
            else:
                pattern = PATTERNS[rhythm]
                lengths.append(pattern[e % len(pattern)])
        if head:
            break
    return {"tempo": base + shift, "tone": tone, "lengths": lengths}


def check_melody(name, midi_path, expected):
    mid = mido.MidiFile(midi_path)
    check(mid.type == 1 and len(mid.tracks) == 1 and mid.ticks_per_beat == 48, name + ": header")
    msgs = list(mid.tracks[0])
    tempos = [m.tempo for m in msgs if m.type == "set_tempo"]
    check(tempos == [60000000 // expected["tempo"]], "%s: tempo %s" % (name, tempos))
    notes = [m for m in msgs if m.type == "note_on"]
    count = len(expected["lengths"])
    check(len(notes) == 2 * count, "%s: %d note events for %d notes" % (name, len(notes), count))
    total = sum(m.time for m in msgs)
    want = sum(TICKS[length] for length in expected["lengths"])
    check(total == want, "%s: %d ticks, expected %d" % (name, total, want))
    programs = [(m.channel, m.program) for m in msgs if m.type == "program_change"]
    tone = expected["tone"]
    setup = [(0, 46), (1, 107), (0, {1: 46, 2: 107, 3: 46, 4: 107}[tone])]
    check(programs[:3] == setup, "%s: set-up programs %s" % (name, programs[:3]))
    parts = programs[3:]
    if tone in (1, 2):
        check(parts == [] and all(m.channel == 0 for m in notes), name + ": one instrument")
    else:
        low, high = (46, 107) if tone == 3 else (107, 46)
        check(sorted(parts) == sorted(set(parts)) and set(parts) <= {(1, low), (0, high)},
              "%s: part programs %s" % (name, parts))
    return mid


with tempfile.TemporaryDirectory() as work:
    rnd = random.Random(20240601)
    inputs = {
        "noise.bin": bytes(rnd.randrange(256) for _ in range(10000)),
        "seven.bin": bytes([0, 1, 19, 200, 65, 7, 9]),
        "empty.bin": b"",
        "large.bin": bytes(rnd.randrange(256) for _ in range(300001)),
        "表ソ.bin": bytes(rnd.randrange(256) for _ in range(3000)),
    }
    for name, data in inputs.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)

    # Each method, with the file's own choices and with menu choices; default output names.
    for name, data in inputs.items():
        for method in ("head", "spread"):
            for rhythm, tone in ((0, 0), (5, 3), (1, 4)):
                args = ["--method", method, "--rhythm", str(rhythm), "--tone", str(tone), "--info", name]
                r = run(args, work)
                label = "%s %s rhythm %d tone %d" % (name, method, rhythm, tone)
                check(r.returncode == 0 and r.stderr == b"", "%s: exit %d %r" % (label, r.returncode, r.stderr))
                midi = os.path.join(work, name + ".mid")
                expected = expected_melody(data, method == "head", rhythm, tone)
                mid = check_melody(label, midi, expected)
                info = dict(line.split(": ", 1) for line in r.stdout.decode().splitlines())
                check(info.get("tempo") == str(expected["tempo"]), label + ": --info tempo " + str(info))
                check(info.get("notes") == str(len(expected["lengths"])), label + ": --info notes " + str(info))
                names = [m.name for m in mid.tracks[0] if m.type == "track_name"]
                want = name.encode("cp932")
                check(len(names) == 1 and names[0].encode("latin-1").startswith(want)
                      and len(names[0]) == 127, label + ": track name %r" % names)
                os.remove(midi)

    # Output path, the dump, and nothing printed unless asked.
    r = run(["--method", "head", "-o", "out.mid", "--dump", "seven.txt", "seven.bin"], work)
    check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"", "quiet run: %r" % (r,))
    check(os.path.getsize(os.path.join(work, "out.mid")) == 237 + 8 * 3, "seven.bin melody size")
    with open(os.path.join(work, "seven.txt"), "rb") as f:
        dump = f.read()
    check(dump == b"000113C841 0709" + b" " * 29 + b" " + b"...\xc8A..\r\n", "dump %r" % dump)

    # Errors: exit 1 for a failed FILE (the others still done), 2 for usage; messages name files.
    r = run(["missing.bin", "seven.bin", work], work)
    err = r.stderr.decode()
    check(r.returncode == 1, "missing/folder exit %d" % r.returncode)
    check("missing.bin" in err and work in err, "messages name the files: " + err)
    check(os.path.exists(os.path.join(work, "seven.bin.mid")), "the good FILE is still rendered")
    with open(os.path.join(work, "caf\u00e9.bin"), "wb") as f:
        f.write(b"x" * 10)
    r = run(["caf\u00e9.bin"], work)
    check(r.returncode == 0 and r.stderr == b"", "name without CP932 form: %r" % (r,))
    with open(os.path.join(work, "caf\u00e9.bin.mid"), "rb") as f:
        check(b"caf?.bin  Bytetune" in f.read(), "the track name holds the CP932 text of the name")
    full = os.stat("/dev/full")
    if stat.S_ISCHR(full.st_mode):
        r = run(["-o", "/dev/full", "seven.bin"], work)
        check(r.returncode == 1 and "/dev/full" in r.stderr.decode(), "/dev/full: %r" % (r,))
        check(stat.S_ISCHR(os.stat("/dev/full").st_mode), "/dev/full is still a device")
    for args in ([], ["--scale", "9", "a"], ["--method", "all", "a"], ["--bogus", "a"],
                 ["-o", "x.mid", "a", "b"], ["--rhythm"]):
        r = run(args, work)
        check(r.returncode == 2 and r.stderr and not r.stdout, "usage %s: %r" % (args, r))
    r = run(["--help"], work)
    check(r.returncode == 0 and b"--method" in r.stdout, "help")

for f in failures:
    print("FAIL:", f)
print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
