# Thin wrappers over the CMake presets. `make run` and `make test` do all set-up on a fresh Debian 12.
JOBS ?= $(shell nproc 2>/dev/null || echo 4)

.PHONY: run test bench deps format build build-release clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

build-release: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target tessary

run: build-release
	@build/release/src/tessary

test: build
	@scripts/run-tests build/debug

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)
	@scripts/run-bench build/bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
