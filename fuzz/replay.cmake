# The seed corpus and every crash found, replayed through each target by the normal suite: once
# against the core as the program has it (a 1 MiB read buffer), once against a second copy of
# the core built with the fuzz build's small buffer, where the inputs cross the buffer's edges
# as they did when the fuzzer found them.
get_target_property(_core_sources lumivex3d_core SOURCES)
add_library(lumivex3d_core_small_buffer STATIC ${_core_sources})
target_include_directories(lumivex3d_core_small_buffer PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(lumivex3d_core_small_buffer
                           PUBLIC LUMIVEX_READ_BUFFER_SIZE=${LUMIVEX_FUZZ_READ_BUFFER_SIZE})
get_target_property(_core_libs lumivex3d_core LINK_LIBRARIES)
if(_core_libs)
  target_link_libraries(lumivex3d_core_small_buffer PUBLIC ${_core_libs})
endif()

foreach(target objfile draw pointtext ply pcd)
  foreach(_core lumivex3d_core lumivex3d_core_small_buffer)
    if(_core STREQUAL lumivex3d_core)
      set(_exe replay_${target})
      set(_test FuzzReplay.${target})
    else()
      set(_exe replay_${target}_small_buffer)
      set(_test FuzzReplay.SmallBuffer.${target})
    endif()
    add_executable(${_exe} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${target}.cpp
                   ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${_exe} PRIVATE ${_core})
    add_test(NAME ${_test}
             COMMAND ${_exe} --corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}
                     --crashes ${CMAKE_SOURCE_DIR}/fuzz/crashes/${target})
  endforeach()
endforeach()

# The formula layer reads no file: its inputs replay against the core as the program has it.
add_executable(replay_formula ${CMAKE_SOURCE_DIR}/fuzz/fuzz_formula.cpp
               ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(replay_formula PRIVATE lumivex3d_core)
add_test(NAME FuzzReplay.formula
         COMMAND replay_formula --corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/formula
                 --crashes ${CMAKE_SOURCE_DIR}/fuzz/crashes/formula)

# The replayer refuses a lost corpus: a missing folder, or one that holds only .gitkeep (as an
# empty crashes folder does), and a missing crashes folder.
set(_fuzz ${CMAKE_SOURCE_DIR}/fuzz)
add_test(NAME FuzzReplay.RefusesAMissingCorpus
         COMMAND replay_draw --corpus ${_fuzz}/corpus/lost --crashes ${_fuzz}/crashes/draw)
add_test(NAME FuzzReplay.RefusesACorpusOfOnlyGitkeep
         COMMAND replay_draw --corpus ${_fuzz}/crashes/draw --crashes ${_fuzz}/crashes/draw)
add_test(NAME FuzzReplay.RefusesAMissingCrashesFolder
         COMMAND replay_draw --corpus ${_fuzz}/corpus/draw --crashes ${_fuzz}/crashes/lost)
set_tests_properties(FuzzReplay.RefusesAMissingCorpus FuzzReplay.RefusesAMissingCrashesFolder
                     PROPERTIES PASS_REGULAR_EXPRESSION "replay failed: no folder .*/lost")
set_tests_properties(FuzzReplay.RefusesACorpusOfOnlyGitkeep
                     PROPERTIES PASS_REGULAR_EXPRESSION "replay failed: no input in the corpus")
