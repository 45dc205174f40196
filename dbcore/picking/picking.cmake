# Interactive editing helpers: grip utilities, picking and highlighting, the
# drag trackers and the drawing-import helpers.
set(picking_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnDbCore PRIVATE
  ${picking_dir}/kvnGripPointUtils.h ${picking_dir}/kvnGripPointUtils.cpp
  ${picking_dir}/kvnPOCEntity.h ${picking_dir}/kvnPOCEntity.cpp
  ${picking_dir}/kvnEntityRayHit.h ${picking_dir}/kvnEntityRayHit.cpp)
target_include_directories(kvnDbCore PUBLIC ${picking_dir})
target_link_libraries(kvnDbCore PUBLIC OdGi)

kvn_add_test(kvnPickingTests SOURCES ${picking_dir}/tests/kvnGripPointUtilsTests.cpp
  ${picking_dir}/tests/kvnPOCEntityTests.cpp
  LIBS kvnDbCore)
if(TARGET kvnPickingTests)
  target_include_directories(kvnPickingTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
endif()
