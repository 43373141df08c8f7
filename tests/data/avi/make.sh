#!/usr/bin/env bash
# Remakes the small AVI files of this folder with ffmpeg (Debian 12's ffmpeg
# 5.1), one per video codec, and beside each file ffmpeg's own decoding of
# it: <name>.bgr24 holds every frame as top-down rows of blue, green, red.
# The tests read only these committed files; ffmpeg is needed here alone.
set -euo pipefail
cd "$(dirname "$0")"

# A moving test card, 4 frames at 5 frames a second unless said otherwise.
src=(-f lavfi -i testsrc=size=32x24:rate=5:duration=0.8)
make() {
  local name=$1
  shift
  ffmpeg -v error -y "$@" -an "$name.avi"
  ffmpeg -v error -y -i "$name.avi" -f rawvideo -pix_fmt bgr24 "$name.bgr24"
}

make raw8 "${src[@]}" -c:v rawvideo -pix_fmt pal8
make raw24 "${src[@]}" -c:v rawvideo -pix_fmt bgr24
make mjpeg "${src[@]}" -c:v mjpeg -q:v 3
make cinepak "${src[@]}" -c:v cinepak
make msvideo1 "${src[@]}" -c:v msvideo1 -pix_fmt rgb555le
# Key frames every 3 frames, so that reading backwards has to start again.
make mpeg4 -f lavfi -i testsrc=size=32x24:rate=10:duration=0.7 -c:v mpeg4 -vtag xvid -g 3 -q:v 3
# B-frames: MPEG-4 packed as the old Windows codecs stored them (the key
# frames carry the B-frame that refers back to the frame before), and H.264.
make mpeg4bframes -f lavfi -i testsrc=size=32x24:rate=10:duration=1 -c:v mpeg4 -vtag xvid -bf 2 -g 6 -q:v 3
make h264bframes -f lavfi -i testsrc=size=32x24:rate=10:duration=1 -c:v libx264 -pix_fmt yuv420p -bf 2 -g 6
# An odd size.
make huffyuv -f lavfi -i testsrc=size=31x23:rate=5:duration=0.8 -c:v huffyuv -pix_fmt rgb24
make zmbv -f lavfi -i testsrc=size=32x24:rate=12:duration=0.5 -c:v zmbv -pix_fmt bgr24

# Files that even ffmpeg cannot decode, so no decoding beside them.
# QuickTime RLE has no AVI code: ffmpeg stores it under code 0, which says
# uncompressed 24-bit frames, and the frames are far too short for that.
ffmpeg -v error -y "${src[@]}" -c:v qtrle -pix_fmt rgb24 -an qtrle.avi
# A codec nobody has: the cinepak file with its four-character code changed
# in the stream header and the format.
perl -pe 's/cvid/QQQQ/g' cinepak.avi > unknown.avi

# Clips of 12 frames at 10, 12, 15 and 25 frames a second, opened as scenes.
for rate in 10 12 15 25; do
  ffmpeg -v error -y -f lavfi -i "testsrc=size=16x12:rate=$rate" -frames:v 12 -c:v rawvideo -pix_fmt pal8 \
    -an "rate$rate.avi"
done

# Stream headers that say the video starts at frame 3 (dwStart, the 4 bytes
# 28 bytes into the strh data, after fccType "vids"), which ffmpeg never
# writes: the raw24 and mpeg4 files with those bytes changed. Their frames
# are still the frames of the files they were made from.
start3() { perl -0777 -pe 's/(strh.{4}vids.{24}).{4}/$1\x03\x00\x00\x00/s' "$1.avi" > "start3-$1.avi"; }
start3 raw24
start3 mpeg4
