// Drops onto the main window: drawing files (and files a module opens) go to
// the console's "open", one each; another CAD program's geometry goes through
// the clipboard to "dropgeom" at the drawing point under the drop.
#include "OdqMainWindow.h"

#include "IkvnDocuments.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "kvnCommandStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

const char* const cadFormats[] = {"AutoCAD.r15", "AutoCAD.r16", "AutoCAD.r17", "AutoCAD.r18"};

// The names a clipboard format goes by in mime data: Qt's spelling of a
// native Windows format, and the bare target name an X11 owner offers.
QStringList cadMimeNames(const char* format)
{
  const QString name = QLatin1String(format);
  return {QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(name), name};
}

// The local file of a URL when something opens its extension; empty otherwise.
QString openableFile(const QUrl& url)
{
  if (url.isEmpty() || !url.isLocalFile())
    return QString();
  const QString path = url.toLocalFile();
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension.isEmpty())
    return QString();
  if (OdqMainWindow::isDrawingExtension(extension))
    return path;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  return app && app->databaseModuleForExtension(OdString::fromQString(extension)) ? path : QString();
}

} // namespace

bool OdqMainWindow::isDrawingExtension(const QString& extension)
{
  static const QStringList drawings = {QStringLiteral("dwg"), QStringLiteral("dxf"), QStringLiteral("dxb"),
                                       QStringLiteral("dws"), QStringLiteral("dwt")};
  return drawings.contains(extension);
}

bool OdqMainWindow::findCadClipboardData(const QMimeData* mime, OdRxObject* database, QByteArray* bytes,
                                         QMimeData* target)
{
  if (!mime || !database || OdDbDatabase::cast(database).isNull())
    return false;
  if (bytes)
    bytes->clear();
  bool found = false;
  for (const char* format : cadFormats)
  {
    for (const QString& name : cadMimeNames(format))
    {
      if (!mime->hasFormat(name))
        continue;
      const QByteArray data = mime->data(name);
      if (bytes)
        *bytes = data;
      if (target)
        target->setData(name, data);
      found = true;
      break;
    }
    if (found && !bytes && !target)
      break;
  }
  return found;
}

QStringList OdqMainWindow::droppedFiles(const QMimeData* mime)
{
  QStringList files;
  if (!mime || !mime->hasUrls())
    return files;
  for (const QUrl& url : mime->urls())
  {
    const QString path = openableFile(url);
    if (!path.isEmpty())
      files.append(path);
  }
  return files;
}

void OdqMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
  if (m_pendingCadDrop)
  {
    event->acceptProposedAction();
    return;
  }
  const QMimeData* mime = event->mimeData();
  if (!mime)
  {
    event->ignore();
    return;
  }
  IkvnConsole* console = getConsole();
  if (console && findCadClipboardData(mime, console->currentDatabase(), nullptr, nullptr))
  {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard && clipboard->mimeData() != mime)
    {
      auto* copy = new QMimeData;
      if (!findCadClipboardData(mime, console->currentDatabase(), nullptr, copy))
      {
        delete copy;
        event->ignore();
        return;
      }
      clipboard->setMimeData(copy);
    }
    m_pendingCadDrop = true;
    event->acceptProposedAction();
    return;
  }
  if (!droppedFiles(mime).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void OdqMainWindow::dropEvent(QDropEvent* event)
{
  if (m_pendingCadDrop)
  {
    IkvnViewSystem* views = getViewSystem();
    const QPoint global = mapToGlobal(event->pos());
    IkvnView* view = views ? views->viewAtPoint(global, true, true) : nullptr;
    OdGePoint3d point;
    if (!view || !view->globalToWorld(global, point))
      return;
    if (IkvnConsole* console = getConsole())
      console->runMacro(kvnDropGeometryCommand(point.x, point.y, point.z), false, view->database(), false);
    m_pendingCadDrop = false;
    event->acceptProposedAction();
    return;
  }
  const QMimeData* mime = event->mimeData();
  if (!mime || !mime->hasUrls())
  {
    event->ignore();
    return;
  }
  const QStringList files = droppedFiles(mime);
  IkvnConsole* console = getConsole();
  if (files.isEmpty() || !console)
  {
    Qtitan::RibbonMainWindow::dropEvent(event);
    return;
  }
  // Queued, so that the drag ends before the console works; paths as one word each.
  for (const QString& path : files)
    console->postponeCommand(kvnCommandWithPath(QLatin1String(kvnCmdOpen), path), true,
                             static_cast<OdRxObject*>(kvnDropDatabase()), 0, false);
  event->acceptProposedAction();
}
