# Runs the app headless for one frame of a scene with the dynamic loader telling which files it
# opens: none of ABSENT is among them (the video libraries are opened when a video is first played
# or read).
#   cmake -DAPP=moneytales -DSCENE=content/scenes/main.json -DDATA=folder "-DABSENT=libmpv;libavformat" -P StartLibraries.cmake
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files
                ${APP} --headless --scene ${SCENE} --frames 1 --data-dir ${DATA} --reachability none
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${DATA})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the app exited with ${status}:\n${output}")
endif()
if(NOT output MATCHES "file=libcurl")
  message(FATAL_ERROR "the dynamic loader did not say which files it opened:\n${output}")
endif()
foreach(library IN LISTS ABSENT)
  if(output MATCHES "file=${library}")
    message(FATAL_ERROR "the app opened ${library} for the first frame of ${SCENE}")
  endif()
endforeach()
