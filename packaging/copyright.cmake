# The copyright file that goes to share/doc/quillora: Debian's machine-readable format, naming
# our code and every part of the page taken from npm with its licence. It is written at build
# time, once npm ci has put the page's packages and their licences in place.
set(QUILLORA_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)
set(copyright_arguments
  -DOUTPUT=${QUILLORA_COPYRIGHT}
  -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
  -DMAINTAINER=${QUILLORA_MAINTAINER}
  -DPAGE_DIR=${CMAKE_INSTALL_FULL_DATADIR}/quillora/web)
set(copyright_depends ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/debian_copyright.cmake)
if(QUILLORA_WEB)
  list(APPEND copyright_arguments -DNOTICES_DIR=${QUILLORA_PAGE_NOTICES_DIR})
  list(APPEND copyright_depends ${QUILLORA_PAGE_NOTICES_STAMP})
endif()
add_custom_command(OUTPUT ${QUILLORA_COPYRIGHT}
  COMMAND ${CMAKE_COMMAND} ${copyright_arguments} -P ${PROJECT_SOURCE_DIR}/packaging/debian_copyright.cmake
  DEPENDS ${copyright_depends}
  COMMENT "Writing the copyright file"
  VERBATIM)
add_custom_target(quillora_copyright ALL DEPENDS ${QUILLORA_COPYRIGHT})
if(QUILLORA_WEB)
  add_dependencies(quillora_copyright quillora_web_page)
endif()
install(FILES ${QUILLORA_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR})
