# CAD interaction utilities shared by every module: the property description
# writer and the property source bases.
set(cadutils_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_cadutils MODULE kvnDbCore DIR ${cadutils_dir})
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/GripAppDataWrapper.cpp ${cadutils_dir}/GripAppDataWrapper.h ${cadutils_dir}/kvnCommandHelpers.cpp ${cadutils_dir}/kvnCommandHelpers.h ${cadutils_dir}/kvnFieldEntityUnitTransform.cpp ${cadutils_dir}/kvnFieldEntityUnitTransform.h ${cadutils_dir}/kvnInstancePath.h ${cadutils_dir}/kvnInstancePath.cpp ${cadutils_dir}/kvnHashMix.h ${cadutils_dir}/kvnFlatIdMap.h ${cadutils_dir}/kvnEntityStyleToolbar.h ${cadutils_dir}/kvnEntityStyleToolbar.cpp ${cadutils_dir}/kvnKeywordPrompt.cpp ${cadutils_dir}/kvnKeywordPrompt.h ${cadutils_dir}/kvnOdEdCommand.cpp ${cadutils_dir}/kvnOdEdCommand.h ${cadutils_dir}/kvnSafeObjectId.cpp ${cadutils_dir}/kvnSafeObjectId.h ${cadutils_dir}/kvnEntityHyperlinks.h ${cadutils_dir}/kvnEntityHyperlinks.cpp ${cadutils_dir}/kvnDbCoreDrawing.h ${cadutils_dir}/kvnDbCoreDrawing.cpp ${cadutils_dir}/kvnCommandSet.h)
target_sources(kvnDbCore_cadutils PRIVATE
  ${cadutils_dir}/OdPropContext.h ${cadutils_dir}/OdPropContext.cpp
  ${cadutils_dir}/OdPropBase.h ${cadutils_dir}/OdPropBase.cpp
  ${cadutils_dir}/ConfigurablePropBase.h ${cadutils_dir}/ConfigurablePropBase.cpp
  ${cadutils_dir}/ConfigurableMagicPanel.h ${cadutils_dir}/ConfigurableMagicPanel.cpp
  ${cadutils_dir}/ConfigurablePropSimpleDialog.h ${cadutils_dir}/ConfigurablePropSimpleDialog.cpp
  ${cadutils_dir}/EdgeLoopBuilder.h ${cadutils_dir}/EdgeLoopBuilder.cpp
  ${cadutils_dir}/kvnPolys.h ${cadutils_dir}/kvnPolys.cpp)
target_include_directories(kvnDbCore PUBLIC ${cadutils_dir})
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnModelSpaceVisitor.h ${cadutils_dir}/kvnModelSpaceVisitor.cpp)
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnSpaceExtents.h ${cadutils_dir}/kvnSpaceExtents.cpp)
# Traversals of blocks and selection sets, and the hidden-entity manager.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnTraversals.h ${cadutils_dir}/kvnTraversals.cpp
  ${cadutils_dir}/kvnBlankManager.h ${cadutils_dir}/kvnBlankManager.cpp)
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnPageNumbers.h ${cadutils_dir}/kvnPageNumbers.cpp)
# Named values in extended data under "KVN".
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnKeyValueXData.h ${cadutils_dir}/kvnKeyValueXData.cpp)
# Colour index tables, shipped as resources of the library.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnColorUtils.h ${cadutils_dir}/kvnColorUtils.cpp
  ${cadutils_dir}/resources/kvnColorTables.qrc)
# Option keys and the option tables.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnOptionKeys.h ${cadutils_dir}/kvnOptionKeys.cpp
  ${cadutils_dir}/kvnOptionTables.h ${cadutils_dir}/kvnOptionTables.cpp)
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnDrawingHelpers.h ${cadutils_dir}/kvnDrawingHelpers.cpp)
# Name tables of layers and dimension styles; command parameter texts.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnNameTables.h ${cadutils_dir}/kvnNameTables.cpp
  ${cadutils_dir}/kvnCommandParams.h ${cadutils_dir}/kvnCommandParams.cpp)
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/kvnDimOptionTables.h ${cadutils_dir}/kvnDimOptionTables.cpp
  ${cadutils_dir}/kvnDimVarTables.h ${cadutils_dir}/kvnDimVarTables.cpp
  ${cadutils_dir}/kvnDimStyleCopies.h ${cadutils_dir}/kvnDimStyleCopies.cpp
  ${cadutils_dir}/kvnBlockPreview.h ${cadutils_dir}/kvnBlockPreview.cpp
  ${cadutils_dir}/kvnDimOptionProperties.h ${cadutils_dir}/kvnDimOptionProperties.cpp
  ${cadutils_dir}/kvnDimEntityHelpers.h ${cadutils_dir}/kvnDimEntityHelpers.cpp
  ${cadutils_dir}/kvnDimensionReplacement.h ${cadutils_dir}/kvnDimensionReplacement.cpp
  ${cadutils_dir}/kvnScratchFolder.h ${cadutils_dir}/kvnScratchFolder.cpp)
# Selection figure trackers.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/GraphTrackerBase.h ${cadutils_dir}/GraphTrackerBase.cpp
  ${cadutils_dir}/kvnBaseTrackers.h ${cadutils_dir}/kvnBaseTrackers.cpp
  ${cadutils_dir}/kvnSelectOnPointTracker.h ${cadutils_dir}/kvnSelectOnPointTracker.cpp
  ${cadutils_dir}/kvnSnapTexts.h ${cadutils_dir}/kvnSnapTexts.cpp
  ${cadutils_dir}/kvnSnapSelectionPointTracker.h ${cadutils_dir}/kvnSnapSelectionPointTracker.cpp
  ${cadutils_dir}/kvnDimBreakTrackers.h ${cadutils_dir}/kvnDimBreakTrackers.cpp)
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/CadBaseCommandRepeater.h ${cadutils_dir}/CadBaseCommandRepeater.cpp
  ${cadutils_dir}/materialTextureParameterRef.h ${cadutils_dir}/materialTextureParameterRef.cpp)
# The select commands' shared pieces: the option dialog template, the
# selection and counting algorithms and the hand-over of a selection.
target_sources(kvnDbCore_cadutils PRIVATE ${cadutils_dir}/ConfigurablePropDialog.h
  ${cadutils_dir}/kvnSelectionAlgos.h ${cadutils_dir}/kvnSelectionAlgos.cpp
  ${cadutils_dir}/kvnSelectionHandOver.h ${cadutils_dir}/kvnSelectionHandOver.cpp)
target_link_libraries(kvnDbCore PUBLIC OdDb kvnInterfaces Qt5::Core)
target_link_libraries(kvnDbCore_cadutils PUBLIC OdDb kvnInterfaces Qt5::Core)

kvn_add_test(kvnCadUtilsTests SOURCES ${cadutils_dir}/tests/OdPropContextTests.cpp
  ${cadutils_dir}/tests/EdgeLoopBuilderTests.cpp ${cadutils_dir}/tests/kvnColorUtilsTests.cpp
  ${cadutils_dir}/tests/kvnOptionKeysTests.cpp ${cadutils_dir}/tests/kvnDrawingHelpersTests.cpp
  ${cadutils_dir}/tests/kvnDimOptionTablesTests.cpp ${cadutils_dir}/tests/GraphTrackerBaseTests.cpp
  ${cadutils_dir}/tests/kvnBaseTrackersTests.cpp ${cadutils_dir}/tests/kvnSelectOnPointTrackerTests.cpp
  ${cadutils_dir}/tests/materialTextureParameterRefTests.cpp ${cadutils_dir}/tests/kvnDimVarTablesTests.cpp
  ${cadutils_dir}/tests/kvnSnapTextsTests.cpp ${cadutils_dir}/tests/kvnDimOptionPropertiesTests.cpp
  ${cadutils_dir}/tests/kvnDimBreakTrackersTests.cpp ${cadutils_dir}/tests/kvnPolysTests.cpp ${cadutils_dir}/tests/kvnInstancePathTests.cpp
  ${cadutils_dir}/tests/kvnKeyValueXDataTests.cpp ${cadutils_dir}/tests/kvnSelectionAlgosTests.cpp
  ${cadutils_dir}/tests/kvnNameTablesTests.cpp ${cadutils_dir}/tests/kvnDimStyleCopiesTests.cpp
  ${cadutils_dir}/tests/kvnDimEntityHelpersTests.cpp
  LIBS kvnDbCore Qt5::Xml Qt5::Gui
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)

# What needs the application object: its services.
kvn_add_test(kvnCadUtilsAppTests GUI SOURCES ${cadutils_dir}/tests/kvnGroupSelectionScopeTests.cpp
  ${cadutils_dir}/tests/CadBaseCommandRepeaterTests.cpp ${cadutils_dir}/tests/kvnBlankManagerTests.cpp
  ${cadutils_dir}/tests/kvnTrackerClassesTests.cpp ${cadutils_dir}/tests/kvnSelectionHandOverTests.cpp
  ${cadutils_dir}/tests/kvnSelectionRoutinesTests.cpp
  ${cadutils_dir}/tests/kvnSnapSelectionPointTrackerTests.cpp
  ${cadutils_dir}/tests/kvnDimensionReplacementTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingAppProps.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnRecordingViewSystem.h
  LIBS kvnTestApplicationMain kvnDbCore kvnAppPropServices
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
