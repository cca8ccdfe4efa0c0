# Runs at install time: makes zorbelin@.service name the programs under the prefix being
# installed to, and installs it with zorbelin@.timer.
foreach(dir bindir libexecdir unitdir)
  if(IS_ABSOLUTE "${zorbelin_${dir}}")
    set(full_${dir} "${zorbelin_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${zorbelin_${dir}}")
  endif()
endforeach()
set(ZORBELIN_BINDIR "${full_bindir}")
set(ZORBELIN_LIBEXECDIR "${full_libexecdir}")
configure_file("${zorbelin_source_dir}/systemd/zorbelin@.service.in"
               "${zorbelin_work_dir}/zorbelin@.service" @ONLY)
file(INSTALL DESTINATION "${full_unitdir}" TYPE FILE
     FILES "${zorbelin_work_dir}/zorbelin@.service"
           "${zorbelin_source_dir}/systemd/zorbelin@.timer")
