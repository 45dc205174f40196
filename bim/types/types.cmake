# BIM enumerations, identifiers, text helpers and the embedded value types.
set(bim_types_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_types_dir} kvnBimTypes kvnBimPositioning)
target_sources(kvnBimKit PRIVATE ${bim_types_dir}/kvnBimAggregates.h)
target_link_libraries(kvnBimKit PUBLIC OdIfc kvnDbCore Qt5::Core)

kvn_add_test(kvnBimTypesTests SOURCES ${bim_types_dir}/tests/kvnBimTypesTests.cpp
  LIBS kvnBimKit INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests)
