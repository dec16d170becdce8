# What a build costs in compiler time (figures and the reasons in
# docs/build.md).
#
# Nearly every unit of this tree includes the same standard library, Qt and
# GoogleTest headers; parsing them again for every source, and compiling again
# the inline functions they bring, was most of what a build cost. Two levers
# cut that, both on by default except in the Release build:
#
# - Unity builds (ROTEIRIZACAO_UNITY_BUILD): the sources of a target are
#   compiled in batches of ROTEIRIZACAO_UNITY_BATCH, one unit per batch that
#   includes them, so what they share is read and compiled once per batch.
#   The sources of a batch are one unit: names at file scope (anonymous
#   namespaces, statics, macros) must not clash, a test's TEST_F goes in the
#   anonymous namespace with its fixture, and the compiler says so otherwise.
# - A precompiled header (ROTEIRIZACAO_PCH) of the standard library and Qt
#   headers most units include, made once per build tree and used by every
#   target that compiles with Qt (rot_precompiled_headers).
#
# The Release build (what ships) compiles every source on its own, without
# either: scripts/test builds it, so every source still compiles alone, with
# only its own includes, under the project's warnings.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(_rot_alavancas OFF)
else()
  set(_rot_alavancas ON)
endif()
option(ROTEIRIZACAO_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ${_rot_alavancas})
option(ROTEIRIZACAO_PCH "Use the project's precompiled header" ${_rot_alavancas})
set(ROTEIRIZACAO_UNITY_BATCH 8 CACHE STRING "Sources per unit of a unity build")

if(ROTEIRIZACAO_UNITY_BUILD)
  # Every target made from here on; the moc output of each target stays a
  # unit of its own (CMake leaves it out of the batches).
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ROTEIRIZACAO_UNITY_BATCH})
endif()

# The headers of the precompiled header: those most units include, no more
# (a bigger one costs every unit that loads it; this one takes about 140 MB).
# GoogleTest stays out: a second header with it, for the tests alone, would
# take as much again and measured no faster.
set(_rot_pch_cabecalhos
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QDialog> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>
  <QVariant> <QWidget>)

# The resolved name of a target (an alias names the target it stands for).
function(_rot_nome_real alvo saida)
  get_target_property(_real ${alvo} ALIASED_TARGET)
  if(_real)
    set(${saida} ${_real} PARENT_SCOPE)
  else()
    set(${saida} ${alvo} PARENT_SCOPE)
  endif()
endfunction()

# The targets whose usage requirements (include folders, definitions,
# options) a target compiles with: what it links, and what those pass on to
# their users, transitively. Links that pass nothing on ($<LINK_ONLY:...>,
# the private dependencies of a static library) and other generator
# expressions are left out.
function(_rot_usos alvo saida)
  get_target_property(_fila ${alvo} LINK_LIBRARIES)
  if(NOT _fila)
    set(_fila "")
  endif()
  set(_vistos "")
  while(_fila)
    list(POP_FRONT _fila _t)
    if(_t MATCHES "^\\$<" OR NOT TARGET ${_t})
      continue()
    endif()
    _rot_nome_real(${_t} _t)
    if(_t IN_LIST _vistos)
      continue()
    endif()
    list(APPEND _vistos ${_t})
    get_target_property(_interface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _fila ${_interface})
    endif()
  endwhile()
  set(${saida} ${_vistos} PARENT_SCOPE)
endfunction()

# Every target made in a folder and the folders below it.
function(_rot_alvos_em pasta saida)
  get_property(_alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subpastas})
    _rot_alvos_em(${_sub} _deles)
    list(APPEND _alvos ${_deles})
  endforeach()
  set(${saida} ${_alvos} PARENT_SCOPE)
endfunction()

# rot_precompiled_headers(): called once, after every target is made.
#
# GCC uses a precompiled header only in a unit compiled like the one that made
# it: the same position-independence setting, and every macro defined on the
# command line when it was made defined alike (a unit may define more). So the
# header is made by a target of its own that defines the least: it links Qt
# Core alone (QT_CORE_LIB, and QT_NO_DEBUG outside Debug) and reads the Gui and
# Widgets headers from their folders without linking them, so it defines none
# of QT_GUI_LIB and QT_WIDGETS_LIB (which appear in none of the headers it
# holds). Every C++ target of the project that compiles with Qt then uses it;
# every Qt user compiles with -fPIC (Qt asks for it), as does the maker. A unit
# that cannot use the header says so (-Winvalid-pch, an error under -Werror)
# instead of quietly parsing it again.
function(rot_precompiled_headers)
  if(NOT ROTEIRIZACAO_PCH)
    return()
  endif()
  _rot_alvos_em(${PROJECT_SOURCE_DIR} _alvos)

  set(_vazio ${PROJECT_BINARY_DIR}/cabecalho_precompilado/vazio.cpp)
  file(CONFIGURE OUTPUT ${_vazio} CONTENT "// The unit that makes the precompiled header; it holds nothing of its own.\n")
  add_library(rot_pch OBJECT ${_vazio})
  target_compile_options(rot_pch PRIVATE ${ROTEIRIZACAO_WARNINGS})
  target_link_libraries(rot_pch PRIVATE Qt6::Core)
  target_include_directories(rot_pch SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(rot_pch PROPERTIES UNITY_BUILD OFF)
  set(_cabecalhos "")
  foreach(_h ${_rot_pch_cabecalhos})
    list(APPEND _cabecalhos "$<$<COMPILE_LANGUAGE:CXX>:${_h}>")
  endforeach()
  target_precompile_headers(rot_pch PRIVATE ${_cabecalhos})

  foreach(_alvo ${_alvos})
    get_target_property(_tipo ${_alvo} TYPE)
    if(NOT _tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR _alvo STREQUAL "rot_pch")
      continue()
    endif()
    get_target_property(_fontes ${_alvo} SOURCES)
    list(FILTER _fontes INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    if(NOT _fontes)
      continue() # C only
    endif()
    _rot_usos(${_alvo} _usos)
    if("Qt6::Core" IN_LIST _usos)
      target_precompile_headers(${_alvo} REUSE_FROM rot_pch)
    endif()
  endforeach()
endfunction()
