# Shared by scripts/run and scripts/test: the Debian packages the project needs, installed
# when missing (as root through apt-get, otherwise through sudo).

QUOBEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

QUOBEL_PACKAGES=(
    cmake ninja-build g++ pkgconf
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    libjpeg62-turbo-dev libfontconfig-dev
    googletest libgtest-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation2
    xvfb xauth libx11-dev libxtst-dev openbox x11-utils
    qt6-declarative-dev
    speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libspeechd-dev
    orca python3-pyatspi dbus-daemon at-spi2-core xdotool
    poppler-utils
    libqt6sql6-sqlite libqt6sql6-psql postgresql openssl qtkeychain-qt6-dev libsodium-dev
    clang libclang-rt-14-dev lld
)

quobel_install_missing() {
    local missing=() p
    for p in "${QUOBEL_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# quobel_build <build dir> [cmake options...]: configures (once) and builds.
quobel_build() {
    local dir="$1"
    shift
    cmake -S "$QUOBEL_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$(nproc)"
}
