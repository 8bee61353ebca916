# Sourced by the benchmark scripts that can run in a build already configured.
# benchbuild TARGET...: build is $BUILD when given (an optimised build configured as its owner
# likes, such as build/rel), else build/bench configured in Release; the targets are built there.
benchbuild() {
  if [ -n "${BUILD:-}" ]; then
    build=$(cd "$BUILD" && pwd)
  else
    build="$top/build/bench"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORIR_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
}
