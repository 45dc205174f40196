#ifndef KVN_DWG_REMAPPING_SERVICE_H
#define KVN_DWG_REMAPPING_SERVICE_H

// "kvn.IDwgRemapping" as kvnProjects offers it: both drawings read with their
// fields evaluated and handed to the remapping dialog. A drawing that cannot
// be read is reported by name and nothing changes.
#include "IkvnDwgRemapping.h"

#include <QObject>

class kvnDwgRemappingService : public QObject, public IkvnDwgRemapping
{
  Q_OBJECT
  Q_INTERFACES(IkvnDwgRemapping)

public:
  void remapToTemplate(const QString& templatePath, const QString& drawingPath, bool tryToAutoMatch) override;
};

#endif
