# Run as a build step (cmake -P), in one of two modes:
#   MODE=extract  extracts the texts marked in SOURCES (relative to SOURCE_DIR) into POT
#   MODE=check    checks that PO gives every text of POT a translation that is neither empty
#                 nor fuzzy, and touches STAMP; otherwise fails listing the texts that have
#                 none, so a new text cannot ship untranslated
# The gettext tools read and write UTF-8 only under a UTF-8 locale; C.UTF-8 is always there.
set(ENV{LC_ALL} C.UTF-8)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    list(GET ARGN 0 tool)
    message(FATAL_ERROR "${tool} failed:\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "extract")
  get_filename_component(pot_dir ${POT} DIRECTORY)
  file(MAKE_DIRECTORY ${pot_dir})
  run(${XGETTEXT} --from-code=UTF-8 --language=C++ --keyword=Tr --keyword=N_
    --add-comments=TRANSLATORS: --package-name=branodol --package-version=${VERSION}
    --sort-by-file --directory=${SOURCE_DIR} -o ${POT} ${SOURCES})
elseif(MODE STREQUAL "check")
  # The translations of exactly the texts of the .pot, old ones of texts no longer used left out.
  set(merged ${POT}.merged.po)
  run(${MSGMERGE} --quiet --no-fuzzy-matching -o ${merged} ${PO} ${POT})
  set(lacking "")
  foreach(which --untranslated --only-fuzzy)
    run(${MSGATTRIB} --no-obsolete --no-wrap ${which} ${merged})
    # The output starts with the header entry; what follows its first blank line are the texts.
    string(FIND "${output}" "\n\n" end)
    if(end GREATER -1)
      math(EXPR end "${end} + 2")
      string(SUBSTRING "${output}" ${end} -1 entries)
      string(APPEND lacking "${entries}\n")
    endif()
  endforeach()
  file(REMOVE ${merged})
  # Every text taken from the sources carries a "#:" reference.
  string(REGEX MATCHALL "(^|\n)#: " references "${lacking}")
  list(LENGTH references count)
  if(count GREATER 0)
    # Indented lines are printed as they are, not reflowed.
    string(STRIP "${lacking}" lacking)
    string(REPLACE "\n" "\n    " lacking "    ${lacking}")
    message(FATAL_ERROR "po/en.po has no English for ${count} text(s) marked in the sources "
      "(untranslated or fuzzy):\n${lacking}\n"
      "Translate them in po/en.po (`cmake --build <build> --target update-po` adds the missing "
      "entries), then build again.")
  endif()
  file(TOUCH ${STAMP})
else()
  message(FATAL_ERROR "MODE must be extract or check")
endif()
