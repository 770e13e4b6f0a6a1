# Draws Corvane's window icon: python3 draw_icon.py SIZE OUT.png (no libraries needed).
# The PNGs beside it were made with the sizes 16, 32, 48 and 128.
import zlib, struct, math, sys

def png(path, w, h, rows):
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

def over(dst, src):
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a == 0: return (0, 0, 0, 0)
    f = lambda s, d: (s * sa + d * da * (1 - sa)) / a
    return (f(sr, dr), f(sg, dg), f(sb, db), a)

def shade(x, y):
    # unit square coordinates 0..1
    c = (0, 0, 0, 0)
    # rounded square, deep blue going lighter to the top
    r = 0.2
    qx = max(abs(x - 0.5) - (0.5 - r), 0); qy = max(abs(y - 0.5) - (0.5 - r), 0)
    if math.hypot(qx, qy) <= r and abs(x - 0.5) <= 0.5 and abs(y - 0.5) <= 0.5:
        t = y
        c = over(c, (0.10 + 0.08 * (1 - t), 0.22 + 0.12 * (1 - t), 0.42 + 0.16 * (1 - t), 1))
    cx, cy = 0.47, 0.53
    d = math.hypot(x - cx, y - cy)
    # the lens: a white ring, a dark glass, a teal iris, a glint
    if d <= 0.33: c = over(c, (0.96, 0.97, 0.98, 1))
    if d <= 0.25: c = over(c, (0.06, 0.10, 0.16, 1))
    if d <= 0.15: c = over(c, (0.16, 0.72, 0.70, 1))
    if d <= 0.07: c = over(c, (0.05, 0.20, 0.24, 1))
    if math.hypot(x - (cx - 0.07), y - (cy - 0.08)) <= 0.035: c = over(c, (1, 1, 1, 0.9))
    # the recording light
    if math.hypot(x - 0.82, y - 0.18) <= 0.09: c = over(c, (0.92, 0.20, 0.18, 1))
    return c

def draw(size, path, ss=8):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0] * 4
            for v in range(ss):
                for u in range(ss):
                    r, g, b, a = shade((i + (u + 0.5) / ss) / size, (j + (v + 0.5) / ss) / size)
                    acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
            a = acc[3] / (ss * ss)
            if a > 0:
                px = [round(255 * acc[k] / acc[3]) for k in range(3)] + [round(255 * a)]
            else:
                px = [0, 0, 0, 0]
            row += px
        rows.append(row)
    png(path, size, size, rows)

draw(int(sys.argv[1]), sys.argv[2])
