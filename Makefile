# Thin wrapper over CMake: `make run` starts the program on its simulated radio,
# `make test` builds everything with the sanitizers and runs every test.
JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: run test build bench fuzz clean setup

setup:
	@scripts/setup

build: setup
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=$(WERROR) >/dev/null
	cmake --build build/run -j $(JOBS) --target vrc38t ht880-sim

run: build
	./build/run/vrc38t --demo

test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_SANITIZE=ON -DVRC38T_WERROR=$(WERROR) >/dev/null
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS)
	bench/run

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_key_decoder fuzz_help_loader
	./build/fuzz/fuzz_key_decoder -max_total_time=60
	./build/fuzz/fuzz_help_loader -max_total_time=60 -max_len=140000 -len_control=0

clean:
	rm -rf build
