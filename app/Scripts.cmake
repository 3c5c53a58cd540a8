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
