# Thin wrapper around CMake. `make run` builds and starts the engine; `make test` builds
# everything (64- and 32-bit, vorn.exe for Windows, and WebAssembly) and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests run a few at a time: several of them time searches against the wall clock.
TEST_JOBS ?= 4
FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 5

# The build directories, each named after BUILD; `make clean` removes them all.
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
TSAN_BUILD ?= $(BUILD)-tsan
FUZZ_BUILD ?= $(BUILD)-fuzz
EXE_BUILD ?= $(BUILD)-exe
DEB_BUILD ?= $(BUILD)-deb
WIN_BUILD ?= $(BUILD)-windows
WASM_BUILD ?= $(BUILD)-wasm
WEB_BUILD ?= $(BUILD)-web

.PHONY: all run test deps configure perft-full bench asan tsan clean fuzz fuzz-smoke exe install deb \
        windows test-windows wasm test-wasm test-wasm-browser web web-deps serve-web test-web

ifeq ($(EXE),)
all: configure
	cmake --build $(BUILD) -j $(JOBS)
else
all: exe
endif

# `make EXE=<path>`, as testing frameworks such as OpenBench build an engine: the release
# engine alone, with the flags of `make`, copied to <path> (relative to this directory, or
# absolute). CXX=<compiler> chooses the compiler. Under `make -jN` the build takes its jobs
# from make's own job slots. Its build directory has no tests: a test worker may lack their
# GoogleTest sources. A build directory made with another compiler is made anew: CMake
# would keep the compiler it found first.
EXE_CXX = $(if $(filter default,$(origin CXX)),,-DCMAKE_CXX_COMPILER="$(CXX)")
EXE_JOBS = $(if $(findstring jobserver,$(MAKEFLAGS)),,-j $(JOBS))
exe:
	@test -n "$(EXE)" || { echo "exe: give the engine's path as EXE=<path>" >&2; exit 2; }
	@if [ "$$(cat $(EXE_BUILD)/exe-compiler 2>/dev/null)" != '$(EXE_CXX)' ]; then rm -rf $(EXE_BUILD); fi
	cmake -S . -B $(EXE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_32=OFF -DVORN_TESTS=OFF $(EXE_CXX)
	@echo '$(EXE_CXX)' > $(EXE_BUILD)/exe-compiler
	+cmake --build $(EXE_BUILD) $(EXE_JOBS) --target vorn
	@mkdir -p "$(dir $(EXE))"
	cp $(EXE_BUILD)/vorn "$(EXE).tmp" && mv -f "$(EXE).tmp" "$(EXE)"

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorn
	@exec ./$(BUILD)/vorn

deps:
	@./tools/ensure-deps.sh

test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)
	cd $(BUILD) && VORN_TEST_THREADS=4 ctest --output-on-failure -j $(TEST_JOBS) -L protocol
	cd $(BUILD) && VORN_TEST_MODE=Strong ctest --output-on-failure -j $(TEST_JOBS) -L protocol
	$(MAKE) asan
	$(MAKE) tsan
	$(MAKE) fuzz-smoke
	$(MAKE) test-windows
	$(MAKE) test-wasm
	$(MAKE) test-web
	$(MAKE) test-wasm-browser

# The unit and protocol tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BUILD_32=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && VORN_SANITIZED=1 ctest --output-on-failure -j $(TEST_JOBS) -E "perft|bench_signature"

# The protocol tests under ThreadSanitizer, each engine given four search threads by the
# harness (VORN_TEST_THREADS); a report ends the engine and fails its test. The searching
# ones again with the Strong search (VORN_TEST_MODE). Only the 64-bit engine: the runtime
# has no 32-bit x86 form.
TSAN_TEST_JOBS ?= 2
tsan:
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TSAN=ON -DVORN_BUILD_32=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target vorn
	cd $(TSAN_BUILD) && VORN_TEST_THREADS=4 TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
	  ctest --output-on-failure --no-tests=error -j $(TSAN_TEST_JOBS) -L protocol
	cd $(TSAN_BUILD) && VORN_TEST_THREADS=4 VORN_TEST_MODE=Strong TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
	  ctest --output-on-failure --no-tests=error -j $(TSAN_TEST_JOBS) -L protocol -R "test_threads|test_search_uci"

perft-full: configure
	cmake --build $(BUILD) -j $(JOBS) --target perft
	python3 tools/perft_check.py ./$(BUILD)/perft tests/data/perft.epd
	@if [ -x ./$(BUILD)/perft32 ]; then python3 tools/perft_check.py ./$(BUILD)/perft32 tests/data/perft.epd; fi

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorn
	./$(BUILD)/vorn bench

# The engine and its manual page under $(DESTDIR)$(PREFIX): games/vorn, games/vorn32 where the
# 32-bit build is available, share/man/man6/vorn.6. Builds only what it installs.
PREFIX ?= /usr/local

# Configured again: a build directory made before the install rules would not know them.
install:
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target installed_programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(DEB_BUILD)/vorn_<version>_<arch>.deb (packaging/build-deb.sh), checked by
# lintian where it is installed.
deb:
	@JOBS=$(JOBS) ./packaging/build-deb.sh $(DEB_BUILD)

# The libFuzzer targets (clang), side by side for FUZZ_SECONDS each on their seed corpora;
# the grown corpora and any crash inputs stay in $(FUZZ_BUILD)/out. Skipped without clang.
fuzz:
	@JOBS=$(JOBS) ./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A few seconds of each, so that a regression shows in `make test`.
fuzz-smoke:
	@JOBS=$(JOBS) ./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(EXE_BUILD) $(DEB_BUILD) $(WIN_BUILD) \
	  $(WASM_BUILD) $(WEB_BUILD)

# 64-bit Windows: vorn.exe and the tools, cross-built with MinGW-w64 and linked statically.

windows:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The protocol tests and the bench signature against vorn.exe under wine (cmake/wine-tests.cmake).
# Without wine the build has no tests: that fails here rather than passing empty.
test-windows: windows
	cd $(WIN_BUILD) && ctest --output-on-failure --no-tests=error -j $(TEST_JOBS)

# WebAssembly with Debian's emscripten (cmake/emscripten.cmake, wasm/): the engine for node
# (node build-wasm/vorn.js) and for a browser's Web Worker (build-wasm/web/).

wasm:
	cmake -S . -B $(WASM_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/emscripten.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WASM_BUILD) -j $(JOBS)

# The bench signature and the one-thread protocol tests against node build-wasm/vorn.js
# (wasm/wasm.cmake). Emscripten and node are needed, as the page's tests need them:
# ensure-deps.sh installs them.
test-wasm: wasm
	cd $(WASM_BUILD) && ctest --output-on-failure --no-tests=error -j $(TEST_JOBS)

# The web page: build-web/ is a static site (the page, its script and styles, and the engine's
# browser form from build-wasm/web), served by `make serve-web` on http://localhost:$(PORT).
WEB_ENGINE ?= $(WASM_BUILD)/web
PORT ?= 8000

web-deps:
	@./tools/ensure-web-deps.sh

# WEB_ENGINE=DIR takes the engine's browser form from another folder (then not built here).
web: web-deps
	$(if $(filter $(WASM_BUILD)/web,$(WEB_ENGINE)),$(MAKE) wasm)
	node web/build.mjs $(WEB_BUILD) $(WEB_ENGINE)

serve-web: web
	@python3 web/serve.py $(WEB_BUILD) $(PORT)

# The browser tests: the real page and engine in Debian's chromium (screenshots in
# $(WEB_BUILD)/screenshots).
test-web: web
	cd web && VORN_WEB_SITE=$(CURDIR)/$(WEB_BUILD) node --test --test-concurrency=1 tests/

# The browser form on a page of its own in Debian's chromium (wasm/tests): startEngine's
# refusals, and commands read during a search. Needs what the page's tests need (web-deps).
test-wasm-browser: web-deps wasm
	VORN_WASM_BUILD=$(CURDIR)/$(WASM_BUILD) node --test --test-concurrency=1 wasm/tests/
