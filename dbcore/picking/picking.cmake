# Interactive editing helpers: grip utilities, picking and highlighting, the
# drag trackers and the drawing-import helpers.
set(picking_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_picking MODULE kvnDbCore DIR ${picking_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_editinghelpers)
target_sources(kvnDbCore_picking PRIVATE ${picking_dir}/kvnBlockInsertion.cpp ${picking_dir}/kvnBlockInsertion.h ${picking_dir}/kvnCommandTrackers.cpp ${picking_dir}/kvnCommandTrackers.h ${picking_dir}/kvnIPickable.h)
target_sources(kvnDbCore_picking PRIVATE
  ${picking_dir}/kvnGripPointUtils.h ${picking_dir}/kvnGripPointUtils.cpp

  ${picking_dir}/kvnEntityRayHit.h ${picking_dir}/kvnEntityRayHit.cpp
  ${picking_dir}/PickHelper.h ${picking_dir}/PickHelper.cpp
  ${picking_dir}/kvnDropOnSurface.h ${picking_dir}/kvnDropOnSurface.cpp
  ${picking_dir}/HighlithedEntitiesManager.h ${picking_dir}/HighlithedEntitiesManager.cpp

  ${picking_dir}/kvnDrawingImport.h ${picking_dir}/kvnDrawingImport.cpp
  ${picking_dir}/kvnDragTracker.h ${picking_dir}/kvnDragTracker.cpp
  ${picking_dir}/kvnBorderReactorLocker.h ${picking_dir}/kvnBorderReactorLocker.cpp
  ${picking_dir}/kvnXDragTracker.h ${picking_dir}/kvnXDragTracker.cpp
  ${picking_dir}/kvnPlaceModelPanel.h ${picking_dir}/kvnPlaceModelPanel.cpp)
target_include_directories(kvnDbCore PUBLIC ${picking_dir})
target_link_libraries(kvnDbCore PUBLIC OdGi)
target_link_libraries(kvnDbCore_picking PUBLIC OdGi)

kvn_add_test(kvnPickingTests GUI SOURCES ${picking_dir}/tests/kvnGripPointUtilsTests.cpp
  ${picking_dir}/tests/kvnPOCEntityTests.cpp ${picking_dir}/tests/PickHelperTests.cpp
  ${picking_dir}/tests/kvnCommandHelpersTests.cpp ${picking_dir}/tests/kvnPlaceModelPanelTests.cpp
  ${picking_dir}/tests/kvnDropOnSurfaceTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeConsole.h
  LIBS kvnTestApplicationMain kvnDbCore
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
    ${cadutils_dir}/tests)

# Insertion by dragging through the console and a view of the view system,
# with the stand-ins loaded by name as the program loads them.
kvn_add_test(kvnDragInsertionViewTests GUI SOURCES ${picking_dir}/tests/kvnDragInsertionViewTests.cpp
  LIBS kvnTestApplicationMain kvnModuleTesting kvnCallJournal kvnDbCore OdEd OdGs
  DEPENDS kvnConsole kvnViewSystem kvnPropSystem kvnTables
  INCLUDES ${CMAKE_SOURCE_DIR}/outside/integration/tests)
