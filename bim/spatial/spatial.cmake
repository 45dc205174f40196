# The BIM spatial structure (project, site, building, storey) and its pages.
set(bim_spatial_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_spatial_dir}/kvnDbBimSpatial.h ${bim_spatial_dir}/kvnDbBimSpatial.cpp
  ${bim_spatial_dir}/kvnDbBimSpatialProps.h ${bim_spatial_dir}/kvnDbBimSpatialProps.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_spatial_dir})

kvn_add_test(kvnBimSpatialTests SOURCES ${bim_spatial_dir}/tests/kvnDbBimSpatialTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnBimKit)
if(TARGET kvnBimSpatialTests)
  target_include_directories(kvnBimSpatialTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/common/interfaces/tests ${CMAKE_SOURCE_DIR}/bim/bases/tests
    ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
  target_link_libraries(kvnBimSpatialTests PRIVATE kvnRecordingFiler)
endif()
