# The legacy ".qln" reader: the JSON event reader (RapidJSON's SAX reader,
# header-only), the entity builder with its polylines, and the service.
set(legacy_dir ${CMAKE_CURRENT_LIST_DIR})
target_sources(kvnImporter PRIVATE
  ${legacy_dir}/IDB.h ${legacy_dir}/CQlnImporterFromJson.h ${legacy_dir}/CQlnImporterFromJson.cpp
  ${legacy_dir}/kvnQlnJsonParse.cpp
  ${legacy_dir}/IPolylineImp.h ${legacy_dir}/IPolylineImp.cpp ${legacy_dir}/CDB.h ${legacy_dir}/CDB.cpp
  ${legacy_dir}/QlnImporter.h ${legacy_dir}/QlnImporter.cpp)
target_include_directories(kvnImporter PUBLIC ${legacy_dir})
if(KVN_FUZZ)
  # RapidJSON 1.1 offsets its parse stack's null pointer before the stack first grows.
  set_source_files_properties(${legacy_dir}/kvnQlnJsonParse.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
endif()

kvn_add_test(kvnLegacyReaderTests GUI SOURCES
  ${legacy_dir}/tests/kvnQlnReaderTests.cpp ${legacy_dir}/tests/kvnQlnBuilderTests.cpp
  ${legacy_dir}/tests/kvnQlnPolylinesTests.cpp ${legacy_dir}/tests/kvnQlnImporterTests.cpp
  ${legacy_dir}/tests/kvnQlnTestSupport.h ${CMAKE_SOURCE_DIR}/importer/tests/kvnImporterTestSupport.h
  ${CMAKE_SOURCE_DIR}/importer/tests/kvnImporterModuleTest.h
  ${CMAKE_SOURCE_DIR}/common/interfaces/tests/kvnFakeProjectManager.h
  LIBS kvnTestApplicationMain kvnModuleTesting kvnImporter kvnConsole
  INCLUDES ${legacy_dir}/tests ${CMAKE_SOURCE_DIR}/importer/tests ${CMAKE_SOURCE_DIR}/common/interfaces/tests
  ${CMAKE_SOURCE_DIR}/platform/db/tests ${CMAKE_SOURCE_DIR}/common/image/tests
  DEFINES KVN_TEMPLATES_LIN="${CMAKE_SOURCE_DIR}/projects/templates/resources/acadiso.lin"
  DEPENDS kvnImporter kvnConsole kvnDbCore)
