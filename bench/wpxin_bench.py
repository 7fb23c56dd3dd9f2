#!/usr/bin/env python3
"""Speed and memory of wpxin on large WordPerfect 5.1 documents.

Generates documents of ordinary paragraphs (words, soft returns, a bold
word now and then, a tab at some paragraph starts, a blank line between
paragraphs) of the sizes asked for, converts each with wpxin, and prints
the wall time, the throughput and the peak resident memory.

    bench/wpxin_bench.py [--bin build/bin] [--sizes 10,100] [--keep DIR]

Sizes are in megabytes of document. The build should be a Release build.
"""
import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile
import time

GNU_TIME = "/usr/bin/time"

WORDS = ("the quick brown fox jumps over a lazy dog while braille readers "
         "follow every line of print with care and patience because good "
         "transcription keeps layout headings tables and notes in order").split()


def header(document_offset):
    # Signature, document offset, product 1, file type 10, version 0.1,
    # encryption 0, reserved 0; then one index block with no entries.
    head = b"\xffWPC" + struct.pack("<IBBBBHH", document_offset, 1, 10, 0, 1, 0, 0)
    index = struct.pack("<HHHI", 0xFFFB, 1, 10, 0)
    return head + index


def paragraph(rng):
    out = bytearray()
    if rng.random() < 0.3:
        # Left tab to 1.5 inch.
        out += bytes([0xC1, 0x00, 0, 0]) + struct.pack("<H", 3000) + bytes([0, 0, 0xC1])
    line = 0
    for _ in range(rng.randint(40, 120)):
        word = rng.choice(WORDS).encode()
        if rng.random() < 0.03:
            word = b"\xc3\x0c\xc3" + word + b"\xc4\x0c\xc4"
        out += word
        line += len(word) + 1
        if line > 66:
            out.append(0x0D)  # soft return
            line = 0
        else:
            out.append(0x20)
    out += b".\x0a\x0a"
    return bytes(out)


def make_document(path, megabytes, seed=1991):
    rng = random.Random(seed)
    target = megabytes * 1000 * 1000
    pieces = [paragraph(rng) for _ in range(200)]
    head = header(26)
    with open(path, "wb") as f:
        f.write(head)
        written = len(head)
        i = 0
        while written < target:
            p = pieces[i % len(pieces)]
            f.write(p)
            written += len(p)
            i += 1
    return written


def run(wpxin, document, output):
    """Exit status, wall seconds, user seconds and peak RSS (KB) of one run.

    GNU time measures the converter itself; a Python child would report the
    memory of the interpreter copy it was forked from."""
    args = [wpxin, document, output, "+", "-", "-", "+", "+", "1", "300"]
    if os.access(GNU_TIME, os.X_OK):
        proc = subprocess.run([GNU_TIME, "-f", "@@ %M %U %e"] + args,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        last = [l for l in proc.stderr.splitlines() if l.startswith("@@ ")][-1].split()
        return proc.returncode, float(last[3]), float(last[2]), int(last[1])
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    return os.waitstatus_to_exitcode(status), wall, usage.ru_utime, usage.ru_maxrss


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"))
    ap.add_argument("--sizes", default="10,100")
    ap.add_argument("--keep", default=None, help="directory for the documents")
    a = ap.parse_args()
    wpxin = os.path.join(a.bin, "wpxin")
    if not os.access(wpxin, os.X_OK):
        sys.exit(f"no wpxin at {wpxin}; build first (scripts/demo builds Release)")
    env_spec = os.path.join(here, "..", "data") + "/"
    os.environ.setdefault("TRVSPEC", env_spec)
    work = a.keep or tempfile.mkdtemp(prefix="wpxin-bench-")
    os.makedirs(work, exist_ok=True)
    print(f"{'size MB':>8} {'wall s':>7} {'user s':>7} {'MB/s':>7} {'peak RSS KB':>12} "
          f"{'output MB':>10} status")
    for mb in (int(s) for s in a.sizes.split(",")):
        doc = os.path.join(work, f"bench{mb}.wp")
        out = os.path.join(work, f"bench{mb}.txt")
        size = os.path.getsize(doc) if os.path.exists(doc) else make_document(doc, mb)
        # Best of three: the machine may be busy with other work.
        runs = [run(wpxin, doc, out) for _ in range(3)]
        status, wall, user, peak = min(runs, key=lambda r: r[1])
        print(f"{size / 1e6:8.1f} {wall:7.2f} {user:7.2f} {size / 1e6 / wall:7.1f} {peak:12d} "
              f"{os.path.getsize(out) / 1e6:10.1f} exit {status}")
        if not a.keep:
            os.remove(doc)
            os.remove(out)
    if not a.keep:
        os.rmdir(work)


if __name__ == "__main__":
    main()
