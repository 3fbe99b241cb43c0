# Run by CPack between the install into its staging tree and the packing: the licence becomes
# share/doc/quillora/copyright, where Debian looks for it.
set(doc_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUILLORA_DOC_DIR}")
if(NOT EXISTS "${doc_dir}/LICENSE")
  message(FATAL_ERROR "the licence is not in the package's staging tree: ${doc_dir}/LICENSE")
endif()
file(RENAME "${doc_dir}/LICENSE" "${doc_dir}/copyright")
