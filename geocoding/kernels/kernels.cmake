# The kernel instances: one unit per input type and output family. In the sanitizer and fuzz
# builds the units whose kernels the tests do not run are built without instrumentation, so
# that the thousands of instances do not dominate the build.
set(kernel_sanitized_units kernels_in1 kernels_in3 kernels_in7 kernels_in9_real kernels_in9_complex
    kernels_in14_real kernels_in14_complex)
if(DARUR_SANITIZE OR DARUR_FUZZ)
  file(GLOB kernel_units "${CMAKE_CURRENT_SOURCE_DIR}/kernels/src/kernels_in*.cpp")
  foreach(unit ${kernel_units})
    get_filename_component(name "${unit}" NAME_WE)
    if(NOT name IN_LIST kernel_sanitized_units)
      set_source_files_properties("${unit}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all")
    endif()
  endforeach()
endif()
