#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Eldvarra need, when missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libglfw3-dev libglew-dev libassimp-dev libstb-dev libinih-dev libglm-dev
  libimgui-dev libcli11-dev
  libtinygltf-dev nlohmann-json3-dev libmeshoptimizer-dev libdraco-dev libseccomp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool x11-utils imagemagick libgl1-mesa-dri
  clang libclang-rt-14-dev
  ffmpeg
  assimp-testmodels
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
