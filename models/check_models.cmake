# Runs make_models into a fresh folder and compares each file with the committed one, byte for
# byte. Called by ctest with GENERATOR, OUTPUT_DIR, COMMITTED_DIR and MODELS (a list).
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(COMMAND ${GENERATOR} ${OUTPUT_DIR} RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "make_models failed with status ${_status}")
endif()
foreach(_model IN LISTS MODELS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${_model}
                          ${COMMITTED_DIR}/${_model}
                  RESULT_VARIABLE _differs)
  if(NOT _differs EQUAL 0)
    message(FATAL_ERROR "${_model}: make_models writes other bytes than the committed file; "
                        "run make_models ${COMMITTED_DIR} and commit both together")
  endif()
endforeach()
message(STATUS "${MODELS}: the committed files are make_models' output")
