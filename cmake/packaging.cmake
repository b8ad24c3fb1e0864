# Install rules and the three packages that CPack makes from them: the
# Debian package (cpack in a POSIX build), the Windows ZIP (cpack -G ZIP in
# the Windows build) and the source tarball (cpack --config
# CPackSourceConfig.cmake).

if(WIN32)
  # The program and the texts beside it in the ZIP's one folder, with CR LF
  # line ends for any editor.
  # Found when configuring, so that a build without groff stops there.
  find_program(VOKT_GROFF groff REQUIRED)
  set(windows_texts ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/vokt.txt)
  add_custom_command(
    OUTPUT ${windows_texts}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/doc/README-windows.txt -DOUTPUT=${CMAKE_BINARY_DIR}/README.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/LICENSE -DOUTPUT=${CMAKE_BINARY_DIR}/LICENSE.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${CMAKE_BINARY_DIR}/vokt.txt -DGROFF=${VOKT_GROFF}
            -DPREFIX=${CMAKE_SOURCE_DIR}/doc/vokt-windows-note.txt -P ${CMAKE_SOURCE_DIR}/cmake/manual-text.cmake
    DEPENDS doc/README-windows.txt LICENSE doc/vokt.1 doc/vokt-windows-note.txt cmake/crlf.cmake
            cmake/manual-text.cmake
    COMMENT "Texts of the Windows package")
  add_custom_target(vokt_windows_texts ALL DEPENDS ${windows_texts})
  install(TARGETS vokt RUNTIME DESTINATION .)
  install(FILES ${windows_texts} DESTINATION .)
else()
  # The manual page compressed as Debian wants it, without a time stamp so
  # that two builds give the same bytes.
  set(manual_gz ${CMAKE_BINARY_DIR}/vokt.1.gz)
  set(changelog_gz ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(
    OUTPUT ${manual_gz} ${changelog_gz}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/vokt.1 > ${manual_gz}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/changelog > ${changelog_gz}
    DEPENDS doc/vokt.1 doc/changelog
    COMMENT "Compressed manual page and changelog")
  add_custom_target(vokt_compressed_docs ALL DEPENDS ${manual_gz} ${changelog_gz})
  install(TARGETS vokt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${changelog_gz} doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # For the Debian package only: a plain install has no use for it.
  install(FILES doc/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vokt
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME vokt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "vokt maintainers <maintainers@users.noreply.c-seed-6e73ceae.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "vokt lists the directories of LBR libraries, the archive format of CP/M
and early MS-DOS, after checking the directory and its CRC: each member
with its size, and for libraries that carry dates its first sector and
stamps too, then the totals.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Unpacked, a folder of its own, named as the ZIP is.
  set(CPACK_PACKAGE_FILE_NAME vokt-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  # Under /usr for the Debian package only: the source tarball keeps the
  # tree as it is.
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack-options.cmake)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME vokt-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.gitignore$" "/build/" "/fuzz/corpus-")
include(CPack)
