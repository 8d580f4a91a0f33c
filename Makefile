# Thin wrappers over the CMake presets; each target first installs what it needs (scripts/install-deps).
# On a machine without make, scripts/run and scripts/test do the same.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
# Extra arguments for every benchmark program, e.g. BENCH_ARGS='--benchmark_filter=Store'.
BENCH_ARGS ?=
export BENCH_ARGS

.PHONY: run test bench deps format build build-release clean

deps:
	@bash scripts/install-deps all

build:
	@bash scripts/install-deps test
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

build-release:
	@bash scripts/install-deps run
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tessary

run: build-release
	@build/release/src/tessary

test: build
	@bash scripts/run-tests build/debug

bench:
	@bash scripts/install-deps bench
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@bash scripts/run-bench build/bench

format:
	@bash scripts/install-deps format
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
