# The weight of a build tree on disk. Every test program links the static
# libraries of the whole system, so whatever an object carries is on disk once
# per program that links it; what follows drops what buys nothing there.
#
# - Debug information: in the builds that test (RelWithDebInfo, the sanitizer
#   build) line tables and function names only (-g1). Backtraces, the
#   sanitizers' reports, breakpoints and stepping by line all keep working;
#   what goes is the description of every type and local variable, which is
#   most of the weight and mostly "optimized out" in an optimised build anyway.
#   ROTEIRIZACAO_DEBUG_INFO=full keeps everything; a Debug build without
#   sanitizers always does.
# - Debug sections are compressed (-gz) in objects, libraries and programs.
#   gdb, addr2line and the sanitizers' symbolizer read them as they are.
# - Programs pack their relative relocations (-z pack-relative-relocs): an
#   instrumented program holds millions of pointers to its checks' data, each
#   of which would take a 24-byte relocation record.
# - Static libraries are thin archives: they name their objects instead of
#   holding a second copy of them. They are only ever linked inside this tree.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

set(ROTEIRIZACAO_DEBUG_INFO "lines" CACHE STRING
    "Debug information of the RelWithDebInfo and sanitizer builds: lines (line tables, function names) or full")
set_property(CACHE ROTEIRIZACAO_DEBUG_INFO PROPERTY STRINGS lines full)
if(ROTEIRIZACAO_DEBUG_INFO STREQUAL "lines")
  # After the configuration's own -g, so this level is the one that counts.
  if(ROTEIRIZACAO_SANITIZE)
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  else()
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
  endif()
elseif(NOT ROTEIRIZACAO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "ROTEIRIZACAO_DEBUG_INFO is \"${ROTEIRIZACAO_DEBUG_INFO}\": expected lines or full")
endif()

check_cxx_compiler_flag(-gz ROTEIRIZACAO_CXX_GZ)
check_linker_flag(CXX -gz ROTEIRIZACAO_LINK_GZ)
if(ROTEIRIZACAO_CXX_GZ AND ROTEIRIZACAO_LINK_GZ)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
  add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
endif()

check_linker_flag(CXX LINKER:-z,pack-relative-relocs ROTEIRIZACAO_LINK_RELR)
if(ROTEIRIZACAO_LINK_RELR)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:-z,pack-relative-relocs>)
endif()

execute_process(COMMAND ${CMAKE_AR} --version OUTPUT_VARIABLE _ar_versao ERROR_QUIET)
if(_ar_versao MATCHES "^GNU ar")
  foreach(_lang C CXX)
    set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
  endforeach()
endif()
