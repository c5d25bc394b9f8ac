# Quintroll: `make run` to play, `make test` to run every test. Both install
# what is missing (as root) and build with CMake first.

BUILD ?= build
SAN_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

RUN_PACKAGES := cmake g++ make pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libvorbis-dev zlib1g-dev libinih-dev \
	libsqlite3-dev gettext libx11-dev libxext-dev
# What the tests build with, in debian/control's Build-Depends as <!nocheck>.
CHECK_PACKAGES := libgtest-dev libgmock-dev
TEST_PACKAGES := $(RUN_PACKAGES) $(CHECK_PACKAGES) xvfb xdotool x11-apps x11-utils x11-xkb-utils \
	xkb-data imagemagick desktop-file-utils appstream man-db
BENCH_PACKAGES := $(TEST_PACKAGES) libbenchmark-dev valgrind
FUZZ_PACKAGES := $(RUN_PACKAGES) clang libclang-rt-14-dev
SKIN_PACKAGES := python3 python3-pil python3-numpy fonts-dejavu-core vorbis-tools
# debian/control's Build-Depends name RUN_PACKAGES (less g++ and make, which
# Debian's build-essential brings, and dpkg-buildpackage insists on it) and
# CHECK_PACKAGES;
# tests/scripts/package_lists_test.sh holds the two lists together.
# autopkgtest runs debian/tests against the built packages, under xvfb-run.
# tools/fresh-install: a fresh Debian 12 chroot from the apt mirror, and the
# pictures of the game it starts there.
FRESH_PACKAGES := mmdebstrap imagemagick autopkgtest
DEB_PACKAGES := $(RUN_PACKAGES) $(CHECK_PACKAGES) build-essential debhelper dpkg-dev lintian \
	autopkgtest xvfb xauth xdotool imagemagick

.PHONY: run test test-sanitize bench fuzz skin deb autopkgtest fresh-install dist build format clean

run: PACKAGES := $(RUN_PACKAGES)
run: TARGET := --target quintroll
run: build
	./$(BUILD)/quintroll

build:
	@tools/ensure-packages $(PACKAGES)
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) $(TARGET)

test: PACKAGES := $(TEST_PACKAGES)
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@tools/ensure-packages $(TEST_PACKAGES)
	cmake -S . -B $(SAN_BUILD) -DQUINTROLL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Figures, not verdicts: frame costs against a memcpy floor, loading, the
# scorers, a callgrind profile of the frame, memory over 500 returns to the
# title and the CPU an idle window takes; docs/performance.md explains them.
bench:
	@tools/ensure-packages $(BENCH_PACKAGES)
	cmake -S . -B $(BENCH_BUILD) -DQUINTROLL_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target quintroll_bench quintroll bare_window
	bench/run-all $(BENCH_BUILD)

# Every fuzz target for FUZZ_SECONDS each; fails on any crash, hang or
# sanitizer report (docs/reliability.md).
fuzz:
	@tools/ensure-packages $(FUZZ_PACKAGES)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DQUINTROLL_FUZZ=ON \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run-all $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Regenerates the shipped skin from its sources under tools/skin.
skin:
	@tools/ensure-packages $(SKIN_PACKAGES)
	tools/skin/make-skin

# The Debian package, built from a copy of the tree and checked by lintian;
# the .deb is left in build-deb/.
deb:
	@tools/ensure-packages $(DEB_PACKAGES)
	tools/build-deb build-deb

# debian/tests against the packages make deb built, installed on this machine
# (as root) and removed again.
autopkgtest:
	@tools/ensure-packages $(DEB_PACKAGES)
	tools/run-autopkgtest build-deb

# The packages make deb built, installed with apt on a fresh Debian 12 chroot
# (as root), and the game started there from its menu entry under Xvfb; the
# pictures of its title and a first roll are left in build-deb/fresh-install/;
# debian/tests then run in that system too.
fresh-install:
	@tools/ensure-packages $(FRESH_PACKAGES)
	tools/fresh-install build-deb

# The upstream tarball, quintroll_VERSION.orig.tar.xz, beside the tree where
# dpkg-buildpackage looks for it.
dist:
	tools/make-dist ..

# `make print-RUN_PACKAGES` and the like, for the scripts that check the lists.
print-%:
	@echo $($*)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) build-deb
