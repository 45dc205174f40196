# What is made from a drawing's views: rendered pictures, star images, hidden-line drawings and the commands that write them.
set(productions_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_add_part(kvnDbCore_productions MODULE kvnDbCore DIR ${productions_dir} DEPENDS kvnDbCore_cadutils kvnDbCore_capture kvnDbCore_curves kvnDbCore_editinghelpers kvnDbCore_picking kvnDbCore_polymesh kvnDbCore_xblock)
target_sources(kvnDbCore_productions PRIVATE ${productions_dir}/kvnProductionCommandSet.h)
target_sources(kvnDbCore_productions PRIVATE
  ${productions_dir}/kvnViewProductions.h ${productions_dir}/kvnViewProductions.cpp
  ${productions_dir}/kvnViewImages.cpp
  ${productions_dir}/kvnProductionCommands.h ${productions_dir}/kvnProductionCommands.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/IkvnFlatViewSaver.h ${CMAKE_SOURCE_DIR}/common/interfaces/IkvnAbcExport.h)
target_include_directories(kvnDbCore PUBLIC ${productions_dir})
target_link_libraries(kvnDbCore_productions PRIVATE kvnBoundedImage)

kvn_add_test(kvnProductionsTests GUI SOURCES ${productions_dir}/tests/kvnHiddenLinesTests.cpp
  ${productions_dir}/tests/kvnViewImagesTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakePhysicsRender.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnDisplayUnitsRecord.h
  LIBS kvnTestApplicationMain kvnInterfacesTesting kvnDbCore
  DEPENDS kvnFlatViewSaver kvnAbcExport kvnViewSystem
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/capture/tests ${CMAKE_SOURCE_DIR}/common/image/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests)
