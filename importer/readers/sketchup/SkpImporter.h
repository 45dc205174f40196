#ifndef SKP_IMPORTER_H
#define SKP_IMPORTER_H

// The SketchUp importer, service "kvn.ISkpImporter": a model read through the
// modeller's API into a drawing. Definitions become blocks of polygon meshes,
// groups and component instances block references, materials drawing
// materials with their textures written as files. The whole model lands in
// one block with one reference, or straight in model space.
#include "kvnImporterInterfaces.h"
#include "kvnSkpRecords.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

// What an extension slot holds; nothing fills the slots yet.
class kvnSkpExtension
{
public:
  virtual ~kvnSkpExtension() = default;
};

class SkpImporter : public QObject, public IkvnSkpImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnSkpImporter)

public:
  SkpImporter() = default;
  ~SkpImporter() override;

  bool acceptsSuffix(const QString& suffix) override;
  // 2 no such file, 3 another suffix (case counts); 0 keeps the path, the
  // drawing with its model space and the options.
  int loadModel(const QByteArray& pathUtf8, OdDbDatabase* pDb, const LoadingOptions& options) override;
  // 0 when the import ran, 4 when the file is no model the API reads. Only
  // the in-block assembly writes the ids: the model's reference (when it was
  // appended) and the model's block. The drawing is let go afterwards.
  int importModel(OdDbObjectId& resultId, OdDbObjectId& blockId) override;

  std::unique_ptr<kvnSkpExtension>& firstExtension() { return m_first; }
  std::unique_ptr<kvnSkpExtension>& secondExtension() { return m_second; }
  // What loadModel keeps, for tests.
  bool holdsDrawing() const { return !m_pDb.isNull() || !m_target.isNull(); }

private:
  std::unique_ptr<kvnSkpExtension> m_first;
  std::unique_ptr<kvnSkpExtension> m_second;
  std::string m_path;
  OdDbDatabasePtr m_pDb;
  LoadingOptions m_options;
  OdDbBlockTableRecordPtr m_target;
};

// MD5 of the file's bytes as 32 upper-case hexadecimal digits, read in chunks
// of at most chunkSize bytes; empty when the file cannot be read.
std::string skpFileDigest(const QString& path, qint64 chunkSize = 10000000);

#endif
