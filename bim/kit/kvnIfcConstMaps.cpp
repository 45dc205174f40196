#include "kvnIfcConstMaps.h"

#include "kvnIfcConstMapsData.h"

#include <QCoreApplication>

#include <atomic>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

namespace {

std::atomic<int> g_builds{0};

} // namespace

// The lists come from the generated tables; each name and key is assigned
// its whole list once. Members are destroyed in reverse: the applicability
// map first, and a failed build leaves no object, so the next call builds again.
ConstMaps::ConstMaps()
{
  ++g_builds;
  size_t count = 0;
  const CatalogueEnum* enums = catalogueEnums(count);
  for (size_t i = 0; i < count; ++i)
  {
    EnumValues values;
    values.reserve(enums[i].count);
    for (size_t v = 0; v < enums[i].count; ++v)
    {
      const char* value = enums[i].values[v];
      values.emplace_back(QString::fromLatin1(value).toStdWString(), QCoreApplication::translate("QObject", value));
    }
    enumTypes[enums[i].name] = std::move(values);
  }
  const CatalogueClass* classes = catalogueClasses(count);
  for (size_t i = 0; i < count; ++i)
    applicableClasses[classes[i].key] = std::vector<std::wstring>(classes[i].sets, classes[i].sets + classes[i].count);
}

ConstMaps& ConstMaps::getInstance()
{
  static ConstMaps instance;
  return instance;
}

int ConstMaps::buildCount()
{
  return g_builds.load();
}

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn
