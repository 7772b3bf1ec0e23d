# lintara_man_page(NAME COMPONENT PACKAGE [OPTIONS_FROM GENERATOR]): the manual page NAME.1.in of the
# calling folder, a troff source with @PROJECT_VERSION@ in its title line, is filled in and
# compressed at build time (gzip -9n, so that the file holds neither a name nor a time stamp) and
# installed as man1/NAME.1.gz in the install component PACKAGE, the Debian package that ships it
# (see packaging/CMakeLists.txt). With OPTIONS_FROM, the entries of its OPTIONS section are made
# by GENERATOR, the program's documents from its command-line table (see cli/CMakeLists.txt).
include(GNUInstallDirs)

function(lintara_man_page name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPONENT;OPTIONS_FROM" "")
  if(NOT arg_COMPONENT)
    message(FATAL_ERROR "lintara_man_page(${name}): COMPONENT names the package that ships the page")
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(arg_OPTIONS_FROM)
    configure_file(${name}.1.in ${page}.in @ONLY)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${arg_OPTIONS_FROM} manual-page ${page}.in ${page}
                       DEPENDS ${arg_OPTIONS_FROM} ${page}.in
                       VERBATIM)
  else()
    configure_file(${name}.1.in ${page} @ONLY)
  endif()
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND gzip -9n --force --keep ${page}
                     DEPENDS ${page}
                     VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${arg_COMPONENT})
endfunction()
