#!/usr/bin/python3
"""Checks the MusicXML score of bytetune-render with the programs musicians use.

For a table of files (empty, two bytes, a text, a photo, 250 kB of random bytes), both reading
methods and every rhythm, scale and tone, it writes the melody as MIDI and as a score, then:
- MuseScore 3 reads the score (its log names no invalid file and no schema error) and writes it
  back as MIDI, whose notes (pitch, onset, length, instrument) are those of Bytetune's own MIDI
  file, note for note;
- musicxml2ly converts the score and lilypond engraves it, without errors or warnings.

Bytetune's MIDI file has 48 ticks to the quarter and rounds a ninth and an eighteenth of a whole
note (21 and 11 ticks); every duration it writes stands for one note value, so its notes are read
back in exact time (1/144 of a whole note) and MuseScore's (480 ticks to the quarter) must lie on
that time within MuseScore's own rounding to a tick.

Every process runs in its own process group under a guard and is killed with its group when the
guard runs out or the check ends early.
"""

import concurrent.futures
import ctypes
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

import mido

RENDER = os.path.abspath(sys.argv[1])
GUARD = 300  # seconds for one program run; MuseScore starts slowly on a loaded machine
UNITS_PER_WHOLE = 144
# Bytetune's ticks of each note value, as score units (1/144 of a whole note).
UNITS_OF_TICKS = {48: 36, 32: 24, 24: 18, 21: 16, 16: 12, 12: 9, 11: 8, 8: 6}

LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def die_with_parent():
    """In the child: killed when the thread that started it goes away, even by SIGKILL (a
    test runner's timeout), so that no MuseScore outlives the check."""
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


running = set()
running_lock = threading.Lock()


def kill_all(*_):
    with running_lock:
        for p in list(running):
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    if _:
        sys.exit(1)


signal.signal(signal.SIGTERM, kill_all)


def run(args, cwd, env=None):
    """Runs a program in its own process group; returns (exit status, output and errors)."""
    p = subprocess.Popen(args, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=die_with_parent)
    with running_lock:
        running.add(p)
    try:
        out, _ = p.communicate(timeout=GUARD)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.communicate()
        return None, "%s: no end within %d s" % (args[0], GUARD)
    finally:
        try:
            os.killpg(p.pid, signal.SIGKILL)  # whatever it left behind
        except ProcessLookupError:
            pass
        with running_lock:
            running.discard(p)
    return p.returncode, out.decode("utf-8", "replace")


def make_files(folder):
    rng = random.Random(33)
    files = {}

    def put(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        files[name] = path

    put("empty.bin", b"")
    put("two.bin", b"\x10\x80")
    words = ["melody", "bytes", "score", "音階", "リズム", "koto", "harp", "tempo", "\n"]
    put("text.txt", " ".join(rng.choice(words) for _ in range(1200)).encode("utf-8"))
    # A photo-like picture: smooth shades and grain, compressed by the JPEG encoder.
    width, height = 320, 240
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            grain = rng.randrange(24)
            pixels += bytes(((x * 255 // width + grain) % 256, (y * 255 // height + grain) % 256,
                             (x + y + grain) % 256))
    ppm = os.path.join(folder, "photo.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + pixels)
    status, out = run(["cjpeg", "-quality", "85", "-outfile", os.path.join(folder, "photo.jpg"), ppm], folder)
    if status != 0:
        raise SystemExit("cjpeg failed: " + out)
    files["photo.jpg"] = os.path.join(folder, "photo.jpg")
    put("random.bin", bytes(rng.randrange(256) for _ in range(250 * 1024)))
    return files


def cases(files):
    """Each file with both methods; every rhythm, scale and tone menu entry (1 and up) several
    times over, and the file's own choices (entry 0) too."""
    names = list(files)
    out = []
    for i in range(20):
        out.append((names[i % 5], "head" if (i // 5) % 2 == 0 else "spread",
                    1 + (2 * i + i // 5) % 5, 1 + (3 * i) % 8, 1 + (i + i // 4) % 4))
    out.append(("random.bin", "spread", 0, 0, 0))
    out.append(("text.txt", "head", 0, 0, 0))
    return out


def bytetune_notes(path):
    """(onset, key, length, program) of every note, in score units; and the tempo."""
    track = mido.MidiFile(path).tracks[0]
    t, program, sounding, notes, tempo = 0, {}, {}, [], None
    for msg in track:
        if msg.time:
            t += UNITS_OF_TICKS[msg.time]
        if msg.type == "set_tempo":
            tempo = msg.tempo
        elif msg.type == "program_change":
            program[msg.channel] = msg.program
        elif msg.type == "note_on" and msg.velocity > 0:
            sounding[(msg.channel, msg.note)] = (t, program[msg.channel])
        elif msg.type in ("note_on", "note_off") and (msg.channel, msg.note) in sounding:
            start, prog = sounding.pop((msg.channel, msg.note))
            notes.append((start, msg.note, t - start, prog))
    return sorted(notes), tempo


def musescore_notes(path, problems):
    """The same from MuseScore's MIDI file, its ticks brought to score units."""
    mid = mido.MidiFile(path)
    per_unit = mid.ticks_per_beat * 4 / UNITS_PER_WHOLE
    notes, tempo = [], None

    def units(ticks, what, early):
        """Score units of `ticks`, which MuseScore rounds to a tick and, for a length, may end
        up to `early` ticks before its time (it leaves a tick between notes)."""
        u = round(ticks / per_unit)
        if not -early - 1 < ticks - u * per_unit < 1 and len(problems) < 5:
            problems.append("%s %d ticks lies on no score unit" % (what, ticks))
        return u

    for track in mid.tracks:
        t, program, sounding = 0, {}, {}
        for msg in track:
            t += msg.time
            if msg.type == "set_tempo" and tempo is None:
                tempo = msg.tempo
            elif msg.type == "program_change":
                program[msg.channel] = msg.program
            elif msg.type == "note_on" and msg.velocity > 0:
                sounding[(msg.channel, msg.note)] = t
            elif msg.type in ("note_on", "note_off") and (msg.channel, msg.note) in sounding:
                start = sounding.pop((msg.channel, msg.note))
                notes.append((units(start, "onset", 0), msg.note, units(t - start, "length", 1.5),
                              program.get(msg.channel)))
    return sorted(notes), tempo


def check_case(folder, files, case, env):
    name, method, rhythm, scale, tone = case
    tag = "%s-%s-r%d-s%d-t%d" % (name.split(".")[0], method, rhythm, scale, tone)
    problems = []
    mid, xml = os.path.join(folder, tag + ".mid"), os.path.join(folder, tag + ".musicxml")
    status, out = run([RENDER, "--method", method, "--rhythm", str(rhythm), "--scale", str(scale), "--tone",
                       str(tone), "-o", mid, "--musicxml", xml, files[name]], folder)
    if status != 0:
        return tag, ["bytetune-render failed: " + out], False

    back = os.path.join(folder, tag + ".musescore.mid")
    status, log = run(["mscore3", "-o", back, xml], folder, env)
    if "is not a valid MusicXML file" in log or "Error at line" in log:
        problems.append("MuseScore refuses the score:\n" + log)
    if status != 0 or not os.path.exists(back):
        problems.append("MuseScore wrote no MIDI file (status %s):\n%s" % (status, log))
    else:
        ours, our_tempo = bytetune_notes(mid)
        theirs, their_tempo = musescore_notes(back, problems)
        if len(ours) != len(theirs):
            problems.append("%d notes in Bytetune's MIDI file, %d in MuseScore's" % (len(ours), len(theirs)))
        for a, b in zip(ours, theirs):
            if a != b:
                problems.append("first different note: Bytetune %s, MuseScore %s (onset, key, length, program)"
                                % (a, b))
                break
        if ours and (their_tempo is None or abs(their_tempo - our_tempo) > 1):
            problems.append("tempo %s µs a quarter, MuseScore %s" % (our_tempo, their_tempo))

    ly = os.path.join(folder, tag + ".ly")
    status, out = run(["musicxml2ly", "-o", ly, xml], folder, env)
    if status != 0 or "warning" in out.lower() or "error" in out.lower():
        problems.append("musicxml2ly: status %s\n%s" % (status, out))
    else:
        status, out = run(["lilypond", "-dno-point-and-click", "-o", os.path.join(folder, tag), ly], folder, env)
        # Fitting the systems on a page is the engraver's own business, not the input's.
        about_input = [line for line in out.splitlines() if ("warning" in line.lower() or "error" in line.lower())
                       and "compressing over-full page" not in line and "has been compressed" not in line]
        if status != 0 or about_input:
            problems.append("lilypond: status %s\n%s" % (status, "\n".join(about_input)))
    extended = any(u in (8, 16) for _, _, u, _ in bytetune_notes(mid)[0])
    return tag, problems, extended


def main():
    for program in ("mscore3", "musicxml2ly", "lilypond", "cjpeg"):
        if shutil.which(program) is None:
            raise SystemExit("%s is missing: run scripts/install-deps.sh test" % program)
    folder = tempfile.mkdtemp(prefix="bytetune-score-")
    try:
        home = os.path.join(folder, "home")
        for sub in ("config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"), QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
        files = make_files(folder)

        # MuseScore's validation is really at work: a note whose children stand out of the
        # schema's order is reported.
        broken = os.path.join(folder, "broken.musicxml")
        status, _ = run([RENDER, "--method", "head", "--musicxml", broken, files["text.txt"]], folder)
        with open(broken, encoding="utf-8") as f:
            text = f.read()
        with open(broken, "w", encoding="utf-8") as f:
            f.write(text.replace("<duration>", "<voice>1</voice><duration>", 1))
        status, log = run(["mscore3", "-o", os.path.join(folder, "broken.mid"), broken], folder, env)
        failures = []
        if "Error at line" not in log and "is not a valid MusicXML file" not in log:
            failures.append("MuseScore did not report a score against the schema:\n" + log)

        # The option on the command line: standard output, one FILE only, and a failed write.
        text_file = files["text.txt"]
        status, out = run([RENDER, "--method", "head", "--musicxml", "-", text_file], folder)
        status2, _ = run([RENDER, "--method", "head", "-o", os.path.join(folder, "plain.mid"), "--musicxml",
                          os.path.join(folder, "plain.musicxml"), text_file], folder)
        with open(os.path.join(folder, "plain.musicxml"), encoding="utf-8") as f:
            if status != 0 or status2 != 0 or out != f.read():
                failures.append("--musicxml - wrote another score than --musicxml PATH")
        for args in (["--musicxml", "x.musicxml", text_file, text_file], ["-o", "-", "--musicxml", "-", text_file],
                     ["--info", "--musicxml", "-", text_file]):
            status, out = run([RENDER] + args, folder)
            if status != 2 or "bytetune-render: " not in out:
                failures.append("%s: status %s, not a usage error:\n%s" % (args, status, out))
        missing = os.path.join(folder, "no-such-folder", "x.musicxml")
        status, out = run([RENDER, "-o", os.path.join(folder, "m.mid"), "--musicxml", missing, text_file], folder)
        if status != 1 or ("cannot write " + missing) not in out:
            failures.append("a score into a missing folder: status %s\n%s" % (status, out))

        all_cases = cases(files)
        extended_seen = False
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            for tag, problems, extended in pool.map(lambda c: check_case(folder, files, c, env), all_cases):
                extended_seen |= extended
                print("%-36s %s" % (tag, "ok" if not problems else "FAILED"), flush=True)
                failures += ["%s: %s" % (tag, p) for p in problems]
        if not extended_seen:
            failures.append("no case used the extended improvised lengths (1/9, 1/18)")
        for f in failures:
            print(f)
        return 1 if failures else 0
    finally:
        kill_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
