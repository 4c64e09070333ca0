# Writes the bytes of IN as a C++ source defining branodol::EnglishCatalogue(), for the page.
# Run as: cmake -DIN=file -DOUT=file.cpp -P embed_bytes.cmake
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.new "// Generated from ${IN}; do not edit.\n#include <string_view>\n\n"
  "namespace {\nconst unsigned char kBytes[${size}] = {\n${bytes}\n};\n}  // namespace\n\n"
  "std::string_view EnglishCatalogue() {\n"
  "  return {reinterpret_cast<const char*>(kBytes), sizeof kBytes};\n}\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
