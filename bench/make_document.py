#!/usr/bin/env python3
"""Writes a long WordPerfect 5.1 document and the same text as plain text.

usage: make_document.py SAMPLE.WP OUT.WP OUT.txt [megabytes]

The document keeps the sample's header and prefix (its packets) and gets a
new body: paragraphs of English prose with soft returns inside, a blank line
between paragraphs, some bold words and a hard page break now and then. The
text file holds the same paragraphs, one per line with a blank line between,
for tools that read plain text.
"""
import random
import struct
import sys

WORDS = ("the children of our village walked down to the river every morning "
         "and their mothers knew that the water was cold but nobody could stop "
         "them because summer had come early this year with long bright days "
         "people said the old mill would open again after the harvest when "
         "farmers brought grain from the fields beyond the hills").split()


def main():
    sample, out_wp, out_txt = sys.argv[1:4]
    megabytes = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    data = open(sample, "rb").read()
    offset = struct.unpack("<I", data[4:8])[0]
    rng = random.Random(1)
    body = bytearray()
    text = []
    target = int(megabytes * 1_000_000)
    number = 0
    while len(body) < target:
        number += 1
        words = [rng.choice(WORDS) for _ in range(rng.randint(40, 140))]
        words[0] = words[0].capitalize()
        plain = " ".join(words) + "."
        text.append(plain)
        for i, word in enumerate(words):
            if i:
                body += b"\x0d" if i % 12 == 0 else b" "  # soft return in long lines
            bold = i % 29 == 7
            if bold:
                body += b"\xc3\x0c\xc3"
            body += word.encode("ascii")
            if bold:
                body += b"\xc4\x0c\xc4"
        body += b".\x0a\x0a"
        if number % 40 == 0:
            body += b"\x0c"
    open(out_wp, "wb").write(data[:offset] + bytes(body))
    open(out_txt, "w").write("\n\n".join(text) + "\n")


if __name__ == "__main__":
    main()
