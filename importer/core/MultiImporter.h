#ifndef MULTI_IMPORTER_H
#define MULTI_IMPORTER_H

// The dispatcher service "kvn.IMultiImporter": one filled options record into
// a new drawing, made from the import template and read by the record's
// reader, or copied from the source drawing. The converter program fills
// the record itself; the import command shares its steps (kvnImportSteps.h).
#include "kvnImporterInterfaces.h"

#include <QObject>

class MultiImporter : public QObject, public IkvnMultiImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnMultiImporter)

public:
  MultiImporter() = default;

  int showOptionsDialog(LoadingOptions& options, bool offerSavedOptions, bool reimport) override;
  // Null for a missing template, destination folder, an existing
  // destination, or a reader that failed (its template copy removed again).
  // The drawing branch's own failures raise kvnExImportDwg.
  OdDbDatabasePtr import(const LoadingOptions& options) override;
  QString lastFailure() const override { return m_lastFailure; }

private:
  QString m_lastFailure;
};

#endif
