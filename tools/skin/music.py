"""The table music: a relaxed 16-bar loop in F major, written out note by note.

Every voice is rendered into a ring the length of the loop: whatever rings on past
the last beat is folded back onto the first, and the room's echo is a circular
convolution. So the last sample runs smoothly into the first, and the game's
endless repeat has no seam and no click.

    music.py OUT.wav
"""

import sys
import wave

import numpy as np

RATE = 22050          # the rate the game opens the audio device with
TEMPO = 92            # beats a minute
BARS = 16
BEAT = 60.0 / TEMPO
LENGTH = int(round(BARS * 4 * BEAT * RATE))

# One chord a bar: root for the bass, and the voicing the piano plays.
CHORDS = [
    ("F", 41, [57, 60, 64, 65]),    # Fmaj7
    ("Dm7", 38, [57, 60, 62, 65]),
    ("Gm7", 43, [58, 62, 65, 67]),
    ("C7", 36, [58, 60, 64, 67]),
] * 2 + [
    ("Bbmaj7", 46, [57, 58, 62, 65]),
    ("Am7", 45, [55, 57, 60, 64]),
    ("Gm7", 43, [58, 62, 65, 67]),
    ("C7", 36, [58, 60, 64, 67]),
    ("Bbmaj7", 46, [57, 58, 62, 65]),
    ("Am7", 45, [55, 57, 60, 64]),
    ("Gm7", 43, [58, 62, 65, 67]),
    ("C7", 36, [58, 60, 64, 67]),
]

# The tune: (bar, beat, length in beats, MIDI note).
MELODY = [
    (0, 0, 1.5, 69), (0, 1.5, 0.5, 72), (0, 2, 1, 74), (0, 3, 1, 72),
    (1, 0, 2, 69), (1, 2.5, 0.5, 65), (1, 3, 1, 67),
    (2, 0, 1, 70), (2, 1, 0.5, 69), (2, 1.5, 0.5, 67), (2, 2, 1, 65), (2, 3, 1, 62),
    (3, 0, 1.5, 64), (3, 1.5, 0.5, 67), (3, 2, 2, 72),
    (4, 0, 1.5, 69), (4, 1.5, 0.5, 72), (4, 2, 1, 77), (4, 3, 1, 76),
    (5, 0, 1.5, 74), (5, 1.5, 0.5, 72), (5, 2, 2, 69),
    (6, 0, 1, 67), (6, 1, 1, 70), (6, 2, 0.5, 69), (6, 2.5, 0.5, 67), (6, 3, 1, 65),
    (7, 0, 3, 67),
    (8, 0, 1, 77), (8, 1, 1, 74), (8, 2, 1.5, 69), (8, 3.5, 0.5, 70),
    (9, 0, 1.5, 72), (9, 1.5, 0.5, 69), (9, 2, 2, 76),
    (10, 0, 1, 74), (10, 1, 1, 70), (10, 2, 1, 67), (10, 3, 0.5, 69), (10, 3.5, 0.5, 70),
    (11, 0, 2, 72), (11, 2, 1, 64), (11, 3, 1, 67),
    (12, 0, 1.5, 74), (12, 1.5, 0.5, 77), (12, 2, 1, 74), (12, 3, 1, 72),
    (13, 0, 1, 72), (13, 1, 1, 69), (13, 2, 1, 67), (13, 3, 1, 64),
    (14, 0, 1.5, 65), (14, 1.5, 0.5, 67), (14, 2, 1, 69), (14, 3, 1, 70),
    (15, 0, 2, 67), (15, 2, 1, 64), (15, 3, 0.5, 65), (15, 3.5, 0.5, 67),
]


def hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def at(bar, beat):
    return int(round((bar * 4 + beat) * BEAT * RATE))


class Ring:
    """A stereo buffer the length of the loop; notes that run past the end wrap round."""

    def __init__(self):
        self.left = np.zeros(LENGTH)
        self.right = np.zeros(LENGTH)

    def add(self, start, sound, pan=0.0):
        n = len(sound)
        idx = (start + np.arange(n)) % LENGTH
        gl, gr = np.cos((pan + 1) * np.pi / 4), np.sin((pan + 1) * np.pi / 4)
        np.add.at(self.left, idx, sound * gl)
        np.add.at(self.right, idx, sound * gr)


def envelope(n, attack, decay, release_at=None, release=0.08):
    t = np.arange(n) / RATE
    env = np.minimum(t / attack, 1.0) * np.exp(-t / decay)
    if release_at is not None:
        tail = np.clip((t - release_at) / release, 0.0, 1.0)
        env *= np.cos(tail * np.pi / 2) ** 2
    return env


def vibes(note, beats):
    """A soft mallet: a round fundamental, a bright fourth partial that fades fast,
    and a slow shimmer."""
    dur = beats * BEAT
    n = int((dur + 1.6) * RATE)
    t = np.arange(n) / RATE
    f = hz(note)
    tone = (np.sin(2 * np.pi * f * t) * 1.0
            + np.sin(2 * np.pi * f * 4.0 * t) * 0.22 * np.exp(-t / 0.08)
            + np.sin(2 * np.pi * f * 2.0 * t) * 0.12 * np.exp(-t / 0.4))
    shimmer = 1.0 - 0.18 * (0.5 - 0.5 * np.cos(2 * np.pi * 5.2 * t))
    return tone * shimmer * envelope(n, 0.004, 0.9, release_at=dur + 0.25, release=1.2)


def piano(note, beats):
    """An electric-piano chord tone: a sine with a gentle bell on the attack."""
    dur = beats * BEAT
    n = int((dur + 1.0) * RATE)
    t = np.arange(n) / RATE
    f = hz(note)
    mod = np.sin(2 * np.pi * f * t) * 1.2 * np.exp(-t / 0.25)
    tone = np.sin(2 * np.pi * f * t + mod)
    return tone * envelope(n, 0.006, 1.6, release_at=dur, release=0.6)


def bass(note, beats):
    dur = beats * BEAT
    n = int((dur + 0.4) * RATE)
    t = np.arange(n) / RATE
    f = hz(note)
    tone = np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * 2 * f * t) * np.exp(-t / 0.3)
    return tone * envelope(n, 0.01, 1.2, release_at=dur * 0.9, release=0.12)


def kick():
    n = int(0.35 * RATE)
    t = np.arange(n) / RATE
    sweep = 48 + 60 * np.exp(-t / 0.03)
    phase = 2 * np.pi * np.cumsum(sweep) / RATE
    return np.sin(phase) * envelope(n, 0.002, 0.12)


def brush(rng, length=0.18, decay=0.05):
    n = int(length * RATE)
    noise = rng.standard_normal(n)
    noise = noise - np.concatenate([[0.0], noise[:-1]]) * 0.6  # a little brighter
    smooth = np.convolve(noise, np.ones(3) / 3, mode="same")  # but not hissy
    return smooth * envelope(n, 0.003, decay)


def room(rng, seconds=1.8):
    """A soft room: decaying noise, a little darker as it fades."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    ir = rng.standard_normal(n) * np.exp(-t / 0.45)
    ir = np.convolve(ir, np.ones(5) / 5, mode="same")
    ir[:int(0.012 * RATE)] = 0.0   # the first reflections come a moment later
    return ir / np.sqrt(np.sum(ir ** 2))


def circular_convolve(signal, ir):
    k = np.zeros(LENGTH)
    k[:len(ir)] = ir
    return np.real(np.fft.ifft(np.fft.fft(signal) * np.fft.fft(k)))


def render():
    rng = np.random.default_rng(20240611)
    dry = Ring()

    for bar, beat, length, note in MELODY:
        dry.add(at(bar, beat), vibes(note, length) * 0.22, pan=0.15)

    for bar, (_, root, voicing) in enumerate(CHORDS):
        for k, note in enumerate(voicing):
            spread = int(0.012 * RATE * k)   # a rolled chord, low to high
            dry.add(at(bar, 0) + spread, piano(note, 1.4) * 0.06, pan=-0.3)
            dry.add(at(bar, 2.5) + spread, piano(note, 1.0) * 0.045, pan=-0.3)
        nxt = CHORDS[(bar + 1) % BARS][1]
        step = 1 if nxt > root else -1
        for beat, length, note in ((0, 1.4, root), (1.5, 0.5, root), (2, 1.0, root + 7),
                                   (3, 0.9, nxt - step * (2 if abs(nxt - root) > 2 else 1))):
            dry.add(at(bar, beat), bass(note, length) * 0.22, pan=0.0)
        for beat in (0, 2):
            dry.add(at(bar, beat), kick() * 0.16)
        for beat in (1, 3):
            dry.add(at(bar, beat), brush(rng, 0.25, 0.08) * 0.05, pan=0.1)
        for eighth in range(8):
            accent = 1.0 if eighth % 2 else 0.6
            dry.add(at(bar, eighth * 0.5 + (0.04 if eighth % 2 else 0.0)),
                    brush(rng, 0.08, 0.02) * 0.022 * accent, pan=0.45)

    wet_l = circular_convolve(dry.left, room(rng))
    wet_r = circular_convolve(dry.right, room(rng))
    left = dry.left + 0.22 * wet_l
    right = dry.right + 0.22 * wet_r

    # A quiet, even level for a long session, low enough that the sound effects
    # stand well over it (tools/skin/loudness).
    peak = max(np.max(np.abs(left)), np.max(np.abs(right)))
    gain = 0.2 / peak
    return left * gain, right * gain


def write_wav(path, left, right):
    pcm = np.empty(2 * LENGTH, dtype="<i2")
    pcm[0::2] = np.rint(left * 32767).astype("<i2")
    pcm[1::2] = np.rint(right * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


if __name__ == "__main__":
    write_wav(sys.argv[1], *render())
