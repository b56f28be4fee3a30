# Helpers shared by all folders of the suite.

# A program of the suite: built into the suite folder beside the others.
function(kalvo_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KALVO_SUITE_DIR})
endfunction()

# Copies a data folder of the sources into the suite folder (e.g. gfx/icon).
function(kalvo_suite_data src_dir dest_rel)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${src_dir} ${src_dir}/*)
  foreach(f ${files})
    configure_file(${src_dir}/${f} ${KALVO_SUITE_DIR}/${dest_rel}/${f} COPYONLY)
  endforeach()
endfunction()

set(KALVO_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${KALVO_TEST_RUNTIME_DIR})
file(CHMOD ${KALVO_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# kalvo_test(NAME name SOURCES ... LIBS ... [LABELS ...] [RESOURCE_LOCK ...])
# A QtTest executable run headless by CTest.
function(kalvo_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt5::Test)
  # Where tests find fixtures and the built suite; tests never write there.
  target_compile_definitions(${T_NAME} PRIVATE
    KALVO_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KALVO_TEST_SUITE_DIR="${KALVO_SUITE_DIR}"
    KALVO_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  # Each test keeps the toolkit's own user settings (the file dialog's last
  # folder and history) in a folder of its own, so that no run depends on
  # what an earlier run or the developer's desktop left behind.
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${KALVO_TEST_RUNTIME_DIR};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${T_NAME}"
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
endfunction()
