# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build (make web): the program's subsystems and the browser's host in WebAssembly,
# with Asyncify for the program's one wait, and the page around it, in build/web. The command
# line and the host configuration file (TOML) are not part of it.
file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX
  "/src/main(_web)?\\.cpp$|/src/host/(term|posix|window|web|win32|wincon)/|/src/cli/commands\\.cpp$|/src/host/(options|config|frontend)\\.cpp$")
# The pieces of the other hosts the browser shares: the POSIX file calls and processes (on
# emscripten's POSIX), the window's painting and its font reader.
set(WEB_SHARED_SOURCES src/host/posix/files.cpp src/host/posix/process.cpp src/host/window/raster.cpp
  src/host/window/font.cpp)
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS src/host/web/*.cpp)

# A static library: the linker takes of it only what the program reaches.
add_library(vrc38t_webcore STATIC ${WEB_CORE_SOURCES} ${WEB_SHARED_SOURCES} ${WEB_HOST_SOURCES})
target_include_directories(vrc38t_webcore PUBLIC src)
target_compile_definitions(vrc38t_webcore PRIVATE
  VRC38T_ACCESS_CODE="${VRC38T_ACCESS_CODE}" VRC38T_MAKER_WORD="${VRC38T_MAKER_WORD}"
  VRC38T_VERSION="${PROJECT_VERSION}" VRC38T_DATA_FROM_BIN="")

# The font of the window, decompressed (PSF or PCF), goes with the page.
set(WEB_FONT ${CMAKE_BINARY_DIR}/font.bin)
add_custom_command(OUTPUT ${WEB_FONT}
  COMMAND sh -c "gzip -dc '${VRC38T_WEB_FONT}' > '${WEB_FONT}'"
  DEPENDS ${VRC38T_WEB_FONT} VERBATIM)
add_custom_target(web_font DEPENDS ${WEB_FONT})

set(WEB_OUT ${CMAKE_SOURCE_DIR}/build/web)
add_executable(vrc38t src/main_web.cpp)
add_dependencies(vrc38t web_font)
target_link_libraries(vrc38t PRIVATE vrc38t_webcore)
set_target_properties(vrc38t PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${WEB_OUT})
target_link_options(vrc38t PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web -sFORCE_FILESYSTEM -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data/VRC38T.HLP@/bundle/VRC38T.HLP"
  "SHELL:--embed-file ${WEB_FONT}@/bundle/font.bin")
foreach(page index.html vrc38t-page.js)
  configure_file(src/host/web/page/${page} ${WEB_OUT}/${page} COPYONLY)
endforeach()
