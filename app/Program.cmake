# The script archive: the modules under assets/scripts packed into assets/res/SCRIPTS, each encrypted with
# the script key of the shipped configuration, so the game loads its scripts through the chunk loader.
file(GLOB_RECURSE SKYJOUST_SCRIPT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/scripts/*.lua)
set(SKYJOUST_SCRIPT_ARCHIVE ${CMAKE_SOURCE_DIR}/assets/res/SCRIPTS)
add_custom_command(
  OUTPUT ${SKYJOUST_SCRIPT_ARCHIVE}
  COMMAND skyjoust pack-scripts --assets ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/scripts
          ${SKYJOUST_SCRIPT_ARCHIVE}
  DEPENDS skyjoust ${SKYJOUST_SCRIPT_SOURCES} ${CMAKE_SOURCE_DIR}/assets/config/launch.json
  COMMENT "Packing assets/scripts into assets/res/SCRIPTS"
  VERBATIM)
add_custom_target(skyjoust_scripts ALL DEPENDS ${SKYJOUST_SCRIPT_ARCHIVE})

# The program as a whole: it stops with a message and status 1 only when the asset folder is missing, and
# otherwise launches and runs headless whatever else is missing.
if(SKYJOUST_TESTS)
  add_test(NAME skyjoust_missing_assets_status COMMAND skyjoust --headless --assets /nonexistent/skyjoust-assets)
  set_tests_properties(skyjoust_missing_assets_status PROPERTIES WILL_FAIL TRUE)
  add_test(NAME skyjoust_missing_assets_message COMMAND skyjoust --headless --assets /nonexistent/skyjoust-assets)
  set_tests_properties(skyjoust_missing_assets_message PROPERTIES
                       PASS_REGULAR_EXPRESSION "asset folder /nonexistent/skyjoust-assets/ does not exist")
  add_test(NAME skyjoust_empty_assets_launch
           COMMAND skyjoust --headless --frames 30 --assets ${CMAKE_SOURCE_DIR}/tests/fixtures/shell/empty
                   --writable ${CMAKE_BINARY_DIR}/test-writable)
  add_test(NAME skyjoust_headless_menu
           COMMAND skyjoust --headless --frames 60 --screenshot ${CMAKE_BINARY_DIR}/test-menu.png
                   --writable ${CMAKE_BINARY_DIR}/test-writable)
  # An autoplayed fight ends with its result record as one JSON line on standard output (stage 1 takes
  # about 9,000 frames; headless that is well under a second).
  add_test(NAME skyjoust_autoplay_fight
           COMMAND skyjoust --stage 1 --autoplay --headless --frames 20000
                   --writable ${CMAKE_BINARY_DIR}/test-writable-fight)
  # The pilot wins it and collects gold on the way.
  set_tests_properties(skyjoust_autoplay_fight PROPERTIES
                       PASS_REGULAR_EXPRESSION "\\{\"gold\":[1-9][0-9]*,.*\"result\":1,\"stage\":1")
  # Command lines it cannot carry out, and outputs it cannot write: a message and a non-zero status each.
  add_test(NAME skyjoust_command_line_faults
           COMMAND ${CMAKE_SOURCE_DIR}/tests/app/command-line.sh $<TARGET_FILE:skyjoust>
                   ${CMAKE_BINARY_DIR}/test-command-line)
  add_test(NAME skyjoust_replay COMMAND ${CMAKE_SOURCE_DIR}/tests/app/replay.sh $<TARGET_FILE:skyjoust>
                                        ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/test-replay)
  add_test(NAME skyjoust_stats COMMAND ${CMAKE_SOURCE_DIR}/tests/app/stats.sh $<TARGET_FILE:skyjoust>
                                       ${CMAKE_BINARY_DIR}/test-stats)
  add_test(NAME skyjoust_video COMMAND ${CMAKE_SOURCE_DIR}/tests/app/video.sh $<TARGET_FILE:skyjoust>
                                       ${CMAKE_BINARY_DIR}/test-video)
endif()
