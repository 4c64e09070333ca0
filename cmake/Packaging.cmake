# Installation and the Debian package. The binary, the desktop entry, the icons, the manual page,
# the software-centre metadata and the package's documents go to the standard places under the
# prefix; `cpack -G DEB` from a build configured with -DCMAKE_INSTALL_BINDIR=games makes the
# .deb, with the binary in /usr/games as Debian does for games.
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the metadata, which refer to each
# other by it.
set(BRANODOL_ID io.github.branodol.Branodol)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The game, and the relay server for whoever runs one (docs/branodol-relay.6).
install(TARGETS branodol branodol-relay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack strips, CPACK_STRIP_FILES below) also drops the compiler's notes,
# as Debian's own packages do: nothing runs them.
foreach(program branodol branodol-relay)
  set(installed_binary ${CMAKE_INSTALL_BINDIR}/${program})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(binary [[${installed_binary}]])
      if(NOT IS_ABSOLUTE \"\${binary}\")
        set(binary \"\${CMAKE_INSTALL_PREFIX}/\${binary}\")
      endif()
      execute_process(COMMAND [[${CMAKE_STRIP}]] --remove-section=.comment --remove-section=.note
        --strip-unneeded \"\$ENV{DESTDIR}\${binary}\" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"cannot strip \$ENV{DESTDIR}\${binary}\")
      endif()
    endif()
  ")
endforeach()

# The gun-sight icon in three sizes, from the About picture.
add_executable(make_icon tools/make_icon.cpp)
branodol_link_modules(make_icon branodol_resources)
set(icons)
foreach(size 32 64 128)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/${BRANODOL_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND make_icon ${icon} ${size} DEPENDS make_icon VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and changelogs are shipped compressed; -n keeps the file the same from build to
# build.
function(branodol_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
# The page's date is that of the newest changelog entry, so the same release renders the same
# page whenever it is built.
file(STRINGS docs/changelog signatures REGEX "^ -- .*  [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]+ ")
if(NOT signatures)
  message(FATAL_ERROR "docs/changelog has no entry with a date")
endif()
list(GET signatures 0 newest)
string(REGEX REPLACE "^.*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) .*$" "\\3;\\2;\\1"
  newest "${newest}")
list(GET newest 0 year)
list(GET newest 1 month)
list(GET newest 2 day)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${month} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
  set(month 0${month})
endif()
if(day LESS 10)
  set(day 0${day})
endif()
set(BRANODOL_RELEASE_DATE ${year}-${month}-${day})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog)
set(pages)
foreach(page branodol branodol-relay)
  configure_file(docs/${page}.6.in ${CMAKE_BINARY_DIR}/${page}.6 @ONLY)
  branodol_gzip(${CMAKE_BINARY_DIR}/${page}.6 ${CMAKE_BINARY_DIR}/${page}.6.gz)
  list(APPEND pages ${CMAKE_BINARY_DIR}/${page}.6.gz)
endforeach()
branodol_gzip(${CMAKE_SOURCE_DIR}/docs/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_target(branodol_data ALL DEPENDS ${icons} ${pages} ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The About dialog points to the README.
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz docs/copyright README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/${BRANODOL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry starts the binary by its full path: /usr/games is not on every desktop
# session's PATH. The prefix is known only when installing (cpack and `cmake --install --prefix`
# choose it then), so the entry is written at that time.
set(desktop_dir ${CMAKE_INSTALL_DATADIR}/applications)
set(exec_dir ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(exec_dir [[${exec_dir}]])
  if(NOT IS_ABSOLUTE \"\${exec_dir}\")
    set(exec_dir \"\${CMAKE_INSTALL_PREFIX}/\${exec_dir}\")
  endif()
  set(BRANODOL_EXEC \"\${exec_dir}/branodol\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${desktop_dir}/${BRANODOL_ID}.desktop\")
  message(STATUS \"Installing: \${entry}\")
  configure_file([[${CMAKE_SOURCE_DIR}/data/${BRANODOL_ID}.desktop.in]] \"\${entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

# The relay's systemd unit goes where Debian keeps units: /lib/systemd/system for a /usr
# prefix (the package), lib/systemd/system under any other. Nothing enables it: whoever runs a
# relay does so with systemctl.
set(unit_source ${CMAKE_SOURCE_DIR}/data/branodol-relay.service)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(unit_dir /lib/systemd/system)
  else()
    set(unit_dir \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
  endif()
  # file(INSTALL) puts DESTDIR (cpack's staging folder) in front by itself.
  file(INSTALL [[${unit_source}]] DESTINATION \"\${unit_dir}\"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
")

set(CPACK_PACKAGE_NAME branodol)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Branodol maintainers <maintainers@users.noreply.c-seed-7b626623.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player tank artillery duel on one keyboard")
# No semicolons: CMake would take them for list separators.
set(CPACK_PACKAGE_DESCRIPTION
  "Two people share one keyboard. Each drives a tank on a painted battlefield,
aims its barrel and ends the turn with one attack: a charged cannon shell
flying under gravity, a laser that bounces off the reflector bars, or an alien
strike called onto a crosshair point. Hits earn bonuses and punch holes into
the tree and the block of flats. Matches can be recorded and replayed.
Two computers can play over a network, directly or through branodol-relay,
a relay server included for whoever runs one (its systemd unit is installed
disabled).")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/branodol/branodol)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps; the fonts are data the program looks up through
# fontconfig at run time, which no tool can see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
