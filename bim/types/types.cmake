# BIM enumerations, identifiers, text helpers and the embedded value types.
set(bim_types_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_types_dir}/kvnBimTypes.h ${bim_types_dir}/kvnBimTypes.cpp ${bim_types_dir}/kvnBimAggregates.h
  ${bim_types_dir}/kvnBimPositioning.h ${bim_types_dir}/kvnBimPositioning.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_types_dir})
target_link_libraries(kvnBimKit PUBLIC OdIfc kvnDbCore Qt5::Core)

kvn_add_test(kvnBimTypesTests SOURCES ${bim_types_dir}/tests/kvnBimTypesTests.cpp
  LIBS kvnBimKit)
if(TARGET kvnBimTypesTests)
  target_include_directories(kvnBimTypesTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
endif()
