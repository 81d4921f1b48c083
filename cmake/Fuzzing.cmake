# Fuzz targets. Their inputs always run once each through a plain driver (any compiler); with
# clang present, the clang build in tests/fuzz/ adds libFuzzer proper and a short smoke run.
set(fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
add_executable(fuzz_bundle_regressions ${fuzz_dir}/fuzz_bundle_loader.cpp
               ${fuzz_dir}/RegressionMain.cpp)
target_link_libraries(fuzz_bundle_regressions PRIVATE velmora_engine velmora_modules)
add_test(NAME fuzz.bundle_regressions
         COMMAND fuzz_bundle_regressions ${fuzz_dir}/bundle_seeds ${fuzz_dir}/bundle_regressions)

option(VELMORA_FUZZ "Build the libFuzzer targets with clang when it is present" ON)
find_program(VELMORA_CLANGXX NAMES clang++ clang++-14)
find_program(VELMORA_CLANG NAMES clang clang-14)
if(VELMORA_FUZZ AND VELMORA_CLANGXX AND VELMORA_CLANG)
  include(ExternalProject)
  set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz-clang)
  ExternalProject_Add(fuzz_clang
    SOURCE_DIR ${fuzz_dir}
    BINARY_DIR ${fuzz_build}
    CMAKE_ARGS -DCMAKE_C_COMPILER=${VELMORA_CLANG} -DCMAKE_CXX_COMPILER=${VELMORA_CLANGXX}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo
    CMAKE_GENERATOR Ninja
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${fuzz_build} -j 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME fuzz.bundle_loader_smoke
           COMMAND bash ${fuzz_dir}/smoke.sh ${fuzz_build}/fuzz_bundle_loader ${fuzz_dir}
                   ${CMAKE_BINARY_DIR}/fuzz-artifacts 5)
endif()
