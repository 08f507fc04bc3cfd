#!/usr/bin/env python3
"""Writes the Shift-JIS corpora that the build hands to the host's iconv, so
that the character-code library can be checked against iconv's conversions.

qlntchar_corpus.sjis holds every code page 932 character once, in code
order, then seeded random lines of them, about 3 MB with CR LF newlines.
Left out are the codes that are not the preferred one of a character that
code page 932 encodes twice (NEC row 13 duplicates of JIS characters, the
IBM forms of JIS and NEC characters, and all NEC-selected IBM extensions,
leads 0xED and 0xEE, whose characters Windows and iconv write in their IBM
form while Python's own cp932 codec keeps the NEC form): they cannot come
back from Unicode unchanged. The single bytes 0x80, 0xA0 and 0xFD-0xFF are
left out too: iconv has no mapping for them. The codes where other
Shift-JIS tables differ from Microsoft's (0x815F, 0x8160, 0x8161, 0x817C,
0x8191, 0x8192, 0x81CA) stay in: iconv's CP932 follows Microsoft there, as
the platform does.

qlntchar_corpus_euc.sjis holds the characters that EUC-JP carries in JIS X
0208 rows 1-84 (leads 0x81-0x9F and 0xE0-0xEA, NEC row 13 included) plus
ASCII and half-width katakana, for iconv's EUC-JP-MS, which writes them as
the library does. (The IBM extensions are the library's own: it writes them
in rows 89-92 where EUC-JP-MS writes JIS X 0212.)
"""
import os
import random
import sys

TARGET_BYTES = 3 * 1024 * 1024


def cp932_characters():
    chars = [b'\t'] + [bytes([b]) for b in range(0x20, 0x7F)]
    chars += [bytes([b]) for b in range(0xA1, 0xE0)]
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            code = bytes([lead, trail])
            try:
                text = code.decode('cp932')
            except UnicodeDecodeError:
                continue
            if text.encode('cp932') == code and lead not in (0xED, 0xEE):
                chars.append(code)
    return chars


def in_euc_rows(char):
    return len(char) == 1 or char[0] <= 0x9F or 0xE0 <= char[0] <= 0xEA


def write_corpus(path, chars, seed):
    rng = random.Random(seed)
    lines = [b''.join(chars[i:i + 64]) for i in range(0, len(chars), 64)]
    size = sum(len(line) + 2 for line in lines)
    while size < TARGET_BYTES:
        line = b''.join(rng.choice(chars) for _ in range(rng.randint(0, 160)))
        lines.append(line)
        size += len(line) + 2
    with open(path, 'wb') as out:
        out.write(b'\r\n'.join(lines) + b'\r\n')


def main():
    folder = sys.argv[1]
    chars = cp932_characters()
    write_corpus(os.path.join(folder, 'qlntchar_corpus.sjis'), chars, 932)
    write_corpus(os.path.join(folder, 'qlntchar_corpus_euc.sjis'),
                 [c for c in chars if in_euc_rows(c)], 51932)


if __name__ == '__main__':
    main()
