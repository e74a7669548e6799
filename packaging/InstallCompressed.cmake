# tovra_install_compressed(SOURCE file DESTINATION dir [CONFIGURE])
#
# Installs SOURCE compressed with gzip -9n as DESTINATION/NAME.gz, where NAME
# is the source's file name without a trailing ".in": manual pages and the
# package's changelog, which Debian keeps compressed. -n leaves out the name
# and time stamp, so the same source always gives the same bytes. With
# CONFIGURE the source's @VARIABLE@ references are replaced first (the
# version in a manual page's title line). The compressed file is part of the
# default build and of the tovra_installed target.
function(tovra_install_compressed)
  cmake_parse_arguments(C "CONFIGURE" "SOURCE;DESTINATION" "" ${ARGN})
  if(NOT C_SOURCE OR NOT C_DESTINATION)
    message(FATAL_ERROR "tovra_install_compressed needs SOURCE and DESTINATION")
  endif()
  get_filename_component(_source "${C_SOURCE}" ABSOLUTE)
  get_filename_component(_name "${_source}" NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  set(_plain "${CMAKE_CURRENT_BINARY_DIR}/compressed/${_name}")
  if(C_CONFIGURE)
    configure_file("${_source}" "${_plain}" @ONLY)
  else()
    configure_file("${_source}" "${_plain}" COPYONLY)
  endif()
  add_custom_command(OUTPUT "${_plain}.gz"
    COMMAND gzip -9 -n -k -f "${_plain}"
    DEPENDS "${_plain}"
    COMMENT "Compressing ${_name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "tovra_compressed_${_name}" _target)
  add_custom_target(${_target} ALL DEPENDS "${_plain}.gz")
  add_dependencies(tovra_installed ${_target})
  install(FILES "${_plain}.gz" DESTINATION "${C_DESTINATION}")
endfunction()
