# SPDX-License-Identifier: MIT
# cmake -DPROGRAM=quillmark-check -DSHELL=bash -DOUTPUT=file -P Completion.cmake: the program's
# completion script for the shell, into the file.
execute_process(COMMAND ${PROGRAM} --completion ${SHELL} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "${PROGRAM} --completion ${SHELL} failed: ${status}")
endif()
