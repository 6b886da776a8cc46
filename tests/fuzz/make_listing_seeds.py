#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed inputs of the listing target, laid out as the target reads
# them through FuzzedDataProvider (integers from the end, bytes from the
# front). The corpus in the tree was made with:
#   tests/fuzz/make_listing_seeds.py tests/fuzz/corpus/listing
import sys, os
class Enc:
    def __init__(s): s.front=bytearray(); s.back=bytearray()
    def int_(s, lo, hi, v):
        assert lo <= v <= hi
        r = hi - lo; x = v - lo
        # one byte suffices for every range used here (< 256)
        assert r < 256
        s.back.append(x)
    def bytes_(s, b): s.front += b
    def data(s): return bytes(s.front) + bytes(reversed(s.back))
def entry(e, kind, number=b"1", name=None, content=b"", target=b"", pad=5984):
    e.int_(0, 6, kind)
    e.int_(1, 2, len(number)); e.bytes_(number)
    if kind == 2:
        n = name.ljust(12, b"\0")[:12]; e.bytes_(n)
    if kind in (3, 4): return
    if kind == 5:
        e.bytes_(target.ljust(2, b"\0")[:2]); return
    if kind == 6:
        e.int_(5976, 5999, pad); e.int_(0, 40, len(content)); e.bytes_(content); return
    e.int_(0, 64, len(content)); e.bytes_(content)
def seed(path, mono, entries):
    e = Enc(); e.int_(0, 255, 1 if mono else 0); e.int_(0, 26, len(entries))
    for args in entries: entry(e, **args)
    open(path, "wb").write(e.data())
out = sys.argv[1]; os.makedirs(out, exist_ok=True)
sig = b"\x05TOLV8"
seed(out + "/empty", False, [])
seed(out + "/three-files", False, [
    dict(kind=0, number=b"1", content=sig + b"\0" * 10),
    dict(kind=6, number=b"02", content=b"\x07Deutsch" + b"\0" * 8, pad=5984),
    dict(kind=1, number=b"3", content=b"\x09TOLV8TOLV8"),
])
seed(out + "/more-than-twenty", True,
     [dict(kind=0, number=b"%02d" % n, content=sig) for n in range(1, 24)])
seed(out + "/odd-entries", False, [
    dict(kind=3, number=b"4"),
    dict(kind=4, number=b"5"),
    dict(kind=5, number=b"6", target=b"77"),
    dict(kind=5, number=b"7", target=b"1"),
    dict(kind=0, number=b"1", content=b"\xff" * 64),
    dict(kind=2, name=b"TOLVER\\X.LNG", content=sig),
    dict(kind=2, name=b"TOLV\xe9R.LNG", content=sig),
    dict(kind=6, number=b"8", content=b"\xff" + b"\x1b[2J\x07" * 3, pad=5983),
])
