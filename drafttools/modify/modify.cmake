# The modify commands: "chamfer", "fillet", "trim"/"extend" and "corner",
# their key tables, options, panels, run frame and trackers.
set(modify_dir ${CMAKE_CURRENT_SOURCE_DIR}/modify)
foreach(part Keys Options Panels Frame Trackers)
  target_sources(kvnDraftTools PRIVATE ${modify_dir}/kvnModify${part}.h ${modify_dir}/kvnModify${part}.cpp)
endforeach()
target_sources(kvnDraftTools PRIVATE ${modify_dir}/kvnModifyCommands.cpp)
target_include_directories(kvnDraftTools PRIVATE ${modify_dir})

# Keys, options and panels on their own.
kvn_add_test(kvnModifyPanelsTests GUI SOURCES ${modify_dir}/tests/kvnModifyPanelsTests.cpp
  LIBS kvnTestApplicationMain kvnDraftTools Qt5::Xml
  INCLUDES ${modify_dir} ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/platform/db/tests)

# The commands typed at the console in a view.
kvn_add_test(kvnModifyCommandsTests GUI SOURCES ${modify_dir}/tests/kvnModifyCommandsTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnDraftTools kvnConsole
  DEPENDS kvnDraftTools kvnConsole kvnDbCore kvnViewSystem
  INCLUDES ${modify_dir} ${CMAKE_SOURCE_DIR}/common/interfaces/tests)

# The trackers in a view of the view system's stand-in.
kvn_add_test(kvnModifyTrackersTests GUI SOURCES ${modify_dir}/tests/kvnModifyTrackersTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDraftTools
  INCLUDES ${modify_dir} ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_CURRENT_SOURCE_DIR}/helplines/viewmodel/tests
  DEPENDS kvnViewSystem)
