#ifndef ODQ_HTML_PAGES_H
#define ODQ_HTML_PAGES_H

// Pages, documents and programs the commands open.
#include <QString>
#include <QStringList>

// The display modes of the main window's page viewer.
enum OdqHtmlPageMode
{
  kOdqHelpView = 0,      // the main help view
  kOdqModalBrowser = 1,  // a modal browser dialog
  kOdqDockedBrowser = 2, // a docked browser
  kOdqSystemBrowser = 3  // the system's web browser
};

// Hands the page to the main window's showHtmlPage(QString url, QString
// title, int mode); the system browser opens web addresses itself. False when
// nothing could show it.
bool odqShowHtmlPage(const QString& url, const QString& title, int mode);

// resolveDocumentPath (table managers) for Qt text.
QString odqResolveDocumentPath(const QString& text);

// Opens a file in the outside text editor ("txControl/kvnTextEditor" beside
// the program), waiting for it to close when modal. False, silently, when the
// editor is absent or does not start.
bool odqOpenInDocumentEditor(const QString& path, bool modal);

// Links of help pages ("cmd:" macros) run only from the program's own pages:
// compiled-in resources and pages under the local help folder.
bool odqIsOwnHelpPage(const QString& pageUrl, const QString& localHelpFolder);
// The commands a help-page link may never run, even from the program's own
// pages: they start programs, open files or leave the program.
bool odqIsRefusedFromHelpPage(const QString& commandText);

#endif
