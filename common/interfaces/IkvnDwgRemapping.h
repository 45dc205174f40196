#ifndef IKVN_DWG_REMAPPING_H
#define IKVN_DWG_REMAPPING_H

// The reconciliation of a drawing's named symbols (layers, text styles,
// linetypes, UCSs, dimension styles, materials) with a project template
// ("kvn.IDwgRemapping"), offered by the module that holds the remapping
// dialog. The project manager asks for it after a drawing was copied into a
// project; without the service the drawing keeps its symbols.
#include "kvnServices.h"

#include <QString>
#include <QtPlugin>

#define KVN_IDWGREMAPPING_IID "kvn.IDwgRemapping"

class IkvnDwgRemapping
{
public:
  static constexpr const char* serviceId() { return KVN_IDWGREMAPPING_IID; }

  // Reconciles the drawing file with the template file (both absolute paths);
  // tryToAutoMatch pairs symbols of the same name first.
  virtual void remapToTemplate(const QString& templatePath, const QString& drawingPath, bool tryToAutoMatch) = 0;

protected:
  ~IkvnDwgRemapping() = default;
};

Q_DECLARE_INTERFACE(IkvnDwgRemapping, KVN_IDWGREMAPPING_IID)

#endif
