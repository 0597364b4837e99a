#!/usr/bin/env python3
"""Writes float test signals that hosts feed plug-ins, and checks rendered output for samples
a host validator rejects (subnormal or non-finite).

  wav_probe.py make KIND OUT.wav   KIND: impulse, subnormal, nonfinite
  wav_probe.py check IN.wav        exit 1 and say why when a sample is subnormal or non-finite
"""
import math
import struct
import sys

RATE = 44100
SMALLEST_NORMAL = 1.1754943508222875e-38


def signal(kind):
    frames = RATE  # one second
    if kind == "impulse":  # one full-scale frame, then silence: the filter's tail decays alone
        return [1.0, 1.0] + [0.0] * (2 * frames - 2)
    if kind == "subnormal":
        tiny = struct.unpack("<f", struct.pack("<I", 0x00000123))[0]
        return [tiny if i % 3 else -tiny for i in range(2 * frames)]
    if kind == "nonfinite":
        out = [0.5 * math.sin(i * 0.01) for i in range(2 * frames)]
        for i, bad in ((10, math.nan), (701, math.inf), (5000, -math.inf), (20001, math.nan)):
            out[i] = bad
        return out
    raise SystemExit(f"wav_probe: unknown signal kind {kind}")


def write(path, samples):
    data = struct.pack(f"<{len(samples)}f", *samples)
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def read_floats(path):
    with open(path, "rb") as f:
        blob = f.read()
    if blob[0:4] not in (b"RIFF", b"RF64") or blob[8:12] != b"WAVE":
        raise SystemExit(f"wav_probe: {path} is not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(blob):
        cid, size = blob[pos:pos + 4], struct.unpack("<I", blob[pos + 4:pos + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", blob[pos + 8:pos + 24])
        elif cid == b"data":
            data = blob[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if not fmt or fmt[0] not in (3, 0xFFFE) or fmt[5] != 32 or data is None:
        raise SystemExit(f"wav_probe: {path} holds no 32-bit float audio")
    return struct.unpack(f"<{len(data) // 4}f", data[:len(data) // 4 * 4])


def check(path):
    bad = [(i, v) for i, v in enumerate(read_floats(path))
           if not math.isfinite(v) or (v != 0.0 and abs(v) < SMALLEST_NORMAL)]
    if bad:
        i, v = bad[0]
        print(f"wav_probe: {path}: {len(bad)} subnormal or non-finite samples, the first at {i}: {v!r}")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        write(sys.argv[3], signal(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2]))
    else:
        raise SystemExit(__doc__)
