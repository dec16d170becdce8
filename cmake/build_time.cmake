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
# - Precompiled headers (ROTEIRIZACAO_PCH): three of them, each made once per
#   build tree and used by every target that can (rot_precompiled_headers).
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
option(ROTEIRIZACAO_PCH "Use the project's precompiled headers" ${_rot_alavancas})
set(ROTEIRIZACAO_UNITY_BATCH 8 CACHE STRING "Sources per unit of a unity build")

if(ROTEIRIZACAO_UNITY_BUILD)
  # Every target made from here on; the moc output of each target stays a
  # unit of its own (CMake leaves it out of the batches).
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ROTEIRIZACAO_UNITY_BATCH})
endif()

# The headers of each precompiled header: those most units include, no more
# (a bigger one costs every unit that loads it). Each family adds to the one
# before.
set(_rot_pch_nucleo
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QVariant>)
set(_rot_pch_telas ${_rot_pch_nucleo} <QDialog> <QWidget>)
set(_rot_pch_testes ${_rot_pch_telas} <QTemporaryDir> <gtest/gtest.h>)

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
# command line when it was made defined alike (a unit may define more). So
# each header is made by a target of its own that links the least: nucleo by
# one that links Qt Core (QT_CORE_LIB), telas by one that links Qt Widgets
# (QT_CORE_LIB, QT_GUI_LIB, QT_WIDGETS_LIB), testes by one that links Qt
# Widgets and GoogleTest (GTEST_HAS_PTHREAD too). A C++ target of the project
# then gets the largest of them that what it links allows. Every Qt user
# compiles with -fPIC (Qt asks for it), as do the makers. A unit that cannot
# use its header says so (-Winvalid-pch, an error under -Werror) instead of
# quietly parsing it again.
function(rot_precompiled_headers)
  if(NOT ROTEIRIZACAO_PCH)
    return()
  endif()
  _rot_alvos_em(${PROJECT_SOURCE_DIR} _alvos)

  set(_vazio ${PROJECT_BINARY_DIR}/cabecalhos_precompilados/vazio.cpp)
  file(CONFIGURE OUTPUT ${_vazio} CONTENT "// The unit that makes a precompiled header; it holds nothing of its own.\n")
  set(_familias nucleo telas)
  set(_links_nucleo Qt6::Core)
  set(_links_telas Qt6::Widgets)
  if(TARGET GTest::gtest)
    list(APPEND _familias testes)
    set(_links_testes Qt6::Widgets GTest::gtest)
  endif()
  foreach(_f ${_familias})
    add_library(rot_pch_${_f} OBJECT ${_vazio})
    target_compile_options(rot_pch_${_f} PRIVATE ${ROTEIRIZACAO_WARNINGS})
    target_link_libraries(rot_pch_${_f} PRIVATE ${_links_${_f}})
    set_target_properties(rot_pch_${_f} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
    set(_cabecalhos "")
    foreach(_h ${_rot_pch_${_f}})
      list(APPEND _cabecalhos "$<$<COMPILE_LANGUAGE:CXX>:${_h}>")
    endforeach()
    target_precompile_headers(rot_pch_${_f} PRIVATE ${_cabecalhos})
  endforeach()

  foreach(_alvo ${_alvos})
    get_target_property(_tipo ${_alvo} TYPE)
    if(NOT _tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR _alvo MATCHES "^rot_pch_")
      continue()
    endif()
    get_target_property(_fontes ${_alvo} SOURCES)
    list(FILTER _fontes INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    if(NOT _fontes)
      continue() # C only
    endif()
    _rot_usos(${_alvo} _usos)
    if("GTest::gtest" IN_LIST _usos AND "Qt6::Widgets" IN_LIST _usos)
      set(_f testes)
    elseif("Qt6::Widgets" IN_LIST _usos)
      set(_f telas)
    elseif("Qt6::Core" IN_LIST _usos)
      set(_f nucleo)
    else()
      continue()
    endif()
    target_precompile_headers(${_alvo} REUSE_FROM rot_pch_${_f})
  endforeach()
endfunction()
