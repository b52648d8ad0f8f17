# The generator's failures: one line "sample_content: <error>" and a non-zero status, for an output
# folder that cannot be made and for a missing input.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/blocked "a file where the output folder should be")
foreach(case "${WORK}/blocked;${IMAGES};${CLIP};Could not create"
             "${WORK}/out;${IMAGES};${WORK}/missing.mp4;missing.mp4")
  list(GET case 0 root)
  list(GET case 1 images)
  list(GET case 2 clip)
  list(GET case 3 says)
  execute_process(COMMAND ${GEN} ${root} ${images} ${clip} RESULT_VARIABLE rc ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines n)
  if(rc EQUAL 0 OR NOT n EQUAL 1 OR NOT err MATCHES "^sample_content: .*${says}")
    message(FATAL_ERROR "${root} ${clip}: status ${rc}, wanted one line naming '${says}':\n${err}")
  endif()
endforeach()
