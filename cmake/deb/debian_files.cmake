# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree, before the DEB generator packs it:
# adds the copyright file and the changelog Debian asks of every package, and compresses the
# manual pages as Debian does.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
if(NOT IS_DIRECTORY ${usr}/bin)
  message(FATAL_ERROR "No staged tree at ${usr}")
endif()

# gzip -n leaves out the name and time stamp, so the same input packs to the same bytes.
function(compress_in_place file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${status}")
  endif()
endfunction()

file(GLOB pages ${usr}/share/man/man1/*.1)
foreach(page ${pages})
  compress_in_place(${page})
endforeach()

set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_VERTIKO_DEB_FOLDER}/copyright ${doc}/copyright)
execute_process(COMMAND date -u -R -d "${CPACK_VERTIKO_RELEASE_DATE}"
                OUTPUT_VARIABLE release_date_rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "date: not a date: ${CPACK_VERTIKO_RELEASE_DATE}")
endif()
configure_file(${CPACK_VERTIKO_DEB_FOLDER}/changelog.in ${doc}/changelog @ONLY)
compress_in_place(${doc}/changelog)

# Whatever the umask of the build, the new folder and files get Debian's usual modes.
file(CHMOD ${doc} ${usr}/share/doc PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
     WORLD_READ)
