# Thin wrapper around CMake. `make run` builds and starts the engine; `make test` builds
# everything (64- and 32-bit) and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Tests run a few at a time: several of them time searches against the wall clock.
TEST_JOBS ?= 4

.PHONY: all run test deps configure perft-full bench asan clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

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
	$(MAKE) asan

# The unit and protocol tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_BUILD_32=OFF
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && VORN_SANITIZED=1 ctest --output-on-failure -j $(TEST_JOBS) -E perft

perft-full: configure
	cmake --build $(BUILD) -j $(JOBS) --target perft
	python3 tools/perft_check.py ./$(BUILD)/perft tests/data/perft.epd
	@if [ -x ./$(BUILD)/perft32 ]; then python3 tools/perft_check.py ./$(BUILD)/perft32 tests/data/perft.epd; fi

bench: all
	./$(BUILD)/bench

clean:
	rm -rf $(BUILD) $(BUILD)-asan
