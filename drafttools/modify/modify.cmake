# The modify commands: "chamfer", "fillet", "trim"/"extend" and "corner",
# their key tables, options, panels, run frame and trackers.
set(modify_dir ${CMAKE_CURRENT_SOURCE_DIR}/modify)
target_sources(kvnDraftTools PRIVATE
  ${modify_dir}/kvnModifyKeys.h ${modify_dir}/kvnModifyKeys.cpp
  ${modify_dir}/kvnModifyOptions.h ${modify_dir}/kvnModifyOptions.cpp
  ${modify_dir}/kvnModifyPanels.h ${modify_dir}/kvnModifyPanels.cpp)
target_include_directories(kvnDraftTools PRIVATE ${modify_dir})

# Keys, options and panels on their own.
kvn_add_test(kvnModifyPanelsTests GUI SOURCES ${modify_dir}/tests/kvnModifyPanelsTests.cpp
  LIBS kvnTestApplicationMain kvnDraftTools Qt5::Xml)
if(TARGET kvnModifyPanelsTests)
  target_include_directories(kvnModifyPanelsTests PRIVATE ${modify_dir} ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/platform/db/tests)
endif()
