# Gives the Windows program `target` its version resources: the project's version, the product's
# name and `description`, as Windows shows them under Properties (cmake/version.rc.in).
function(korvanel_version_resource target description)
  enable_language(RC)
  get_target_property(KORVANEL_PROGRAM ${target} OUTPUT_NAME)
  if(NOT KORVANEL_PROGRAM)
    set(KORVANEL_PROGRAM ${target})
  endif()
  set(KORVANEL_DESCRIPTION "${description}")
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
