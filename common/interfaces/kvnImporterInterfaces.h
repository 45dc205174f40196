#ifndef KVN_IMPORTER_INTERFACES_H
#define KVN_IMPORTER_INTERFACES_H

// The importer services of kvnImporter. Callers (the import commands, the
// converter program, the dispatcher itself) find them by id and cast them:
//   kvnFindService<IkvnAssimpImporter>()
// Other spellings of the readers' operations are inline wrappers:
//   importIntoDatabase, importAsNewDatabase, supportedExtensions: IkvnImporter
//   canImport, setup, importFile: IkvnSkpImporter
//   isSuffixSupported: IkvnAssimpImporter
#include "kvnLoadingOptions.h"

#include "OdArray.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtPlugin>

class OdRxObject;

// The outcome of the import options dialog.
enum ImportOptionsResult
{
  Accepted = 0,
  Cancelled = 1,
  ChangeFile = 2
};

#define KVN_IMULTIIMPORTER_IID "kvn.IMultiImporter"
#define KVN_IASSIMPIMPORTER_IID "kvn.IAssimpImporter"
#define KVN_ISKPIMPORTER_IID "kvn.ISkpImporter"
#define KVN_ZURUZEZUVED_IID "kvn.ZurUzezuved"
#define KVN_QLNIMPORTER_IID "kvn.QlnImporter"
#define KVN_IPTFIMPORTER_IID "kvn.IPtfImporter"
#define KVN_IREVITIMPORTER_IID "kvn.kvnIRevitImporter"

// The dispatcher: one filled record into a new drawing.
class IkvnMultiImporter
{
public:
  virtual ~IkvnMultiImporter() = default;
  static constexpr const char* serviceId() { return KVN_IMULTIIMPORTER_IID; }
  // The options dialog on the record: Accepted, ChangeFile, or Cancelled for any other outcome.
  virtual int showOptionsDialog(LoadingOptions& options, bool offerSavedOptions, bool reimport) = 0;
  // The new drawing (not saved when made from the template), or null.
  virtual OdDbDatabasePtr import(const LoadingOptions& options) = 0;
  // Why the last import gave no drawing, in the reader's words; empty when
  // it gave one or no reason is known.
  virtual QString lastFailure() const { return QString(); }
};

// General 3D formats.
class IkvnAssimpImporter
{
public:
  virtual ~IkvnAssimpImporter() = default;
  static constexpr const char* serviceId() { return KVN_IASSIMPIMPORTER_IID; }
  virtual QStringList supportedSuffixes() = 0;
  // Exact, case-sensitive membership in supportedSuffixes.
  virtual bool acceptsSuffix(const QString& suffix) = 0;
  // The model as a block definition with a reference to it; the reference is
  // appended to the current space unless the options place it after the import.
  virtual bool import(const QByteArray& pathUtf8, const LoadingOptions& options, OdDbDatabase* pDb,
                      OdDbObjectId& referenceId, OdDbObjectId& blockId) = 0;

  bool isSuffixSupported(const QString& suffix) { return acceptsSuffix(suffix); }
};

// SketchUp models.
class IkvnSkpImporter
{
public:
  virtual ~IkvnSkpImporter() = default;
  static constexpr const char* serviceId() { return KVN_ISKPIMPORTER_IID; }
  // True only for "skp".
  virtual bool acceptsSuffix(const QString& suffix) = 0;
  // Keeps what the import needs: 0; 2 no such file, 3 suffix refused (nothing kept).
  virtual int loadModel(const QByteArray& pathUtf8, OdDbDatabase* pDb, const LoadingOptions& options) = 0;
  // Reads the kept model into the kept drawing; 4 when the file cannot be opened.
  // blockId: the model's block of the in-block assembly, null otherwise.
  virtual int importModel(OdDbObjectId& referenceId, OdDbObjectId& blockId) = 0;

  bool canImport(const QString& suffix) { return acceptsSuffix(suffix); }
  int setup(const QByteArray& pathUtf8, OdDbDatabase* pDb, const LoadingOptions& options)
  {
    return loadModel(pathUtf8, pDb, options);
  }
  int importFile(OdDbObjectId& resultId, OdDbObjectId& blockId) { return importModel(resultId, blockId); }
};

// The legacy native format. Never deleted through this interface.
class IkvnImporter
{
public:
  static constexpr const char* serviceId() { return KVN_ZURUZEZUVED_IID; }
  // Reads the file into the drawing; the id is cleared and left empty.
  virtual bool import(const OdString& path, OdDbDatabase* pDb, OdDbObjectId& id) = 0;
  // A new drawing the file was read into, or null.
  virtual OdDbDatabasePtr importAsNewDrawing(const OdString& path, OdDbObjectId& id) = 0;
  // The file suffixes the reader takes for the kind (0: read into a drawing;
  // pObject, when given, must be one); empty otherwise.
  virtual OdArray<OdString> supportedSuffixes(int kind, OdRxObject* pObject) = 0;
  virtual OdString fileFilter(const OdString& suffix, int a, int b, void* reserved) = 0;
  // Why the last import answered false, in the reader's words; empty when
  // it succeeded or gave no reason.
  virtual QString lastFailure() const { return QString(); }

  bool importIntoDatabase(const OdString& path, OdDbDatabase* pDb, OdDbObjectId& id) { return import(path, pDb, id); }
  OdDbDatabasePtr importAsNewDatabase(const OdString& path, OdDbObjectId& id) { return importAsNewDrawing(path, id); }
  OdArray<OdString> supportedExtensions(int kind, OdRxObject* pObject) { return supportedSuffixes(kind, pObject); }

protected:
  ~IkvnImporter() = default;
};

// The legacy reader's own face; it adds nothing.
class kvnZurUzezuved : public IkvnImporter
{
protected:
  ~kvnZurUzezuved() = default;
};

// PTF files (one, or the sourceFilenames of a multi-file import).
class IkvnPtfImporter
{
public:
  virtual ~IkvnPtfImporter() = default;
  static constexpr const char* serviceId() { return KVN_IPTFIMPORTER_IID; }
  virtual bool import(const LoadingOptions& options, OdDbDatabase* pDb, double tolerance, OdDbObjectId& id) = 0;
  // Why the last import answered false, naming the file and the place where
  // reading stopped; empty when it succeeded or gave no reason.
  virtual QString lastFailure() const { return QString(); }
};

// Revit exchange packages.
class IkvnRevitImporter
{
public:
  virtual ~IkvnRevitImporter() = default;
  static constexpr const char* serviceId() { return KVN_IREVITIMPORTER_IID; }
  virtual bool import(const LoadingOptions& options, OdDbDatabase* pDb, OdDbObjectId& id) = 0;
  // Why the last import answered false, naming the package; empty when it
  // succeeded or gave no reason.
  virtual QString lastFailure() const { return QString(); }
};

Q_DECLARE_INTERFACE(IkvnMultiImporter, KVN_IMULTIIMPORTER_IID)
Q_DECLARE_INTERFACE(IkvnAssimpImporter, KVN_IASSIMPIMPORTER_IID)
Q_DECLARE_INTERFACE(IkvnSkpImporter, KVN_ISKPIMPORTER_IID)
Q_DECLARE_INTERFACE(IkvnImporter, KVN_ZURUZEZUVED_IID)
Q_DECLARE_INTERFACE(IkvnPtfImporter, KVN_IPTFIMPORTER_IID)
Q_DECLARE_INTERFACE(IkvnRevitImporter, KVN_IREVITIMPORTER_IID)

#endif
