# The rulebook's examples through wpxin, vorten and paglin against liblouis
# alone (bench/ueb-examples/check) with its gate: the chain right at least
# as often, every emphasis example right, no section below the figures of
# bench/ueb-examples/floor. liblouis' en-ueb.yaml stays outside the tree:
# name it with -DTRV_UEB_YAML=/path/en-ueb.yaml, or TRV_UEB_YAML in the
# environment when the tests run; without it the test shows as skipped.
set(TRV_UEB_YAML "" CACHE FILEPATH "liblouis' en-ueb.yaml for the UebRulebookExamples test")
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(ueb_yaml_argument)
  if(TRV_UEB_YAML)
    set(ueb_yaml_argument ${TRV_UEB_YAML})
  endif()
  add_test(NAME UebRulebookExamples
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bench/ueb-examples/check
                   ${ueb_yaml_argument} --build ${CMAKE_BINARY_DIR} --jobs 4
                   --floor ${CMAKE_SOURCE_DIR}/bench/ueb-examples/floor --skip-without-yaml)
  set_tests_properties(UebRulebookExamples PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
