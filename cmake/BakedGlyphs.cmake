# The glyph table of module branodol_glyphs, baked at build time by bake_glyphs with the desktop
# font engine. A desktop build builds the tool and runs it; a configuration that cannot (the
# web page's, with no SDL_ttf) runs the one of the desktop build named by BRANODOL_NATIVE_TOOLS.
set(BRANODOL_NATIVE_TOOLS "" CACHE PATH "A desktop build folder whose bake tools this build runs")

set(glyphs_dir ${CMAKE_BINARY_DIR}/generated/glyphs)
if(TARGET branodol_fonts AND NOT CMAKE_CROSSCOMPILING)
  pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz freetype2)
  # The table's writer is compiled in on its own: the module it belongs to holds the table the
  # tool writes.
  add_executable(bake_glyphs tools/bake_glyphs.cpp src/render/glyphs/glyph_table.cpp)
  target_include_directories(bake_glyphs PRIVATE ${BRANODOL_INCLUDE_ROOT}/branodol_glyphs)
  branodol_link_modules(bake_glyphs branodol_fonts)
  target_link_libraries(bake_glyphs PRIVATE PkgConfig::HARFBUZZ)
  set(bake_glyphs_command $<TARGET_FILE:bake_glyphs>)
  set(bake_glyphs_depends bake_glyphs)
elseif(BRANODOL_NATIVE_TOOLS)
  set(bake_glyphs_command ${BRANODOL_NATIVE_TOOLS}/bake_glyphs)
  set(bake_glyphs_depends ${BRANODOL_NATIVE_TOOLS}/bake_glyphs)
else()
  message(FATAL_ERROR "The glyph table needs bake_glyphs: set BRANODOL_NATIVE_TOOLS to a desktop "
    "build folder that has built it")
endif()

add_custom_command(OUTPUT ${glyphs_dir}/glyphs.bin ${glyphs_dir}/baked_glyph_data.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${glyphs_dir}
  COMMAND ${bake_glyphs_command} ${glyphs_dir}/glyphs.bin ${glyphs_dir}/baked_glyph_data.cpp
  DEPENDS ${bake_glyphs_depends}
  COMMENT "Baking the glyph table"
  VERBATIM)
target_sources(branodol_glyphs PRIVATE ${glyphs_dir}/baked_glyph_data.cpp)
