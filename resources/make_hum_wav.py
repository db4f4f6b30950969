#!/usr/bin/env python3
"""Writes hum.wav: four periods of a 60 Hz mains hum (2940 frames at 44100 Hz, 24-bit mono PCM).

Four periods of 60 Hz are exactly 2940 samples at 44100 Hz, so the table loops without a seam.
The file carries a broadcast-extension chunk, an INFO list and a sampler chunk marking the loop,
like the recorder-made file it stands in for, and is padded with a JUNK chunk to 10410 bytes.

Usage: python3 make_hum_wav.py [output path]   (default: hum.wav next to this script)
Standard library only; the output is byte-for-byte reproducible.
"""

import math
import os
import struct
import sys

SAMPLE_RATE = 44100
FRAMES = 2940
BITS = 24
FILE_SIZE = 10410

# (harmonic of 60 Hz, amplitude at full scale 1, phase in degrees); even harmonics left out.
HARMONICS = [
    (1, 0.3257, 0.0),
    (3, 0.0951, -4.0),
    (5, 0.0508, -1.5),
    (7, 0.0340, -1.0),
    (9, 0.0226, -3.5),
    (11, 0.0138, -2.0),
    (13, 0.0087, 8.0),
]


def hum_samples():
    out = []
    for n in range(FRAMES):
        x = 0.0
        for harmonic, amplitude, phase in HARMONICS:
            x += amplitude * math.sin(2.0 * math.pi * 60.0 * harmonic * n / SAMPLE_RATE
                                      + math.radians(phase))
        out.append(x)
    return out


def pcm24(samples):
    data = bytearray()
    for x in samples:
        v = max(-8388608, min(8388607, int(round(x * 8388608.0))))
        data += struct.pack('<i', v)[:3]
    return bytes(data)


def chunk(tag, body):
    pad = b'\0' if len(body) % 2 else b''
    return tag + struct.pack('<I', len(body)) + body + pad


def fixed(text, size):
    raw = text.encode('ascii')
    assert len(raw) <= size
    return raw + b'\0' * (size - len(raw))


def bext_chunk():
    body = (fixed('60 Hz mains hum, four periods, loops seamlessly', 256)
            + fixed('Mirovane Lirn', 32)
            + fixed('LIRNHUM60HZ', 32)
            + fixed('2021-01-01', 10)
            + fixed('00:00:00', 8)
            + struct.pack('<II', 0, 0)          # time reference
            + struct.pack('<H', 1)              # version
            + b'\0' * 64                        # UMID
            + b'\0' * 190                       # reserved
            + b'A=PCM,F=44100,W=24,M=mono,T=make_hum_wav.py\r\n')
    return chunk(b'bext', body)


def info_list():
    def item(tag, text):
        return chunk(tag, text.encode('ascii') + b'\0')

    body = (b'INFO'
            + item(b'INAM', 'Mains hum 60 Hz')
            + item(b'IART', 'Mirovane')
            + item(b'ICMT', 'Odd harmonics 1 to 13 of 60 Hz; 2940 samples are four whole periods')
            + item(b'ISFT', 'make_hum_wav.py')
            + item(b'ICRD', '2021-01-01'))
    return chunk(b'LIST', body)


def smpl_chunk():
    period_ns = int(round(1e9 / SAMPLE_RATE))
    header = struct.pack('<9I', 0, 0, period_ns, 60, 0, 0, 0, 1, 0)     # unity note 60, one loop
    loop = struct.pack('<6I', 0, 0, 0, FRAMES - 1, 0, 0)                # forward loop over all frames
    return chunk(b'smpl', header + loop)


def fmt_chunk():
    block_align = BITS // 8
    return chunk(b'fmt ', struct.pack('<HHIIHH', 1, 1, SAMPLE_RATE, SAMPLE_RATE * block_align,
                                      block_align, BITS))


def build():
    middle = fmt_chunk() + bext_chunk() + info_list() + smpl_chunk() + chunk(b'data', pcm24(hum_samples()))
    junk_body = FILE_SIZE - 12 - 8 - len(middle)
    assert junk_body >= 28 and junk_body % 2 == 0, junk_body
    body = b'WAVE' + chunk(b'JUNK', b'\0' * junk_body) + middle
    wav = b'RIFF' + struct.pack('<I', len(body)) + body
    assert len(wav) == FILE_SIZE
    return wav


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'hum.wav')
    with open(path, 'wb') as f:
        f.write(build())
    samples = hum_samples()
    peak = max(abs(x) for x in samples)
    rms = math.sqrt(sum(x * x for x in samples) / len(samples))
    print(f'{path}: {FILE_SIZE} bytes, peak {peak:.4f}, rms {rms:.4f}')


if __name__ == '__main__':
    main()
