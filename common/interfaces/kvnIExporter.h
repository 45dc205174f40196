#ifndef KVN_IEXPORTER_H
#define KVN_IEXPORTER_H

// The exporter service of kvnExporter ("kvn.kvnIExporter"): a drawing written
// to a file whose suffix chooses the exporter. Callers (the converter
// program) find it by id and cast it:
//   kvnFindService<kvnIExporter>()
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QString>
#include <QtPlugin>

#define KVN_IEXPORTER_IID "kvn.kvnIExporter"

class kvnIExporter
{
public:
  virtual ~kvnIExporter() = default;
  static constexpr const char* serviceId() { return KVN_IEXPORTER_IID; }
  // Writes the drawing to path in the xBlock representation given (0 plan
  // to 4 navigation); the reference handed over is released before the
  // answer. True when the chosen exporter wrote the file.
  virtual bool exportModel(OdDbDatabasePtr database, const OdString& path, int representation) = 0;
  // Why the last exportModel that answered false failed, where the exporter
  // gave a reason (empty otherwise).
  virtual QString lastFailure() const { return QString(); }
  // What the last exportModel that wrote its file has to say of it (the
  // unit of a format declaring none), or empty.
  virtual QString lastNote() const { return QString(); }
};

Q_DECLARE_INTERFACE(kvnIExporter, KVN_IEXPORTER_IID)

#endif
