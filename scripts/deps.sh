#!/usr/bin/env bash
# Sourced by run.sh and test.sh: installs the Debian 12 packages the build needs, but only
# when something is missing, so repeated runs skip apt entirely.

LIRN_PACKAGES=(
    build-essential cmake pkg-config
    juce-modules-source
    libsamplerate0-dev libgtest-dev libbenchmark-dev
    libflac-dev libvorbis-dev libogg-dev libcurl4-openssl-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    xvfb xauth twm xfonts-base fonts-noto-cjk imagemagick xdotool x11-utils
    clang libclang-rt-14-dev clang-format
    python3 openssl
)

lirn_install_packages()
{
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done

    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
