#!/usr/bin/env bash
# Writes the image files that the graphics tests read as "written by common image tools":
# ImageMagick and Pillow (Debian's imagemagick and python3-pil) save one 13 x 7 test pattern in
# every variant they offer, into tests/graphics/fixtures. The files are kept in the tree; run
# this again only to add variants. The pattern must match the one in tool_images_test.cpp.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
out=tests/graphics/fixtures
convert=/usr/bin/convert  # ImageMagick itself, whatever else is on PATH
python=/usr/bin/python3
for tool in "$convert" "$python"; do
  [[ -x "$tool" ]] || { echo "make.sh: needs $tool (apt-get install imagemagick python3-pil)" >&2; exit 1; }
done
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$python" - "$tmp" "$out" <<'PY'
import sys
from PIL import Image
tmp, out = sys.argv[1], sys.argv[2]
W, H = 13, 7

def color(k):
    return (k * 17, 255 - k * 17, (k * 85 + 16) % 256)

def alpha(x, y):
    return 255 - 17 * ((2 * x + y) % 16)

rgb = Image.new("RGB", (W, H))
rgba = Image.new("RGBA", (W, H))
mono = Image.new("1", (W, H))
grey = Image.new("L", (W, H))
for y in range(H):
    for x in range(W):
        c = color((x + 3 * y) % 16)
        rgb.putpixel((x, y), c)
        rgba.putpixel((x, y), c + (alpha(x, y),))
        mono.putpixel((x, y), 255 * ((x + y) % 2))
        grey.putpixel((x, y), c[0])
rgb.save(tmp + "/pattern.png")
mono.save(tmp + "/mono.png")
palette = rgb.quantize(16)

rgb.save(out + "/pil-24.bmp")
rgba.save(out + "/pil-32.bmp")
palette.save(out + "/pil-p8.bmp")
grey.save(out + "/pil-l8.bmp")
mono.save(out + "/pil-1.bmp")
rgb.save(out + "/pil-rgb.png")
rgba.save(out + "/pil-rgba-144.png", dpi=(144, 144))
palette.save(out + "/pil-p.png")
grey.save(out + "/pil-l.png")
rgb.save(out + "/pil-24.tga")
rgba.save(out + "/pil-32-top.tga", orientation=1)
PY

# ImageMagick: BMP2 is the core (12-byte) header, BMP3 the info (40-byte) header.
"$convert" "$tmp/pattern.png" BMP3:"$out/im-24.bmp"
"$convert" "$tmp/pattern.png" BMP2:"$out/im-core24.bmp"
"$convert" "$tmp/pattern.png" -type palette BMP2:"$out/im-core4.bmp"
"$convert" "$tmp/pattern.png" -type palette BMP3:"$out/im-4.bmp"
"$convert" "$tmp/pattern.png" -type palette -compress RLE BMP3:"$out/im-rle8.bmp"
"$convert" "$tmp/mono.png" -monochrome BMP3:"$out/im-1.bmp"
"$convert" "$tmp/mono.png" -monochrome BMP2:"$out/im-core1.bmp"
"$convert" "$tmp/pattern.png" -units PixelsPerInch -density 192 "$out/im-rgb-192.png"
# ImageMagick keeps rows in image order and only labels the origin: top left says what it wrote.
"$convert" "$tmp/pattern.png" -orient TopLeft -compress none "$out/im-24-top.tga"
echo "make.sh: $(ls "$out" | wc -l) files in $out"
