# The bodies of "ifc_load" and "ifc_merge" with what they share, and the
# exported "ifc_curr_proj_save_as" command class.
set(bim_commands_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_commands_dir} kvnIfcCommandSupport kvnCmdIfcMerge kvnCmdIfcCurrentProjectSaveAs)
target_sources(kvnBimKit PRIVATE ${bim_commands_dir}/kvnCmdIfcLoad.cpp)

kvn_add_test(kvnIfcCommandsTests GUI SOURCES ${bim_commands_dir}/tests/kvnIfcCommandsTests.cpp
  ${CMAKE_SOURCE_DIR}/bim/module/tests/kvnBimModuleFixture.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests/kvnFakeMaterialService.h
  ${CMAKE_SOURCE_DIR}/app/shell/resources/kvnBimModule.qrc
  LIBS kvnTestApplicationMain kvnModuleTesting kvnBimKit kvnConsole kvnAppPropServices kvnCallJournal kvnTestSupport
  INCLUDES ${CMAKE_SOURCE_DIR}/bim/module/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
  ${CMAKE_SOURCE_DIR}/dbcore/texturing/tests ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/bim/kit/testing
  ${CMAKE_SOURCE_DIR}/outside/console
  DEPENDS kvnConsole kvnBimKit kvnDbCore kvnTables)
