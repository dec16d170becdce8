# rot_library(name [MOC] SOURCES... [DEPS ...] [PRIVATE_DEPS ...]): a static,
# position-independent library of our own code with the project's warnings,
# linked into the plug-in and the tests. DEPS are what its headers need (users
# get them too); PRIVATE_DEPS only what its sources use. MOC: its headers
# declare QObject classes (Q_OBJECT), so Qt's moc runs over them; without it a
# new Q_OBJECT class fails to link ("undefined reference to vtable").
function(rot_library name)
  cmake_parse_arguments(ARG "MOC" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_MOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_compile_options(${name} PRIVATE ${ROTEIRIZACAO_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# rot_test(name SOURCES... DEPS ...): one GoogleTest executable registered with ctest.
function(rot_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ROTEIRIZACAO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
