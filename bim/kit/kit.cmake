# The IFC property-set framework of kvnBimKit: records, the catalogue, the
# defaults and the property-set and quantity-set classes generated from their
# data files, the sets split into units of about 80 so that they build in parallel.
set(bimkit_dir ${CMAKE_CURRENT_LIST_DIR})
set(pset_parts 8)
set(pset_data ${bimkit_dir}/psets/psetnames.txt ${bimkit_dir}/psets/psetrows.tsv ${bimkit_dir}/psets/qtorows.tsv
  ${bimkit_dir}/psets/psetenums.tsv ${bimkit_dir}/psets/psetclasses.tsv)
add_executable(kvnPsetGenerator ${bimkit_dir}/psets/kvnPsetGenerator.cpp)
set(pset_out ${CMAKE_CURRENT_BINARY_DIR}/psets)
set(pset_generated ${pset_out}/kvnPsets.h ${pset_out}/kvnPsetFactory.cpp ${pset_out}/kvnQtos.cpp
  ${pset_out}/kvnConstMapsData.cpp)
set(pset_catalogue ${pset_out}/kvnPsetCatalogue.h ${pset_out}/kvnPsetCatalogue.cpp)
math(EXPR pset_last "${pset_parts} - 1")
foreach(i RANGE ${pset_last})
  list(APPEND pset_generated ${pset_out}/kvnPsets_${i}.cpp)
endforeach()
add_custom_command(OUTPUT ${pset_generated} ${pset_catalogue}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${pset_out}
  COMMAND kvnPsetGenerator ${pset_data} ${pset_out} ${pset_parts}
  DEPENDS kvnPsetGenerator ${pset_data}
  COMMENT "Generating the IFC property-set and quantity-set classes")
kvn_bim_classes(${bimkit_dir} kvnIfcRecords kvnIfcConstMaps kvnIfcTypeColors)
target_sources(kvnBimKit PRIVATE ${bimkit_dir}/kvnIfcConstMapsData.h ${bimkit_dir}/kvnIfcDefaults.cpp ${pset_generated})
target_include_directories(kvnBimKit PUBLIC ${pset_out})
target_link_libraries(kvnBimKit PUBLIC OdDb Qt5::Core)

if(KVN_BUILD_TESTS)
  kvn_add_test(kvnBimKitTests SOURCES ${bimkit_dir}/tests/kvnIfcPropertySetsTests.cpp LIBS kvnBimKit)
  kvn_add_test(kvnPsetCatalogueTests SOURCES ${bimkit_dir}/tests/kvnPsetCatalogueTests.cpp ${pset_catalogue}
    ${bimkit_dir}/tests/kvnIfcCatalogueDataTests.cpp
    LIBS kvnBimKit kvnRecordingFiler)
endif()
if(TARGET kvnBimKitTests)
  target_compile_definitions(kvnBimKitTests PRIVATE KVN_PSET_NAMES_FILE="${bimkit_dir}/psets/psetnames.txt")
endif()
# A small catalogue for the context "QObject" (tests and bench/psetBench), and lupdate for
# the tests' run over the generated sources.
find_package(Qt5 COMPONENTS LinguistTools QUIET)
if(Qt5LinguistTools_FOUND AND (KVN_BUILD_TESTS OR KVN_BUILD_BENCH))
  qt5_add_translation(pset_test_qm ${bimkit_dir}/tests/kvnPsetTest_de.ts)
  add_custom_target(kvnPsetTestCatalogue DEPENDS ${pset_test_qm})
  set(KVN_PSET_TEST_QM ${pset_test_qm} CACHE INTERNAL "")
endif()
if(TARGET kvnPsetCatalogueTests)
  get_target_property(kvn_lupdate Qt5::lupdate IMPORTED_LOCATION)
  if(TARGET kvnPsetTestCatalogue)
    add_dependencies(kvnPsetCatalogueTests kvnPsetTestCatalogue)
  endif()
  add_dependencies(kvnPsetCatalogueTests kvnPsetGenerator)
  target_compile_definitions(kvnPsetCatalogueTests PRIVATE
    KVN_PSET_DATA_DIR="${bimkit_dir}/psets" KVN_PSET_GENERATED_DIR="${pset_out}"
    KVN_PSET_GENERATOR="$<TARGET_FILE:kvnPsetGenerator>" KVN_PSET_TEST_QM="${pset_test_qm}"
    KVN_LUPDATE="${kvn_lupdate}"
    KVN_CATALOGUE_KEYS_UNKNOWN_FILE="${bimkit_dir}/tests/kvnCatalogueKeysUnknownToSchema.txt")
endif()

# Site entities as IFC building element proxies: the project tree and the entity hooks.
kvn_bim_classes(${bimkit_dir} kvnIfcBuildingProxy)
target_sources(kvnBimKit PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../bases/kvnBimIfcInterfaces.h)
if(KVN_BUILD_TESTS)
  # A default IFC project with a tree in memory, for the tests of the entities' hooks.
  add_library(kvnIfcProjectTesting STATIC ${bimkit_dir}/testing/kvnFakeIfcProject.h
    ${bimkit_dir}/testing/kvnNullBimModule.h
    ${bimkit_dir}/testing/kvnFakeIfcProject.cpp)
  target_include_directories(kvnIfcProjectTesting PUBLIC ${bimkit_dir}/testing)
  target_link_libraries(kvnIfcProjectTesting PUBLIC kvnBimKit OdDb Qt5::Core GTest::gtest)
  set_target_properties(kvnIfcProjectTesting PROPERTIES POSITION_INDEPENDENT_CODE ON)
  kvn_add_test(kvnIfcBuildingProxyTests GUI SOURCES ${bimkit_dir}/tests/kvnIfcBuildingProxyTests.cpp
    LIBS kvnTestApplicationMain kvnIfcProjectTesting kvnBimKit kvnDbCore
    INCLUDES ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/dbcore/cadutils/tests)
endif()

# BIM data trees: nodes, the entity collectors and the panels' item model.
kvn_bim_classes(${bimkit_dir} kvnIfcDataTree)
if(KVN_BUILD_TESTS)
  kvn_add_test(kvnIfcDataTreeTests SOURCES ${bimkit_dir}/tests/kvnIfcDataTreeTests.cpp LIBS kvnBimKit)
endif()
