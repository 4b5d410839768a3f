# Two entry points: `make play` and `make test`. Both install what is missing first.
# `make package` builds the Debian package (build/sprinkle-lane_*.deb).
BUILD ?= build
JOBS ?= $(shell nproc)
# What each entry point installs: playing needs a compiler, the libraries and
# the font; the tests add their tools; the package adds what checks it.
# (libgtest-dev is in the first list because the configure step asks for it.)
PLAY_PACKAGES = build-essential cmake pkg-config gettext libsdl2-dev libsdl2-image-dev libstb-dev \
  libsdl2-ttf-dev libfontconfig-dev nlohmann-json3-dev libcli11-dev libgtest-dev fonts-comic-neue fonts-dejavu-core
PACKAGE_PACKAGES = $(PLAY_PACKAGES) help2man desktop-file-utils appstream lintian
TEST_PACKAGES = $(PACKAGE_PACKAGES) libbenchmark-dev xvfb xdotool libgl1-mesa-dri x11-utils \
  clang libclang-rt-dev
PACKAGES = $(PLAY_PACKAGES)
test sanitize fuzz bench: PACKAGES = $(TEST_PACKAGES)
package: PACKAGES = $(PACKAGE_PACKAGES)
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Warnings are errors in the test build only (CI runs make test).
WERROR ?= OFF
test: WERROR = ON
# Debian's hardening flags (dpkg-buildflags, with everything on), the build path
# mapped away, and the binary in /usr/games: the build the package is made from.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
# Fortified glibc marks write() and system() must-use; two tests ignore them on purpose.
CONFIGURE_FLAGS = -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS) -ffile-prefix-map=$(CURDIR)=. -Wno-unused-result" \
  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" -DSPRINKLE_GAMES_LAYOUT=ON

.PHONY: setup configure build play test package bench screenshots clean sanitize fuzz
setup:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; fi

configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPRINKLE_WERROR=$(WERROR) $(CONFIGURE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game: the tests and benchmarks wait for `make test`.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target sprinkle-lane
	./$(BUILD)/sprinkle-lane $(ARGS)

# Only what the package holds (the game, icons, man page, changelog), no tests;
# dated by the last commit (cmake/Packaging.cmake), so a commit gives the same bytes.
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target sprinkle_installable
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/sprinkle-lane_*.deb

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests and a headless autoplay of every built level under AddressSanitizer
# and UndefinedBehaviorSanitizer; any report fails.
# fontconfig's own lifetime allocations are not leaks of ours (tools/lsan.supp).
sanitize: export LSAN_OPTIONS = suppressions=$(CURDIR)/tools/lsan.supp
sanitize: setup
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPRINKLE_SANITIZE=ON >/dev/null
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E WindowTest -LE package
	@# The real window loads the system's GL and D-Bus libraries, whose own leaks are not ours.
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -R WindowTest
	tools/autoplay_all.sh build-sanitize/sprinkle-lane

# Each fuzz target for FUZZ_SECONDS, seeded with the real files; a crash fails.
FUZZ_SECONDS ?= 60
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPRINKLE_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	tools/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	./$(BUILD)/sprinkle_bench

clean:
	rm -rf $(BUILD)

# make web, serve-web, test-web: the browser build.
include web/web.mk
