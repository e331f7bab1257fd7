# Link settings for what ships to Windows sites: static runtime, stripped,
# PE subsystem and OS version 4.0, no ASLR/NX flags (95/NT4 era loaders).
set(ORV_PE_FLAGS -static -static-libgcc -static-libstdc++ -s
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--disable-dynamicbase -Wl,--disable-nxcompat)

function(orv_windows_gui target)
  # An executable always loads at its own base: no relocations needed.
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -mwindows -Wl,--subsystem,windows:4.0
    -Wl,--disable-reloc-section)
endfunction()

function(orv_windows_console target)
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -Wl,--subsystem,console:4.0)
endfunction()

function(orv_windows_dll target)
  # --kill-at: stdcall exports keep their plain names for GetProcAddress.
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -Wl,--kill-at -Wl,--subsystem,windows:4.0)
  set_target_properties(${target} PROPERTIES PREFIX "")
endfunction()
