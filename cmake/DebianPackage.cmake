# The Debian package: `cmake --build build --target package` writes build/createst_VERSION_ARCH.deb
# with what `cmake --install` lays out under /usr (the three programs, their manual pages, the
# sample data in /usr/share/createst), and beside it what a Debian package carries: programs
# stripped, manual pages compressed, /usr/share/doc/createst/copyright and changelog.gz, and
# lintian's override for the statically linked createst. The package's dependencies are computed
# from the programs by dpkg-shlibdeps (packages dpkg-dev and file), so a library linked later
# becomes a dependency by itself.
#
# This file has two roles:
# - included from CMakeLists.txt, it sets up CPack and writes the copyright file, the changelog
#   and the override into the build folder;
# - run by CPack on the staging tree (CPACK_PRE_BUILD_SCRIPTS), after the install rules have
#   filled it and before it is packed, it adds those files, strips the programs and compresses
#   what a Debian package keeps compressed.

if(CPACK_CREATEST_DEBIAN_FILES)
  # Second role: the staging tree is CPACK_TEMPORARY_DIRECTORY, with the files under /usr.
  set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
  file(MAKE_DIRECTORY "${doc}")
  file(COPY "${CPACK_CREATEST_DEBIAN_FILES}/copyright" "${CPACK_CREATEST_DEBIAN_FILES}/changelog"
       DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(COPY "${CPACK_CREATEST_DEBIAN_FILES}/lintian/createst"
       DESTINATION "${usr}/share/lintian/overrides"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Stripped as Debian strips programs: symbols, debug information and the compiler's notes.
  file(GLOB programs "${usr}/bin/*")
  execute_process(COMMAND "${CPACK_CREATEST_STRIP}" --remove-section=.comment --remove-section=.note
                          ${programs} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on the package's programs: ${status}")
  endif()
  file(GLOB pages "${usr}/share/man/man1/*.1")
  # -n keeps names and times out of the gzip header, so the same tree packs to the same bytes.
  execute_process(COMMAND gzip -9nf "${doc}/changelog" ${pages} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on the package's documentation: ${status}")
  endif()
  return()
endif()

set(CREATEST_PACKAGE_MAINTAINER
    "createst maintainers <maintainers@users.noreply.c-seed-e03c6125.example>"
    CACHE STRING "The Maintainer field of the Debian package: a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME createst)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CREATEST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console personality test: which creature are you?")
set(CPACK_PACKAGE_DESCRIPTION
    "createst asks the questions of a questionnaire one at a time, adds up the
points of the chosen answers and names the creature whose traits match them
best, with a verdict in Russian. Its texts are in code page 866 and its lines
end with CR LF, as on the console it was written for.

The package also holds creacheck, which checks a questionnaire and a table of
creatures and measures how often each creature comes out, and cp866term,
which runs a code page 866 program on a UTF-8 terminal. A sample
questionnaire of ten creatures is installed in /usr/share/createst.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: that section keeps its programs in /usr/games, which root's PATH leaves out.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_CREATEST_STRIP "${CMAKE_STRIP}")
set(CPACK_CREATEST_DEBIAN_FILES "${CMAKE_BINARY_DIR}/debian-files")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_FILE}")

# The changelog of the package, newest version first, in the form dpkg-parsechangelog reads:
# its latest version is the project's.
file(WRITE "${CPACK_CREATEST_DEBIAN_FILES}/changelog"
"createst (${PROJECT_VERSION}) unstable; urgency=medium

  * First package: createst, creacheck and cp866term, their manual pages and
    the sample questionnaire.

 -- ${CREATEST_PACKAGE_MAINTAINER}  Thu, 24 Dec 2026 12:00:00 +0000
")
file(WRITE "${CPACK_CREATEST_DEBIAN_FILES}/copyright"
"createst, creacheck and cp866term

Copyright 2026 the createst developers. All rights reserved.

No licence to copy, change or redistribute these programs or their sample
data has been granted yet.
")

# createst is linked statically on purpose (interview/CMakeLists.txt says why); lintian is told
# so, with the reason, instead of reporting it as a fault.
file(WRITE "${CPACK_CREATEST_DEBIAN_FILES}/lintian/createst"
"# Linked statically on purpose: without shared libraries to load and relocate it
# starts in half the time, which is most of a run on small data files.
createst: statically-linked-binary [usr/bin/createst]
")

include(CPack)
