# Everything goes through CMake; these targets only add the Debian set-up in front.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = PropertyListFuzz KeyedArchiveFuzz TextDecryptionFuzz NoteRecordFuzz \
    RemoteElementFuzz AccountFileFuzz
CRASH_KILLS ?= 1000
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize fuzz crash-loop bench bench-scale deps configure build clean format screenshot package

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

# Each fuzz target for FUZZ_SECONDS from the checked-in seeds (new finds go to the build
# folder's corpus, crashes to its artifacts folder).
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DNOTELARK_FUZZ=ON -DNOTELARK_BENCHMARKS=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for target in $(FUZZ_TARGETS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$target; \
	    echo "== $$target for $(FUZZ_SECONDS) s"; \
	    ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) \
	        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$target- \
	        $(FUZZ_BUILD)/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done

# The end-to-end crash loop with CRASH_KILLS kills (the test suite runs a short one).
crash-loop: build
	NOTELARK_CRASH_KILLS=$(CRASH_KILLS) $(BUILD)/tests/e2e_tests --gtest_filter='CrashLoop.*'

bench: build
	$(BUILD)/bench/notelark_bench
	$(BUILD)/bench/notelark_memory_probe
	$(BUILD)/bench/notelark_search_bench
	bench/search-bench.sh $(BUILD)/notelark

# The AppStream screenshot, made by the end-to-end test from the real application under Xvfb.
screenshot: build
	ctest --test-dir $(BUILD) --output-on-failure -R ScreenshotTest
	cp $(BUILD)/screenshots/screenshot.png packaging/screenshot.png

# The Debian package, and its checks (desktop entry, metadata, manual page, lintian).
package: build
	cd $(BUILD) && cpack
	ctest --test-dir $(BUILD) --output-on-failure -L package

# A thousand open notes and ten thousand stored ones, plain and formatted: each figure printed
# with its bound.
bench-scale: build
	cmake --build $(BUILD) --target notelark_scale_bench -j$(JOBS)
	$(BUILD)/bench/notelark_scale_bench $(BUILD)/notelark
	$(BUILD)/bench/notelark_scale_bench $(BUILD)/notelark --formatted
	$(BUILD)/bench/notelark_scale_bench $(BUILD)/notelark --formatting-off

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
