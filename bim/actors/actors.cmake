# The BIM actor and address objects: filing, pages and default setup.
set(bim_actors_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_actors_dir} kvnDbBimActors)

kvn_add_test(kvnBimActorsTests SOURCES ${bim_actors_dir}/tests/kvnDbBimActorsTests.cpp LIBS kvnBimKit kvnRecordingFiler
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/bim/bases/tests
  ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
