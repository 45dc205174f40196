# The BIM actor and address objects: filing, pages and default setup.
set(bim_actors_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_actors_dir}/kvnDbBimActors.h ${bim_actors_dir}/kvnDbBimActors.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_actors_dir})

kvn_add_test(kvnBimActorsTests SOURCES ${bim_actors_dir}/tests/kvnDbBimActorsTests.cpp LIBS kvnBimKit)
if(TARGET kvnBimActorsTests)
  target_include_directories(kvnBimActorsTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/bim/bases/tests ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
  target_link_libraries(kvnBimActorsTests PRIVATE kvnRecordingFiler)
endif()
