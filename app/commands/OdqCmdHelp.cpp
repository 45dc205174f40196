// "about", "help", "showhtml", "showhtmlex", "edit_doc", "edit_doc_modal",
// "runprocess" and "webengineworkaround".
#include "OdqAppModule.h"
#include "OdqCommandSupport.h"
#include "OdqHtmlPages.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnConsole.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const char* const kHtmlFilter = "HTML files (*.html)|*.html||";

bool hasTextInputForDatabase(OdEdCommandContext* pCtx)
{
  IkvnConsole* console = getConsole();
  return console && console->hasTextInputForDatabase(pCtx->baseDatabase());
}

// The file-path prompt of the page commands; empty when nothing was chosen.
QString chooseFile(OdEdCommandContext* pCtx, const QString& prompt, const char* extension, const char* filter)
{
  return pCtx->userIO()
    ->getFilePath(OdString::fromQString(prompt), OdEd::kGfpForOpen, OD_T("Browse File"), OdString(extension),
                  OdString::kEmpty, OdString(filter))
    .toQString();
}

QString applicationName()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->applicationName() : QCoreApplication::applicationName();
}

void editDocument(OdEdCommandContext* pCtx, bool modal)
{
  static const char* const kDocumentFilter =
    "Document files (*.rtf *.doc *.docx *.xml *.csv *.xls *.xlsx *.txt *.pdf *.html *.html)|"
    "*.rtf *.doc *.docx *.xml *.csv *.xls *.xlsx *.txt *.pdf *.html *.html||";
  const QString prompt = QStringLiteral("Enter path of a document file");
  QString path;
  if (hasTextInputForDatabase(pCtx))
    path = odqGetString(pCtx, prompt);
  path = odqResolveDocumentPath(path);
  if (path.isEmpty() || path == QLatin1String("...")) {
    const QString chosen = chooseFile(pCtx, prompt, "rtf", kDocumentFilter);
    if (chosen.isEmpty())
      return;
    path = odqResolveDocumentPath(chosen);
    if (path.isEmpty())
      return;
  }
  if (IkvnMainWindow* app = kvnFindService<IkvnMainWindow>())
    app->openInDocumentEditor(path, modal);
}

} // namespace

void OdqCmd_About::execute(OdEdCommandContext*)
{
  odqShowHtmlPage(QStringLiteral("qrc:/data/html/about.html"), odqTr("About %1").arg(applicationName()),
                  kOdqModalBrowser);
}

void OdqCmd_Help::execute(OdEdCommandContext* pCtx)
{
  const QString prompt = QStringLiteral("Enter path of tested HTML file");
  QString url = QStringLiteral("qrc:/data/html/help.html");
  // "help" alone on the command line shows the built-in page.
  IkvnConsole* console = getConsole();
  if (hasTextInputForDatabase(pCtx) && console->hasMoreTextInput()) {
    const QString answer = odqGetString(pCtx, prompt).trimmed();
    if (answer == QLatin1String("...")) {
      const QString chosen = chooseFile(pCtx, prompt, "html", kHtmlFilter);
      if (chosen.isEmpty())
        return;
      url = QUrl::fromLocalFile(chosen).toString();
    } else if (!answer.isEmpty()) {
      url = answer;
    }
  }
  odqShowHtmlPage(url, odqTr("Help %1").arg(applicationName()), kOdqHelpView);
}

void OdqCmd_Showhtml::execute(OdEdCommandContext* pCtx)
{
  const QString title = odqGetString(pCtx, QStringLiteral("Enter Window Title"));
  const QString prompt = QStringLiteral("Enter path of HTML file");
  QString path = odqGetString(pCtx, prompt);
  if (path == QLatin1String("...")) {
    const QString chosen = chooseFile(pCtx, prompt, "html", kHtmlFilter);
    if (chosen.isEmpty())
      return;
    path = QUrl::fromLocalFile(chosen).toString();
  }
  if (!QFileInfo::exists(path) && QFileInfo::exists(QStringLiteral(":/data/html/") + path + QStringLiteral(".html")))
    path = QStringLiteral("qrc:/data/html/") + path + QStringLiteral(".html");
  odqShowHtmlPage(path, title, kOdqDockedBrowser);
}

void OdqCmd_ShowhtmlExternal::execute(OdEdCommandContext* pCtx)
{
  odqShowHtmlPage(odqGetString(pCtx, QStringLiteral("Enter web url")), QString(), kOdqSystemBrowser);
}

void OdqCmd_DocEdit::execute(OdEdCommandContext* pCtx) { editDocument(pCtx, false); }
void OdqCmd_DocEditModal::execute(OdEdCommandContext* pCtx) { editDocument(pCtx, true); }

void OdqCmd_RunProcess::execute(OdEdCommandContext* pCtx)
{
  const QString prompt = QStringLiteral("Enter exe path");
  const QString program = odqGetString(pCtx, prompt);
  if (program.isEmpty() || !QFileInfo(program).isFile())
    throw OdError(OdString::fromQString(QStringLiteral("File not found ") + program));
  // Every further value of the command's own line is one argument of its
  // own: nothing is ever joined into a command line, and the next line of a
  // script is the next command.
  QStringList arguments;
  for (IkvnConsole* console = getConsole(); console && console->hasMoreWordsInLine();) {
    const QString argument = odqGetString(pCtx, prompt);
    if (!argument.isEmpty())
      arguments.append(argument);
  }
  QProcess::startDetached(QFileInfo(program).absoluteFilePath(), arguments, odqProcessFolder(pCtx));
}

void OdqCmd_WebEngineWorkaround::execute(OdEdCommandContext* pCtx)
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  if (!app)
    return;
  const int value = pCtx->userIO()->getInt(
    OdString::fromQString(odqTr("Insert a new value for WebEngineWorkAround var.")), OdEd::kInpDefault, 1);
  app->settings().setValue(QStringLiteral("WebEngineWorkAround"), value != 0);
}
