# The seed corpus and every crash found, replayed through each target by the normal suite.
foreach(target objfile draw)
  add_executable(replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_${target}.cpp ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(replay_${target} PRIVATE lumivex3d_core)
  add_test(NAME FuzzReplay.${target}
           COMMAND replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target} ${CMAKE_SOURCE_DIR}/fuzz/crashes/${target})
endforeach()
