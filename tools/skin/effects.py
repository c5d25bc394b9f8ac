"""The classic skin's sound effects, synthesised note by note: a rattle of dice, a
click for a hold, a pencil tick for a written row, a chime for the bonus and a
short fanfare for the end of the game. Each is a short mono WAV at the game's
audio rate; the same on every run.

    effects.py OUT_DIR
"""

import os
import sys
import wave

import numpy as np

RATE = 22050


def envelope(n, attack, decay):
    t = np.arange(n) / RATE
    return np.minimum(t / attack, 1.0) * np.exp(-t / decay)


def tone(freq, seconds, decay, attack=0.004, harmonics=(1.0, 0.35, 0.12)):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    wave_ = sum(a * np.sin(2 * np.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
    return wave_ * envelope(n, attack, decay)


def knock(rng, seconds, decay, low, high):
    """A short wooden knock: band-limited noise with a quick decay."""
    n = int(seconds * RATE)
    noise = rng.normal(0.0, 1.0, n)
    spectrum = np.fft.rfft(noise)
    freqs = np.fft.rfftfreq(n, 1 / RATE)
    spectrum[(freqs < low) | (freqs > high)] = 0
    return np.fft.irfft(spectrum, n) * envelope(n, 0.001, decay)


def mix(length, parts):
    out = np.zeros(int(length * RATE))
    for start, sound in parts:
        i = int(start * RATE)
        end = min(i + len(sound), len(out))
        out[i:end] += sound[:end - i]
    return out


def roll():
    rng = np.random.default_rng(5)
    hits = np.cumsum(rng.uniform(0.025, 0.07, 9))
    return mix(0.7, [(t, knock(rng, 0.08, 0.012, 600, 4200) * rng.uniform(0.5, 1.0))
                     for t in hits])


def hold():
    rng = np.random.default_rng(6)
    return mix(0.12, [(0, knock(rng, 0.05, 0.006, 1500, 6000)), (0, tone(1320, 0.06, 0.015) * 0.3)])


def write():
    rng = np.random.default_rng(7)
    return mix(0.25, [(0, knock(rng, 0.04, 0.008, 2500, 8000) * 0.6),
                      (0.05, tone(880, 0.18, 0.05) * 0.5), (0.05, tone(1320, 0.18, 0.04) * 0.25)])


def bonus():
    notes = [72, 76, 79, 84]
    return mix(0.9, [(k * 0.09, tone(440 * 2 ** ((m - 69) / 12), 0.6, 0.18))
                     for k, m in enumerate(notes)])


def end():
    chord = [(0.0, 67), (0.16, 72), (0.32, 76), (0.32, 79), (0.32, 84)]
    return mix(1.3, [(t, tone(440 * 2 ** ((m - 69) / 12), 0.95, 0.35, attack=0.01) * 0.6)
                     for t, m in chord])


# Effects must be heard over the music (tools/skin/loudness measures it): a soft
# saturation takes the sharpest peaks of the knocks down, so that the whole
# sound can stand louder, and the loudest sample stays 1 dB below full scale.
DRIVE = 2.5
PEAK = 10 ** (-1 / 20)


def save(path, samples):
    peak = np.max(np.abs(samples)) or 1.0
    shaped = np.tanh(DRIVE * samples / peak) / np.tanh(DRIVE)
    data = np.rint(shaped * PEAK * 32767).astype("<i2")
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data.tobytes())


EFFECTS = {"roll.wav": roll, "hold.wav": hold, "write.wav": write, "bonus.wav": bonus,
           "end.wav": end}


def main():
    out = sys.argv[1]
    for name, make in EFFECTS.items():
        save(os.path.join(out, name), make())


if __name__ == "__main__":
    main()
