#include "OdqHtmlPages.h"
#include "odqDocumentPath.h"

#include "IkvnMainWindow.h"
#include "IkvnProjectManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaObject>
#include <QProcess>
#include <QUrl>

bool odqShowHtmlPage(const QString& url, const QString& title, int mode)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QMainWindow* window = app ? app->mainWindow() : nullptr;
  if (window && window->metaObject()->indexOfMethod("showHtmlPage(QString,QString,int)") >= 0)
    return QMetaObject::invokeMethod(window, "showHtmlPage", Qt::DirectConnection, Q_ARG(QString, url),
                                     Q_ARG(QString, title), Q_ARG(int, mode));
  if (mode == kOdqSystemBrowser) {
    const QUrl address = QUrl::fromUserInput(url);
    return address.isValid() && QDesktopServices::openUrl(address);
  }
  return false;
}

QString odqResolveDocumentPath(const QString& text)
{
  return resolveDocumentPath(OdString::fromQString(text)).toQString();
}

bool odqOpenInDocumentEditor(const QString& path, bool modal)
{
  const QString editor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("txControl/kvnTextEditor"));
  if (!QFileInfo(editor).isExecutable())
    return false;
  if (!modal)
    return QProcess::startDetached(editor, {path});
  QProcess process;
  process.start(editor, {path, QStringLiteral("/modal")});
  if (!process.waitForStarted())
    return false;
  process.waitForFinished(-1);
  return true;
}

bool odqIsOwnHelpPage(const QString& pageUrl, const QString& localHelpFolder)
{
  const QUrl url(pageUrl);
  if (url.scheme() == QLatin1String("qrc") || pageUrl.startsWith(QLatin1String(":/")))
    return true;
  if (!url.isLocalFile() || localHelpFolder.isEmpty())
    return false;
  const QString page = QFileInfo(url.toLocalFile()).canonicalFilePath();
  const QString folder = QFileInfo(localHelpFolder).canonicalFilePath();
  return !page.isEmpty() && !folder.isEmpty() && page.startsWith(folder + QLatin1Char('/'));
}

bool odqIsRefusedFromHelpPage(const QString& commandText)
{
  static const QStringList refused = {QStringLiteral("runprocess"), QStringLiteral("edit_doc"),
                                      QStringLiteral("edit_doc_modal"), QStringLiteral("showhtmlex")};
  // Every command of a macro counts, whatever its prefixes.
  const QStringList parts = commandText.split(QRegExp(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
  for (QString word : parts) {
    while (word.startsWith(QLatin1Char('_')) || word.startsWith(QLatin1Char('.')) || word.startsWith(QLatin1Char('^')) ||
           word.startsWith(QLatin1Char('\'')))
      word.remove(0, 1);
    if (word.startsWith(QLatin1String("C^C"), Qt::CaseInsensitive))
      word.remove(0, 3);
    if (refused.contains(word, Qt::CaseInsensitive))
      return true;
  }
  return false;
}
