#ifndef OD_DB_BASE_MODULE_H
#define OD_DB_BASE_MODULE_H

// A drawing-format module ("TD_*Db"): it answers whether it is responsible
// for a database object and which file extensions it reads.
//
//   if (OdDbBaseModule* pFormat = dynamic_cast<OdDbBaseModule*>(pModule.get()))
//     if (pFormat->isResponsibleFor(pDb)) ...
#include "OdRxModule.h"
#include "OdString.h"

class OdDbBaseModule : public OdRxModule
{
public:
  // True when the object is a database of this module's format.
  virtual bool isResponsibleFor(const OdRxObject* pDatabase) const = 0;
  // Lower-case extensions without the dot ("dwg", "dxf").
  virtual OdStringArray fileExtensions() const = 0;
};

#endif
