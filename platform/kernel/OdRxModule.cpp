/*
 * Turns library handles and module names into the strings the linker works with, and keeps the
 * creators of built-in modules. Registering, unregistering and testing reduce the given name to
 * its base name first; builtInModuleCreator expects one already reduced. One mutex guards each
 * access to the table.
 */
#include "OdRxModule.h"

#include "OdRxClass.h"
#include "OdRxKernelInternal.h"

#include <QString>

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>

ODRX_NO_CONS_DEFINE_MEMBERS(OdRxModule, OdRxObject)

OdRxModule::OdRxModule() {}

OdRxModule::~OdRxModule() {}

OdString odrxModuleFilePath(void* hModule)
{
  if (!hModule)
    return OdString();
  struct link_map* pMap = nullptr;
  // The link map belongs to the loader, so its path is copied and nothing is freed.
  if (dlinfo(hModule, RTLD_DI_LINKMAP, &pMap) != 0 || !pMap || !pMap->l_name)
    return OdString();
  return OdString::fromQString(QString::fromLocal8Bit(pMap->l_name));
}

OdString odrxModuleBaseName(const OdString& moduleName)
{
  QString name = moduleName.toQString();
  int slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0)
    name = name.mid(slash + 1);
  // At most one suffix goes, and a bare suffix stays: "a/X.tx.dll" gives "X.tx", while ".tx" is
  // kept.
  for (const char* suffix : {".tx", ".dll", ".drx"})
  {
    QLatin1String s(suffix);
    if (name.size() > s.size() && name.endsWith(s, Qt::CaseInsensitive))
    {
      name.chop(s.size());
      break;
    }
  }
  return OdString::fromQString(name);
}

namespace {
struct BuiltInTable
{
  std::mutex mutex;
  std::map<OdString, OdRxModuleCreator> creators;  // by base name
};
// Built on first use, so registrations made by static initialisers elsewhere find it ready.
BuiltInTable& builtInTable()
{
  static BuiltInTable table;
  return table;
}
OdRxModule* createEmptyModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdRxEmptyModule>::createModule(moduleName);
}
}

void odrxRegisterBuiltInModule(const OdString& moduleName, OdRxModuleCreator creator)
{
  BuiltInTable& table = builtInTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Registering a base name again replaces its creator. Null is never stored, so a null lookup
  // means the name is not registered.
  table.creators[odrxModuleBaseName(moduleName)] = creator ? creator : &createEmptyModule;
}

void odrxUnregisterBuiltInModule(const OdString& moduleName)
{
  BuiltInTable& table = builtInTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.creators.erase(odrxModuleBaseName(moduleName));
}

bool odrxIsBuiltInModule(const OdString& moduleName)
{
  BuiltInTable& table = builtInTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.creators.count(odrxModuleBaseName(moduleName)) != 0;
}

OdRxModuleCreator OdRxInternal::builtInModuleCreator(const OdString& baseName)
{
  BuiltInTable& table = builtInTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.creators.find(baseName);
  return it == table.creators.end() ? nullptr : it->second;
}
