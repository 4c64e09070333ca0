# The module graph. Each module is an object library made of whole folders of src/, so a test or
# tool links just the modules it needs and a half-written file elsewhere does not stop it.
#
# A module exports only its own headers: the build tree gets one folder per module with links to
# its headers at their paths under src/ (build/include/<module>/<folder>/<file>.h), and that
# folder is the module's public include path. So a file that includes a folder outside its
# module and the modules it depends on, however indirectly, does not compile. The
# `modules.includes` test is stricter: it reads every #include of src/ against the list this
# file writes and fails unless the included folder belongs to the file's module or to one it
# names in DEPS itself.

set(BRANODOL_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set(BRANODOL_MODULE_LIST ${CMAKE_BINARY_DIR}/modules.txt)
set_property(GLOBAL PROPERTY BRANODOL_MODULES "")

# branodol_module(NAME DIRS folder... [EXCLUDE file...] [DEPS module-or-library...])
# EXCLUDE leaves sources out (paths under src/): the page's build has no use for some files of a
# module it needs (PNG files, threads), whose headers it still exports.
function(branodol_module name)
  cmake_parse_arguments(M "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  set(tree ${BRANODOL_INCLUDE_ROOT}/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
    file(MAKE_DIRECTORY ${tree}/${dir})
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${tree}/${dir}/${file} SYMBOLIC)
    endforeach()
  endforeach()
  foreach(file IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${file})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${tree})
  set(modules)
  foreach(dep IN LISTS M_DEPS)
    if(NOT dep MATCHES "::")
      if(NOT TARGET ${dep})
        message(FATAL_ERROR "module ${name} depends on ${dep}, which is not declared before it")
      endif()
      list(APPEND modules ${dep})
    endif()
  endforeach()
  if(M_DEPS)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY BRANODOL_MODULES ${name})
  set_property(GLOBAL PROPERTY BRANODOL_DIRS_${name} ${M_DIRS})
  set_property(GLOBAL PROPERTY BRANODOL_DEPS_${name} ${modules})
endfunction()

# The modules `name` needs, itself included, lowest first.
function(branodol_module_closure out)
  set(result)
  foreach(m IN LISTS ARGN)
    get_property(deps GLOBAL PROPERTY BRANODOL_DEPS_${m})
    if(deps)
      branodol_module_closure(below ${deps})
      list(APPEND result ${below})
    endif()
    list(APPEND result ${m})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links these modules and every module below them into `target`: their objects (CMake takes an
# object library's objects only where it is linked directly) and what they export. A library
# passes the modules' headers on to whoever links it.
function(branodol_link_modules target)
  branodol_module_closure(modules ${ARGN})
  get_target_property(type ${target} TYPE)
  set(scope PRIVATE)
  if(type STREQUAL "STATIC_LIBRARY")
    set(scope PUBLIC)
  endif()
  target_link_libraries(${target} ${scope} ${modules})
endfunction()

# One line a module for the include check: "NAME|folder,folder|dep,dep".
function(branodol_write_module_list)
  get_property(modules GLOBAL PROPERTY BRANODOL_MODULES)
  set(text "")
  foreach(m IN LISTS modules)
    get_property(dirs GLOBAL PROPERTY BRANODOL_DIRS_${m})
    get_property(deps GLOBAL PROPERTY BRANODOL_DEPS_${m})
    string(REPLACE ";" "," dirs "${dirs}")
    string(REPLACE ";" "," deps "${deps}")
    string(APPEND text "${m}|${dirs}|${deps}\n")
  endforeach()
  file(WRITE ${BRANODOL_MODULE_LIST}.new "${text}")
  file(COPY_FILE ${BRANODOL_MODULE_LIST}.new ${BRANODOL_MODULE_LIST} ONLY_IF_DIFFERENT)
  file(REMOVE ${BRANODOL_MODULE_LIST}.new)
endfunction()
