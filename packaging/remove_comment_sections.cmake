# Run by CPack between the install into its staging tree (stripped) and the packing: takes the
# ".comment" section, which only names the compilers, out of every program in bin/.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUILLORA_BIN_DIR}/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_QUILLORA_OBJCOPY} --remove-section=.comment ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
