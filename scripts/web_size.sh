#!/bin/sh
# Prints the size of each file of the web build's folder, as served and
# gzipped (as a server that compresses would send it), and the totals.
set -eu
cd "$1"
total=0
total_gz=0
for f in index.html bumtor.js bumtor.wasm bumtor.data; do
  n=$(wc -c <"$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  printf '%-12s %8d bytes, %8d gzipped\n' "$f" "$n" "$gz"
  total=$((total + n))
  total_gz=$((total_gz + gz))
done
printf '%-12s %8d bytes, %8d gzipped\n' "total" "$total" "$total_gz"
