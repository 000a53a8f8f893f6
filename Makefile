# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: `make run` starts the program on its simulated radio,
# `make test` builds everything with the sanitizers and runs every test, `make deb` makes the
# Debian package in build/deb, `make install` installs the build of `make build` (PREFIX=DIR
# for another prefix than /usr/local), `make web` the browser build in build/web, `make test-web`
# runs it in headless Chromium.
JOBS ?= $(shell nproc)

.PHONY: run test test-tsan test-web tidy build install deb web bench fuzz clean setup

setup:
	@scripts/setup

build: setup
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/run -j $(JOBS) --target vrc38t ht880-sim man

install:
	cmake --install build/run $(if $(PREFIX),--prefix $(PREFIX))

deb: build
	cpack --config build/run/CPackConfig.cmake -B build/deb

run: build
	./build/run/vrc38t --demo

test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_SANITIZE=ON -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

# The tests again, built with clang and ThreadSanitizer (CI runs it after make test); the
# end-to-end tests, whose programs are single-threaded, are left out.
test-tsan: setup
	CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_TSAN=ON -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -LE e2e

# The browser build: the static files of the page in build/web. Debian's emscripten finds its
# JavaScript modules only through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web: setup
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build build/web-build -j $(JOBS)

# The browser tests: the page in headless Chromium (driven by playwright-core, installed from
# tests/web's lockfile) with a fake Web Serial cable to the simulated radio of the native build.
test-web: web
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/run -j $(JOBS) --target ht880-sim web_raster_page
	@if [ -z "$${VRC38T_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then \
	  echo "test-web: skipped: no chromium on PATH (scripts/setup installs it)"; \
	else \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error && cd ../.. && \
	  VRC38T_NATIVE_BUILD=build/run node --test tests/web/web.test.mjs; \
	fi

# clang-tidy with .clang-tidy over the program and the simulated radio (on the test build's
# compile_commands.json); the browser's host files, which only emscripten builds (they include
# emscripten.h), are left out.
tidy: test
	git ls-files 'src/*.cpp' 'sim/*.cpp' | xargs grep -L '#include <emscripten.h>' | \
	  xargs -P $(JOBS) -n 4 clang-tidy -p build/test --quiet

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS)
	bench/run

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_key_decoder fuzz_help_loader fuzz_csv_import
	./build/fuzz/fuzz_key_decoder -max_total_time=60
	./build/fuzz/fuzz_help_loader -max_total_time=60 -max_len=140000 -len_control=0
	./build/fuzz/fuzz_csv_import -max_total_time=60

clean:
	rm -rf build
