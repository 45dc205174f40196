#ifndef KVN_QLN_IMPORTER_H
#define KVN_QLN_IMPORTER_H

// The legacy-format importer service ("kvn.QlnImporter"): a ".qln" file read
// as text, its JSON document read into records and, only when all of it was
// read, handed to the builder kind by kind (layers, linetypes, lines, arcs,
// surface polygons, points, rasters). A file that cannot be read or that
// the reader refuses answers false, builds nothing and says why through the
// host services' warning; entities left out are said in one warning.
#include "CQlnImporterFromJson.h"
#include "IDB.h"

#include "kvnImporterInterfaces.h"

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class OdDbHostAppServices;

typedef kvnZurUzezuved kvnQlnImporter;
Q_DECLARE_INTERFACE(kvnQlnImporter, KVN_QLNIMPORTER_IID)

// Reads the document and hands its records to the builder; false with the
// reader's text (a syntax error with where and why) when it was refused.
// The platform's errors (OdError) raised while building pass through. The
// threads are those of the read, and for the drawing's builder (CDB) those
// of the hand-over: Two makes the arcs' and the polygons' entities on two
// threads of their own ahead of the one that places them, Automatic does
// for many such records where a processor is free; the drawing is the same.
// An entity that does not read is left out and the rest read: leftOut then
// says how many and the first one's text.
bool parseLegacyDocument(const char16_t* text, IDB& builder, std::string* failure = nullptr,
                         QlnParseThreads threads = QlnParseThreads::Automatic, std::string* leftOut = nullptr);
// The largest file the reader takes: a drawing of a million ordinary
// entities is about 450 MB. Its text is held whole (twice the bytes) beside
// the records and the drawing they make: at its densest (a point every 40
// bytes) an import takes about ten times the file's size.
const qint64 kQlnMaxFileBytes = qint64(512) << 20;
// The whole file as text (a byte-order mark detected, UTF-8 without one);
// false with the file's error text, or with "too large" for a file past
// kQlnMaxFileBytes, refused before it is read.
bool readLegacyText(const QString& path, QString& text, QString& error);

namespace kvn
{
// The work of the service; it keeps nothing between imports.
class qlnImporter
{
public:
  virtual ~qlnImporter() = default;
  // A new drawing the file was read into, or null.
  virtual OdRxObjectPtr importAsNewDatabase(const OdString& path);
  // Default contents, English units, without "Layout1" and "Layout2"; null without host services.
  virtual OdRxObjectPtr createDatabase();
  virtual bool importIntoDatabase(OdRxObject* target, const OdString& path);
  virtual bool isDatabase(OdRxObject* object);
  // ["qln"] for mode 0 and no target or a drawing.
  virtual OdArray<OdString> supportedExtensions(int mode, OdRxObject* target);
  // "Quillon files (*.qln)|*.qln|" for "qln" with mode and flags 0.
  virtual OdString fileFilter(const OdString& extension, int mode, int flags);
  // Why the last import was refused (the reader's text); empty after one that was read.
  const QString& lastFailure() const { return m_lastFailure; }

private:
  QString m_lastFailure;
};

class QlnImporter : public QObject, public kvnQlnImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnImporter kvnQlnImporter)

public:
  explicit QlnImporter(QObject* parent = nullptr);
  ~QlnImporter() override;

  bool import(const OdString& path, OdDbDatabase* pDb, OdDbObjectId& id) override;
  OdDbDatabasePtr importAsNewDrawing(const OdString& path, OdDbObjectId& id) override;
  OdArray<OdString> supportedSuffixes(int kind, OdRxObject* pObject) override;
  OdString fileFilter(const OdString& suffix, int mode, int flags, void* reserved) override;
  QString lastFailure() const override;

  // The host services the module was made with (null in programs without them).
  OdDbHostAppServices* hostServices() const { return m_services; }

private:
  std::unique_ptr<qlnImporter> m_core;
  OdDbHostAppServices* m_services = nullptr;
};
} // namespace kvn

#endif
