# The golden runs, one test each so that they run side by side: every recorded replay verified frame by
# frame against the content and the build under test, and the traces of every shipped pattern against their
# recorded hashes. scripts/update-golden.sh records them again when the content or the fight changes on
# purpose.
set(SKYJOUST_GOLDEN ${CMAKE_CURRENT_LIST_DIR})
foreach(run stage-1 stage-2 stage-3 stage-4 stage-5 endless)
  add_test(NAME golden_${run}
           COMMAND ${SKYJOUST_GOLDEN}/verify.sh $<TARGET_FILE:skyjoust> ${SKYJOUST_GOLDEN}/${run}.replay)
endforeach()
add_test(NAME golden_patterns COMMAND ${SKYJOUST_GOLDEN}/patterns.sh check $<TARGET_FILE:skyjoust>
                                      ${CMAKE_SOURCE_DIR}/assets ${SKYJOUST_GOLDEN}/patterns.txt)
