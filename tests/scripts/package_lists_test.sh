#!/usr/bin/env bash
# The Debian package and the Makefile agree: Build-Depends names what `make run`
# installs (less what build-essential brings), `make deb` installs what building
# and checking the package takes, and the package version is the game's; the
# line that asks a user to install packages also shows the su -c form.
set -euo pipefail

source_dir=${QUINTROLL_SOURCE_DIR:?}
fail() { echo "FAIL: $*" >&2; exit 1; }
list() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s -C "$source_dir" "print-$1" | tr ' ' '\n' | sed '/^$/d' | sort -u; }

build_depends=$(awk '
    /^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
    on && /^[ \t]/ { print; next }
    { on = 0 }' "$source_dir/debian/control" |
    tr ',' '\n' | sed 's/([^)]*)//; s/\[.*\]//; s/<.*>//; s/^[ \t]*//; s/[ \t]*$//' | sed '/^$/d' |
    grep -v '^debhelper-compat$' | sort -u)
[ -n "$build_depends" ] || fail "no Build-Depends in debian/control"
# build-essential, which every Debian build has, brings the compiler and make.
run_packages=$( (list RUN_PACKAGES | grep -vx -e g++ -e make; list CHECK_PACKAGES) | sort -u)
[ "$build_depends" = "$run_packages" ] || fail "Build-Depends and RUN_PACKAGES, CHECK_PACKAGES differ:
$(diff <(echo "$build_depends") <(echo "$run_packages"))"

deb_packages=$(list DEB_PACKAGES)
# The packages only the tests need build-depend <!nocheck>, so that a build
# without them works.
for package in $(list CHECK_PACKAGES); do
    grep -Eq "^ *$package <!nocheck>,?$" "$source_dir/debian/control" ||
        fail "debian/control does not build-depend on $package <!nocheck>"
done
for package in $(list RUN_PACKAGES) $(list CHECK_PACKAGES) build-essential debhelper dpkg-dev lintian; do
    grep -qx -- "$package" <<<"$deb_packages" || fail "DEB_PACKAGES lacks $package"
done
compat=$(sed -n 's/.*debhelper-compat (= \([0-9]*\)).*/\1/p' "$source_dir/debian/control")
[ -n "$compat" ] || fail "debian/control names no debhelper-compat level"

version=$(sed -n 's/^project(Quintroll VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
package_version=$(sed -n '1s/^quintroll (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
[ "${package_version%-*}" = "$version" ] ||
    fail "debian/changelog is at $package_version, the game at $version"
# A user who is not root is shown the line to run, with sudo and with su -c.
# As root, run it as nobody, from a copy that nobody can reach (the clone
# may lie in root's private home).
work=$(mktemp -d /tmp/quintroll-packages-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$source_dir/tools/ensure-packages" "$work/"
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
status=0
hint=$(cd "$work" && "${as_user[@]}" "$work/ensure-packages" quintroll-no-such-package 2>&1) ||
    status=$?
[ "$status" -eq 1 ] || fail "ensure-packages for a missing package ended with $status: $hint"
grep -qx "  sudo apt-get update && sudo apt-get install -y quintroll-no-such-package" <<<"$hint" &&
    grep -qx "  su -c 'apt-get update && apt-get install -y quintroll-no-such-package'" <<<"$hint" ||
    fail "ensure-packages printed: $hint"
echo "package lists test passed"
