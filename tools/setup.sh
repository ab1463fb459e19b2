#!/usr/bin/env bash
# Installs the Debian packages Solidarium needs to build, run and test.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build googletest libgtest-dev libbenchmark-dev
  wine wine64 wine64-tools libwine-dev fonts-wine xvfb xauth x11-utils libxtst6
  libfreeimage-dev libjpeg-dev zlib1g-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libpolyclipping-dev
  libosmesa6
  fonts-dejavu-core fonts-urw-base35 python3-fonttools locales clang-format
  assimp-testmodels
  ffmpeg
)

# One query for all of them: the run command calls this at every start.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# One locale with a decimal comma, so tests can check that numbers are written
# the same whatever the user's locale is.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  else
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
