#ifndef KVN_FORMAT_MODULES_H
#define KVN_FORMAT_MODULES_H

// The drawing-format modules by the drawing they are responsible for or by a
// file extension (any case, with or without its dot). The extensions the
// modules handle are read once, on the first lookup; a module that does not
// load counts as none.
#include "OdArray.h"
#include "OdString.h"

#include <QMap>

#include <functional>

class OdRxModule;
class OdRxObject;

class kvnFormatModules
{
public:
  // The module of the names that is responsible for the drawing; null for none.
  static OdRxModule* moduleForDatabase(OdRxObject* pDb, const OdStringArray& moduleNames);
  // The module handling the extension; moduleNames is asked on the first lookup only.
  OdRxModule* moduleForExtension(const OdString& extension, const std::function<OdStringArray()>& moduleNames);

private:
  QMap<OdString, OdString> m_extensionModules;
};

#endif
