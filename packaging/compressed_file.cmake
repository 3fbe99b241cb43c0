# quillora_compressed(file result): a rule that makes file.gz beside the file, at the highest
# compression and without the name and time stamp, so that the same text gives the same bytes
# (Debian checks both); result names the .gz.
find_program(QUILLORA_GZIP gzip REQUIRED)

function(quillora_compressed file result)
  get_filename_component(directory ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${QUILLORA_GZIP} -9 --no-name --force --keep ${name}
    WORKING_DIRECTORY ${directory}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${result} ${file}.gz PARENT_SCOPE)
endfunction()
