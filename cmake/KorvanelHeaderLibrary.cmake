# Offers a header-only library from Debian's archive to our targets as `name`. A cross build must
# not search the host's /usr/include, so there it is offered only the library's own `folder` of
# /usr/include, through a link; a native build takes the package's own CMake target.
function(korvanel_header_library name folder package imported)
  add_library(${name} INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    set(include ${CMAKE_BINARY_DIR}/${name}-include)
    file(MAKE_DIRECTORY ${include})
    file(CREATE_LINK /usr/include/${folder} ${include}/${folder} SYMBOLIC)
    target_include_directories(${name} SYSTEM INTERFACE ${include})
  else()
    find_package(${package} CONFIG REQUIRED)
    target_link_libraries(${name} INTERFACE ${imported})
  endif()
endfunction()
