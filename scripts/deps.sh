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
    xvfb xauth twm xfonts-base fonts-noto-cjk fonts-droid-fallback imagemagick xdotool x11-utils
    clang libclang-rt-14-dev clang-format
    python3 openssl locales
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

# Makes a locale such as de_DE.UTF-8 available (the plug-in's tests run once more under it),
# generating it only when the system does not have it yet.
lirn_ensure_locale()
{
    local name="$1"
    if locale -a 2>/dev/null | grep -qixF "${name%%.*}.utf8"; then
        return 0
    fi

    echo "Generating the locale $name"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    if ! grep -qxF "$name UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "$name UTF-8" | $sudo tee -a /etc/locale.gen > /dev/null
    fi
    $sudo locale-gen
}
