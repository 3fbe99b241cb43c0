# The Debian package: CPack packs whatever the install rules of the project install, with the
# prefix the build was configured with (`make package` configures /usr), so a program added
# later comes into the package by installing itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice vocabulary tests in the terminal")
# Lines of at most 79 characters: Debian shows them indented by one blank on 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "A full-screen program in which students take multiple-choice vocabulary
tests in a text terminal: the student chooses a test from the directory,
types a name and answers each item with the keys 1 to 4, with a running
score, a rating at the end and a score log that the teacher reads. It keeps
the 181-byte test records and the 62-byte score records of the MS-DOS
program it follows.

The teacher's tool, quillora-tool, makes test files from a spreadsheet's
CSV, shows them back, and shows the score log. Sample tests are included.

quillora-web serves a class in the browser: each student who opens the
class address gets a session of the program of their own, drawn in the
page by a terminal emulator.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the umask of the one who builds (Debian wants exactly that).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillora_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the libraries the programs link
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The font of the class page is the font package's own file, served from where it installs it.
if(QUILLORA_WEB)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
endif()

# The compilers' ".comment" notes (their names and versions) go from the programs once they are
# stripped in the package's staging tree.
find_program(QUILLORA_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy REQUIRED)
set(CPACK_QUILLORA_OBJCOPY ${QUILLORA_OBJCOPY})
set(CPACK_QUILLORA_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/remove_comment_sections.cmake)

include(CPack)
