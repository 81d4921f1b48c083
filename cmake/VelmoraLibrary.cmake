# velmora_library(NAME target [DIR dir] DEPS ... [PRIVATE_DEPS ...]): a library from every .cpp
# under DIR/src (DIR defaults to the current folder) with public DIR/include. DEPS are the
# targets its public headers use, PRIVATE_DEPS those only its sources use; docs/architecture.md
# lists the arrows that are allowed.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/src/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${ARG_DIR}/include PRIVATE ${ARG_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  velmora_layering_owner(${name} ${ARG_DIR})
endfunction()

# velmora_layering_owner(target dir): the files under `dir` belong to `target` (the deepest
# folder wins; a target may own several) for the layering check, which allows them to include only headers of `target`
# and of what it links, directly or not.
function(velmora_layering_owner name dir)
  set_property(GLOBAL APPEND PROPERTY VELMORA_LAYERING_OWNERS "${name}=${dir}")
endfunction()

# velmora_test_suite(NAME target DIR dir DEPS ...): one gtest executable per test folder.
function(velmora_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_test_support GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  velmora_layering_owner(${name} ${ARG_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
