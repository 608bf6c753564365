# What `cmake --install` puts where, the manual pages made from the programs' --help, and the
# Debian package that `make package` builds from all of it.
include(GNUInstallDirs)

set(TOLVEX_PROGRAMS tolvex tolvex-pack tolvex-render)
if(TARGET tolvex-maker)
  list(APPEND TOLVEX_PROGRAMS tolvex-maker)
  # A desktop's menu lists the maker and offers it under "Open with".
  install(FILES data/tolvex-maker.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/tolvex-maker.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(TARGETS ${TOLVEX_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The Windows saver program, so that tolvex-pack --target windows makes savers for a friend on
# Windows; `make package` builds it and names it here. tolvex-pack looks for it in ../lib/tolvex/
# from its own folder.
set(TOLVEX_WINDOWS_SAVER "" CACHE FILEPATH "The Windows saver program (build-windows/bin/tolvex.scr) to install")
if(TOLVEX_WINDOWS_SAVER)
  install(FILES ${TOLVEX_WINDOWS_SAVER} DESTINATION lib/tolvex RENAME tolvex.scr)
endif()
# The README with every picture it shows.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvex)
install(FILES docs/sheet-50.png docs/demo.png docs/setup-dialog.png docs/maker.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvex/docs)

# Each page: the program's --help and --version, with the description written by hand in
# docs/man/<program>.h2m.
find_program(HELP2MAN help2man REQUIRED)
set(pages)
foreach(program ${TOLVEX_PROGRAMS})
  set(include ${CMAKE_SOURCE_DIR}/docs/man/${program}.h2m)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  if(program STREQUAL tolvex-pack)
    # Its subcommands' options and the settings table come from the program itself.
    set(written ${include})
    set(include ${CMAKE_BINARY_DIR}/man/tolvex-pack.h2m)
    add_custom_command(
      OUTPUT ${include}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_SOURCE_DIR}/scripts/man-include $<TARGET_FILE:tolvex-pack> ${written}
              ${include}
      DEPENDS tolvex-pack ${written} ${CMAKE_SOURCE_DIR}/scripts/man-include
      COMMENT "Commands and settings of tolvex-pack for its manual page")
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --include=${include} --output=${page}
            $<TARGET_FILE:${program}>
    DEPENDS ${program} ${include}
    COMMENT "Manual page of ${program}")
  list(APPEND pages ${page})
endforeach()
add_custom_target(manpages ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tolvex developers <dev@tolvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture-slideshow screen saver in one file")
set(CPACK_PACKAGE_DESCRIPTION "A saver file carries its own pictures, music, logo and settings \
behind the program and shows them full screen with 127 transition effects, captions, a logo \
and music. It runs under XScreenSaver or xss-lock; tolvex-pack makes saver files from photo \
collections, for Linux and, as .scr files, for Windows.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tolvex.invalid")
# The shared libraries decide the dependencies; the font and the MIDI sound font are files.
# SDL opens the EGL and GL loaders at run time, where shlibdeps cannot see them: without them a
# Wayland window has nothing to draw with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libgl1, libgles2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont, xscreensaver | xss-lock")
include(CPack)
