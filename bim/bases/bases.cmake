# The BIM objects' interfaces and abstract bases (identifiable, root, product,
# wall, spatial structure element).
set(bim_bases_dir ${CMAKE_CURRENT_LIST_DIR})
kvn_bim_classes(${bim_bases_dir} kvnBimBases)
target_sources(kvnBimKit PRIVATE ${bim_bases_dir}/kvnBimInterfaces.h ${bim_bases_dir}/kvnBimRepresentationDataOf.h)

kvn_add_test(kvnBimBasesTests SOURCES ${bim_bases_dir}/tests/kvnBimBasesTests.cpp
  LIBS kvnBimKit kvnRecordingFiler
  INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
