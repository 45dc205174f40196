// A reduced drawing: the drawing itself or a copy of it read back from a
// file in a fresh temporary folder.
#include "kvnMeshReducer.h"
#include "OdDbDatabaseFileName.h"

#include "IkvnMainWindow.h"
#include "IkvnDrawingUnits.h"

#include "OdDbHostAppServices.h"
#include "OdStreamBuf.h"

#include <QApplication>
#include <QMainWindow>
#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// The busy window of a threaded run: modal, an endless bar and no way to
// close it; it closes itself at the first look (every 200 ms) that finds
// the done flag set.
class tempProgress : public QProgressDialog
{
public:
  tempProgress(QWidget* parent, const std::atomic<bool>* doneFlag) : QProgressDialog(parent), m_done(doneFlag)
  {
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    setCancelButton(nullptr);
    setRange(0, 0);
    setMinimumDuration(0);
    setLabelText(QCoreApplication::translate("kvnMeshReducer", "Processing Model. Please Wait..."));
    m_timer.setInterval(200);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
      if (m_done->load())
      {
        m_timer.stop();
        done(QDialog::Accepted);
      }
    });
    m_timer.start();
  }

protected:
  // Escape does not end the wait.
  void reject() override {}

private:
  const std::atomic<bool>* m_done;
  QTimer m_timer;
};

} // namespace

void kvnMeshReducer::runBehindBusyWindow(const std::function<void()>& work, QWidget* parent)
{
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread worker([&] {
    try
    {
      work();
    }
    catch (...)
    {
      error = std::current_exception();
    }
    done = true;
  });
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    QWidget* owner = parent ? parent : (app ? static_cast<QWidget*>(app->mainWindow()) : nullptr);
    tempProgress busy(owner, &done);
    busy.exec();
  }
  worker.join();
  if (error)
    std::rethrow_exception(error);
}

// The drawing keeps its file name (it is written through a stream, which
// leaves the name alone), and the copy read from the temporary file takes it.
OdDbDatabasePtr kvnMeshReducer::copyDrawing(OdDbDatabase* pDb)
{
  QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("kvnMeshReduce-XXXXXX")));
  if (!folder.isValid())
    throw OdError(eCantOpenFile, L"no temporary folder for the drawing's copy");
  const QString path = folder.filePath(QStringLiteral("tempDb.dwg"));
  const OdString odPath = OdString::fromQString(path);
  {
    OdSmartPtr<OdWrFileBuf> pStream = OdWrFileBuf::open(odPath);
    pDb->writeFile(pStream.get(), OdDb::kDwg, OdDb::kDHL_CURRENT, true);
  }
  OdDbHostAppServices* pServices = pDb->appServices();
  if (!pServices)
    throw OdError(eNoDatabase);
  OdDbDatabasePtr pCopy = pServices->readFile(odPath, false, false, Oda::kShareDenyNo, OdPassword());
  kvnChangeDrawingUnit(pCopy, kvnDrawingUnit(pDb), false);
  odDbSetFilename(pCopy, pDb->getFilename());
  return pCopy;
}

OdDbDatabasePtr kvnMeshReducer::makeDbReducedCopy(OdDbDatabasePtr pDb, const MeshReductionParams& params,
                                                  QString& report, bool makeCopy, bool threaded, QWidget* parent)
{
  if (pDb.isNull())
    return pDb;
  OdDbDatabasePtr pWork = makeCopy ? copyDrawing(pDb) : pDb;
  OdArray<OdDbObjectId> ids;
  ids.append(pWork->getModelSpaceId());
  // Only the decimation leaves this thread: the drawing is read and changed
  // here, before and after it.
  if (threaded)
    reduceDbEntities(ids, params, report,
                     [parent](const std::function<void()>& work) { runBehindBusyWindow(work, parent); });
  else
    reduceDbEntities(ids, params, report);
  return pWork;
}
