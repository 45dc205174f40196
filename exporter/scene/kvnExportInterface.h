#ifndef KVN_EXPORT_INTERFACE_H
#define KVN_EXPORT_INTERFACE_H

// The exporter service: the exporter is chosen by the output path's suffix.
#include "kvnIExporter.h"

#include <QObject>

class kvnExportInterface : public QObject, public kvnIExporter
{
  Q_OBJECT
  Q_INTERFACES(kvnIExporter)

public:
  // "datasmith"/"udatasmith": the scene exchange export; "dwg", "dwt",
  // "dxf": the drawing with its resources; "geo": the OBJ finished by the
  // outside script; anything else, no suffix too: the general 3D export.
  bool exportModel(OdDbDatabasePtr database, const OdString& path, int representation) override;
  QString lastFailure() const override { return m_lastFailure; }
  QString lastNote() const override { return m_lastNote; }

private:
  QString m_lastFailure;
  QString m_lastNote;
};

#endif
