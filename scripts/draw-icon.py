# Draws the program's icon into resources/icon (python3 scripts/draw-icon.py; needs ImageMagick).
# It is drawn on a 16x16 grid in the tool-bar glyphs' manner (dark outline, flat
# colours): a sheet with a folded corner, a blue "T" and grey text lines, a pencil across it.
import os
import subprocess
N = 16
g = [['.'] * N for _ in range(N)]
def put(x, y, c):
    if 0 <= x < N and 0 <= y < N:
        g[y][x] = c
# the sheet, columns 1..12, rows 0..15, the top right corner folded
for y in range(16):
    for x in range(1, 13):
        edge = x in (1, 12) or y in (0, 15)
        put(x, y, 'K' if edge else 'W')
for i in range(4):  # the fold
    for x in range(12 - 3 + i, 13):
        put(x, i, '.')
    put(12 - 3 + i, i, 'K')
for y in range(0, 4):
    put(9, y, 'K')
for x in range(9, 13):
    put(x, 3, 'K')
for y in range(1, 3):
    for x in range(10, 9 + y):
        put(x, y, 'F')
# the "T"
for x in range(3, 9):
    put(x, 2, 'B'); put(x, 3, 'B')
for y in range(4, 9):
    put(5, y, 'B'); put(6, y, 'B')
# text lines
for y in (10, 12):
    for x in range(3, 11):
        put(x, y, 'G')
put(3, 14, 'G'); put(4, 14, 'G'); put(5, 14, 'G')
# the pencil: a band along x+y = 17..18 from the upper right, its point down to the left
for x in range(N):
    for y in range(N):
        s, d = x + y, x - y
        if s in (17, 18) and -5 <= d <= 12:
            if d == -5: c = 'N'      # lead
            elif d <= -3: c = 'L'    # bare wood
            elif d <= 6: c = 'Y' if s == 17 else 'O'
            elif d <= 8: c = 'S'     # metal band
            elif d <= 10: c = 'P'    # eraser
            else: c = 'K'
            put(x, y, c)
        elif s in (16, 19) and -4 <= d <= 12:
            put(x, y, 'K')
put(14, 2, '.')  # the eraser's end stays inside its outline
colors = {'.': 'None', 'K': '#404040', 'W': '#FFFFFF', 'F': '#D0D0D0', 'B': '#2850A0',
          'G': '#909090', 'Y': '#F0C040', 'O': '#C89020', 'L': '#F0D8A8', 'N': '#303030',
          'S': '#B0B0B0', 'P': '#F06080'}
rows = [''.join(r) for r in g]
xpm = ['/* XPM */', 'static char *tarnex[] = {', '"16 16 %d 1",' % len(colors)]
xpm += ['"%s c %s",' % (k, v) for k, v in colors.items()]
xpm += ['"%s",' % r for r in rows]
xpm[-1] = xpm[-1].rstrip(',')
xpm.append('};')

# Each size is the grid enlarged pixel by pixel; tarnex.png is the large one.
here = os.path.dirname(os.path.abspath(__file__))
target = os.path.join(here, '..', 'resources', 'icon')
for size, name in ((16, 'tarnex-16.png'), (32, 'tarnex-32.png'), (48, 'tarnex-48.png'), (256, 'tarnex.png')):
    subprocess.run(['convert', 'xpm:-', '-scale', '%d%%' % (100 * size // N), '-strip',
                    'PNG32:' + os.path.join(target, name)], input='\n'.join(xpm).encode(), check=True)
