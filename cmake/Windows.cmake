# Link settings for what ships to Windows sites: static runtime, stripped,
# PE subsystem and OS version 4.0. ASLR and DEP where the system has them
# (the 95/NT 4 era loaders ignore the marks), so the relocations stay.
set(ORV_PE_FLAGS -static -static-libgcc -static-libstdc++ -s
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-seh
    # No link time in the header: two builds of one commit are byte-identical.
    -Wl,--no-insert-timestamp)

function(orv_windows_gui target)
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -mwindows -Wl,--subsystem,windows:4.0)
  target_link_libraries(${target} PRIVATE orv_stack_guard)
endfunction()

function(orv_windows_console target)
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -Wl,--subsystem,console:4.0)
  target_link_libraries(${target} PRIVATE orv_stack_guard)
endfunction()

function(orv_windows_dll target)
  # --kill-at: stdcall exports keep their plain names for GetProcAddress.
  target_link_options(${target} PRIVATE ${ORV_PE_FLAGS} -Wl,--kill-at -Wl,--subsystem,windows:4.0)
  target_link_libraries(${target} PRIVATE orv_stack_guard)
  set_target_properties(${target} PROPERTIES PREFIX "")
endfunction()

# What keeps the shipped binaries small (README, "What ships"). The linker
# keeps the unwind tables of every object it takes in, and with them every
# function of that object, used or not: only the compiler can leave out what
# is never called.
macro(orv_lean_windows_build)
  # Link-time optimisation over the whole program; one partition, so that
  # everything unused is seen as such.
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  add_link_options(-flto-partition=one)
  # The same C++17 sources, compiled as C++20: there the runtime's headers
  # leave std::string to be instantiated in our own code, member by member as
  # used, instead of linking the runtime's whole prebuilt copy (some 30 KB).
  # The test of what ships bounds the weight, should a later runtime change that.
  set(CMAKE_CXX_STANDARD 20)
  # Static locals need no locking: each is first reached on the window's
  # thread before the run's database thread starts (the run log's record at
  # the start), or only ever on one of the two.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)
  # Smaller still than -Os (which the build type sets before these options),
  # also where the whole program is optimised again at link time.
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Oz>)
  add_link_options(-Oz)
endmacro()

# orv_version_resource(target FILETYPE DESCRIPTION): the version resource
# (project version, file names from the target) linked into a shipped file.
function(orv_version_resource target filetype description)
  set(ORV_VI_TARGET ${target})
  set(ORV_VI_FILETYPE ${filetype})
  set(ORV_VI_DESCRIPTION "${description}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/version-resource)
  configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${dir}/${target}.rc.in @ONLY)
  file(GENERATE OUTPUT ${dir}/${target}.rc INPUT ${dir}/${target}.rc.in)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_source_files_properties(${dir}/${target}.rc PROPERTIES GENERATED TRUE
    OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/generated/orv_version.h)
endfunction()
