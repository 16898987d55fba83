#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Renders the icon PNGs from the SVGs (ImageMagick). Run after changing an SVG and
# commit the PNGs: the build embeds them as they are and needs no renderer.
set -euo pipefail
cd "$(dirname "$0")"
# The comment carries the licence line into each picture.
png_flags=(-strip -define png:exclude-chunks=date,time -set comment 'SPDX-License-Identifier: Apache-2.0')
for size in 24 32 48 64 128 256; do
  convert -background none -density 384 tarvin.svg -resize "${size}x${size}" "${png_flags[@]}" "tarvin-$size.png"
done
# 16 px has its own drawing on a 16 x 16 grid; a box filter keeps its edges sharp.
convert -background none tarvin-16.svg -filter box -resize 16x16 "${png_flags[@]}" tarvin-16.png
