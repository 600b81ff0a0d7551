#!/usr/bin/env python3
"""Compares two recordings of SNDTABLE: the stand-in's --wav and another
machine's (QEMU's sound card into its WAV back end).

Both are brought to one rate and lined up at the first note (a machine that
boots first starts its recording earlier). Then, for every note of the
table: its start in each recording, from the rise of the energy at its own
pitch, must agree within 20 ms; its pitch, the peak of the spectrum near the
note's, within 1%. The envelopes (the RMS of 20 ms windows, each recording
scaled to its own loudest) must agree within 10% of the loudest, but for the
windows a note starts or stops in.

  compare_sound.py REFERENCE.wav OTHER.wav

Prints a line for each note and exits 1 when anything is off.
"""
import math
import struct
import sys
import wave

RATE = 11025
# The table of tests/sound/sound_table.cpp: start and end (ms, on the
# mixer's clock), pitch. The loop plays from 600 to 1300 ms.
NOTES = [
    (200, 500, 440), (500, 900, 660), (600, 1300, 880),
    (1400, 1700, 440), (1400, 1650, 330), (1900, 2300, 660),
]
EVENTS_MS = sorted({t for n in NOTES for t in n[:2]} | {950})
FIRST_MS = 200


def read(path):
    """The recording as mono floats at RATE."""
    with wave.open(path) as w:
        channels, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    if width == 1:
        values = [b - 128 for b in raw]
        scale = 128.0
    else:
        values = struct.unpack("<%dh" % (len(raw) // 2), raw)
        scale = 32768.0
    mono = [sum(values[i:i + channels]) / (channels * scale) for i in range(0, len(values), channels)]
    out, step = [], rate / RATE
    for i in range(int(len(mono) / step) - 1):
        x = i * step
        k = int(x)
        out.append(mono[k] + (mono[k + 1] - mono[k]) * (x - k))
    return out


def rms(s, start, length):
    part = s[max(0, start):max(0, start + length)]
    return math.sqrt(sum(v * v for v in part) / len(part)) if part else 0.0


def first_sound(s):
    """The first sample of the first 5 ms whose RMS is a tenth of the loudest's."""
    win = RATE // 200
    levels = [rms(s, i, win) for i in range(0, len(s) - win, win)]
    top = max(levels)
    for i, level in enumerate(levels):
        if level > top / 10:
            return i * win
    return 0


def power(s, start, length, hz):
    """Goertzel: the power at hz in the window."""
    w = 2 * math.cos(2 * math.pi * hz / RATE)
    a = b = 0.0
    for v in s[max(0, start):max(0, start + length)]:
        a, b = v + w * a - b, a
    return a * a + b * b - w * a * b


def onset(s, origin, note):
    """When the energy at the note's pitch first reaches half its level in
    the middle of the note, searched from 60 ms before its time."""
    start, end, hz = note
    win = RATE // 100
    at = origin + start * RATE // 1000
    steady = power(s, at + (end - start) * RATE // 2000 - win // 2, win, hz)
    for i in range(at - 60 * RATE // 1000, at + 60 * RATE // 1000):
        if power(s, i, win, hz) >= steady / 2:
            return (i + win / 2 - origin) * 1000 / RATE  # the window's middle
    return None


def pitch(s, origin, note):
    """The peak of the spectrum within 3% of the note, over its middle."""
    start, end, hz = note
    length = min(end - start - 60, 240) * RATE // 1000
    at = origin + ((start + end) // 2) * RATE // 1000 - length // 2
    best, best_hz = -1.0, hz
    for k in range(-300, 301):
        f = hz * (1 + k / 10000)
        p = power(s, at, length, f)
        if p > best:
            best, best_hz = p, f
    return best_hz


def envelope(s, origin, until_ms):
    win = RATE // 50
    levels = [rms(s, origin + i * win, win) for i in range(until_ms // 20)]
    top = max(levels) or 1.0
    return [v / top for v in levels]


def main():
    ref, other = read(sys.argv[1]), read(sys.argv[2])
    ref_origin = first_sound(ref) - FIRST_MS * RATE // 1000
    other_origin = first_sound(other) - FIRST_MS * RATE // 1000
    bad = False
    for note in NOTES:
        a, b = onset(ref, ref_origin, note), onset(other, other_origin, note)
        pa, pb = pitch(ref, ref_origin, note), pitch(other, other_origin, note)
        ok = a is not None and b is not None and abs(a - b) <= 20 and abs(pa - pb) <= pa / 100
        bad |= not ok
        print("note %4d Hz at %4d ms: starts %s / %s ms, pitch %.1f / %.1f Hz%s" % (
            note[2], note[0], "%.0f" % a if a is not None else "-", "%.0f" % b if b is not None else "-",
            pa, pb, "" if ok else "  <- off"))
    until = max(n[1] for n in NOTES) + 100
    ea, eb = envelope(ref, ref_origin, until), envelope(other, other_origin, until)
    worst, worst_at = 0.0, 0
    for i, (x, y) in enumerate(zip(ea, eb)):
        if any(abs(i * 20 + 10 - t) <= 30 for t in EVENTS_MS):
            continue  # a note starts or stops here
        if abs(x - y) > worst:
            worst, worst_at = abs(x - y), i * 20
    print("envelope: the widest difference %.1f%% of the loudest, at %d ms" % (100 * worst, worst_at))
    bad |= worst > 0.10
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
