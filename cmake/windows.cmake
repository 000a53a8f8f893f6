# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build (make windows): the program on the Win32 host layer and the console front
# end, cross-compiled with MinGW-w64 (cmake/mingw-w64.cmake), its tests run under Wine, the zip
# and the installer. Included by CMakeLists.txt in place of the Linux build.

# toml++ and CLI11 are header-only: their headers, and nothing else of the build machine's
# /usr/include, are on the include path.
set(HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${HEADER_ONLY_DIR})
foreach(dir toml++ CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${HEADER_ONLY_DIR}/${dir} SYMBOLIC)
endforeach()
add_library(header_only INTERFACE)
target_include_directories(header_only SYSTEM INTERFACE ${HEADER_ONLY_DIR})
target_compile_definitions(header_only INTERFACE TOML_HEADER_ONLY=1)

# The program in its build tree finds the files that come with it through the link beside it,
# as on Linux (Wine follows it).
file(CREATE_LINK "${CMAKE_SOURCE_DIR}/data" "${CMAKE_BINARY_DIR}/vrc38t-data" SYMBOLIC)

# Windows 10's console and API (WriteConsoleInputW, GetTickCount64, the Ctrl handler).
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)

# The subsystems and the portable host pieces, as in the Linux build; then the Win32 calls and
# the console front end.
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER CORE_SOURCES EXCLUDE REGEX "/src/main(_web)?\\.cpp$|/src/host/(term|posix|window|web|win32|wincon)/")
set(FRONTEND_PARTS_SOURCES ${CMAKE_SOURCE_DIR}/src/host/cp437.cpp ${CMAKE_SOURCE_DIR}/src/host/key_queue.cpp
  ${CMAKE_SOURCE_DIR}/src/host/vga_palette.cpp)
list(REMOVE_ITEM CORE_SOURCES ${FRONTEND_PARTS_SOURCES} ${CMAKE_SOURCE_DIR}/src/host/frontend.cpp)
add_library(vrc38t_core OBJECT ${CORE_SOURCES})
target_include_directories(vrc38t_core PUBLIC src)
target_compile_definitions(vrc38t_core PRIVATE
  VRC38T_ACCESS_CODE="${VRC38T_ACCESS_CODE}" VRC38T_MAKER_WORD="${VRC38T_MAKER_WORD}"
  VRC38T_VERSION="${PROJECT_VERSION}" VRC38T_DATA_FROM_BIN="${VRC38T_DATA_FROM_BIN}")
target_link_libraries(vrc38t_core PUBLIC header_only vrc38t_system)

# The system's file calls under the DOS files, the processes, the places, and the text conversions
# they use: the program and the tests link them.
set(SYSTEM_SOURCES ${CMAKE_SOURCE_DIR}/src/host/win32/files.cpp ${CMAKE_SOURCE_DIR}/src/host/win32/process.cpp
  ${CMAKE_SOURCE_DIR}/src/host/win32/win32.cpp ${CMAKE_SOURCE_DIR}/src/host/win32/places.cpp)
add_library(vrc38t_system STATIC ${SYSTEM_SOURCES})
target_include_directories(vrc38t_system PUBLIC src)
target_link_libraries(vrc38t_system PUBLIC shell32)

# The simulated radio: the demo radio runs its state machine in the program's own process, and
# ht880-sim.exe serves it on a COM port (one end of a null-modem cable or of a pair of virtual
# ports).
add_library(ht880sim STATIC sim/radio_sim.cpp sim/demo_image.cpp sim/eeprom_file.cpp sim/serve_win32.cpp)
target_include_directories(ht880sim PUBLIC sim src)
target_compile_definitions(ht880sim PRIVATE VRC38T_MAKER_WORD="${VRC38T_MAKER_WORD}")
add_executable(ht880-sim sim/main.cpp)
target_link_libraries(ht880-sim PRIVATE ht880sim header_only)

# The pieces every front end shares, as in the Linux build.
add_library(vrc38t_frontparts STATIC ${FRONTEND_PARTS_SOURCES})
target_include_directories(vrc38t_frontparts PUBLIC src)

file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS src/host/win32/*.cpp)
list(REMOVE_ITEM WIN32_SOURCES ${SYSTEM_SOURCES})
add_library(vrc38t_win32 OBJECT ${WIN32_SOURCES})
target_include_directories(vrc38t_win32 PUBLIC src)
target_link_libraries(vrc38t_win32 PUBLIC header_only ht880sim)
file(GLOB WINCON_SOURCES CONFIGURE_DEPENDS src/host/wincon/*.cpp)
add_library(vrc38t_wincon OBJECT ${WINCON_SOURCES} src/host/frontend.cpp)
target_link_libraries(vrc38t_wincon PUBLIC vrc38t_frontparts)

add_executable(vrc38t src/main.cpp)
target_compile_definitions(vrc38t PRIVATE VRC38T_VERSION="${PROJECT_VERSION}"
  VRC38T_DATA_FROM_BIN="${VRC38T_DATA_FROM_BIN}")
target_link_libraries(vrc38t PRIVATE vrc38t_core vrc38t_win32 vrc38t_wincon ht880sim header_only
  winspool setupapi advapi32)

# The zip and the installer: the program and the simulated radio with the data folder beside
# them, the licence and the README. The installer is NSIS's 64-bit Unicode stub, the one that runs on 64-bit Windows alone.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS vrc38t ht880-sim RUNTIME DESTINATION .)
install(DIRECTORY data/ DESTINATION ${VRC38T_DATA_FROM_BIN})
install(FILES COPYING README.md DESTINATION .)
set(CPACK_GENERATOR ZIP NSIS64)
set(CPACK_PACKAGE_NAME vrc38t)
set(CPACK_PACKAGE_VENDOR "VRC-38T")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the HT-880V and HT-880U handheld radios")
set(CPACK_PACKAGE_FILE_NAME vrc38t-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY VRC38T)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/COPYING)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_DISPLAY_NAME "VRC-38T ${PROJECT_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "VRC-38T")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_EXECUTABLES vrc38t "VRC-38T")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)  # the program is in the folder itself, not in bin
include(CPack)

# Tests: the unit and headless tests, cross-built with GoogleTest from Debian's sources and run
# under Wine (make test-windows), inside the cover of the serial ports (scripts/wine-cover),
# which scripts/wine-run checks before each run. Left out: what stands on the POSIX host or on
# Linux itself (the terminal's pieces and libvterm, CUPS, pseudo-terminals, the window, the POSIX
# file calls); the end-to-end tests run the real vrc38t.exe from Linux (tests/wine).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
enable_testing()
include(GoogleTest)
file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(vrc38t_headless OBJECT ${SUPPORT_SOURCES})
target_include_directories(vrc38t_headless PUBLIC src tests sim)
target_link_libraries(vrc38t_headless PUBLIC gtest header_only)
set(WINDOWS_TEST_DIRS app cli core editors files harness help hostprocess link menus model print screen setup testmode)
foreach(name ${WINDOWS_TEST_DIRS})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE vrc38t_core vrc38t_headless ht880sim gtest_main)
  target_compile_definitions(test_${name} PRIVATE VRC38T_ACCESS_CODE="${VRC38T_ACCESS_CODE}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endforeach()
# The Win32 host calls themselves (the console's keys, the places, the files, the printer, the
# serial port's errors): linked with the real host layer in place of the headless one.
file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/host/win32/*.cpp)
add_executable(test_win32 ${WIN32_TEST_SOURCES})
target_link_libraries(test_win32 PRIVATE vrc38t_core vrc38t_win32 vrc38t_wincon ht880sim gtest_main header_only
  winspool setupapi advapi32)
gtest_discover_tests(test_win32 DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)

# The end-to-end tests' helper: the program in a console whose key events a test writes (the Alt
# tap no terminal can type).
add_executable(console-keys tests/e2e/wine/console_keys.cpp)
target_link_options(console-keys PRIVATE -municode)
