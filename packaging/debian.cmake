# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages (make deb, included by CMakeLists.txt): vrc38t, the programs for the
# terminal, and vrc38t-window, the window front end with its desktop entry. Each has the
# machine-readable copyright file and the changelog in /usr/share/doc/PACKAGE; dpkg-shlibdeps
# finds the libraries they link.
set(VRC38T_MAINTAINER "VRC-38T developers <vrc38t@localhost>" CACHE STRING
  "Maintainer of the Debian packages, \"Name <address>\": set it for a release")

# The changelog as Debian has it for a package that is its own upstream (changelog.gz); its
# entries are written by hand with each release, the maintainer filled in.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT doc/changelog.gz
  COMMAND gzip -9nkf doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(package_doc ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
foreach(component base window)
  set(package vrc38t)
  if(component STREQUAL "window")
    if(NOT VRC38T_WINDOW)
      continue()
    endif()
    set(package vrc38t-window)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vrc38t)
set(CPACK_PACKAGE_VENDOR "VRC-38T")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL base)
if(VRC38T_WINDOW)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VRC38T_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_BASE_PACKAGE_NAME vrc38t)
set(CPACK_DEBIAN_BASE_DESCRIPTION "programming tool for the HT-880V and HT-880U handheld radios
Reads the radio's EEPROM over its programming cable on a serial port, edits
the channels, CTCSS/DCS codes and options on a full-screen text screen, keeps
data files, writes the radio back and tunes it in test mode. It runs in any
terminal of 80x25 or more, also over SSH, and has a command line for reading,
writing, comparing and cloning radios and for CSV channel lists.
.
Comes with ht880-sim, a simulated radio on a pseudo-terminal: vrc38t --demo.
The window of its own (vrc38t --window) is in the package vrc38t-window.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME vrc38t-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "vrc38t (= ${PROJECT_VERSION})")
# The window's font (Terminus in the PC's encoding), from a package that asks nothing at install;
# Debian has packages recommend X font packages, never depend on them.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "xfonts-terminus-dos")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "window front end of the HT-880 radio programming tool
The window of vrc38t --window: the program's 80x25 text screen in a desktop
window of its own, drawn with a console font at a whole scale, with the keys
of the window's own key events (a tap of Alt, Shift and Ctrl held, as on a PC
keyboard) and the speaker's tones through the audio device. With a desktop
entry, so the programming tool starts from the desktop's menu.")

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
