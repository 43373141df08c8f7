#!/bin/sh
# Remakes the JPEG files of this folder with ImageMagick (its libjpeg
# encoder). Odd sizes leave partial blocks at the right and bottom edges.
# The tests read only the committed files.
set -eu
cd "$(dirname "$0")"
convert -seed 7 -size 61x43 plasma:fractal -quality 85 -sampling-factor 2x2 photo-420.jpg
convert -seed 8 -size 61x43 plasma:fractal -quality 90 -sampling-factor 1x1 -interlace Plane photo-444-progressive.jpg
convert -seed 9 -size 61x43 plasma:fractal -quality 80 -sampling-factor 4x1 photo-411.jpg
convert -seed 10 -size 61x43 plasma:fractal -colorspace Gray -quality 85 gray.jpg
