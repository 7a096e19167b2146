# Everything goes through CMake; these targets only add the Debian set-up in front.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize bench bench-scale deps configure build clean format

run: build
	@scripts/run-app.sh $(BUILD)/notelark

test: build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j$(JOBS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DNOTELARK_SANITIZE=ON -DNOTELARK_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j$(JOBS)

bench: build
	$(BUILD)/bench/notelark_bench
	$(BUILD)/bench/notelark_memory_probe
	$(BUILD)/bench/notelark_search_bench

# A thousand open notes and ten thousand stored ones: each figure printed with its bound.
bench-scale: build
	cmake --build $(BUILD) --target notelark_scale_bench -j$(JOBS)
	$(BUILD)/bench/notelark_scale_bench $(BUILD)/notelark

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
