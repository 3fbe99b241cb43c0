# Writes the copyright file in Debian's machine-readable format: our code under the licence of
# LICENSE, and each npm package of the page (NOTICES_DIR/*/, such as @xterm/xterm and its addons)
# with the copyright lines of its own LICENSE. Run by the build (cmake -P), after npm ci:
#   cmake -DOUTPUT=... -DLICENSE=... -DMAINTAINER=... -DPAGE_DIR=... [-DNOTICES_DIR=...] -P debian_copyright.cmake

# "Copyright (c) 2012-2013, Someone" lines, as DEP-5 wants them: the years and the holder.
function(copyright_lines license_file result)
  file(STRINGS ${license_file} lines REGEX "^Copyright ")
  set(holders)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^Copyright +(\\([cC]\\) +)?" "" holder "${line}")
    list(APPEND holders "${holder}")
  endforeach()
  list(JOIN holders "\n           " text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The licence's text as a DEP-5 paragraph body: every line indented, empty lines as " .".
function(license_body license_file result)
  file(STRINGS ${license_file} lines)
  set(body)
  set(started OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Permission is hereby granted")
      set(started ON)
    endif()
    if(started)
      if(line STREQUAL "")
        string(APPEND body " .\n")
      else()
        string(APPEND body " ${line}\n")
      endif()
    endif()
  endforeach()
  set(${result} "${body}" PARENT_SCOPE)
endfunction()

copyright_lines(${LICENSE} our_copyright)
license_body(${LICENSE} expat_body)
set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quillora
Upstream-Contact: ${MAINTAINER}

Files: *
Copyright: ${our_copyright}
License: Expat
")
if(NOTICES_DIR)
  get_filename_component(scope ${NOTICES_DIR} NAME)  # @xterm
  string(REGEX REPLACE "^/" "" page_files "${PAGE_DIR}")  # as installed, without the root
  file(GLOB package_licenses ${NOTICES_DIR}/*/LICENSE)
  list(SORT package_licenses)
  foreach(package_license IN LISTS package_licenses)
    get_filename_component(package_dir ${package_license} DIRECTORY)
    get_filename_component(package ${package_dir} NAME)
    file(READ ${package_dir}/package.json manifest)
    string(JSON version GET "${manifest}" version)
    string(JSON license GET "${manifest}" license)
    if(NOT license STREQUAL "MIT")
      message(FATAL_ERROR "${package_license}: the page's npm package ${package} is under ${license}, not MIT")
    endif()
    # The files the page takes from the package carry its name (xterm.js, xterm.css, ...).
    copyright_lines(${package_license} package_copyright)
    string(APPEND text "
Files: ${page_files}/${package}.*
Copyright: ${package_copyright}
License: Expat
Comment: ${scope}/${package} ${version} from npm, part of the terminal emulator of the
 quillora-web page.
")
  endforeach()
endif()
string(APPEND text "
License: Expat
${expat_body}")
file(WRITE ${OUTPUT} "${text}")
