# The IFC property-set framework of kvnBimKit: records, the catalogue, the
# defaults and the property-set classes generated from their data files.
set(bimkit_dir ${CMAKE_CURRENT_LIST_DIR})
set(pset_parts 8)
add_executable(kvnPsetGenerator ${bimkit_dir}/psets/kvnPsetGenerator.cpp)
set(pset_out ${CMAKE_CURRENT_BINARY_DIR}/psets)
set(pset_generated ${pset_out}/kvnPsets.h ${pset_out}/kvnPsetFactory.cpp)
math(EXPR pset_last "${pset_parts} - 1")
foreach(i RANGE ${pset_last})
  list(APPEND pset_generated ${pset_out}/kvnPsets_${i}.cpp)
endforeach()
add_custom_command(OUTPUT ${pset_generated}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pset_out}
  COMMAND kvnPsetGenerator ${bimkit_dir}/psets/psetnames.txt ${bimkit_dir}/psets/psetrows.tsv ${pset_out} ${pset_parts}
  DEPENDS kvnPsetGenerator ${bimkit_dir}/psets/psetnames.txt ${bimkit_dir}/psets/psetrows.tsv
  COMMENT "Generating the IFC property-set classes")
target_sources(kvnBimKit PRIVATE ${bimkit_dir}/kvnIfcRecords.h ${bimkit_dir}/kvnIfcRecords.cpp
  ${bimkit_dir}/kvnIfcConstMaps.h ${bimkit_dir}/kvnIfcConstMaps.cpp ${bimkit_dir}/kvnIfcDefaults.cpp
  ${pset_generated})
target_include_directories(kvnBimKit PUBLIC ${bimkit_dir} ${pset_out})
target_link_libraries(kvnBimKit PUBLIC OdDb Qt5::Core)

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnBimKitTests SOURCES ${bimkit_dir}/tests/kvnIfcPropertySetsTests.cpp LIBS kvnBimKit)
endif()
if(TARGET kvnBimKitTests)
  target_compile_definitions(kvnBimKitTests PRIVATE KVN_PSET_NAMES_FILE="${bimkit_dir}/psets/psetnames.txt")
endif()

# Site entities as IFC building element proxies: the project tree and the entity hooks.
target_sources(kvnBimKit PRIVATE ${bimkit_dir}/kvnIfcBuildingProxy.h ${bimkit_dir}/kvnIfcBuildingProxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../bases/kvnBimIfcInterfaces.h)
if(KVN_BUILD_TESTS)
  # A default IFC project with a tree in memory, for the tests of the entities' hooks.
  add_library(kvnIfcProjectTesting STATIC ${bimkit_dir}/testing/kvnFakeIfcProject.h
    ${bimkit_dir}/testing/kvnNullBimModule.h
    ${bimkit_dir}/testing/kvnFakeIfcProject.cpp)
  target_include_directories(kvnIfcProjectTesting PUBLIC ${bimkit_dir}/testing)
  target_link_libraries(kvnIfcProjectTesting PUBLIC kvnBimKit OdDb Qt5::Core GTest::gtest)
  set_target_properties(kvnIfcProjectTesting PROPERTIES POSITION_INDEPENDENT_CODE ON)
  kvn_add_test(kvnIfcBuildingProxyTests GUI SOURCES ${bimkit_dir}/tests/kvnIfcBuildingProxyTests.cpp
    LIBS kvnTestApplicationMain kvnIfcProjectTesting kvnBimKit kvnDbCore)
  if(TARGET kvnIfcBuildingProxyTests)
    target_include_directories(kvnIfcBuildingProxyTests PRIVATE ${CMAKE_SOURCE_DIR}/platform/db/tests)
  endif()
endif()

# BIM data trees: nodes, the entity collectors and the panels' item model.
target_sources(kvnBimKit PRIVATE ${bimkit_dir}/kvnIfcDataTree.h ${bimkit_dir}/kvnIfcDataTree.cpp)
if(KVN_BUILD_TESTS)
  kvn_add_test(kvnIfcDataTreeTests SOURCES ${bimkit_dir}/tests/kvnIfcDataTreeTests.cpp LIBS kvnBimKit)
endif()
