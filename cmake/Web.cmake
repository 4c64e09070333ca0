# The page: the game built to WebAssembly with emscripten, for a browser. Configure it with
#   emcmake cmake -S . -B build/web -DBRANODOL_NATIVE_TOOLS=<a desktop build of this tree>
# and build the `site` target: build/web/site then holds index.html, branodol.js and
# branodol.wasm, all the page needs (nothing is fetched from elsewhere).
#
# The page has no SDL, FreeType, fontconfig, libpng, ENet, libintl and no threads, so it builds
# only the modules that need none of them. Its texts are drawn from the glyph table the desktop
# build's bake_glyphs makes (BRANODOL_NATIVE_TOOLS names that build). The differences here:
#  - render/raster without its PNG files (png_file.cpp);
#  - resources without the baked PNG pictures: the page paints every picture with the game's
#    own painters when first asked for (picture_table.cpp), and without PaintAhead
#    (paint_ahead.cpp), whose worker threads the page cannot have;
#  - English comes from po/en.po compiled at build time into the page's code
#    (tr::UseEnglishCatalogue), not through gettext.
# The module lines follow the top CMakeLists.txt's; keep them in step with it.

# Every module's code is ours: the same warnings as the desktop's. Size matters more than speed
# in a page that is downloaded.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")

include(cmake/Modules.cmake)

branodol_module(branodol_text DIRS text)
branodol_module(branodol_raster DIRS render/raster EXCLUDE render/raster/png_file.cpp
  DEPS branodol_text)
branodol_module(branodol_painters DIRS resources/pictures)
branodol_module(branodol_framework DIRS framework framework/replay framework/test_host
  DEPS branodol_raster branodol_text)
branodol_module(branodol_resources DIRS resources resources/sounds
  EXCLUDE resources/paint_ahead.cpp
  DEPS branodol_painters branodol_framework branodol_text)
configure_file(cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/resources/version.h @ONLY)
file(CREATE_LINK ${CMAKE_BINARY_DIR}/generated/resources/version.h
  ${BRANODOL_INCLUDE_ROOT}/branodol_resources/resources/version.h SYMBOLIC)
# The page's fonts: the glyph table the desktop's engine baked (cmake/BakedGlyphs.cmake).
branodol_module(branodol_glyphs DIRS render/glyphs DEPS branodol_raster branodol_text)
branodol_module(branodol_widgets DIRS framework/widgets
  DEPS branodol_framework branodol_raster branodol_text)
branodol_module(branodol_match DIRS app game render sound
  DEPS branodol_framework branodol_resources branodol_raster branodol_text)
branodol_module(branodol_ai DIRS ai DEPS branodol_match branodol_framework branodol_raster)
branodol_module(branodol_web DIRS web DEPS branodol_framework branodol_widgets branodol_text)
# The browser's side: the host on the canvas, the page's start. Only this build has it.
branodol_module(branodol_web_host DIRS web/host
  DEPS branodol_web branodol_match branodol_ai branodol_framework branodol_widgets branodol_glyphs
  branodol_resources branodol_raster branodol_text)
branodol_write_module_list()

include(cmake/BakedGlyphs.cmake)

# The English catalogue, compiled by the desktop's msgfmt and carried in the page's code.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
set(web_mo ${CMAKE_BINARY_DIR}/generated/web/en.mo)
set(web_catalogue ${CMAKE_BINARY_DIR}/generated/web/english_catalogue.cpp)
add_custom_command(OUTPUT ${web_catalogue}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/web
  COMMAND ${MSGFMT_EXECUTABLE} --check -o ${web_mo} ${CMAKE_SOURCE_DIR}/po/en.po
  COMMAND ${CMAKE_COMMAND} -DIN=${web_mo} -DOUT=${web_catalogue}
    -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/po/en.po ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
  COMMENT "Compiling the English catalogue into the page"
  VERBATIM)

set(web_page ${CMAKE_SOURCE_DIR}/src/web/page)
add_executable(branodol_page ${web_catalogue})
branodol_link_modules(branodol_page branodol_web_host)
set_target_properties(branodol_page PROPERTIES OUTPUT_NAME branodol SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
# Asyncify lets the game's blocking calls (a pause, the wait for a key, a modal dialog) give the
# browser its turn and come back, as the desktop's do; branodol_wait is the page's own such call.
target_link_options(branodol_page PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[branodol_wait] -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFILESYSTEM=0
  -sMODULARIZE=1 -sEXPORT_NAME=createBranodol
  -sEXPORTED_FUNCTIONS=[_main,_malloc,_free]
  -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]
  --js-library ${web_page}/branodol_library.js)
set_property(TARGET branodol_page APPEND PROPERTY LINK_DEPENDS ${web_page}/branodol_library.js)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page}/index.html ${CMAKE_BINARY_DIR}/site/index.html
  DEPENDS ${web_page}/index.html
  VERBATIM)
add_custom_target(site ALL DEPENDS branodol_page ${CMAKE_BINARY_DIR}/site/index.html)
