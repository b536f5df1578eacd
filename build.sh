#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian machine for Veltrane, builds it, and runs it or its tests.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run the whole test suite, then the fuzz
#                     harnesses' smoke runs
#   ./build.sh test-fuzz          the fuzz harnesses alone, built with clang in build-fuzz/
#   ./build.sh package            the Debian packages, built by dpkg-buildpackage from debian/ in a
#                                 copy of the tree, in build/package/ (apt install
#                                 ./build/package/veltrane_*.deb)
#   ./build.sh source-package     the Debian source package (.dsc, the upstream tarball and
#                                 debian/) in build/source/, for dpkg-source -x and a rebuild
#   ./build.sh test-sanitized     the same in build-sanitize/, under AddressSanitizer and
#                                 UndefinedBehaviorSanitizer
#   ./build.sh test-core-scalar   the Qt-free core and its tests alone in build-core-scalar/,
#                                 without the x86 vector paths
#   ./build.sh test-release       a Release build in build-release/ with Debian's build flags,
#                                 a smoke run and hardening-check of both programs
#   ./build.sh check-format       fails on any C++ source that clang-format would change
#   ./build.sh tidy               clang-tidy over src/ with the checks of .clang-tidy, each
#                                 finding an error (after a build, for compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config clang-format clang-tidy
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libxcb1-dev libzbar-dev libqrencode-dev qrencode
    libsodium-dev libisal-dev libzxcvbn-dev libcli11-dev nlohmann-json3-dev liboath-dev oathtool
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra dbus pwgen openssl
    clang-14 libclang-rt-14-dev
    help2man desktop-file-utils appstream man-db dpkg-dev debhelper file devscripts lintian python3
    locales libc-l10n
    xvfb xauth qt6ct at-spi2-core python3-pyatspi
)

# Every name above is a real package, not one that another only provides, so a machine that has
# them all is never sent to apt-get again (and works offline).
install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
    # The suite runs under a Russian locale too, as a Russian-speaking user's machine has it.
    if ! locale -a 2> /dev/null | grep -qix 'ru_RU.utf8'; then
        echo "Making the locale ru_RU.UTF-8"
        "${sudo[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
    fi
}

# build FOLDER [CMAKE OPTIONS...]
build() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELTRANE_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$folder"
}

# Every C++ source as clang-format writes it; an unformatted file fails the test run.
check_format() {
    find src tests tools bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run -Werror
}

run_tests() {
    (cd "$1" && ctest --output-on-failure --timeout 600 -j "$(nproc)")
}

# libFuzzer harnesses over the Qt-free core, with clang, each run a few seconds.
fuzz_smoke() {
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DVELTRANE_FUZZ=ON -DVELTRANE_BUILD_GUI=OFF \
        -DVELTRANE_BUILD_TESTS=OFF -DVELTRANE_BUILD_BENCH=OFF
    run_tests build-fuzz
}

# Debian's own build of the packages from debian/, in a copy of the tree as a checkout holds it,
# so that the packages land in FOLDER beside it and the tree itself stays clean. The packages'
# times are those of the newest changelog entry (dpkg-buildpackage's SOURCE_DATE_EPOCH), so the
# same tree builds the same bytes.
# copy_tree FOLDER: the tree as a checkout holds it, in FOLDER/veltrane-UPSTREAM; prints that.
copy_tree() {
    local out=$1 version tree
    version=$(dpkg-parsechangelog -l debian/changelog -S Version)
    tree=$out/veltrane-${version%-*}
    rm -rf "$out"
    mkdir -p "$tree"
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$tree"
    else
        tar --exclude='./build*' -cf - . | tar -xf - -C "$tree"
    fi
    echo "$tree"
}

build_package() {
    local tree
    tree=$(copy_tree "$1")
    (cd "$tree" && dpkg-buildpackage -us -uc -b)
}

# The source package: the upstream tarball is the tree without debian/, made the same way every
# time (names sorted, the changelog's time, no owners), and debian/ goes beside it, as Debian's
# quilt format has it.
build_source_package() {
    local out=$1 tree name epoch
    tree=$(copy_tree "$out")
    name=$(basename "$tree")
    epoch=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
    tar -C "$out" --exclude="$name/debian" --sort=name --mtime="@$epoch" --owner=0 --group=0 \
        --numeric-owner --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
        -cf - "$name" | xz -9 > "$out/${name/-/_}.orig.tar.xz"
    (cd "$tree" && dpkg-buildpackage -us -uc -S)
}

case "${1:-}" in
    run)
        install_missing
        build build
        shift
        exec build/src/app/veltrane "$@"
        ;;
    test)
        install_missing
        build build
        run_tests build
        fuzz_smoke
        ;;
    package)
        install_missing
        build_package build/package
        ;;
    source-package)
        install_missing
        build_source_package build/source
        ;;
    test-fuzz)
        install_missing
        fuzz_smoke
        ;;
    test-release)
        install_missing
        # A packager's build: Release, with every flag dpkg-buildflags gives a Debian package.
        (
            eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
            export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
            build build-release -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BUILD_TESTS=OFF \
                -DVELTRANE_BUILD_BENCH=OFF
        )
        # A smoke run of both programs, and their hardening as Debian checks it.
        build-release/src/cli/veltrane-cli --version
        build-release/src/cli/veltrane-cli generate -n 3 -L 16 > /dev/null
        QT_QPA_PLATFORM=offscreen build-release/src/app/veltrane --version
        # Debian 12's C start files carry no control-flow marks, so no program linked here can.
        LC_ALL=C.UTF-8 hardening-check --nocfprotection build-release/src/app/veltrane \
            build-release/src/cli/veltrane-cli
        ;;
    check-format)
        install_missing
        check_format
        ;;
    tidy)
        install_missing
        build build
        find src -name '*.cpp' -print0 | sort -z |
            xargs -0 run-clang-tidy-14 -p build -j "$(nproc)" -quiet > build/tidy.log 2>&1 || {
            grep -E 'warning:|error:' build/tidy.log >&2 || cat build/tidy.log >&2
            exit 1
        }
        echo "clang-tidy: no finding"
        ;;
    test-sanitized)
        install_missing
        build build-sanitize -DVELTRANE_SANITIZE=ON -DVELTRANE_BUILD_BENCH=OFF
        # Any finding fails its test at once.
        export ASAN_OPTIONS=abort_on_error=1:detect_stack_use_after_return=1
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        run_tests build-sanitize
        ;;
    test-core-scalar)
        install_missing
        build build-core-scalar -DVELTRANE_BUILD_GUI=OFF -DVELTRANE_VECTOR=OFF \
            -DVELTRANE_BUILD_BENCH=OFF
        run_tests build-core-scalar
        ;;
    *)
        echo "usage: $0 run|test|package|source-package|test-fuzz|test-sanitized|test-core-scalar|test-release|check-format|tidy" >&2
        exit 2
        ;;
esac
