/*
 * Finds the module for an open drawing by asking each one in turn, and for a file extension
 * through a map from extension to module name. Both ways load modules through loadSilently, which
 * turns a missing linker, an empty name or a load error into a null module, so callers need only
 * test for null.
 */
#include "kvnFormatModules.h"

#include "OdDbBaseModule.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QString>

namespace {

OdRxModulePtr loadSilently(const OdString& name)
{
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  if (!linker || name.isEmpty())
    return OdRxModulePtr();
  try {
    return linker->loadModule(name, true);
  } catch (const OdError&) {
    return OdRxModulePtr();
  }
}

} // namespace

OdRxModule* kvnFormatModules::moduleForDatabase(OdRxObject* pDb, const OdStringArray& moduleNames)
{
  if (!pDb)
    return nullptr;
  // The order of the names matters: the first module that claims the drawing is taken.
  for (const OdString& name : moduleNames) {
    OdRxModulePtr module = loadSilently(name);
    auto* format = dynamic_cast<OdDbBaseModule*>(module.get());
    if (format && format->isResponsibleFor(pDb))
      return module.get();  // the linker keeps it loaded
  }
  return nullptr;
}

OdRxModule* kvnFormatModules::moduleForExtension(const OdString& extensionIn,
                                                  const std::function<OdStringArray()>& moduleNames)
{
  // ".DWG" and "dwg" both end up as "dwg".
  QString extension = extensionIn.toQString().toLower();
  if (extension.startsWith(QLatin1Char('.')))
    extension.remove(0, 1);
  if (extension.isEmpty())
    return nullptr;
  try {
    if (m_extensionModules.isEmpty()) {
      // When two modules name the same extension the later one stays, since insert replaces the
      // value.
      for (const OdString& name : moduleNames()) {
        OdRxModulePtr module = loadSilently(name);
        if (auto* format = dynamic_cast<OdDbBaseModule*>(module.get()))
          for (const OdString& handled : format->fileExtensions())
            if (!handled.isEmpty())
              m_extensionModules.insert(handled, name);
      }
      // Scanned once, also when no module handles anything.
      if (m_extensionModules.isEmpty())
        m_extensionModules.insert(OdString(), OdString());
    }
    // An unknown extension gives an empty name, and so null.
    const OdString module = m_extensionModules.value(OdString::fromQString(extension));
    return module.isEmpty() ? nullptr : loadSilently(module).get();
  } catch (const OdError&) {
    return nullptr;
  }
}
