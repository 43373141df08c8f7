#!/bin/sh
# Remakes the BMP files of this folder with ImageMagick. The tests read only
# the committed files.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 37 x 23 picture of 200 colours, 8 bits a pixel, run-length coded and
# plain. ImageMagick codes whole padded rows of 40 pixels: every row's last
# run goes three pixels past the row's end.
convert -seed 3 -size 37x23 plasma:fractal -colors 200 -type Palette "$work/palette.png"
convert "$work/palette.png" -compress RLE BMP3:rle8.bmp
convert "$work/palette.png" -compress None BMP3:plain8.bmp
