# nlohmann_json::nlohmann_json, the header-only JSON library that the command-line programs write
# their JSON with (Debian's nlohmann-json3-dev). A native build finds it as a CMake package. A cross
# build for Windows takes the same headers (nothing in them is built for the host) from a folder of
# its own that holds only them, so that no other host header can get into the Windows build.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(nlohmann_json 3.10 REQUIRED)
  return()
endif()

set(LINTARA_HOST_INCLUDE /usr/include CACHE PATH "Where the host's header-only libraries are")
if(NOT EXISTS ${LINTARA_HOST_INCLUDE}/nlohmann/json.hpp)
  message(FATAL_ERROR "${LINTARA_HOST_INCLUDE}/nlohmann/json.hpp is missing: install nlohmann-json3-dev")
endif()
set(header_only ${CMAKE_BINARY_DIR}/header_only)
file(MAKE_DIRECTORY ${header_only})
file(CREATE_LINK ${LINTARA_HOST_INCLUDE}/nlohmann ${header_only}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${header_only})
