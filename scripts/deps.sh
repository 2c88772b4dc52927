#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, test and run. Sourced by scripts/play and scripts/test.
# As root it installs what is missing with apt-get; otherwise it prints the exact command and stops.

MF_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format
    libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    libbullet-dev libopenal-dev librecast-dev nlohmann-json3-dev libstb-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth
)

mf_install_deps() {
    local missing=()
    local p
    for p in "${MF_BUILD_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get update -q &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Run this, then try again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}

mf_jobs() {
    nproc 2>/dev/null || echo 2
}
