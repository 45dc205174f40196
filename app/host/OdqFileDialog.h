#ifndef ODQ_FILE_DIALOG_H
#define ODQ_FILE_DIALOG_H

// The pieces of the host file dialog (OdqServices::fileDialog): the platform's
// filter text as Qt name filters, the remembered folders per kind and per
// extension key, the sidebar folders, the file-name validator, the
// navigation guard and the result form.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QValidator>

class IkvnProjectManager;
class OdDbDatabase;

// Request flags of fileDialog.
enum OdqFileDialogFlags
{
  kOdqFileDialogSave = 1 << 0,
  kOdqFileDialogConfined = 1 << 2,
  kOdqFileDialogContentLibrary = 1 << 3,
  kOdqFileDialogInsertRaster = 1 << 13,
  kOdqFileDialogSaveProjectAs = 1 << 23
};

struct OdqFileDialogFilters
{
  QStringList parts;       // the filter text's descriptions and patterns, in order
  QStringList nameFilters; // the Qt name filters
  QString preselected;     // the filter to select first (save mode), may be empty
  bool resultWithFilter = false;  // the default extension held "|"
};

// Step by step as the dialog builds them; the default filter when filter is empty.
OdqFileDialogFilters odqFileDialogFilters(int flags, const QString& defaultExtension, const QString& filter);
// "OdqServices::fileDialog" and the suffix of the first kind bit (10-24) set.
QString odqFileDialogKindKey(int flags);
// The extensions of a Qt name filter joined by "+"; "all" without any.
QString odqFileDialogExtensionKey(const QString& nameFilter);
// The sidebar folders of a request (project or content library ones, then,
// unless confined, the drives and standard places).
QStringList odqFileDialogSidebarFolders(int flags, const QString& extensionKey, IkvnProjectManager* projects,
                                        OdDbDatabase* pDb);
// "|", then the description matching the chosen Qt filter, "|", its pattern
// and "|" (only "|" when none matches).
QString odqFileDialogFilterSuffix(const QStringList& parts, const QString& chosenFilter);

// The file-name field of a confined dialog takes plain file names only.
class FileNameOnlyValidator : public QValidator
{
public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// Keeps a dialog inside its sidebar folders and their subfolders.
class OdqFileDialogNavigation
{
public:
  OdqFileDialogNavigation(const QStringList& sidebarFolders, int limit = 1000);

  QList<QUrl> sidebarUrls() const { return m_urls; }
  QList<QUrl> roots() const { return m_roots; }
  QUrl lastAccepted() const { return m_last; }
  void setLastAccepted(const QUrl& url) { m_last = url; }
  // The user entered a folder: the folder the dialog must show afterwards
  // (the entered one when allowed, else the last accepted one).
  QUrl enter(const QUrl& target);
  // The parent-folder button is shown unless the last folder is a root.
  bool parentButtonVisible() const { return !m_roots.contains(m_last); }

private:
  void addSubfolders(const QString& folder);

  QList<QUrl> m_urls;
  QList<QUrl> m_roots;
  QUrl m_last;
  int m_limit;
};

#endif
