# The pictures baked at build time: bake_picture paints each with the program's own painters,
# and src/resources/baked includes the PNGs it writes into the binary's read-only data.
add_executable(bake_picture tools/bake_picture.cpp)
branodol_link_modules(bake_picture branodol_painters branodol_raster)

set(baked_dir ${CMAKE_BINARY_DIR}/generated/baked)
set(baked_files)
foreach(name IN ITEMS title field stats stats_english)
  add_custom_command(OUTPUT ${baked_dir}/${name}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${baked_dir}
    COMMAND bake_picture ${name} ${baked_dir}/${name}.png
    DEPENDS bake_picture
    COMMENT "Baking the picture ${name}"
    VERBATIM)
  list(APPEND baked_files ${baked_dir}/${name}.png)
endforeach()
# Sources of the module, so the pictures are baked before the file that includes them is
# compiled, and again whenever a painter changes.
target_sources(branodol_resources PRIVATE ${baked_files})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/resources/baked/baked_pictures.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRANODOL_BAKED_DIR=\"${baked_dir}\""
  OBJECT_DEPENDS "${baked_files}")
