#ifndef KVN_IFC_CONST_MAPS_DATA_H
#define KVN_IFC_CONST_MAPS_DATA_H

// The catalogue's literal tables, generated from bim/kit/psets/psetenums.tsv
// and psetclasses.tsv (kvnConstMapsData.cpp): the enumerations and the
// applicability lists that a source gives.
#include <cstddef>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

struct CatalogueEnum
{
  const wchar_t* name;
  const char* const* values; // translatable in the context "QObject"
  size_t count;
};

struct CatalogueClass
{
  const wchar_t* key;
  const wchar_t* const* sets;
  size_t count;
};

const CatalogueEnum* catalogueEnums(size_t& count);
const CatalogueClass* catalogueClasses(size_t& count);

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn

#endif
