# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper over CMake: `make run` starts the program on its simulated radio,
# `make test` builds everything with the sanitizers and runs every test, `make deb` makes the
# Debian package in build/deb, `make install` installs the build of `make build` (PREFIX=DIR
# for another prefix than /usr/local). `make windows` cross-builds the Windows program, its zip and
# its installer in build/windows; `make test-windows` runs its tests under Wine.
JOBS ?= $(shell nproc)

.PHONY: run test test-tsan tidy build install deb bench fuzz clean setup windows test-windows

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

# The Windows program and the simulated radio, cross-built with MinGW-w64 (fully static: they
# need no DLL of their own), and the zip and the installer (NSIS) that ship them.
windows: setup
	cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/windows -j $(JOBS) --target vrc38t ht880-sim
	cpack --config build/windows/CPackConfig.cmake -B build/windows >/dev/null
	@ls build/windows/vrc38t-*-win64.zip build/windows/vrc38t-*-win64.exe

# The Windows build's tests under Wine, inside the cover of the real serial ports
# (scripts/wine-cover): the unit and headless tests cross-built, then vrc38t.exe end to end in a
# pseudo-terminal against ht880-sim (test_wine of a Linux build). Without root they are skipped.
test-windows: windows
	cmake --build build/windows -j $(JOBS)
	cmake -S . -B build/wine-e2e -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRC38T_WERROR=ON -DVRC38T_WINDOW=OFF -DVRC38T_WINDOWS_DIR=$(CURDIR)/build/windows >/dev/null
	cmake --build build/wine-e2e -j $(JOBS) --target test_wine
	scripts/wine-cover build/windows/wine sh -c 'ctest --test-dir build/windows --output-on-failure -j $(JOBS) && ctest --test-dir build/wine-e2e -L wine --output-on-failure'

# The tests again, built with clang and ThreadSanitizer (CI runs it after make test); the
# end-to-end tests, whose programs are single-threaded, are left out.
test-tsan: setup
	CC=clang CXX=clang++ cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVRC38T_TSAN=ON -DVRC38T_WERROR=ON >/dev/null
	cmake --build build/tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -LE e2e

# clang-tidy with .clang-tidy over the program and the simulated radio (on the test build's
# compile_commands.json; the Windows host, which that build does not compile, is left out).
tidy: test
	git ls-files 'src/*.cpp' 'sim/*.cpp' ':!src/host/win32/' ':!src/host/wincon/' | xargs -P $(JOBS) -n 4 clang-tidy -p build/test --quiet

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
