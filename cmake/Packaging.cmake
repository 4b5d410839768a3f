# Installing the game as a desktop program, and the Debian package.
# The game finds its assets at ../share/sprinkle-lane from its executable
# (Assets::locate), so the data folder stays one level below share/ whichever
# folder the binary goes to.
set(SPRINKLE_APP_ID org.sprinklelane.game)

# Debian puts a game's binary in /usr/games (the Makefile's builds, and so the
# .deb, use this); a plain install under ~/.local keeps bin/, which is on PATH.
option(SPRINKLE_GAMES_LAYOUT "Install the binary in games/ instead of bin/ (Debian's layout for a game)" OFF)
if(SPRINKLE_GAMES_LAYOUT)
  set(SPRINKLE_BIN_DIR games)
else()
  set(SPRINKLE_BIN_DIR bin)
endif()
set(SPRINKLE_DATA_DIR share/sprinkle-lane)
set(SPRINKLE_DOC_DIR share/doc/sprinkle-lane)

# Reproducible builds: every date that ends up in the package is the last
# commit's, unless the caller sets SOURCE_DATE_EPOCH itself.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SPRINKLE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE SPRINKLE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT SPRINKLE_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  # No git and no SOURCE_DATE_EPOCH (a source tarball): the changelog's date.
  set(SPRINKLE_SOURCE_DATE_EPOCH 1798113600)
endif()

set(SPRINKLE_EPOCH_FILE ${CMAKE_BINARY_DIR}/packaging/source_date_epoch)
file(CONFIGURE OUTPUT ${SPRINKLE_EPOCH_FILE} CONTENT "${SPRINKLE_SOURCE_DATE_EPOCH}\n")

install(TARGETS sprinkle-lane RUNTIME DESTINATION ${SPRINKLE_BIN_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SPRINKLE_DATA_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${SPRINKLE_APP_ID}.desktop DESTINATION share/applications)
configure_file(${CMAKE_SOURCE_DIR}/desktop/${SPRINKLE_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/desktop/${SPRINKLE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${SPRINKLE_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${SPRINKLE_DOC_DIR})
# The licences in Debian's machine-readable form (packaging/copyright), and the
# package's changelog, compressed without a name or a date so that it is the
# same bytes from the same commit.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${SPRINKLE_DOC_DIR})
set(SPRINKLE_DEB_RELEASE 1)
set(SPRINKLE_DEB_VERSION ${PROJECT_VERSION}-${SPRINKLE_DEB_RELEASE})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  COMMENT "Compressing the package's changelog" VERBATIM)
add_custom_target(sprinkle_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${SPRINKLE_DOC_DIR})

# Icons: the mascot on a tile, drawn at build time by the game's own SVG rasteriser.
set(SPRINKLE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(mascot ${CMAKE_SOURCE_DIR}/assets/sprites/menu/mascot.svg)
add_executable(sprinkle_make_icon ${CMAKE_SOURCE_DIR}/desktop/make_icon.cpp)
target_link_libraries(sprinkle_make_icon PRIVATE PkgConfig::SDL2)
set(icon_files ${icon_dir}/${SPRINKLE_APP_ID}.svg)
foreach(size ${SPRINKLE_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/${size}x${size}/${SPRINKLE_APP_ID}.png)
  install(FILES ${icon_dir}/${size}x${size}/${SPRINKLE_APP_ID}.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_dir}/${SPRINKLE_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
add_custom_command(OUTPUT ${icon_files}
  COMMAND sprinkle_make_icon ${mascot} ${icon_dir} ${SPRINKLE_APP_ID} ${SPRINKLE_ICON_SIZES}
  DEPENDS sprinkle_make_icon ${mascot}
  COMMENT "Drawing the icons from the mascot" VERBATIM)
add_custom_target(sprinkle_icons ALL DEPENDS ${icon_files})

# The man page, from --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man ${CMAKE_BINARY_DIR}/man/sprinkle-lane.6)
  add_custom_command(OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    # The date is read from a file: a date in the rule itself would make CMake
    # delete the page at every reconfigure after a commit.
    COMMAND sh -c "SOURCE_DATE_EPOCH=$(cat ${SPRINKLE_EPOCH_FILE}) exec \"$0\" \"$@\""
      ${HELP2MAN} --no-info --section=6 "--name=a children's game: run a little cake shop"
      --include=${CMAKE_SOURCE_DIR}/desktop/sprinkle-lane.h2m --output=${man} $<TARGET_FILE:sprinkle-lane>
    COMMAND gzip -9nf ${man}
    DEPENDS sprinkle-lane ${CMAKE_SOURCE_DIR}/desktop/sprinkle-lane.h2m ${SPRINKLE_EPOCH_FILE}
    COMMENT "Writing the man page" VERBATIM)
  add_custom_target(sprinkle_man ALL DEPENDS ${man}.gz)
  install(FILES ${man}.gz DESTINATION share/man/man6)
else()
  message(STATUS "help2man not found: no man page (make setup installs it)")
endif()

# What the package holds, without the tests and benchmarks (make package builds this).
add_custom_target(sprinkle_installable)
add_dependencies(sprinkle_installable sprinkle-lane sprinkle_icons sprinkle_changelog)
if(TARGET sprinkle_man)
  add_dependencies(sprinkle_installable sprinkle_man)
endif()

# cpack packs what is built; `make package` builds it first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sprinkle-lane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SPRINKLE_DEB_RELEASE})
set(CPACK_PACKAGE_VENDOR "The Sprinkle Lane developers")
set(CPACK_PACKAGE_CONTACT "The Sprinkle Lane developers <games@sprinklelane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's game: run a little cake shop")
set(CPACK_PACKAGE_DESCRIPTION "A touch-driven game for young children: shop for ingredients, mix, fill
the moulds, bake, top and pack the cakes, and take them to market, one short
scene at a time. There is no score, no timer and no way to fail; a bobbing
arrow always shows what to do next. Test advertisements show where a phone
game would show real ones; --no-ads leaves them out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://sprinklelane.org/)
# The libraries' runtime packages (fontconfig's too) come from dpkg-shlibdeps.
# The game is drawn for Comic Neue, so it depends on that font alone: with an
# alternative, apt would settle for DejaVu, which nearly every desktop has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue")
# The rate link opens the store page through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_STRIP_FILES ON)
# CPack dates every file and archive member with SOURCE_DATE_EPOCH when it is
# set; a plain `cpack` in the build folder gets the last commit's date.
file(WRITE ${CMAKE_BINARY_DIR}/packaging/cpack_project.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${SPRINKLE_SOURCE_DATE_EPOCH})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpack_project.cmake)
include(CPack)

# Checks of what a user installs.
function(sprinkle_tool_test name tool)
  if(${tool}_PROGRAM)
    add_test(NAME ${name} COMMAND ${${tool}_PROGRAM} ${ARGN})
  else()
    add_test(NAME ${name} COMMAND sh -c "echo '${tool} is not installed (make setup installs it)'; exit 77")
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS package)
endfunction()
find_program(desktop-file-validate_PROGRAM desktop-file-validate)
find_program(appstreamcli_PROGRAM appstreamcli)
sprinkle_tool_test(Desktop.EntryIsValid desktop-file-validate ${CMAKE_SOURCE_DIR}/desktop/${SPRINKLE_APP_ID}.desktop)
sprinkle_tool_test(Desktop.MetainfoIsValid appstreamcli validate --no-net
  ${CMAKE_BINARY_DIR}/desktop/${SPRINKLE_APP_ID}.metainfo.xml)
add_test(NAME Package.InstallsAndTheInstalledGameStarts
  COMMAND ${CMAKE_SOURCE_DIR}/tools/check_package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND} ${CMAKE_SOURCE_DIR})
set_tests_properties(Package.InstallsAndTheInstalledGameStarts PROPERTIES TIMEOUT 600 LABELS package)

# Every text stands out from what is drawn behind it (tools/check_contrast.py).
find_program(SPRINKLE_PYTHON3 python3)
if(SPRINKLE_PYTHON3)
  add_test(NAME Contrast.EveryTextStandsOutFromItsBackground
    COMMAND ${SPRINKLE_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/check_contrast.py ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(Contrast.EveryTextStandsOutFromItsBackground PROPERTIES LABELS fast)
endif()
