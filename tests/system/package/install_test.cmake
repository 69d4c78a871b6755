# Installs the build tree into a scratch prefix, checks what lands there and
# builds the consumer project against it with find_package and pkg-config.
# Expects BUILD_DIR, CONSUMER_DIR, WORK_DIR, CXX, PKG_CONFIG, EXTRA_FLAGS, WITH_RENDER.
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(paths bin/qr include/qr_encode.h share/man/man1/qr.1)
if(WITH_RENDER)
  list(APPEND paths bin/qr-render bin/qr-encode share/man/man1/qr-render.1
       share/man/man1/qr-encode.1)
endif()
foreach(path ${paths})
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(GLOB_RECURSE archive ${prefix}/*/libqr_encode.a)
file(GLOB_RECURSE config ${prefix}/*/qr_encodeConfig.cmake)
file(GLOB_RECURSE pc ${prefix}/*/qr_encode.pc)
if(NOT archive OR NOT config OR NOT pc)
  message(FATAL_ERROR "library, package config or pkg-config file missing: '${archive}' '${config}' '${pc}'")
endif()
file(GLOB_RECURSE internal ${prefix}/*/qr_encode_internal.h)
if(internal)
  message(FATAL_ERROR "internal header installed: ${internal}")
endif()

# find_package + target_link_libraries(qr_encode::qr_encode)
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer-build
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
    "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer-build)
run(${WORK_DIR}/consumer-build/consumer)
if(NOT run_output MATCHES "width 25")
  message(FATAL_ERROR "unexpected output of the CMake consumer: ${run_output}")
endif()

# pkg-config, from a prefix the .pc file was not configured for
get_filename_component(pc_dir ${pc} DIRECTORY)
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --print-variables qr_encode)
file(STRINGS ${pc} description REGEX "^Description:")
if(NOT description MATCHES "versions 1 to 40")
  message(FATAL_ERROR "qr_encode.pc does not name the versions 1 to 40: ${description}")
endif()
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} ${PKG_CONFIG} --cflags --libs qr_encode)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
run(${CXX} ${extra} ${CONSUMER_DIR}/main.cpp ${flags} -o ${WORK_DIR}/consumer-pc)
run(${WORK_DIR}/consumer-pc)
if(NOT run_output MATCHES "width 25")
  message(FATAL_ERROR "unexpected output of the pkg-config consumer: ${run_output}")
endif()
