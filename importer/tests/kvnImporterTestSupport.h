#ifndef KVN_IMPORTER_TEST_SUPPORT_H
#define KVN_IMPORTER_TEST_SUPPORT_H

// What the importer's tests share: an answer for the next modal dialog, and
// fake readers that record their calls and answer as a test tells them.
#include "kvnImporterInterfaces.h"
#include "kvnModalAnswer.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdError.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Works the next modal dialog of type T once it is shown (its exec() runs
// the event loop that delivers the timer).
inline QObject& pendingAnswers()
{
  static QObject s_owner;
  return s_owner;
}
// Answers not given by the end of a test must not answer the next test's dialogs.
inline void dropPendingAnswers() { qDeleteAll(pendingAnswers().children()); }

template <class T>
void answerNextModal(std::function<void(T*)> answer)
{
  kvnAnswerNextModal<T>(&pendingAnswers(), std::move(answer));
}

// The fake readers share one record of their calls ("<reader> <path>") and
// one answer; each draws a line from (1,2,3) to (3,6,9) into the drawing and
// hands its id out as the reference.
struct kvnFakeReaders
{
  enum Answer { Succeed, Fail, Throw };
  static Answer& answer()
  {
    static Answer s_answer = Succeed;
    return s_answer;
  }
  static QStringList& calls()
  {
    static QStringList s_calls;
    return s_calls;
  }
  static LoadingOptions& lastOptions()
  {
    static LoadingOptions s_options;
    return s_options;
  }
  static void reset()
  {
    answer() = Succeed;
    calls().clear();
    lastOptions() = LoadingOptions();
  }
  static bool draw(const char* reader, const QString& path, OdDbDatabase* pDb, OdDbObjectId& referenceId)
  {
    calls().append(QLatin1String(reader) + QLatin1Char(' ') + path);
    if (answer() == Throw)
      throw OdError(OD_T("Invalid File Version. The file version is newer than the version of your importer."));
    if (answer() == Fail || !pDb)
      return false;
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(1, 2, 3));
    line->setEndPoint(OdGePoint3d(3, 6, 9));
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    referenceId = ms->appendOdDbEntity(line);
    return true;
  }
};

class kvnFakeAssimp : public QObject, public IkvnAssimpImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnAssimpImporter)

public:
  QStringList supportedSuffixes() override { return {"obj", "3ds", "ifc", "gltf", "x"}; }
  bool acceptsSuffix(const QString& suffix) override { return supportedSuffixes().contains(suffix); }
  bool import(const QByteArray& path, const LoadingOptions& options, OdDbDatabase* pDb, OdDbObjectId& referenceId,
              OdDbObjectId&) override
  {
    kvnFakeReaders::lastOptions() = options;
    return kvnFakeReaders::draw("assimp", QString::fromUtf8(path), pDb, referenceId);
  }
};

class kvnFakeSkp : public QObject, public IkvnSkpImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnSkpImporter)

public:
  bool acceptsSuffix(const QString& suffix) override { return suffix == QLatin1String("skp"); }
  int loadModel(const QByteArray& path, OdDbDatabase* pDb, const LoadingOptions& options) override
  {
    kvnFakeReaders::lastOptions() = options;
    kvnFakeReaders::calls().append(QStringLiteral("skp load ") + QString::fromUtf8(path));
    if (kvnFakeReaders::answer() == kvnFakeReaders::Fail)
      return 3;
    m_path = QString::fromUtf8(path);
    m_pDb = pDb;
    return 0;
  }
  int importModel(OdDbObjectId& referenceId, OdDbObjectId&) override
  {
    return kvnFakeReaders::draw("skp", m_path, m_pDb, referenceId) ? 0 : 4;
  }

private:
  QString m_path;
  OdDbDatabase* m_pDb = nullptr;
};

class kvnFakeLegacy : public QObject, public kvnZurUzezuved
{
  Q_OBJECT
  Q_INTERFACES(IkvnImporter)

public:
  bool import(const OdString& path, OdDbDatabase* pDb, OdDbObjectId& id) override
  {
    OdDbObjectId drawn;
    id = OdDbObjectId();
    return kvnFakeReaders::draw("legacy", path.toQString(), pDb, drawn);
  }
  OdDbDatabasePtr importAsNewDrawing(const OdString&, OdDbObjectId&) override { return OdDbDatabasePtr(); }
  // "gltf" too, so that the legacy rule is seen to come before the general 3D one.
  OdArray<OdString> supportedSuffixes(int kind, OdRxObject*) override
  {
    OdArray<OdString> suffixes;
    if (kind == 0)
    {
      suffixes.append(OdString(OD_T("qln")));
      suffixes.append(OdString(OD_T("gltf")));
    }
    return suffixes;
  }
  OdString fileFilter(const OdString&, int, int, void*) override { return OdString(); }
};

class kvnFakePtf : public QObject, public IkvnPtfImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnPtfImporter)

public:
  bool import(const LoadingOptions& options, OdDbDatabase* pDb, double tolerance, OdDbObjectId& id) override
  {
    kvnFakeReaders::lastOptions() = options;
    return kvnFakeReaders::draw(tolerance == 1e-10 ? "ptf" : "ptf, another tolerance,", options.sourceFilename, pDb,
                                id);
  }
};

class kvnFakeRevit : public QObject, public IkvnRevitImporter
{
  Q_OBJECT
  Q_INTERFACES(IkvnRevitImporter)

public:
  bool import(const LoadingOptions& options, OdDbDatabase* pDb, OdDbObjectId& id) override
  {
    kvnFakeReaders::lastOptions() = options;
    return kvnFakeReaders::draw("revit", options.sourceFilename, pDb, id);
  }
};

#endif
