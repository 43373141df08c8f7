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

# Opened as scenes and compared step by step with giflib (File Open).
# Disposal 0 ("not specified"): frame 2's transparent left half shows
# frame 1's red, as with disposal 1.
convert -size 12x8 xc:red "$work/u1.gif"
convert -size 12x8 xc:'#FF00FF' -fill blue -draw 'rectangle 6,0 11,7' "$work/u2.gif"
gifsicle --no-loopcount -d7 --disposal none "$work/u1.gif" \
  -d9 --disposal none -t '#FF00FF' "$work/u2.gif" \
  -d6 --disposal none --position 2,2 "$work/lime.gif" > disposal-none.gif

# "Restore to background" and "restore previous" over images that stay: a
# blue screen that stays, a red block emptied after its time (the blue under
# it goes too), a yellow block with a transparent corner put back, a white
# corner emptied, and images that come after each.
convert -size 16x12 xc:blue "$work/b1.gif"
convert -size 8x6 xc:red "$work/b2.gif"
convert -size 6x6 xc:yellow -fill '#FF00FF' -draw 'rectangle 0,0 2,2' "$work/b4.gif"
convert -size 3x3 xc:white "$work/b5.gif"
convert -size 2x2 xc:black "$work/b6.gif"
gifsicle --no-loopcount --logical-screen 16x12 \
  -d5 --disposal asis "$work/b1.gif" \
  -d8 --disposal background --position 2,2 "$work/b2.gif" \
  -d6 --disposal asis --position 10,6 "$work/lime.gif" \
  -d7 --disposal previous -t '#FF00FF' --position 8,4 "$work/b4.gif" \
  -d5 --disposal background --position 0,0 "$work/b5.gif" \
  -d9 --disposal none --position 14,10 "$work/b6.gif" > background-clears.gif

# Opaque images that leave parts of a 20 x 16 screen uncovered (the first
# one interlaced): viewers show those parts transparent.
convert -size 10x8 xc:navy -fill orange -draw 'rectangle 2,2 7,5' "$work/c1.gif"
convert -size 6x4 xc:teal "$work/c2.gif"
gifsicle --no-loopcount --logical-screen 20x16 \
  -d10 --disposal asis --interlace --position 3,2 "$work/c1.gif" \
  -d10 --disposal asis --no-interlace --position 12,10 "$work/c2.gif" > uncovered-screen.gif

# 11.5 seconds, more than 1000 steps of 10 ms: a green screen that stays
# to the end, a red block put back after its time, a blue block that stays.
convert -size 16x12 xc:green "$work/g1.gif"
gifsicle --no-loopcount -d300 --disposal asis "$work/g1.gif" \
  -d400 --disposal previous --position 2,2 "$work/red.gif" \
  -d450 --disposal asis --position 10,6 "$work/blue.gif" > long-run.gif

# ImageMagick's own disposals, frame by frame.
convert -dispose None -delay 7 -size 20x14 xc:navy \
  -dispose Background -delay 9 -page 20x14+4+3 -size 8x6 xc:orange \
  -dispose Previous -delay 6 -page 20x14+10+6 -size 6x5 xc:cyan \
  -dispose None -delay 8 -page 20x14+1+8 -size 5x5 xc:white -loop 0 magick-disposals.gif

# ffmpeg's encoder: a moving test card, later frames as the changed parts
# over transparency.
ffmpeg -v error -y -f lavfi -i testsrc=size=24x16:rate=5:duration=1 \
  -vf 'split[a][b];[a]palettegen=reserve_transparent=1[p];[b][p]paletteuse' ffmpeg-card.gif
