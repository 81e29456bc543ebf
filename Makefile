# The two commands of the README: `make run` and `make test`. Both install what is missing.
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
CONFIG_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# `make install`: where to, and an optional staging root in front of it (as packagers use).
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build run test test-fast test-sanitize test-windows windows bench fuzz data screenshots install deb clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CONFIG_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run.sh $(BUILD)

# The end-to-end tests drive a real X server and window manager, whose timing follows the
# machine's load: each of them gets a second run if the first fails.
CTEST_E2E = --label-regex e2e --repeat until-pass:2

test: build
	ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure --label-exclude e2e
	ctest --test-dir $(BUILD) -j$(JOBS) --output-on-failure $(CTEST_E2E)
	$(MAKE) --no-print-directory test-windows
	$(MAKE) --no-print-directory test-sanitize

# `make windows`: WINDOWS_BUILD/vertiko-VERSION-windows-x86_64.zip, cross-compiled with mingw-w64
# (the Linux build writes the sources that both builds generate).
windows: build
	@scripts/windows-build.sh $(BUILD) $(WINDOWS_BUILD)

# The Windows build's tests, under Wine, one at a time (they share one Wine prefix).
test-windows: windows
	ctest --test-dir $(WINDOWS_BUILD)/build --output-on-failure --repeat until-pass:2

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVERTIKO_SANITIZE=ON -DVERTIKO_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	ctest --test-dir $(ASAN_BUILD) -j$(JOBS) --output-on-failure --label-exclude e2e
	ctest --test-dir $(ASAN_BUILD) -j$(JOBS) --output-on-failure $(CTEST_E2E)

bench: build
	@scripts/bench.sh $(BUILD)

fuzz: deps
	@scripts/fuzz.sh $(if $(SECONDS),$(SECONDS),60)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# `make deb`: BUILD/vertiko_VERSION_amd64.deb, the Debian package of what `make install` installs,
# under /usr (cmake/package.cmake).
deb: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(abspath $(BUILD))

screenshots: build
	@scripts/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) build-fuzz
