# The seed corpus and every crash found, replayed through each target by the normal suite.
foreach(target objfile draw pointtext ply)
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${target}.cpp
                 ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(replay_${target} PRIVATE lumivex3d_core)
  add_test(NAME FuzzReplay.${target}
           COMMAND replay_${target} --corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target}
                   --crashes ${CMAKE_SOURCE_DIR}/fuzz/crashes/${target})
endforeach()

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
