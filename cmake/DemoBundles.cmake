# Every folder under demo/experiences/ is packed by `velmora pack` into
# <build>/demo/<folder>.zorv, so the checks the player makes run at build time too.
file(GLOB demo_bundle_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/demo/experiences/*)
set(demo_bundles)
foreach(dir ${demo_bundle_dirs})
  if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/manifest.json)
    get_filename_component(name ${dir} NAME)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${dir}/*)
    set(out ${CMAKE_BINARY_DIR}/demo/${name}.zorv)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/demo
      COMMAND $<TARGET_FILE:velmora> pack ${dir} -o ${out}
      DEPENDS velmora ${inputs}
      COMMENT "Packing demo bundle ${name}.zorv"
      VERBATIM)
    list(APPEND demo_bundles ${out})
  endif()
endforeach()
add_custom_target(demo_bundles ALL DEPENDS ${demo_bundles})
