# The browser build, included from the Makefile.
#   make web        SDL2 and its libraries for wasm (once), then the site in build-web/site/
#   make serve-web  serves the site on 127.0.0.1 for trying it
#   make test-web   the browser test in headless Chromium against that site
WEB_BUILD ?= build-web
WEB_PORT ?= 8631
WEB_JOBS ?= $(or $(JOBS),8)
WEB_PACKAGES = emscripten dpkg-dev cmake ninja-build fonts-comic-neue nlohmann-json3-dev libcli11-dev
WEB_TEST_PACKAGES = chromium nodejs npm
WEB_SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# emcc's environment: a private cache that may grow (an empty EM_FROZEN_CACHE
# is false), and Debian's node modules for its JS tools.
WEB_ENV = EM_CACHE=$(CURDIR)/$(WEB_BUILD)/em-cache EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs

.PHONY: web serve-web test-web web-setup web-test-setup
web-setup:
	@missing=$$(for p in $(WEB_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then echo "installing:" $$missing; \
	  $(WEB_SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(WEB_SUDO) apt-get install -y -qq $$missing; fi

web: web-setup
	$(WEB_ENV) tools/web/build_deps.sh $(WEB_BUILD)/deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DSPRINKLE_WEB_DEPS=$(CURDIR)/$(WEB_BUILD)/deps >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS) --target sprinkle-lane
	@ls -l $(WEB_BUILD)/site

serve-web:
	@test -f $(WEB_BUILD)/site/index.html || { echo "no site yet: make web"; exit 1; }
	@echo "Sprinkle Lane: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

web-test-setup:
	@missing=$$(for p in $(WEB_TEST_PACKAGES); do command -v $$p >/dev/null 2>&1 || dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then echo "installing:" $$missing; \
	  $(WEB_SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(WEB_SUDO) apt-get install -y -qq $$missing; fi
	@test -d tests/web/node_modules/puppeteer-core || (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)

test-web: web web-test-setup
	node tests/web/run_web_test.mjs $(WEB_BUILD)/site
