#!/bin/sh
# Remakes the GIF files of this folder with ImageMagick and gifsicle (and
# printf for the two files no encoder writes). The tests read only the
# committed files.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A transparent colour that a later frame uses for opaque pixels: frame 1
# has grey (#808080) transparent on its left half, frame 2 covers all but
# the four left columns opaquely, with a grey square, frame 3 is a small
# image whose grey is transparent again, so frame 2's grey shows through it.
convert -size 12x8 xc:'#808080' -fill red -draw 'rectangle 6,0 11,7' "$work/k1.gif"
convert -size 8x8 xc:blue -fill '#808080' -draw 'rectangle 1,2 4,5' "$work/k2.gif"
convert -size 4x4 xc:'#808080' -fill yellow -draw 'rectangle 0,0 1,3' "$work/k3.gif"
gifsicle --no-loopcount --logical-screen 12x8 \
  -d10 --disposal none -t '#808080' "$work/k1.gif" \
  -d10 --disposal none --no-transparent --position 4,0 "$work/k2.gif" \
  -d10 --disposal none -t '#808080' --position 4,2 "$work/k3.gif" > reused-key.gif

# Disposal "restore to background" after a frame without transparency:
# frame 1 is transparent (#FF00FF) around a blue square, frame 2 an opaque
# red block removed to the background, frame 3 a green block elsewhere.
convert -size 12x8 xc:'#FF00FF' -fill blue -draw 'rectangle 1,1 4,4' "$work/d1.gif"
convert -size 5x4 xc:red "$work/d2.gif"
convert -size 3x3 xc:lime "$work/d3.gif"
gifsicle --no-loopcount --logical-screen 12x8 \
  -d10 --disposal none -t '#FF00FF' "$work/d1.gif" \
  -d10 --disposal background --no-transparent --position 6,3 "$work/d2.gif" \
  -d10 --disposal none --position 0,5 "$work/d3.gif" > dispose-opaque.gif

# Delays of 10, 20, 30 and 40 hundredths of a second.
for c in red lime blue yellow; do convert -size 6x4 "xc:$c" "$work/$c.gif"; done
gifsicle --loopcount=forever -d10 "$work/red.gif" -d20 "$work/lime.gif" -d30 "$work/blue.gif" \
  -d40 "$work/yellow.gif" > delays.gif

# Two images and a comment block after the last one, before the trailer.
gifsicle -d10 "$work/red.gif" -d10 "$work/blue.gif" > "$work/two.gif"
head -c -1 "$work/two.gif" > trailing-comment.gif
printf '\041\376\005hello\000\073' >> trailing-comment.gif

# A file whose only image is 0 pixels wide (4 high) on a 4 x 4 screen.
printf 'GIF89a\004\000\004\000\200\000\000\000\000\000\377\377\377' > zero-wide.gif
printf '\054\000\000\000\000\000\000\004\000\000\002\001\054\000\073' >> zero-wide.gif

# Three whole frames on a transparent 80 x 60 screen (a red circle, then a
# blue square, then a green circle, each kept), and ImageMagick's optimised
# form of them: images cut to what changes, none reaching the screen's right
# and bottom edges.
convert -size 80x60 xc:none -fill red -draw 'circle 20,30 20,10' \
  \( -size 80x60 xc:none -fill blue -draw 'rectangle 30,10 60,40' \) \
  \( -size 80x60 xc:none -fill lime -draw 'circle 50,30 50,15' \) \
  -set delay 20 -loop 0 whole-frames.gif
convert whole-frames.gif -layers Optimize optimized-margins.gif
