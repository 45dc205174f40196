# The BIM objects' interfaces and abstract bases (identifiable, root, product,
# wall, spatial structure element).
set(bim_bases_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnBimKit PRIVATE
  ${bim_bases_dir}/kvnBimInterfaces.h ${bim_bases_dir}/kvnBimRepresentationDataOf.h
  ${bim_bases_dir}/kvnBimBases.h ${bim_bases_dir}/kvnBimBases.cpp)
target_include_directories(kvnBimKit PUBLIC ${bim_bases_dir})

kvn_add_test(kvnBimBasesTests SOURCES ${bim_bases_dir}/tests/kvnBimBasesTests.cpp
  LIBS kvnBimKit)
if(TARGET kvnBimBasesTests)
  target_include_directories(kvnBimBasesTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests
    ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
  target_link_libraries(kvnBimBasesTests PRIVATE kvnRecordingFiler)
endif()
