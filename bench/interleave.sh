# Sourced by the benchmarks that time Dorir and its peers turn by turn: each side is a server
# process bound to the processor $cpu (bench_serve.cpp for Dorir, serve.R for R, serve.sh for
# the shell's tools) that answers one line for every line it reads, so that one run of each side
# follows the other and the load of the machine falls on both alike.
#   side_start SIDE CMD...      starts CMD as the side SIDE and waits until it answers
#   side_ask SIDE LINE          sends LINE ("run ..." or "time ...") and prints the answer; an
#                               answer beginning with "error" ends the benchmark
#   side_time SIDE NAME LINE    sends "time LINE" and keeps its milliseconds under NAME
#   side_lines SIDE             the times kept: one line "NAME ms ms ..." a name, in the order
#                               the names were first timed
#   side_median SIDE NAME       the median of the times kept under NAME
#   side_end SIDE               closes its input and waits until it has ended (its times stay)
#   growth KEY N MS WHAT        remembers the first size N and time MS given under KEY; for a
#                               later one prints the exponent e of the growth MS ~ N^e of WHAT
#   dorir_sides TAG MB          starts a Dorir side for each build (d0TAG, d1TAG, ...; the array
#                               sides lists them) with MB megabytes of memory
#   side_runs SIDE LINE...      runs each LINE on the side, untimed
#   sides_report TAG PEER WHAT NAME [ONLY]   ends the sides of TAG and the side PEER, prints for
#                               each build the ratios of its times to PEER's (WHAT heads them;
#                               ratios and describe come from ratios.sh and the caller; ONLY, when
#                               given, the one name reported) and how the median time of NAME
#                               grows from the first size reported
# The sides still running end when the shell does.
sides_dir=$(mktemp -d)
declare -A side_in side_out side_pid side_times side_names
side_start() {
  local side=$1 fi fo
  shift
  mkfifo "$sides_dir/$side.in" "$sides_dir/$side.out"
  # the new side holds no end of the others' FIFOs, so that each ends when its input closes
  local others="" s
  for s in "${!side_in[@]}"; do others+=" ${side_in[$s]}>&- ${side_out[$s]}<&-"; done
  (
    eval "exec $others"
    exec taskset -c "$cpu" "$@" <"$sides_dir/$side.in" >"$sides_dir/$side.out"
  ) &
  side_pid[$side]=$!
  exec {fi}>"$sides_dir/$side.in"
  exec {fo}<"$sides_dir/$side.out"
  side_in[$side]=$fi
  side_out[$side]=$fo
  side_names[$side]=""
}
side_ask() {
  local side=$1 answer
  shift
  printf '%s\n' "$*" >&"${side_in[$side]}"
  if ! IFS= read -r answer <&"${side_out[$side]}"; then
    echo "$side ended without answering: $*" >&2
    exit 1
  fi
  case $answer in error*)
    echo "$side: $answer" >&2
    exit 1
    ;;
  esac
  printf '%s\n' "$answer"
}
side_time() {
  local side=$1 name=$2 ms
  shift 2
  ms=$(side_ask "$side" "time $*")
  case " ${side_names[$side]} " in *" $name "*) ;; *) side_names[$side]+=" $name" ;; esac
  side_times[$side/$name]+=" $ms"
}
side_lines() {
  local name
  for name in ${side_names[$1]}; do printf '%s%s\n' "$name" "${side_times[$1/$name]}"; done
}
side_median() {
  printf '%s\n' ${side_times[$1/$2]} | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}
declare -A growth_first
growth() {
  local n0 m0
  if [ -z "${growth_first[$1]:-}" ]; then
    growth_first[$1]="$2 $3"
    return
  fi
  read -r n0 m0 <<<"${growth_first[$1]}"
  awk -v n0="$n0" -v m0="$m0" -v n="$2" -v m="$3" -v what="$4" \
    'BEGIN {printf "%s grows as n^%.2f from %d to %d observations\n", what, log(m / m0) / log(n / n0), n0, n}'
}
side_end() {
  eval "exec ${side_in[$1]}>&- ${side_out[$1]}<&-"
  wait "${side_pid[$1]}" || true
  unset "side_in[$1]" "side_out[$1]" "side_pid[$1]"
}
dorir_sides() {
  local i
  sides=()
  for i in "${!builds[@]}"; do
    side_start "d$i$1" "${builds[$i]}/bin/dorir_bench_serve"
    sides+=("d$i$1")
    side_ask "d$i$1" "run set memory $2m" >/dev/null
  done
}
side_runs() {
  local side=$1 line
  shift
  for line in "$@"; do side_ask "$side" "run $line" >/dev/null; done
}
sides_report() {
  local tag=$1 peer=$2 what=$3 name=$4 only=${5:-} i s b
  for s in "${sides[@]}" "$peer"; do [ -z "${side_in[$s]:-}" ] || side_end "$s"; done
  for i in "${!builds[@]}"; do
    b=$(basename "${builds[$i]}")
    echo "$what, $b beside its peer, bound to processor $cpu (milliseconds)"
    ratios "$(side_lines "d$i$tag" | awk -v only="$only" 'only == "" || $1 == only')" "$(side_lines "$peer")" describe
  done
  for i in "${!builds[@]}"; do
    b=$(basename "${builds[$i]}")
    growth "$name$i" "$tag" "$(side_median "d$i$tag" "$name")" "$b: $name"
  done
}
sides_end() {
  local side
  for side in "${!side_in[@]}"; do side_end "$side"; done
  rm -rf "$sides_dir"
}
trap sides_end EXIT
# dorir_builds TARGET...: the builds whose Dorir sides run, into the array builds: the folders
# BUILDS names (optimised builds already configured, such as "build/bench-before build/bench",
# timed side by side), else the one benchbuild makes; the targets are built in each.
dorir_builds() {
  local b
  builds=()
  if [ -n "${BUILDS:-}" ]; then
    for b in $BUILDS; do
      builds+=("$(cd "$b" && pwd)")
      cmake --build "${builds[-1]}" --target "$@" >/dev/null
    done
  else
    . "$top/bench/benchbuild.sh"
    benchbuild "$@"
    builds=("$build")
  fi
}
# The processor every side is bound to: the first this shell may run on.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
