#!/usr/bin/env bash
# Short libFuzzer runs of every fuzz_* target over a small generated seed corpus.
# Exits non-zero when a target crashes, leaks or fails to build; skips without clang.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz.sh: clang is not installed; fuzzing is skipped"
  exit 0
fi

seconds="${DARUR_FUZZ_SECONDS:-5}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets -j 6

build=build-fuzz
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work"

# Seeds per target; a target without its own seeds starts from an empty corpus.
seed_fuzz_xml_parser() {
  local dir="$1"
  printf '%s' "<?xml version='1.0'?>"$'\r\n'"<a x='1' y = '2'> t <b/> u </a>" >"$dir/decl"
  printf '%s' '<product><burst/><burst a="v"><t0>5</t0></burst></product>' >"$dir/paths"
  printf '%s' $'product.burst[1].t0\n<product><burst><t0>1900-01-02T01:00:30.5+03:00</t0></burst></product>' >"$dir/date"
  printf '%s' '<a><?p?><b/></a>' >"$dir/pi"
  printf '%s' '<!-- c --><a/>' >"$dir/comment"
  printf '%s' '<a>1 <b/> 2</a><c/>' >"$dir/mixed"
  printf '%s' '<a><b></a>' >"$dir/mismatch"
}

# Little-endian integers as printf %b escapes.
le32() {
  local v=$1
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((v & 255)) $(((v >> 8) & 255)) $(((v >> 16) & 255)) $(((v >> 24) & 255))
}
le64() { le32 "$1"; le32 0; }

# Small valid rasters: version 3 with 20-byte entries and a 2 x 1 byte image, version 2
# with 12-byte entries and a 3 x 1 byte image, and the block layout below.
seed_fuzz_rdp_open() {
  local dir="$1"
  printf '%b' "RDPR$(le32 3)$(le32 0)$(le32 0)$(le64 40)$(le64 0)$(le64 1)\
$(le32 0)$(le64 60)$(le64 84)$(le32 24)$(le32 2)$(le32 1)$(le32 1)$(le32 0)$(le32 1)\
$(le32 1)$(le64 104)$(le64 0)$(le32 6)\\x07\\x09" >"$dir/v3_entry20"
  printf '%b' "RDPR$(le32 2)$(le32 0)\
$(le32 0)$(le32 24)$(le32 48)$(le32 24)$(le32 3)$(le32 1)$(le32 1)$(le32 0)$(le32 1)\
$(le32 1)$(le32 60)$(le32 0)$(le32 7)\\x01\\x02\\x03" >"$dir/v2_entry12"
  # Version 4 in the block layout of the file layer: a 2 x 1 byte image, the pixel tag at
  # 65532 so that its one 64 KiB block starts at 65536.
  {
    printf '%b' "RDPR$(le32 4)$(le32 0)$(le32 0)$(le64 40)$(le64 0)$(le64 1)\
$(le32 0)$(le64 60)$(le64 84)$(le32 24)$(le32 2)$(le32 1)$(le32 1)$(le32 0)$(le32 1)\
$(le32 1)$(le64 65532)$(le64 0)"
    head -c $((65532 - 104)) /dev/zero
    printf '%b' "$(le32 65540)\\x07\\x09"
    head -c $((65536 - 2)) /dev/zero
  } >"$dir/v4_blocks"
}

# Catalogue text: a well-formed section, a broken one, quotes and comments.
seed_fuzz_geo_catalogue() {
  local dir="$1"
  printf '%s' $'[Format 0]\nDatumIndex=3\nEllipsoidIndex=5\nDatumName=WGS 84\ndatumParam_0_0=0\n' >"$dir/datum"
  printf '%s' $'[Format 0\nIndex=1\n[Format 1]\n;c\nEllipsName="Bessel 1841"\n' >"$dir/broken"
}

# A UTM projection record (170 bytes) followed by a datum record (136 bytes).
seed_fuzz_geo_tags() {
  local dir="$1"
  { printf '%b' "$(le32 170)$(le32 1)UTM"; head -c 47 /dev/zero; head -c 24 /dev/zero
    printf '%b' "$(le32 1)$(le32 37)"; head -c 80 /dev/zero
    printf '%b' "$(le32 136)$(le32 1)Local"; head -c 45 /dev/zero; printf 'Ell'; head -c 47 /dev/zero
    printf '%b' '\x8d\x97\x6e\x12\x23\xea\xb8\x40\x88\x6d\x74\x96\x1d\xa4\x72\x40'  # 6378.137 km, 298.257223563
    head -c 12 /dev/zero; } >"$dir/utm_local"
}

# A geocoding record (tag 309: 984 bytes, a 5 s slant-range frame, one ephemeris) followed
# by an empty rational function model (tag 310: 752 bytes).
seed_fuzz_geocoding_tags() {
  local dir="$1"
  { printf '%b' "$(le32 984)$(le32 1)"
    printf '%b' '\x00\x00\x00\x00\x00\x7c\xe5\x40\x00\x00\x00\x00\x00\x40\x8f\x40\x00\x00\x00\x00\x00\x00\x14\x40'
    head -c 8 /dev/zero
    printf '%b' '\x00\x00\x00\x00\x00\x40\x8f\x40\x00\x00\x00\x00\xd0\x12\x73\x41\x00\x00\x00\x00\x00\x00\xf0\xbf'
    printf '%b' '\xd1\x22\xdb\xf9\x7e\x6a\xac\x3f\x18\x2d\x44\x54\xfb\x21\xf9\x3f'
    printf '%b' "$(le32 8000)$(le32 5001)"
    head -c 8 /dev/zero
    printf '%b' '\x65\xb0\x3d\x0e\xde\xb2\x7e\x3f\x00\x00\x00\x00\x00\x90\x8a\x40'
    head -c 56 /dev/zero
    printf '%b' "$(le32 1)$(le32 1)"
    head -c 76 /dev/zero
    printf '%b' "$(le32 3)"
    head -c 144 /dev/zero
    printf '%b' '\x00\x00\x00\x00\x00\x58\xbb\x40'
    head -c 24 /dev/zero
    printf '%b' '\x00\x00\x00\x00\x00\x00\x1e\x40'
    head -c 8 /dev/zero
    printf '%b' '\x00\x00\x00\x00\x00\x7c\xe5\x40\x00\x00\x00\x4d\xd0\x52\xec\x41'
    head -c 368 /dev/zero
    printf '%b' '\x8d\x97\x6e\x12\x23\xea\xb8\x40\x97\x96\xaa\x97\xc0\xd4\xb8\x40'
    head -c 136 /dev/zero
    printf '%b' "$(le32 752)$(le32 1)"
    head -c 744 /dev/zero; } >"$dir/frame_and_model"
}

# A dBASE table of one text field NAME (5 bytes) and one record.
seed_fuzz_dbf_read() {
  local dir="$1"
  printf '%b' "\\x03\\x7c\\x03\\x05$(le32 1)\\x42\\x00\\x06\\x00$(printf '\\x00%.0s' {1..20})\
NAME$(printf '\\x00%.0s' {1..7})C\\x00\\x00\\x00\\x00\\x05$(printf '\\x00%.0s' {1..15})\
\\x0d\\x00 abcde" >"$dir/one_record"
}

# A 24-bit bitmap of 2 x 2 pixels (6-byte rows padded to 8).
seed_fuzz_bmp_read() {
  local dir="$1"
  printf '%b' "BM$(le32 70)$(le32 0)$(le32 54)$(le32 40)$(le32 2)$(le32 2)\\x01\\x00\\x18\\x00$(le32 0)$(le32 16)\
$(le32 0)$(le32 0)$(le32 0)$(le32 0)\\x01\\x02\\x03\\x04\\x05\\x06\\x00\\x00\\x07\\x08\\x09\\x0a\\x0b\\x0c\\x00\\x00" >"$dir/rgb_2x2"
}

# The small sample TIFF files (every byte order, BigTIFF, tiles, LZW, GeoTIFF keys, RPC).
seed_tiff_samples() {
  local dir="$1" f
  for f in ../shared/samples/geotiff/*.tif; do
    [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 16384 ] && cp "$f" "$dir/"
  done
  return 0
}
seed_fuzz_tiff_directories() { seed_tiff_samples "$1"; }
seed_fuzz_tiff_import() { seed_tiff_samples "$1"; }

# A small tag dictionary in the tree control's indented text form.
seed_fuzz_tree_text() {
  local dir="$1"
  printf '%b' 'Tags\t\r\n\t0\tImage tag\r\n\t\tName\tImage\r\n\t\tlength\tTag length\r\n\t\t\tLength\t4\r\n' >"$dir/dict"
  printf '%b' '\t\tA\n\t\t\t\t\tB\n\tC\n\n' >"$dir/indent"
}

# ICEYE metadata: the SLC and GRD fixtures of the plug-in's tests.
seed_fuzz_iceye_metadata() {
  local dir="$1"
  cp formats/IceyePlug/tests/data/*.xml "$dir/" 2>/dev/null || true
  printf '%s' '<Metadata><Orbit_State_Vectors><count>99999</count><orbit_vector><time>2021-12-31T23:59:59</time></orbit_vector></Orbit_State_Vectors></Metadata>' >"$dir/few_vectors"
}

# Sentinel-1: the small SAFE product of the samples (manifest, annotations, measurements).
seed_fuzz_safe_manifest() {
  local dir="$1" safe="${DARUR_SAMPLES_DIR:-../shared/samples}/sentinel1/gdal_SAFE_FAKE/test.SAFE"
  cp "$safe/manifest.safe" "$dir/manifest" 2>/dev/null || true
  cp "$safe"/annotation/*.xml "$dir/" 2>/dev/null || true
  printf '%s' '<product><swathTiming><linesPerBurst>4</linesPerBurst><samplesPerBurst>3</samplesPerBurst><burstList count="2"><burst><azimuthTime>2021-04-01T05:26:24.2</azimuthTime><sensingTime>2021-04-01T05:26:25.3</sensingTime><firstValidSample count="4">-1 1 1 -1</firstValidSample><lastValidSample count="4">-1 2 2 -1</lastValidSample></burst><burst/></burstList></swathTiming><imageAnnotation><imageInformation><numberOfLines>8</numberOfLines><numberOfSamples>3</numberOfSamples><azimuthTimeInterval>0.002</azimuthTimeInterval></imageInformation></imageAnnotation></product>' >"$dir/bursts"
}
seed_fuzz_sentinel_tiff() {
  local dir="$1" safe="${DARUR_SAMPLES_DIR:-../shared/samples}/sentinel1/gdal_SAFE_FAKE/test.SAFE"
  cp "$safe"/measurement/*.tiff "$dir/" 2>/dev/null || true
}

# The small SICD sample when it is there, and a short extended JSON text.
seed_fuzz_nitf_sicd() {
  local dir="$1" sample="${DARUR_SAMPLES_DIR:-../shared/samples}/sicd/cropped_sicd_110.nitf"
  if [ -f "$sample" ]; then cp "$sample" "$dir/sicd"; fi
  printf '%s' 'NITF02.10' >"$dir/short"
}
seed_fuzz_capella_json() {
  local dir="$1"
  printf '%s' '{"product_type":"SLC","collect":{"platform":"c","image":{"columns":2,"rows":2,"data_type":"CInt16","scale_factor":0.1,"radiometry":"beta_nought","center_pixel":{"incidence_angle":30},"image_geometry":{"delta_line_time":0.001,"delta_range_sample":0.5,"range_to_first_sample":700000,"first_line_time":"2021-08-02T06:51:38.5Z"}},"radar":{"pointing":"left","center_frequency":9.6e9},"state":{"state_vectors":[{"time":"2021-08-02T06:51:38Z","position":[7e6,0,0],"velocity":[0,7500,0]}]}}}' >"$dir/slc"
}

# Batch settings: a good file of two conversions, unequal counts, and limits broken.
seed_fuzz_batch_settings() {
  local dir="$1"
  printf '%b' '[FilesList]\nNumberOfInputImages=2\nNumberOfOutputImages=2\nInputImagesType=2\nOutputImagesType=0\n[InputFiles]\nInputPathName \xb90=/in/a.SAFE\nInputPathName \xb91="  /in/b.SAFE "\n[OutputFiles]\nOutputPathName \xb90=/out/a.rdp\nOutputPathName \xb91=QQ\n' >"$dir/two"
  printf '%b' '[fileslist]\r\nnumberofinputimages=+3x\r\nNumberOfOutputImages=-2\r\n[InputFiles]\r\nInputPathName \xb92=/c\r\n' >"$dir/odd"
  printf '%b' '[FilesList]\nNumberOfInputImages=1001\nNumberOfOutputImages=99999999999\n' >"$dir/counts"
}

# Big-endian integers as printf %b escapes.
be32() {
  local v=$1
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(((v >> 24) & 255)) $(((v >> 16) & 255)) $(((v >> 8) & 255)) $((v & 255))
}

# CEOS leaders: a file descriptor and a data set summary record, a record with a length below
# its header, and the head of the ERS sample leader when the samples are at hand.
seed_fuzz_ceos_leader() {
  local dir="$1"
  { printf '%b' "$(be32 1)\\x3f\\xc0\\x12\\x12$(be32 720)"; head -c 708 /dev/zero | tr '\0' ' ';
    printf '%b' "$(be32 2)\\x0a\\x0a\\x12\\x14$(be32 4096)"; head -c 4084 /dev/zero | tr '\0' '1'; } >"$dir/two_records"
  printf '%b' "$(be32 1)\\x3f\\xc0\\x12\\x12$(be32 5)abcdefgh" >"$dir/short_length"
  local ers="../shared/samples/ceos/ers/SAR_IMS_1PXESA19951220_024320_00000015G152_00132_23166_0252.E1/LEA_01.001"
  if [ -f "$ers" ]; then head -c 6000 "$ers" >"$dir/ers_head"; fi
}

# Record descriptions in the fixed and the variable form.
seed_fuzz_ceos_description() {
  local dir="$1"
  printf '%b' 'Name\tSequence\r\n\tType\t1\r\n\tNumber\t1\r\n\tLength\t4\r\n\tLengthEx\t0\r\n\tOffsetL\t12\r\n\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n' >"$dir/fixed"
  printf '%b' 'Position\t12\r\nName\tCount\r\n\tType\t1\r\n\tNumber\t1\r\n\tLoop\t0\r\n\tLength\t4\r\n\tOffsetL\t12\r\n\tOffsetR\t0\r\n\tOffsetNL\t0\r\n\tOffsetNR\t0\r\n\tShow\t1\r\n' >"$dir/variable"
  printf '%b' 'Name\tReal\r\n\tType\t2\r\n\tNumber\t3\r\n\tLength\t16\r\n\tLengthEx\t7e\r\n\tOffsetL\t20\r\n\tOffsetR\t8\r\n\tOffsetNL\t16\r\n\tOffsetNR\t8\r\n' >"$dir/tolerant"
}

status=0
shopt -s nullglob
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="$work/$name"
  mkdir -p "$corpus"
  if declare -F "seed_$name" >/dev/null; then
    "seed_$name" "$corpus"
  fi
  echo "fuzz.sh: $name for ${seconds}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "../fuzz/$name" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -print_final_stats=1 "$name" >"$name.log" 2>&1); then
    echo "fuzz.sh: $name FAILED (log: $work/$name.log)"
    tail -n 40 "$work/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
  fi
done
exit "$status"
