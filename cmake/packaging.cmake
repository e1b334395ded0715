# What is installed besides the program, and the Debian package made of it: `cpack -G DEB` in the
# build directory writes kavo_<version>_<architecture>.deb. The manual pages, the changelog and
# the README are installed gzipped (-n: no name nor time stamp inside, so that two builds give the
# same bytes), the copyright uncompressed, as Debian's policy asks.

# A stripped install (the package's) also drops the compilers' .comment notes, as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kavo\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The manual pages, English and French, with the program's version in their title lines.
set(kavo_man_pages man/kavo.1 man/fr/kavo.1)
set(kavo_gzipped_docs)
foreach(page ${kavo_man_pages})
  configure_file(${page}.in ${page} @ONLY)
endforeach()

# gzip -9n of a file of the build tree into NAME.gz beside it.
function(kavo_gzip built)
  add_custom_command(OUTPUT ${built}.gz
    COMMAND gzip -9nc ${built} > ${built}.gz
    DEPENDS ${built} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  set(kavo_gzipped_docs ${kavo_gzipped_docs} ${CMAKE_BINARY_DIR}/${built}.gz PARENT_SCOPE)
endfunction()

foreach(page ${kavo_man_pages})
  kavo_gzip(${page})
endforeach()
configure_file(packaging/changelog doc/changelog COPYONLY)
configure_file(README.md doc/README.md COPYONLY)
kavo_gzip(doc/changelog)
kavo_gzip(doc/README.md)
# The example settings file as the program writes one: a DOS text file.
configure_file(packaging/KAVO.DAT doc/examples/KAVO.DAT @ONLY NEWLINE_STYLE CRLF)
add_custom_target(kavo_docs ALL DEPENDS ${kavo_gzipped_docs})

install(FILES ${CMAKE_BINARY_DIR}/man/kavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/fr/kavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
              ${CMAKE_BINARY_DIR}/doc/README.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/examples/KAVO.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME kavo)

# The Debian package of someone who builds it elsewhere names its maintainer here.
set(KAVO_PACKAGE_MAINTAINER "the kavo authors <kavo@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

# Recommends: the packages that hold the two libraries the program opens at its first sound (the
# names that sound/alsa_output.cpp and sound/opl_library.cpp open), as this machine names them;
# Debian 12's names when they cannot be found.
function(kavo_package_holding soname fallback out)
  set(package ${fallback})
  find_library(library NAMES ${soname} NO_CACHE)
  find_program(dpkg_query dpkg-query)
  if(library AND dpkg_query)
    execute_process(COMMAND ${dpkg_query} -S ${library} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:, ]+)")
      set(package ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${package} PARENT_SCOPE)
endfunction()
kavo_package_holding(libasound.so.2 libasound2 kavo_alsa_package)
kavo_package_holding(libadplug-2.3.3.so.0 libadplug-2.3.3-0 kavo_adplug_package)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavo)
set(CPACK_PACKAGE_VENDOR "the kavo authors")
set(CPACK_PACKAGE_CONTACT "${KAVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "French daily ephemeris and agenda for the text terminal")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_SOURCE_DIR}/packaging/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the program's symbols (dpkg-shlibdeps): the C library's version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${kavo_alsa_package}, ${kavo_adplug_package}")
include(CPack)
