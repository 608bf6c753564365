# Thin wrapper around CMake; the README's two commands are `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# ccache, where present, lets the several build trees (release, sanitizers, fuzz) and
# checkouts share what they compiled alike.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: setup build demo test package asan tsan fuzz bench format clean windows test-windows

setup:
	@bash scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(LAUNCHER)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo $(BUILD)

test: build windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@bash scripts/windows-tests build-windows

# The Windows programs and the unit tests that need no display, cross-built with mingw-w64.
build-windows/build.ninja:
	cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release $(LAUNCHER) \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTOLVEX_BENCH=OFF

windows: setup build-windows/build.ninja
	cmake --build build-windows -j $(JOBS)

# Those unit tests under Wine, with no display.
test-windows: windows
	@bash scripts/windows-tests build-windows

# A Debian package of the programs, their manual pages and documents, in $(BUILD)/, with the
# Windows saver program that tolvex-pack --target windows puts in front of a slideshow.
package: build windows
	cmake -S . -B $(BUILD) -DTOLVEX_WINDOWS_SAVER=$(CURDIR)/build-windows/bin/tolvex.scr
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: setup
	cmake -S . -B build-asan -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DTOLVEX_SANITIZE=ON -DTOLVEX_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -L unit

# The test programs that start threads, under ThreadSanitizer. Each test runs up to three times,
# so that a race has more than one chance to show; the first report fails the run.
tsan: setup
	cmake -S . -B build-tsan -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEX_TSAN=ON -DTOLVEX_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target threaded_tests
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
	    ctest --output-on-failure -j $(JOBS) -L threads --no-tests=error --repeat until-fail:3

# Builds the libFuzzer targets with clang and replays their corpus.
fuzz: setup
	CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTOLVEX_FUZZ=ON -DTOLVEX_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@bash fuzz/replay build-fuzz

# bench_sdl measures presents on a virtual screen of the size its figures are about.
bench: build
	@for b in $(BUILD)/bench/bench_*; do \
	    case $$b in */bench_sdl) xvfb-run -a -s "-screen 0 1920x1080x24" $$b ;; *) $$b ;; esac; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-windows
