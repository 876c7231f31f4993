#!/usr/bin/env bash
# Times Slivver's engine, the whole program run without a display and its shell commands against
# GNU coreutils on the same 1 GiB file of random bytes, runs alternating, and prints the median
# wall times, their ratio and Slivver's peak memory. With hyperfine installed it also times the
# start of the shell commands against GNU split's. With par2 installed it times splits with
# recovery files against GNU split followed by par2 create.
#
#   bench/compare.sh            # builds slivver_bench in build-bench (Release) first
#   RUNS=11 bench/compare.sh    # runs per side (default 7, at least 5)
#   CASES=recovery bench/compare.sh   # only the recovery rows (default: all)
#   SPILL_PERCENT=2 bench/compare.sh  # the memory limit (% of RAM) of the spilled recovery row
#   SIZE=209715200 bench/compare.sh   # bytes of the random file (default 1 GiB)
#   SLIVVER_BENCH=/path/to/slivver_bench bench/compare.sh   # use a built harness
#   BENCH_DIR=/somewhere bench/compare.sh   # where the temporary folder goes (default TMPDIR)
#   SLIVVER_PROGRAM=/path/to/slivver bench/compare.sh  # use a built program (default: builds
#                                                      # it in build-bench-program, Release)
#
# As root, with mkfs.btrfs (btrfs-progs), it also splits with checksums on a btrfs loop image,
# where the pieces share the big file's blocks, and reports the space each side used there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-7}"
cases="${CASES:-all}"
size="${SIZE:-$((1024 * 1024 * 1024))}"

# Builds a target as a Release build without tests: build folder (below the root), the
# SLIVVER_GUI setting, the target.
build_release() {
  cmake -S "$root" -B "$root/$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSLIVVER_GUI="$2" -DSLIVVER_TESTS=OFF >/dev/null
  cmake --build "$root/$1" --target "$3" >/dev/null
}

bench="${SLIVVER_BENCH:-}"
if [ -z "$bench" ]; then
  build_release build-bench OFF slivver_bench
  bench="$root/build-bench/bench/slivver_bench"
fi

work="$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/slivver-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "Making $size bytes of random data in $work ..."
head -c "$size" /dev/urandom >"$work/big.bin"
sync

now() { date +%s.%N; }

# Runs a command and prints its wall time in seconds; its peak resident memory in KiB goes
# to the file named by $2 when /usr/bin/time is there.
timed() {
  local rssfile="$1"
  shift
  local start end
  start="$(now)"
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' -o "$rssfile" "$@" >/dev/null
  else
    "$@" >"$rssfile.out"
    sed -n 's/.*peak_rss_kib=\([0-9]*\).*/\1/p' "$rssfile.out" >"$rssfile"
  fi
  end="$(now)"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# A fresh, empty output folder, with what an earlier run wrote already on disk.
fresh() {
  rm -rf "$work/out"
  mkdir "$work/out"
  sync
}

declare -a report

# case name, slivver command, gnu command (both run inside a fresh $work/out)
compare() {
  local name="$1" slivver="$2" gnu="$3"
  local s_times=() g_times=() peaks=()
  for ((i = 1; i <= runs; i++)); do
    fresh
    s_times+=("$(timed "$work/rss" bash -c "$slivver")")
    peaks+=("$(cat "$work/rss")")
    fresh
    g_times+=("$(timed "$work/rss" bash -c "$gnu")")
  done
  local s_med g_med s_min g_min peak
  s_med="$(printf '%s\n' "${s_times[@]}" | median)"
  g_med="$(printf '%s\n' "${g_times[@]}" | median)"
  s_min="$(printf '%s\n' "${s_times[@]}" | sort -n | head -1)"
  g_min="$(printf '%s\n' "${g_times[@]}" | sort -n | head -1)"
  peak="$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)"
  report+=("$(awk -v n="$name" -v s="$s_med" -v g="$g_med" -v a="$s_min" -v b="$g_min" \
    -v p="$peak" 'BEGIN { printf "%-30s %9.3f %9.3f %7.3f %9.3f %9.3f %9.1f", n, s, g, s / g, a, b,
      p / 1024 }')")
  echo "  $name: slivver ${s_times[*]} | gnu ${g_times[*]} | peak KiB ${peaks[*]}"
}

declare -a space_lines

print_report() {
  echo
  echo "Wall times are medians unless marked min; ratio = slivver / gnu of the medians;"
  echo "peak MiB = largest peak resident memory of the Slivver runs."
  printf '%-30s %9s %9s %7s %9s %9s %9s\n' "case" "slivver s" "gnu s" "ratio" "min slv s" \
    "min gnu s" "peak MiB"
  printf '%s\n' "${report[@]}"
  printf '%s\n' "${space_lines[@]}"
}

# Under /usr/bin/time the peak is that of the measured command: bash -c execs a lone
# command, so it is the harness itself (and for GNU, split or cat).
echo "Runs per side: $runs (alternating)"

# Recovery files, R = 1 and 2: Slivver's split with checksums computes them in the pass that
# hashes the pieces; GNU splits, then par2 create reads the pieces again, with one slice per
# piece (-s: the piece size rounded up to a multiple of 4) and R recovery files. The split with
# checksums alone shows what recovery adds. The spilled row makes R = 2 under a memory limit
# of SPILL_PERCENT % of the RAM (default 1): the recovery slices that do not fit beside the
# piece's 100 MiB block wait in a file. All commands take turns within each run, so load that
# comes and goes falls on each alike; GNU's peak memory (par2's) is printed below the table.
if command -v par2 >/dev/null; then
  piece=104857600
  slice=$(((piece + 3) / 4 * 4))
  spill_percent="${SPILL_PERCENT:-1}"
  gnu_recovery() {
    printf "cd '%s' && split -b %s '%s' x && exec par2 create -q -q -s%s -c%s -n%s x.par2 x*" \
      "$work/out" "$piece" "$work/big.bin" "$slice" "$1" "$1"
  }
  split_recovery="exec '$bench' split-recovery '$work/big.bin' '$work/out/big.bin' $piece"
  rec_cmds=(
    "$split_recovery 1" "$(gnu_recovery 1)"
    "$split_recovery 2" "$(gnu_recovery 2)"
    "$split_recovery 2 $spill_percent"
    "exec '$bench' split-checksums '$work/big.bin' '$work/out/big.bin' $piece"
    "cd '$work/out' && split -b $piece '$work/big.bin' x && exec sha256sum x* >x.sha256"
  )
  rec_times=() rec_peaks=()
  for ((i = 1; i <= runs; i++)); do
    for k in "${!rec_cmds[@]}"; do
      fresh
      rec_times[k]+="$(timed "$work/rss" bash -c "${rec_cmds[k]}") "
      rec_peaks[k]+="$(cat "$work/rss") "
    done
  done
  # name, index of Slivver's command, index of GNU's
  recovery_row() {
    local s_med g_med s_min g_min peak
    s_med="$(printf '%s\n' ${rec_times[$2]} | median)"
    g_med="$(printf '%s\n' ${rec_times[$3]} | median)"
    s_min="$(printf '%s\n' ${rec_times[$2]} | sort -n | head -1)"
    g_min="$(printf '%s\n' ${rec_times[$3]} | sort -n | head -1)"
    peak="$(printf '%s\n' ${rec_peaks[$2]} | sort -n | tail -1)"
    report+=("$(awk -v n="$1" -v s="$s_med" -v g="$g_med" -v a="$s_min" -v b="$g_min" \
      -v p="$peak" 'BEGIN { printf "%-30s %9.3f %9.3f %7.3f %9.3f %9.3f %9.1f", n, s, g, s / g,
        a, b, p / 1024 }')")
    echo "  $1: slivver ${rec_times[$2]}| gnu ${rec_times[$3]}| peak KiB ${rec_peaks[$2]}"
  }
  recovery_row "split+sha256+recovery R=1" 0 1
  recovery_row "split+sha256+recovery R=2" 2 3
  recovery_row "R=2 spilled (RAM $spill_percent %)" 4 3
  recovery_row "split+sha256, no recovery" 5 6
  gnu_peak() { printf '%s\n' ${rec_peaks[$1]} | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }
  space_lines+=("GNU peak memory (largest of the runs): par2 create R=1 $(gnu_peak 1) MiB, R=2 $(gnu_peak 3) MiB; sha256sum $(gnu_peak 6) MiB.")
  # The set passes par2 verify, and the spilled set is the one made in memory, byte for byte.
  fresh
  "$bench" split-recovery "$work/big.bin" "$work/out/big.bin" "$piece" 2 | grep -q 'recovery_files=3'
  mkdir "$work/ram"
  mv "$work/out"/big.bin.Slivved_*.par2 "$work/ram/"
  "$bench" split-recovery "$work/big.bin" "$work/out/big.bin" "$piece" 2 "$spill_percent" |
    grep -q 'recovery_files=3'
  for file in "$work/ram"/*.par2; do cmp "$file" "$work/out/${file##*/}"; done
  (cd "$work/out" && par2 verify -q -q big.bin.Slivved_.par2 >/dev/null)
  rm -rf "$work/ram"
else
  space_lines+=("Recovery rows skipped: they need par2 (apt-get install par2).")
fi
if [ "$cases" = recovery ]; then
  print_report
  exit 0
fi
compare "split 104857600 (11 pieces)" \
  "exec '$bench' split '$work/big.bin' '$work/out/big.bin' 104857600" \
  "cd '$work/out' && exec split -b 104857600 '$work/big.bin' x"
compare "split 1457664 (737 pieces)" \
  "exec '$bench' split '$work/big.bin' '$work/out/big.bin' 1457664" \
  "cd '$work/out' && exec split -b 1457664 '$work/big.bin' x"
# With checksums the split hashes every byte (the pieces' and the whole file's SHA-256 on two
# threads while it writes); GNU needs a second pass over the pieces for the same.
compare "split+sha256 100 MiB pieces" \
  "exec '$bench' split-checksums '$work/big.bin' '$work/out/big.bin' 104857600" \
  "cd '$work/out' && split -b 104857600 '$work/big.bin' x && exec sha256sum x* >x.sha256"
compare "split+openssl 100 MiB pieces" \
  "exec '$bench' split-checksums '$work/big.bin' '$work/out/big.bin' 104857600" \
  "cd '$work/out' && split -b 104857600 '$work/big.bin' x && exec openssl dgst -sha256 x* >x.sha256"
fresh
"$bench" split-checksums "$work/big.bin" "$work/out/big.bin" 104857600 >/dev/null
(cd "$work/out" && sha256sum --check --strict --status big.bin.Slivved_.sha256 ||
  [ ! -e big.bin.Slivved_1 ])

mkdir -p "$work/series"
"$bench" split "$work/big.bin" "$work/series/big.bin" 104857600 >/dev/null
count="$(ls "$work/series" | wc -l)"
pieces="$(for ((n = 1; n <= count; n++)); do printf "'%s' " "$work/series/big.bin.Slivved_$n"; done)"
compare "join of the 100 MiB series" \
  "exec '$bench' join '$work/series/big.bin' '$work/out/joined.bin'" \
  "exec cat $pieces >'$work/out/joined.bin'"
fresh
"$bench" join "$work/series/big.bin" "$work/out/joined.bin" >/dev/null
cmp "$work/big.bin" "$work/out/joined.bin"

if ((count > 1)); then
  # A verified join hashes every piece and the whole file while it writes; GNU checks the
  # pieces with the same checksum file first and then joins them.
  mkdir -p "$work/checked"
  "$bench" split-checksums "$work/big.bin" "$work/checked/big.bin" 104857600 >/dev/null
  checked="$(for ((n = 1; n <= count; n++)); do printf "'%s' " "$work/checked/big.bin.Slivved_$n"; done)"
  compare "verified join, 100 MiB pieces" \
    "exec '$bench' join '$work/checked/big.bin' '$work/out/joined.bin'" \
    "cd '$work/checked' && sha256sum --check --strict --status big.bin.Slivved_.sha256 && exec cat $checked >'$work/out/joined.bin'"
  fresh
  "$bench" join "$work/checked/big.bin" "$work/out/joined.bin" | grep -q 'verified=1'
  cmp "$work/big.bin" "$work/out/joined.bin"
  rm -rf "$work/checked"
fi

# On btrfs a split with checksums shares the big file's blocks with its pieces and reads each
# byte once, for the hashes; GNU split writes a copy, which sha256sum then reads. Both run on
# the same loop image, alternating; the space is what the image's files take after the run
# beyond what they took before (btrfs filesystem du, shared blocks counted once).
if [ "$(id -u)" -eq 0 ] && command -v mkfs.btrfs >/dev/null; then
  cow="$work/btrfs"
  mkdir -p "$cow"
  truncate -s $((3 * size + 512 * 1024 * 1024)) "$work/btrfs.img"
  mkfs.btrfs -q -f "$work/btrfs.img" >/dev/null
  mount -o loop "$work/btrfs.img" "$cow"
  trap 'umount "$cow" 2>/dev/null; rm -rf "$work"' EXIT
  cp "$work/big.bin" "$cow/big.bin"
  cow_used() {
    sync
    btrfs filesystem du -s --raw "$cow" | awk 'NR == 2 { printf "%.0f\n", $2 + $3 }'
  }
  cow_fresh() {
    rm -rf "$cow/out"
    mkdir "$cow/out"
    cow_before="$(cow_used)"
  }
  cow_s=() cow_g=() cow_s_space=() cow_g_space=() cow_peaks=()
  for ((i = 1; i <= runs; i++)); do
    cow_fresh
    cow_s+=("$(timed "$work/rss" "$bench" split-checksums "$cow/big.bin" "$cow/out/big.bin" 104857600)")
    cow_peaks+=("$(cat "$work/rss")")
    cow_s_space+=($(($(cow_used) - cow_before)))
    cow_fresh
    cow_g+=("$(timed "$work/rss" bash -c "cd '$cow/out' && split -b 104857600 '$cow/big.bin' x && exec sha256sum x* >x.sha256")")
    cow_g_space+=($(($(cow_used) - cow_before)))
  done
  echo "  btrfs split+sha256: slivver ${cow_s[*]} | gnu ${cow_g[*]} | space slivver ${cow_s_space[*]} | gnu ${cow_g_space[*]}"
  s_med="$(printf '%s\n' "${cow_s[@]}" | median)"
  g_med="$(printf '%s\n' "${cow_g[@]}" | median)"
  s_min="$(printf '%s\n' "${cow_s[@]}" | sort -n | head -1)"
  g_min="$(printf '%s\n' "${cow_g[@]}" | sort -n | head -1)"
  peak="$(printf '%s\n' "${cow_peaks[@]}" | sort -n | tail -1)"
  report+=("$(awk -v n="btrfs split+sha256 100 MiB" -v s="$s_med" -v g="$g_med" -v a="$s_min" \
    -v b="$g_min" -v p="$peak" 'BEGIN { printf "%-30s %9.3f %9.3f %7.3f %9.3f %9.3f %9.1f", n, s,
      g, s / g, a, b, p / 1024 }')")
  space_lines+=("$(printf '%s\n' "${cow_s_space[@]}" | sort -n | tail -1 |
    awk -v g="$(printf '%s\n' "${cow_g_space[@]}" | sort -n | tail -1)" '{ printf "Space used on btrfs by the split with checksums: slivver %.1f MiB, gnu %.1f MiB (largest of the runs).", $1 / 1048576, g / 1048576 }')")
  # The pieces share their blocks, and the checksum list passes sha256sum.
  cow_fresh
  "$bench" split-checksums "$cow/big.bin" "$cow/out/big.bin" 104857600 | grep -q 'shared=1'
  (cd "$cow/out" && cp "$cow/big.bin" . && sha256sum --check --strict --status big.bin.Slivved_.sha256)
  umount "$cow"
  trap 'rm -rf "$work"' EXIT
  rm -f "$work/btrfs.img"
else
  space_lines+=("btrfs row skipped: it needs root and mkfs.btrfs (btrfs-progs).")
fi

# The whole program as a user runs it without a display: start-up, settings, window, command
# line, split and exit, against GNU split -b with the same size. The pieces go to the working
# folder, which is the pieces' folder when the settings name none.
program="${SLIVVER_PROGRAM:-}"
if [ -z "$program" ]; then
  build_release build-bench-program ON slivver
  program="$root/build-bench-program/slivver"
fi
settings="$work/settings.reg"
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "SLIVVER_SETTINGS=$settings")
# A first start stores the built-in base sizes; row 14 (104857600 bytes) is added to them.
fresh
(cd "$work/out" && "${headless[@]}" "$program")
sed -i 's/^"BaseSizes"=dword:0000000d$/"BaseSizes"=dword:0000000e\n"BaseSizeValue_13"="104857600"\n"BaseSizeText_13"="100 MiB"/' \
  "$settings"
grep -q '"BaseSizeValue_13"="104857600"' "$settings"
# The program's rows time the plain split: no checksum file.
printf '[HKEY_CURRENT_USER\\Software\\Velund\\Slivver\\v3.6\\Checksums]\n"WriteChecksums"=dword:00000000\n\n' \
  >>"$settings"
# The program tells its outcome on standard error; a failure still ends the benchmark by
# its exit code.
run_program() {
  printf "cd '%s' && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SLIVVER_SETTINGS='%s' '%s' '/bigfile=%s' /basesize=%s /split /exit 2>/dev/null" \
    "$work/out" "$settings" "$program" "$work/big.bin" "$1"
}
compare "program 100 MiB (11 pieces)" "$(run_program 14)" \
  "cd '$work/out' && exec split -b 104857600 '$work/big.bin' x"
compare "program 700 MB CD (2 pieces)" "$(run_program 9)" \
  "cd '$work/out' && exec split -b 736964608 '$work/big.bin' x"
# The program's pieces are GNU split's pieces.
fresh
bash -c "$(run_program 14 | sed 's| 2>/dev/null$||')"
[ ! -e "$work/out/big.bin.Slivved_.sha256" ]
count=$(((size + 104857599) / 104857600))
if ((count > 1)); then
  mkdir -p "$work/gnu"
  (cd "$work/gnu" && split -a 3 -d -b 104857600 "$work/big.bin" x)
  for ((n = 1; n <= count; n++)); do
    cmp "$work/out/big.bin.Slivved_$n" "$work/gnu/x$(printf '%03d' $((n - 1)))"
  done
  [ ! -e "$work/out/big.bin.Slivved_$((count + 1))" ]
  rm -rf "$work/gnu"
fi

# The shell commands, as a terminal user runs them without a window, against the GNU tool for
# the same job, with checksums off (--no-checksums; the series joined has no checksum list).
shell_env="env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM SLIVVER_SETTINGS='$settings'"
shell_run="cd '$work/out' && exec $shell_env"
compare "slivver split -b 100M" \
  "$shell_run '$program' split -q --no-checksums -b 100M -o '$work/out' '$work/big.bin' big" \
  "cd '$work/out' && exec split -b 100M '$work/big.bin' big."
compare "cat | slivver split -b 100M -" \
  "cd '$work/out' && cat '$work/big.bin' | $shell_env '$program' split -q --no-checksums -b 100M - big" \
  "cd '$work/out' && cat '$work/big.bin' | exec split -b 100M - big."
compare "slivver join ... - >file" \
  "$shell_run '$program' join -q '$work/series/big.bin.Slivved_1' - >'$work/out/joined.bin'" \
  "exec cat $pieces >'$work/out/joined.bin'"
# The same bytes as GNU's, once each.
count=$(((size + 104857599) / 104857600))
fresh
(cd "$work/out" && split -a 3 -d -b 100M "$work/big.bin" gnu.)
bash -c "$shell_run '$program' split -q --no-checksums -b 100M -o '$work/out' '$work/big.bin' big"
bash -c "cd '$work/out' && cat '$work/big.bin' | $shell_env '$program' split -q --no-checksums -b 100M - piped"
for ((n = 1; n <= count; n++)); do
  cmp "$work/out/big.Slivved_$n" "$work/out/gnu.$(printf '%03d' $((n - 1)))"
  cmp "$work/out/piped.Slivved_$n" "$work/out/gnu.$(printf '%03d' $((n - 1)))"
done
[ ! -e "$work/out/big.Slivved_$((count + 1))" ] && [ ! -e "$work/out/piped.Slivved_$((count + 1))" ]
bash -c "$shell_run '$program' join -q '$work/series/big.bin.Slivved_1' - >'$work/out/joined.bin'"
cmp "$work/big.bin" "$work/out/joined.bin"

# Start-up: a command that does almost nothing, timed by hyperfine (without a shell, after
# warm-up runs), against GNU split doing as little. The program must not load the window's Qt
# for it. Replacing the two pieces of a 2 KiB file needs -f, which GNU split does unasked.
if command -v hyperfine >/dev/null; then
  mkdir -p "$work/tiny"
  head -c 2048 /dev/urandom >"$work/tiny/two.bin"
  # name, slivver command, gnu command (words; run in $work/tiny)
  startup() {
    (cd "$work/tiny" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
      SLIVVER_SETTINGS="$settings" hyperfine -N --style none --warmup 20 \
      --runs "$((runs * 40))" --export-csv "$work/startup.csv" "$2" "$3" >/dev/null)
    # Columns: command, mean, stddev, median, user, system, min, max (seconds).
    report+=("$(awk -F, -v n="$1" 'NR == 2 { s = $4; a = $7 } NR == 3 { g = $4; b = $7 }
      END { printf "%-30s %9.4f %9.4f %7.3f %9.4f %9.4f %9s", n, s, g, s / g, a, b, "-" }' \
      "$work/startup.csv")")
    echo "  $1: $(tr '\n' ' ' <"$work/startup.csv")"
  }
  startup "slivver split --help" "$program split --help" "split --version"
  startup "slivver split -b 1K (2 KiB)" \
    "$program split -q -f --no-checksums -b 1K two.bin" "split -b 1K two.bin two.bin."
  startup "the same, with checksums" "$program split -q -f --checksums -b 1K two.bin" \
    "split -b 1K two.bin two.bin."
else
  echo "hyperfine is not installed (apt-get install hyperfine): start-up rows left out"
fi

print_report
