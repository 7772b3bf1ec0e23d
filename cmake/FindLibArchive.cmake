# Finds libarchive, as CMake's own module does, and gives the same target, LibArchive::LibArchive:
# Debian's libarchive-dev, or for Windows, whose programs link every library in, the minimal
# static library that scripts/source-deps builds from Debian's sources into the prefix that the
# build searches (the static Linux programs take theirs by path: install/sources/). A static
# libarchive brings the libraries it needs with its target: liblzma and zlib (and the threads that
# liblzma uses).
find_path(LibArchive_INCLUDE_DIR archive.h)
find_library(LibArchive_LIBRARY NAMES archive)
if(LibArchive_INCLUDE_DIR AND EXISTS ${LibArchive_INCLUDE_DIR}/archive.h)
  file(STRINGS ${LibArchive_INCLUDE_DIR}/archive.h version REGEX "^#define[ \t]+ARCHIVE_VERSION_ONLY_STRING")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" LibArchive_VERSION "${version}")
endif()

set(needed LibArchive_LIBRARY LibArchive_INCLUDE_DIR)
if(WIN32)
  find_package(LibLZMA QUIET)
  find_package(ZLIB QUIET)
  find_package(Threads QUIET)
  list(APPEND needed LIBLZMA_FOUND ZLIB_FOUND Threads_FOUND)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LibArchive REQUIRED_VARS ${needed} VERSION_VAR LibArchive_VERSION)
if(LibArchive_FOUND AND NOT TARGET LibArchive::LibArchive)
  set(LibArchive_INCLUDE_DIRS ${LibArchive_INCLUDE_DIR})
  set(LibArchive_LIBRARIES ${LibArchive_LIBRARY})
  add_library(LibArchive::LibArchive UNKNOWN IMPORTED)
  set_target_properties(LibArchive::LibArchive PROPERTIES
    IMPORTED_LOCATION ${LibArchive_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${LibArchive_INCLUDE_DIR})
  if(WIN32)
    set_target_properties(LibArchive::LibArchive PROPERTIES
      INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC
      INTERFACE_LINK_LIBRARIES "LibLZMA::LibLZMA;ZLIB::ZLIB;Threads::Threads")
  endif()
endif()
mark_as_advanced(LibArchive_INCLUDE_DIR LibArchive_LIBRARY)
