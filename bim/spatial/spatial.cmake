# The BIM spatial structure (project, site, building, storey) and its pages.
set(bim_spatial_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_spatial_dir} kvnDbBimSpatial kvnDbBimSpatialProps)

kvn_add_test(kvnBimSpatialTests SOURCES ${bim_spatial_dir}/tests/kvnDbBimSpatialTests.cpp
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnBimKit kvnRecordingFiler
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
  ${CMAKE_SOURCE_DIR}/bim/bases/tests ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
