# Writes the benchmarks' document: 1,600,000 lines (ASCII, kanji of JIS
# level 1, a few half-width katakana) of about 62 bytes each in the code
# written, LF newlines, drawn from a pool of random lines.
#   python3 make_lines.py <path> <python codec>
import random, sys
path, codec = sys.argv[1], sys.argv[2]
random.seed(932)
kanji = [bytes([lead, trail]).decode('cp932')
         for lead in range(0x89, 0x98) for trail in range(0x40, 0xFD) if trail != 0x7F]
kana = [bytes([b]).decode('cp932') for b in range(0xB1, 0xDD)]
ascii_ = 'abcdefghijklmnopqrstuvwxyz0123456789 '

def random_line():
    chars, size = [], 0
    while size < 61:
        pick = random.randrange(20)
        c = random.choice(ascii_) if pick < 10 else random.choice(kanji) if pick < 19 else random.choice(kana)
        chars.append(c)
        size += len(c.encode(codec))
    return (''.join(chars) + '\n').encode(codec)
pool = [random_line() for _ in range(20000)]
with open(path, 'wb') as f:
    f.write(b''.join(random.choice(pool) for _ in range(1600000)))
