# The English translation. The marked texts of the sources are extracted into branodol.pot,
# po/en.po is checked to translate every one of them (the build fails, naming the missing ones,
# when it does not), and en.mo is compiled into <build>/locale, where the program finds it when
# run from the build tree, and installed under share/locale.
include(GNUInstallDirs)

find_program(XGETTEXT_EXECUTABLE xgettext REQUIRED)
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
find_program(MSGMERGE_EXECUTABLE msgmerge REQUIRED)

set(BRANODOL_LOCALE_BUILD_DIR ${CMAKE_BINARY_DIR}/locale)
set(BRANODOL_POT ${CMAKE_BINARY_DIR}/po/branodol.pot)
set(BRANODOL_PO ${CMAKE_SOURCE_DIR}/po/en.po)
set(BRANODOL_MO ${BRANODOL_LOCALE_BUILD_DIR}/en/LC_MESSAGES/branodol.mo)

# Where the installed program looks for its catalogues, relative to its own directory, so an
# installed tree can be moved as a whole.
file(RELATIVE_PATH BRANODOL_LOCALE_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_LOCALEDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/locale_dir.h.in
  ${CMAKE_BINARY_DIR}/generated/launcher/locale_dir.h @ONLY)

file(GLOB_RECURSE branodol_marked_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
list(SORT branodol_marked_sources)
list(TRANSFORM branodol_marked_sources PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE marked_paths)

find_program(MSGATTRIB_EXECUTABLE msgattrib REQUIRED)
set(script ${CMAKE_SOURCE_DIR}/cmake/extract_messages.cmake)
set(checked ${CMAKE_BINARY_DIR}/po/en.po.checked)
add_custom_command(OUTPUT ${BRANODOL_POT}
  COMMAND ${CMAKE_COMMAND} -DMODE=extract -DXGETTEXT=${XGETTEXT_EXECUTABLE}
    -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DPOT=${BRANODOL_POT} "-DSOURCES=${branodol_marked_sources}"
    -DVERSION=${PROJECT_VERSION} -P ${script}
  DEPENDS ${marked_paths} ${script}
  COMMENT "Extracting the marked texts into branodol.pot"
  VERBATIM)
add_custom_command(OUTPUT ${checked}
  COMMAND ${CMAKE_COMMAND} -DMODE=check -DMSGMERGE=${MSGMERGE_EXECUTABLE}
    -DMSGATTRIB=${MSGATTRIB_EXECUTABLE} -DPOT=${BRANODOL_POT} -DPO=${BRANODOL_PO}
    -DSTAMP=${checked} -P ${script}
  DEPENDS ${BRANODOL_POT} ${BRANODOL_PO} ${script}
  COMMENT "Checking po/en.po translates every marked text"
  VERBATIM)
add_custom_command(OUTPUT ${BRANODOL_MO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BRANODOL_LOCALE_BUILD_DIR}/en/LC_MESSAGES
  COMMAND ${MSGFMT_EXECUTABLE} --check -o ${BRANODOL_MO} ${BRANODOL_PO}
  DEPENDS ${BRANODOL_PO} ${checked}
  COMMENT "Compiling the English catalogue"
  VERBATIM)
add_custom_target(branodol_translations ALL DEPENDS ${BRANODOL_MO})
install(FILES ${BRANODOL_MO} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/en/LC_MESSAGES)

# `cmake --build <dir> --target update-po` merges newly marked texts into po/en.po, empty, for
# the translator to fill in.
add_custom_target(update-po
  COMMAND ${MSGMERGE_EXECUTABLE} --quiet --update --backup=none --no-fuzzy-matching
    ${BRANODOL_PO} ${BRANODOL_POT}
  DEPENDS ${BRANODOL_POT}
  VERBATIM)
