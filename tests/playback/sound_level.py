#!/usr/bin/python3
"""The sound level of melodies: renders melodies of random files of many sizes with every menu
choice through bytetune-render --wav, measures each WAV file's peak with sox and checks that
every melody peaks between QUIETEST and LOUDEST: near the level that the gain worked out from
its notes aims at (-3.3 dBFS), never above the limiter's ceiling (-1.1 dBFS), so that none
clips and none sounds far quieter than the rest.

    sound_level.py BYTETUNE-RENDER [COUNT] [SEED] [INDICES]

INDICES (comma-separated) renders only those melodies of the sweep that COUNT and SEED make,
for a quick check of known cases, such as the loudest of a long sweep.

VERBOSE=1 prints each melody's peak, RMS, notes, file size and menu choices.
Prints the loudest and quietest peaks (the 300 files of seed 7: -5.2 to -1.1 dBFS) and the
spread of peaks and RMS levels; exit status 1 when a check fails."""

import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

RENDER = os.path.abspath(sys.argv[1])
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 60
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else 1
INDICES = {int(i) for i in sys.argv[4].split(",")} if len(sys.argv) > 4 else None

# The goal for every melody. The gain is worked out without rendering, and a melody whose notes
# add up less than reckoned (one pitch repeated, its ringing notes out of phase) peaks up to
# about 2 dB below the aim; one whose notes add up more meets the limiter.
LOUDEST = -1.0
QUIETEST = -6.0
# Melodies of rests only (an empty file's, for one) are silent: no level to check.
SILENT = -80.0
CLIPPED = -0.01

# File sizes from empty to several blocks of the sampler; some long melodies.
SIZES = [0, 1, 2, 3, 10, 100, 1000, 5000, 20000, 200000, 600000, 2000000]


def random_bytes(rng, size):
    kind = rng.randrange(4)
    if kind == 0:
        return bytes(rng.randrange(256) for _ in range(size))
    if kind == 1:  # text-like
        return bytes(rng.choice(b"etaoin shrdlu\r\nETAOIN0123456789") for _ in range(size))
    if kind == 2:  # long runs, as in pictures
        out = bytearray()
        while len(out) < size:
            out += bytes([rng.randrange(256)]) * rng.randrange(1, 400)
        return bytes(out[:size])
    return bytes(rng.randrange(64, 80) for _ in range(size))  # a narrow band: many repeated notes


def stats(wav):
    """(peak dBFS, RMS dBFS) of a WAV file over both channels, from sox's stats."""
    out = subprocess.run(["sox", wav, "-n", "stats"], capture_output=True, text=True).stderr
    values = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) > 3 and words[1] == "lev" and words[2] == "dB":
            values[words[0]] = float(words[3])  # the first column is both channels together
    return values["Pk"], values["RMS"]


def render(job):
    folder, index, size, data, options = job
    source = os.path.join(folder, f"f{index}.bin")
    with open(source, "wb") as f:
        f.write(data)
    wav = os.path.join(folder, f"f{index}.wav")
    result = subprocess.run([RENDER, "--info"] + options + ["-o", os.path.join(folder, f"f{index}.mid"), "--wav", wav, source],
                            capture_output=True)
    if result.returncode != 0:
        return index, size, options, None, result.stderr.decode(errors="replace")
    notes = int(result.stdout.decode().split("notes: ")[1].split()[0])
    level = stats(wav) + (notes,)
    os.remove(wav)
    return index, size, options, level, ""


def main():
    rng = random.Random(SEED)
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        jobs = []
        for index in range(COUNT):
            size = SIZES[index % len(SIZES)]
            options = ["--method", rng.choice(["head", "spread"]), "--scale", str(rng.randrange(9)),
                       "--rhythm", str(rng.randrange(6)), "--tone", str(rng.randrange(5))]
            data = random_bytes(rng, size)
            if INDICES is None or index in INDICES:
                jobs.append((folder, index, size, data, options))
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(render, jobs))
    levels = []
    silent = 0
    for index, size, options, level, error in results:
        if level is None:
            failures.append(f"file {index} ({size} bytes, {' '.join(options)}): {error}")
            continue
        peak, rms, notes = level
        if os.environ.get("VERBOSE"):
            print(f"{peak:7.1f} {rms:7.1f} {notes:5} notes {size:8} bytes {' '.join(options)} (file {index})")
        if peak < SILENT:
            silent += 1
            continue
        levels.append((peak, rms, size, options))
        # A 16-bit WAV file holds a clipped melody at full scale.
        if peak > CLIPPED:
            failures.append(f"file {index} ({size} bytes, {' '.join(options)}) clips")

    if levels:
        levels.sort()
        loudest, quietest = levels[-1], levels[0]
        rms_values = [r for _, r, _, _ in levels]
        print(f"{len(levels)} melodies ({silent} more of rests only): peak {quietest[0]:.1f} to {loudest[0]:.1f} dBFS, "
              f"RMS {min(rms_values):.1f} to {max(rms_values):.1f} dBFS")
        print(f"loudest: {loudest[2]} bytes, {' '.join(loudest[3])}")
        print(f"quietest: {quietest[2]} bytes, {' '.join(quietest[3])}")
        if loudest[0] > LOUDEST:
            failures.append(f"the loudest peaks at {loudest[0]:.1f} dBFS")
        if quietest[0] < QUIETEST:
            failures.append(f"the quietest peaks at {quietest[0]:.1f} dBFS")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
