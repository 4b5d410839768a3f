# Two entry points: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES = build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev \
  libsdl2-ttf-dev nlohmann-json3-dev libcli11-dev libgtest-dev libbenchmark-dev fonts-comic-neue \
  fonts-dejavu-core xvfb xdotool libgl1-mesa-dri x11-utils
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Warnings are errors in the test build only (CI runs make test).
WERROR ?= OFF
test: WERROR = ON

.PHONY: setup build play test bench screenshots clean
setup:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then echo "installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; fi

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPRINKLE_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/sprinkle-lane $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/sprinkle_bench

clean:
	rm -rf $(BUILD)
