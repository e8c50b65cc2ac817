# Writes the network file as a C++ source (cmake -DNET=... -DSUM=... -DOUT=... -P embed-net.cmake),
# after checking it against its recorded SHA-256, so that the engine reads no file at run time
# and a damaged or replaced network stops the build.
file(SHA256 ${NET} actual)
file(READ ${SUM} expected)
string(STRIP "${expected}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${NET}: SHA-256 ${actual}, but ${SUM} records ${expected}")
endif()
file(READ ${NET} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Generated from net/vorn.nnue by cmake/embed-net.cmake.\n#include <cstdint>\nnamespace vorn {\nextern const unsigned char nnue_file[];\nextern const uint64_t nnue_file_size;\nalignas(64) const unsigned char nnue_file[] = {\n${bytes}};\nconst uint64_t nnue_file_size = ${size};\n}  // namespace vorn\n")
file(RENAME ${OUT}.tmp ${OUT})
