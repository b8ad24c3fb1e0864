# Read by CPack for each generator.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Everything that a plain install holds, and the lintian overrides.
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 vokt_build_dir)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${vokt_build_dir} vokt debian /)
endif()
