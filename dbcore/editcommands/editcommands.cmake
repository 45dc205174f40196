# Editing and insertion commands, with the unit transform of entities that
# keep unit-bearing values.
set(editcommands_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_editcommands MODULE kvnDbCore DIR ${editcommands_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_curves kvnDbCore_entityprops kvnOccBridge kvnDbCore_picking kvnDbCore_polymesh)
target_sources(kvnDbCore_editcommands PRIVATE ${editcommands_dir}/kvnEditCommandSet.h)
target_sources(kvnDbCore_editcommands PRIVATE

  ${editcommands_dir}/kvnCSVPointsImport.h ${editcommands_dir}/kvnCSVPointsImport.cpp
  ${editcommands_dir}/kvnSiteCurveCheck.h ${editcommands_dir}/kvnSiteCurveCheck.cpp
  ${editcommands_dir}/kvnSplitCurveOffsetCommand.cpp ${editcommands_dir}/kvnCurveConversionCommands.cpp
  ${editcommands_dir}/kvnUcsAxisCommands.cpp ${editcommands_dir}/kvnExplodeCommand.cpp

  ${editcommands_dir}/kvnEntityStylePanel.h ${editcommands_dir}/kvnEntityStylePanel.cpp
  ${editcommands_dir}/kvnAddLightCommand.cpp ${editcommands_dir}/kvnHatchCommand.cpp)
target_include_directories(kvnDbCore PUBLIC ${editcommands_dir})
target_link_libraries(kvnDbCore PUBLIC OdDb kvnInterfaces Qt5::Core)
target_link_libraries(kvnDbCore_editcommands PUBLIC OdDb kvnInterfaces Qt5::Core)

kvn_add_test(kvnEditCommandsTests GUI
  SOURCES ${editcommands_dir}/tests/kvnFieldEntityUnitTransformTests.cpp
  ${editcommands_dir}/tests/kvnCSVPointsImportTests.cpp
  ${editcommands_dir}/tests/kvnUcsAxisCommandsTests.cpp ${cadutils_dir}/tests/kvnSubentRecorder.cpp
  ${editcommands_dir}/tests/kvnExplodeCommandTests.cpp
  LIBS kvnInterfacesTesting kvnTestSupport kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/curves/tests
    ${CMAKE_SOURCE_DIR}/dbcore/commands/tests ${cadutils_dir}/tests)

kvn_add_test(kvnEditCommandsViewTests GUI
  SOURCES ${editcommands_dir}/tests/kvnEntityStylePanelTests.cpp
  ${editcommands_dir}/tests/kvnLightAndHatchCommandTests.cpp
  ${editcommands_dir}/tests/kvnPointOnCurveMarkerTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnAppPropServices kvnDbCore Qt5::Xml
  DEPENDS kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${CMAKE_SOURCE_DIR}/dbcore/entityprops/tests ${CMAKE_SOURCE_DIR}/dbcore/commands/tests
    ${CMAKE_SOURCE_DIR}/dbcore/curves/tests)
