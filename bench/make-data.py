#!/usr/bin/env python3
"""Writes the benchmark's input files, the same bytes on every run.

usage: make-data.py KIND SIZE_MIB PATH
KIND is short20 (lines of about 20 bytes), short (lines of about 30 bytes), long (lines of about
2 KiB), single (one line) or utf16 (UTF-16LE with its byte-order mark, as Windows programs save
Unicode text: tab-separated lines of about 30 bytes).
"""
import random
import sys

# A unique stretch of lines, repeated to reach the size: far longer than anything a branch
# predictor or a cache could learn, and quick to make.
CHUNK_BYTES = 8 << 20

ASCII = [bytes([c]) for c in range(0x20, 0x7F)]
# Shift_JIS double-byte characters, trail bytes 0x5C and 0x7C included on purpose.
SHIFT_JIS = [bytes([lead, trail])
             for lead in (0x82, 0x83, 0x88, 0x95, 0x97, 0xE0, 0xEA)
             for trail in (0x40, 0x5C, 0x7C, 0x80, 0x9F, 0xA0, 0xFC)]
TOKENS = ASCII * 2 + SHIFT_JIS
# Hiragana and kanji for the UTF-16 text, 上 (U+4E0A) and 不 (U+4E0D) included on purpose: one of
# their bytes is LF or CR.
UTF16_TOKENS = ([chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0x3041, 0x3097)]
                + list("上下不中東京大阪札幌名前値表"))


def make_line(rng, length):
    text = b"".join(rng.choices(TOKENS, k=length))
    return text[:length]


def make_chunk(kind, rng, chunk_bytes):
    parts = []
    total = 0
    while total < chunk_bytes:
        if kind == "short20":
            line = make_line(rng, rng.randint(10, 30))
        elif kind == "short":
            line = make_line(rng, rng.randint(20, 40))
        else:
            line = make_line(rng, rng.randint(1536, 2560))
        # About half the lines end in CR LF, the rest in LF.
        line += b"\r\n" if rng.random() < 0.5 else b"\n"
        parts.append(line)
        total += len(line)
    return b"".join(parts)


def make_utf16_chunk(rng, chunk_bytes):
    """Tab-separated fields, 10 to 20 characters a line, so as many bytes as a short line."""
    parts = []
    total = 0
    while total < chunk_bytes:
        fields = ["".join(rng.choices(UTF16_TOKENS, k=rng.randint(3, 6)))
                  for _ in range(rng.randint(2, 3))]
        line = "\t".join(fields) + ("\r\n" if rng.random() < 0.5 else "\n")
        parts.append(line.encode("utf-16-le"))
        total += len(parts[-1])
    return parts


KINDS = ("short20", "short", "long", "single", "utf16")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    kind, size_mib, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rng = random.Random(f"strandel-bench-{kind}")
    size = size_mib << 20
    with open(path, "wb") as out:
        if kind == "single":
            # One line: the chunk has no line end, so only the final LF ends the line.
            chunk = b"".join(make_line(rng, 4096) for _ in range(CHUNK_BYTES // 4096))
            written = 0
            while written < size - 1:
                piece = chunk[: size - 1 - written]
                out.write(piece)
                written += len(piece)
            out.write(b"\n")
            return
        if kind == "utf16":
            out.write(b"\xff\xfe")
            lines = make_utf16_chunk(rng, min(CHUNK_BYTES, size))
            chunk = b"".join(lines)
            written = 2
            while written + len(chunk) <= size:
                out.write(chunk)
                written += len(chunk)
            # The rest of the size, cut after a whole line.
            for line in lines:
                if written + len(line) > size:
                    break
                out.write(line)
                written += len(line)
            return
        chunk = make_chunk(kind, rng, min(CHUNK_BYTES, size))
        written = 0
        while written + len(chunk) <= size:
            out.write(chunk)
            written += len(chunk)
        # The rest of the size, cut after a whole line.
        rest = chunk[: size - written]
        out.write(rest[: rest.rfind(b"\n") + 1])


if __name__ == "__main__":
    main()
