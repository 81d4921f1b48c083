# The libFuzzer targets over the engine and the app layer (included from tests/fuzz/CMakeLists.txt).
#
# - fuzz_bundle_replay: the bundle loader's target with a plain driver, built by the project's
#   compiler; ctest runs the seeds and the kept regression inputs once each.
# - fuzz_bundle_loader, fuzz_storage_files, fuzz_qr_decoder: the bundle loader's, the storage
#   files' and the QR decoder's targets with libFuzzer, built by clang in a build of its own
#   (tests/fuzz/bundle/CMakeLists.txt, with the libraries instrumented; VELMORA_LIBFUZZER_BUILD);
#   ctest gives each a few seconds. Long campaigns: tests/fuzz/README.md.
set(bundle_fuzz ${PROJECT_SOURCE_DIR}/tests/fuzz/bundle)
add_executable(fuzz_bundle_replay ${bundle_fuzz}/fuzz_bundle_loader.cpp
               ${bundle_fuzz}/ReplayBundles.cpp)
target_link_libraries(fuzz_bundle_replay PRIVATE engine_assets velmora_modules)
add_test(NAME fuzz.bundle.replay
         COMMAND fuzz_bundle_replay ${bundle_fuzz}/seeds ${bundle_fuzz}/regressions)

find_program(VELMORA_CLANG NAMES clang clang-14)
if(have_libfuzzer AND VELMORA_CLANG AND VELMORA_LIBFUZZER_BUILD)
  include(ExternalProject)
  set(bundle_fuzz_build ${CMAKE_BINARY_DIR}/fuzz-bundle-clang)
  ExternalProject_Add(fuzz_bundle_clang
    SOURCE_DIR ${bundle_fuzz}
    BINARY_DIR ${bundle_fuzz_build}
    CMAKE_ARGS -DCMAKE_C_COMPILER=${VELMORA_CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX_PROGRAM}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo
    CMAKE_GENERATOR Ninja
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${bundle_fuzz_build} -j 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME fuzz.bundle.libfuzzer
           COMMAND bash ${bundle_fuzz}/smoke.sh ${bundle_fuzz_build}/fuzz_bundle_loader
                   ${CMAKE_BINARY_DIR}/fuzz-bundle-artifacts 5 -max_len=65536
                   ${bundle_fuzz}/seeds ${bundle_fuzz}/regressions)
  add_test(NAME fuzz.storage.libfuzzer
           COMMAND bash ${bundle_fuzz}/smoke.sh ${bundle_fuzz_build}/fuzz_storage_files
                   ${CMAKE_BINARY_DIR}/fuzz-storage-artifacts 5
                   ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/storage)
  add_test(NAME fuzz.qr.libfuzzer
           COMMAND bash ${bundle_fuzz}/smoke.sh ${bundle_fuzz_build}/fuzz_qr_decoder
                   ${CMAKE_BINARY_DIR}/fuzz-qr-artifacts 5 -max_len=20000
                   ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/qr)
endif()
