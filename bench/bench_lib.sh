# SPDX-License-Identifier: MIT
# Shared by bench/run.sh and bench/compare.sh: packages, the build of the
# bench preset, and the largest file that Md5_File takes.

BENCH_BUILD_DIR=${BENCH_BUILD_DIR:-$PWD/build/bench}
BENCH_DATA_DIR=${BENCH_DATA_DIR:-$BENCH_BUILD_DIR/data}
LARGEST_FILE_BYTES=268435455

bench_banner() { printf '\n=== %s ===\n' "$*"; }

source scripts/packages.sh

# Installs the packages of bench/packages.txt that are missing, as root;
# otherwise names them and fails.
bench_install_packages() { install_missing_packages bench/packages.txt; }

# Configures and builds the bench preset (optimised, portable, no tests).
bench_build() {
  bench_banner "building the bench preset in $BENCH_BUILD_DIR"
  cmake --preset bench -B "$BENCH_BUILD_DIR" >/dev/null
  cmake --build "$BENCH_BUILD_DIR" -j "$(nproc 2>/dev/null || echo 2)" --target corvanta_bench corvanta-md5
}

# Prints the path of a file of exactly 268,435,455 pseudo-random bytes,
# made once and kept in the data folder.
bench_largest_file() {
  local file=$BENCH_DATA_DIR/largest-file.bin
  if [ "$(stat -c %s "$file" 2>/dev/null)" != "$LARGEST_FILE_BYTES" ]; then
    mkdir -p "$BENCH_DATA_DIR"
    echo "making $file ($LARGEST_FILE_BYTES bytes)" >&2
    head -c "$LARGEST_FILE_BYTES" /dev/urandom >"$file.part" && mv "$file.part" "$file"
  fi
  echo "$file"
}

# Prints the path of a file of 1 GiB of pseudo-random bytes, made once and
# kept in the data folder: the file of the standard file digest's benchmark.
bench_gibibyte_file() {
  local file=$BENCH_DATA_DIR/one-gibibyte.bin
  if [ "$(stat -c %s "$file" 2>/dev/null)" != 1073741824 ]; then
    mkdir -p "$BENCH_DATA_DIR"
    echo "making $file (1 GiB)" >&2
    head -c 1073741824 /dev/urandom >"$file.part" && mv "$file.part" "$file"
  fi
  echo "$file"
}

# Prints the path of a file of 1 MiB of pseudo-random bytes.
bench_mebibyte_file() {
  local file=$BENCH_DATA_DIR/one-mebibyte.bin
  if [ "$(stat -c %s "$file" 2>/dev/null)" != 1048576 ]; then
    mkdir -p "$BENCH_DATA_DIR"
    head -c 1048576 /dev/urandom >"$file"
  fi
  echo "$file"
}

# Prints the paths of 64 files of pseudo-random bytes, 4 MiB each unless
# a size in bytes is given, made once and kept in the data folder.
bench_many_files() {
  local size=${1:-4194304} folder file i
  folder=$BENCH_DATA_DIR/many-$size
  mkdir -p "$folder"
  for ((i = 1; i <= 64; i++)); do
    file=$folder/file-$i.bin
    if [ "$(stat -c %s "$file" 2>/dev/null)" != "$size" ]; then
      head -c "$size" /dev/urandom >"$file.part" && mv "$file.part" "$file"
    fi
    echo "$file"
  done
}

# Prints the paths of 1,000 files of pseudo-random bytes of mixed sizes from
# 0 bytes to 8 MiB, spread evenly over the logarithm of the size (the same
# sizes on every run, about 500 MB in all), made once and kept in the data
# folder.
bench_mixed_files() {
  local folder=$BENCH_DATA_DIR/mixed-1000 file size i=0
  mkdir -p "$folder"
  while read -r size; do
    i=$((i + 1))
    file=$folder/file-$i.bin
    if [ "$(stat -c %s "$file" 2>/dev/null)" != "$size" ]; then
      head -c "$size" /dev/urandom >"$file.part" && mv "$file.part" "$file"
    fi
    echo "$file"
  done < <(awk 'BEGIN { srand(21); print 0; print 8388608
                       for (i = 2; i < 1000; i++) printf "%d\n", exp(rand() * log(8388608)) }')
}

# Prints the COUNT processors (as a list for taskset -c) that were the most
# idle over the last second: other work on a shared machine moves less of
# what is pinned to them.
bench_idle_cores() {
  local count=$1 before after
  before=$(grep -E '^cpu[0-9]+ ' /proc/stat)
  sleep 1
  after=$(grep -E '^cpu[0-9]+ ' /proc/stat)
  # Idle time is the 4th and 5th numbers (idle, iowait) of each line.
  paste <(echo "$before") <(echo "$after") |
    awk -v n=11 '{ printf "%s %d\n", substr($1, 4), ($(n + 5) + $(n + 6)) - ($5 + $6) }' |
    sort -k2,2nr | head -n "$count" | awk '{ print $1 }' | paste -sd, -
}

# Prints the paths of COUNT files of pseudo-random bytes (default 10,000) of
# mixed sizes from 0 bytes to MAX (default 256 KiB), spread evenly over the
# logarithm of the size (the same sizes on every run), made once and kept in
# the data folder: many small files, where opening and closing cost as much
# as reading.
bench_small_mixed_files() {
  local count=${1:-10000} max=${2:-262144} folder file size i=0
  folder=$BENCH_DATA_DIR/small-mixed-$count-$max
  mkdir -p "$folder"
  while read -r size; do
    i=$((i + 1))
    file=$folder/file-$i.bin
    if [ "$(stat -c %s "$file" 2>/dev/null)" != "$size" ]; then
      head -c "$size" /dev/urandom >"$file.part" && mv "$file.part" "$file"
    fi
    echo "$file"
  done < <(awk -v n="$count" -v max="$max" 'BEGIN { srand(26); for (i = 0; i < n; i++) printf "%d\n", exp(rand() * log(max + 1)) - 1 }')
}

# Builds the minimal reader (bench/minimal_reader.c): what a program that
# only opens, reads to the end and closes each file costs, the limit of the
# digests of many small files. Prints its path.
bench_minimal_reader() {
  local reader=$BENCH_BUILD_DIR/minimal-reader
  if [ ! -x "$reader" ] || [ bench/minimal_reader.c -nt "$reader" ]; then
    cc -O2 -pthread -o "$reader" bench/minimal_reader.c
  fi
  echo "$reader"
}

# Prints the paths of COUNT files of SIZE pseudo-random bytes each, made
# once and kept in the data folder.
bench_equal_files() {
  local count=$1 size=$2 folder file i
  folder=$BENCH_DATA_DIR/equal-$count-$size
  mkdir -p "$folder"
  for ((i = 1; i <= count; i++)); do
    file=$folder/file-$i.bin
    if [ "$(stat -c %s "$file" 2>/dev/null)" != "$size" ]; then
      head -c "$size" /dev/urandom >"$file.part" && mv "$file.part" "$file"
    fi
    echo "$file"
  done
}
