#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages the build and the tests need and that are not
# installed yet, without upgrading packages already there. A second run finds everything in place
# and installs nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev
  python3 python3-mpmath llvm
  libcurl4-openssl-dev openssl libsodium-dev libutf8proc-dev
  libncurses-dev
  zlib1g-dev libminizip-dev
  libopenblas-dev liblapack-dev
  unixodbc-dev odbcinst libsqliteodbc sqlite3
  readstat
  ghostscript fonts-urw-base35
  unzip python3-pandas r-base-core r-cran-haven r-cran-foreign
  qt6-base-dev libxcb1-dev libcairo2-dev libpango1.0-dev libcups2-dev fonts-dejavu-core fonts-liberation2
  xvfb xauth xclip openbox
  libtiff-dev libjpeg-dev libgif-dev poppler-utils netpbm
  cups printer-driver-cups-pdf fonts-wqy-microhei
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(r-cran-data.table r-cran-aer r-cran-survey r-cran-sandwich r-cran-rsqlite hyperfine curl
    r-cran-survival r-cran-nnet r-cran-quantreg r-cran-gee r-cran-lme4 r-cran-mvtnorm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
fi
