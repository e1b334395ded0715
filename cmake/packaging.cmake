# What is installed besides the program, and the Debian package made of it: `cpack -G DEB` in the
# build directory writes kavo_<version>_<architecture>.deb. The package's facts are read from
# debian/ (changelog, control, copyright, lintian overrides), so that this package and the one
# dpkg-buildpackage makes say the same. The manual pages, the changelog, the README and KAVO.DOC
# are installed gzipped (-n: no name nor time stamp inside, so that two builds give the same bytes),
# the copyright uncompressed, as Debian's policy asks.
set(kavo_debian ${CMAKE_SOURCE_DIR}/debian)

# The last changelog entry: the upstream part of its version must be the program's, and its date
# is the time of every file of the package unless SOURCE_DATE_EPOCH says otherwise (as
# dpkg-buildpackage does). The upstream part is the version without its epoch ("1:") and without
# the Debian revision (from the last "-" on), so that every Debian revision, binNMU (-1+b1),
# non-maintainer upload (-1.1) and backport (-1~bpo12+1) of a release builds, and so does a
# repack of its tarball (2.00+dfsg-1).
if(NOT EXISTS ${kavo_debian}/changelog)
  message(FATAL_ERROR "debian/changelog is missing: the build reads the package's facts from "
    "debian/, which the orig tarball leaves out; build from the source package or the checkout")
endif()
file(STRINGS ${kavo_debian}/changelog kavo_changelog)
list(GET kavo_changelog 0 kavo_changelog_head)
if(NOT kavo_changelog_head MATCHES "^kavo \\(([^)]+)\\)")
  message(FATAL_ERROR "debian/changelog does not begin with an entry of kavo")
endif()
set(kavo_changelog_version ${CMAKE_MATCH_1})
string(REGEX REPLACE "^[0-9]+:" "" kavo_changelog_upstream ${kavo_changelog_version})
string(REGEX REPLACE "-[^-]*$" "" kavo_changelog_upstream ${kavo_changelog_upstream})
string(REGEX REPLACE "[+~](dfsg|ds)[0-9]*$" "" kavo_changelog_upstream ${kavo_changelog_upstream})
if(NOT kavo_changelog_upstream STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's last entry is ${kavo_changelog_version} (upstream "
    "${kavo_changelog_upstream}), text/version.h says ${PROJECT_VERSION}: give the changelog an "
    "entry for ${PROJECT_VERSION}")
endif()
list(FILTER kavo_changelog INCLUDE REGEX "^ -- ")
list(GET kavo_changelog 0 kavo_changelog_trailer)
set(kavo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT kavo_changelog_trailer MATCHES
   "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "debian/changelog: no date in \"${kavo_changelog_trailer}\"")
endif()
list(FIND kavo_months ${CMAKE_MATCH_2} kavo_month)
# Days from 1 January 1970 of a Gregorian date, counted in 400-year eras from 1 March 0000.
math(EXPR kavo_month "${kavo_month} + 1")
set(kavo_year ${CMAKE_MATCH_3})
if(kavo_month LESS_EQUAL 2)
  math(EXPR kavo_year "${kavo_year} - 1")
  math(EXPR kavo_month "${kavo_month} + 9")
else()
  math(EXPR kavo_month "${kavo_month} - 3")
endif()
math(EXPR kavo_year_of_era "${kavo_year} % 400")
math(EXPR kavo_days "(${kavo_year} / 400) * 146097 + ${kavo_year_of_era} * 365 + ${kavo_year_of_era} / 4
                     - ${kavo_year_of_era} / 100 + (153 * ${kavo_month} + 2) / 5 + ${CMAKE_MATCH_1} - 1 - 719468")
math(EXPR KAVO_CHANGELOG_EPOCH "${kavo_days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60
                                + ${CMAKE_MATCH_6} - ${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")

# A field of debian/control's paragraphs (the first that has it), or "" without one.
function(kavo_control_field name out)
  file(STRINGS ${kavo_debian}/control lines REGEX "^${name}: ")
  list(LENGTH lines found)
  set(value "")
  if(found)
    list(GET lines 0 value)
    string(REGEX REPLACE "^${name}: *" "" value "${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
kavo_control_field(Maintainer kavo_control_maintainer)
kavo_control_field(Homepage kavo_control_homepage)
kavo_control_field(Section kavo_section)
kavo_control_field(Priority kavo_priority)
kavo_control_field(Description kavo_summary)
# The long description: the lines after Description's, without their leading blank; " ." is an
# empty line.
file(READ ${kavo_debian}/control kavo_control)
string(REGEX REPLACE ".*\nDescription: [^\n]*\n" "" kavo_description "${kavo_control}")
string(REGEX REPLACE "\n[^ ].*" "\n" kavo_description "${kavo_description}")
string(REGEX REPLACE "(^|\n) \\.?" "\\1" kavo_description "${kavo_description}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/description.txt "${kavo_description}")

# Whoever builds the package elsewhere names its maintainer and home page here.
set(KAVO_PACKAGE_MAINTAINER "${kavo_control_maintainer}" CACHE STRING
    "Maintainer field of the Debian package that cpack makes")
set(KAVO_PACKAGE_HOMEPAGE "${kavo_control_homepage}" CACHE STRING
    "Homepage field of the Debian package that cpack makes (none when empty)")

# A stripped install (the package's) also drops the compilers' .comment notes, as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kavo\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The manual pages, English and French, from their templates with the program's version in
# their title lines.
set(kavo_man_pages man/kavo.1 man/fr/kavo.1)
set(kavo_built_docs)
foreach(page ${kavo_man_pages})
  configure_file(${page}.in ${page} @ONLY)
endforeach()

# gzip -9n of a file of the build tree into NAME.gz beside it.
function(kavo_gzip built)
  add_custom_command(OUTPUT ${built}.gz
    COMMAND gzip -9nc ${built} > ${built}.gz
    DEPENDS ${built} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  set(kavo_built_docs ${kavo_built_docs} ${CMAKE_BINARY_DIR}/${built}.gz PARENT_SCOPE)
endfunction()

foreach(page ${kavo_man_pages})
  kavo_gzip(${page})
endforeach()
configure_file(${kavo_debian}/changelog doc/changelog COPYONLY)
configure_file(README.md doc/README.md COPYONLY)
kavo_gzip(doc/changelog)
kavo_gzip(doc/README.md)
# The example settings file as the program writes one: a DOS text file.
configure_file(packaging/KAVO.DAT doc/examples/KAVO.DAT @ONLY NEWLINE_STYLE CRLF)

# KAVO.DOC, the user document that the help pages name: the French manual page as groff lays it
# out for a terminal of 80 columns (plain text, no page breaks), in code page 437 with CR LF;
# installed gzipped (above). The tool that converts it runs at build time, so a
# cross build takes one built for the build machine (KAVO_DOS_TEXT; debian/rules builds it).
find_program(KAVO_GROFF groff)
set(KAVO_DOS_TEXT "" CACHE FILEPATH
    "kavo_dos_text built for the build machine, which a cross build runs to make KAVO.DOC")
if(KAVO_GROFF)
  if(KAVO_DOS_TEXT)
    set(kavo_dos_text ${KAVO_DOS_TEXT})
  elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "A cross build cannot run the kavo_dos_text it builds: build that target "
      "for the build machine and give it as -DKAVO_DOS_TEXT=path/to/kavo_dos_text.")
  else()
    add_executable(kavo_dos_text man/dos_text.cpp)
    target_link_libraries(kavo_dos_text PRIVATE kavo_text)
    set(kavo_dos_text kavo_dos_text)
  endif()
  add_custom_command(OUTPUT doc/KAVO.DOC
    COMMAND ${KAVO_GROFF} -k -man -Tutf8 -P-cbou -rLL=78n -rcR=1 man/fr/kavo.1 > doc/kavo.fr.txt
    COMMAND ${kavo_dos_text} doc/kavo.fr.txt doc/KAVO.DOC
    DEPENDS ${CMAKE_BINARY_DIR}/man/fr/kavo.1 ${kavo_dos_text}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
  kavo_gzip(doc/KAVO.DOC)
  install(FILES ${CMAKE_BINARY_DIR}/doc/KAVO.DOC.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(WARNING "groff is missing (Debian package groff-base): KAVO.DOC is not made.")
endif()
add_custom_target(kavo_docs ALL DEPENDS ${kavo_built_docs})
# The program's build makes what the install takes, so that the program built alone (setup.sh
# run) installs whole.
add_dependencies(kavo kavo_docs)

install(FILES ${CMAKE_BINARY_DIR}/man/kavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/man/fr/kavo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/doc/examples/KAVO.DAT DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# What only a package holds (dh_installdocs, dh_installchangelogs and dh_lintian put the same
# files into the one dpkg-buildpackage makes): the copyright, the changelog and lintian's
# overrides, laid out under package-only/ as below the package's root (cpack installs the program
# under /usr). cpack copies that tree with its modes: the files are made 0644 and the folders
# 0755 whatever the checkout's modes and the umask.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(kavo_package_only ${CMAKE_BINARY_DIR}/package-only)
set(kavo_package_share ${kavo_package_only}${CPACK_PACKAGING_INSTALL_PREFIX}/share)
set(kavo_package_doc ${kavo_package_share}/doc/kavo)
file(REMOVE_RECURSE ${kavo_package_only})
set(kavo_file_mode FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(kavo_folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                     WORLD_EXECUTE)
file(MAKE_DIRECTORY ${kavo_package_doc} ${kavo_package_share}/lintian/overrides)
file(CHMOD_RECURSE ${kavo_package_only} DIRECTORY_PERMISSIONS ${kavo_folder_mode})
configure_file(${kavo_debian}/copyright ${kavo_package_doc}/copyright COPYONLY ${kavo_file_mode})
configure_file(${kavo_debian}/kavo.lintian-overrides ${kavo_package_share}/lintian/overrides/kavo
               COPYONLY ${kavo_file_mode})
add_custom_command(OUTPUT ${kavo_package_doc}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy doc/changelog.gz ${kavo_package_doc}/changelog.gz
  COMMAND chmod 0644 ${kavo_package_doc}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
add_custom_target(kavo_package_docs ALL DEPENDS ${kavo_package_doc}/changelog.gz)

# Recommends: the packages that hold the two libraries the program opens at its first sound, as
# this machine names them (cmake/audio_libraries.cmake); none for a program built without them.
# debian/rules reads the same list from recommends.txt.
set(kavo_recommends "")
if(KAVO_AUDIO)
  set(kavo_recommends "${kavo_alsa_package}, ${kavo_adplug_package}")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/recommends.txt "${kavo_recommends}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavo)
set(CPACK_PACKAGE_VENDOR "the kavo authors")
set(CPACK_PACKAGE_CONTACT "${KAVO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${kavo_summary}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_BINARY_DIR}/doc/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${kavo_folder_mode})
set(CPACK_INSTALLED_DIRECTORIES ${kavo_package_only} .)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION ${kavo_section})
set(CPACK_DEBIAN_PACKAGE_PRIORITY ${kavo_priority})
if(KAVO_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KAVO_PACKAGE_HOMEPAGE}")
endif()
# Depends from the program's symbols (dpkg-shlibdeps): the C library's version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(kavo_recommends)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${kavo_recommends}")
endif()
# The time of the package's files: the changelog's unless cpack is given SOURCE_DATE_EPOCH.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackTime.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${KAVO_CHANGELOG_EPOCH})
endif()\n")
include(CPack)
