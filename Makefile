# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: `make run` starts the program on its simulated radio, `make test`
# builds everything with the sanitizers and runs every test, `make deb` makes the Debian packages
# in build/deb (VRC38T_MAINTAINER="Name <address>" for a release), `make lintian` checks them,
# `make install` installs the build of `make build` (PREFIX=DIR for another prefix than
# /usr/local), `make web` the browser build in build/web, `make test-web` runs it in headless
# Chromium, `make windows` cross-builds the Windows program, its zip and its installer in
# build/windows, `make test-windows` runs its tests under Wine. Each first installs the Debian
# packages it needs (scripts/setup).
JOBS ?= $(shell nproc)

.PHONY: run test test-tsan test-web test-windows tidy build install deb lintian web windows bench fuzz clean setup

setup:
	@scripts/setup

build: setup
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON -DVRC38T_TESTS=OFF >/dev/null
	cmake --build build/run -j $(JOBS)

install:
	cmake --install build/run $(if $(PREFIX),--prefix $(PREFIX))

# The first steps on the demo radio, on the terminal before the full screen starts and again
# after it ends.
define FIRST_USE
First use, on the simulated radio:
  1. The start screen comes up: it says HT-880U until a radio is read (the demo radio is an HT-880V).
  2. Press any key: the main screen, an empty channel table.
  3. Open the menu: tap Alt alone (F12 where the terminal cannot report Alt alone).
  4. Choose Program > Read from radio (arrows and Enter), then Ok: the radio's channels.
F1 is help on every screen; F3 leaves the program.
endef
export FIRST_USE

run: build
	@printf '%s\n\n' "$$FIRST_USE"; if [ -t 0 ]; then printf 'Press Enter to start. '; read -r line; fi
	@./build/run/vrc38t --demo; status=$$?; printf '\n%s\n' "$$FIRST_USE"; exit $$status

# The release: Debian's hardening flags (fortify, stack protector, format security, relro, now;
# PIE is the compiler's default), no tests.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	@scripts/setup --deb
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=None -DVRC38T_WERROR=ON -DVRC38T_TESTS=OFF \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  $(if $(VRC38T_MAINTAINER),-DVRC38T_MAINTAINER="$(VRC38T_MAINTAINER)",-UVRC38T_MAINTAINER) >/dev/null
	cmake --build build/release -j $(JOBS)
	rm -rf build/deb
	cpack --config build/release/CPackConfig.cmake -B build/deb
	@rm -rf build/deb/_CPack_Packages

# lintian as a packager runs it; errors and warnings fail (the default maintainer is one).
lintian: deb
	lintian --pedantic --fail-on error,warning build/deb/*.deb

test:
	@scripts/setup --test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_SANITIZE=ON -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

# The Windows program and the simulated radio, cross-built with MinGW-w64 (fully static: they
# need no DLL of their own), and the zip and the installer (NSIS) that ship them.
windows:
	@scripts/setup --windows
	cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/windows -j $(JOBS) --target vrc38t ht880-sim
	cpack --config build/windows/CPackConfig.cmake -B build/windows >/dev/null
	@ls build/windows/vrc38t-*-win64.zip build/windows/vrc38t-*-win64.exe

# The Windows build's tests under Wine, inside the cover of the real serial ports
# (scripts/wine-cover): the unit and headless tests cross-built, then vrc38t.exe end to end in a
# pseudo-terminal against ht880-sim (test_wine of a Linux build). Without root they are skipped.
test-windows: windows
	@scripts/setup --test --windows
	cmake --build build/windows -j $(JOBS)
	cmake -S . -B build/wine-e2e -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON -DVRC38T_WINDOW=OFF -DVRC38T_WINDOWS_DIR=$(CURDIR)/build/windows >/dev/null
	cmake --build build/wine-e2e -j $(JOBS) --target test_wine
	scripts/wine-cover build/windows/wine sh -c 'ctest --test-dir build/windows --output-on-failure -j $(JOBS) && ctest --test-dir build/wine-e2e -L wine --output-on-failure'

# The tests again, built with clang and ThreadSanitizer (CI runs it after make test); the
# end-to-end tests and the driver suite, whose programs are single-threaded, are left out.
test-tsan:
	@scripts/setup --test
	CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_TSAN=ON -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -LE 'e2e|drivers'

# The browser build: the static files of the page in build/web. Debian's emscripten finds its
# JavaScript modules only through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/setup --web
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build build/web-build -j $(JOBS)

# The browser tests: the page in headless Chromium (driven by playwright-core, installed from
# tests/web's lockfile) with a fake Web Serial cable to the simulated radio of the native build.
test-web: web
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON -DVRC38T_TESTS=OFF >/dev/null
	cmake --build build/run -j $(JOBS) --target ht880-sim web_raster_page
	@if [ -z "$${VRC38T_CHROMIUM:-}" ] && ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then \
	  echo "test-web: skipped: no chromium on PATH (scripts/setup installs it)"; \
	else \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error && cd ../.. && \
	  VRC38T_NATIVE_BUILD=build/run node --test tests/web/web.test.mjs; \
	fi

# clang-tidy with .clang-tidy over the program and the simulated radio (on the test build's
# compile_commands.json); the browser's and the Windows host's files, which that build does not
# compile, are left out.
tidy: test
	git ls-files 'src/*.cpp' 'sim/*.cpp' ':!src/host/win32/' ':!src/host/wincon/' | xargs grep -L '#include <emscripten.h>' | \
	  xargs -P $(JOBS) -n 4 clang-tidy -p build/test --quiet

bench:
	@scripts/setup --bench
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/bench -j $(JOBS)
	bench/run

fuzz:
	@scripts/setup --test
	CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_key_decoder fuzz_help_loader fuzz_csv_import
	./build/fuzz/fuzz_key_decoder -max_total_time=60
	./build/fuzz/fuzz_help_loader -max_total_time=60 -max_len=140000 -len_control=0
	./build/fuzz/fuzz_csv_import -max_total_time=60

clean:
	rm -rf build
