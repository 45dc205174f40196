#ifndef ODQ_LINETYPE_IMPORT_H
#define ODQ_LINETYPE_IMPORT_H

// The import page of linetype files: the project's and the system's
// template folders as a tree, the header lines of the chosen file as rows
// to select (Ctrl toggles a row, Shift extends the selection), and the
// Import button that copies an outside file into both folders.
//
//   auto state = std::make_shared<LinetypeImportState>();
//   state->systemFolder = ...; state->projectFolder = ...;
//   readLinetypeHeaders(*state);
//   ConfigurablePropBasePtr page = createLinetypeImportPage(state);
//   ... on OK: loadSelectedLinetypes(*state, pDb);
//
// Walks over the folders follow no link and stop 32 levels down.
#include "ConfigurablePropBase.h"

#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

class OdDbDatabase;

struct LinetypeImportState
{
  QString systemFolder;
  QString projectFolder;
  // The file or folder chosen last; empty at start.
  QString currentFile;
  QStringList headerLines;
  int headerCount = 0;
  // Rows chosen for loading, in row order.
  std::set<int> selection;
  int currentRow = 0;
  int descriptionWidth = 60;
  // The Import button's file request; empty: a file dialog.
  std::function<QString()> askFile;
  // The keys held during a row click; empty: the application's.
  std::function<Qt::KeyboardModifiers()> modifiers;
};

// The template folders of a kind ("Linetypes", "Patterns"): the setting
// "project_manager/vars/templatesFolder" (or the user's Templates/<kind>)
// and the project's folder of kind 10.
QString systemTemplateFolder(const QString& kind);
QString projectTemplateFolder();

void readLinetypeHeaders(LinetypeImportState& state);
bool fillLinetypeImportPage(LinetypeImportState& state, OdPropContext& root);
bool setLinetypeImportValue(LinetypeImportState& state, const OdString& path, const OdString& value,
                            OdPropSource::Action_t& action);
ConfigurablePropBasePtr createLinetypeImportPage(const std::shared_ptr<LinetypeImportState>& state);
// Loads the selected rows' linetypes from the current file, replacing those
// of the same name; false when the file cannot be read.
bool loadSelectedLinetypes(const LinetypeImportState& state, OdDbDatabase* pDb);
// Loads the named linetypes of a file read as lines, replacing those of the same name.
bool loadLinetypesFromLines(OdDbDatabase* pDb, const QString& file, const OdStringArray& lines,
                            const QStringList& names);

// One folder of files as a branch of a file tree: its sub-folders, then its
// files of the suffix numbered in the folder's order.
void addFileFolder(OdPropContext& parent, const QString& name, const QString& visibleName, const QString& folder,
                   const QString& suffix, const QString& currentFile, int depth = 0);
void addLinetypeFileFolder(const QString& name, const QString& visibleName, const QString& folder,
                           OdPropContext& parent, const QString& suffix, const QString& currentFile);
// The files of the folder matching "*" + suffix, in the folder's order; links are left out.
QFileInfoList suffixFiles(const QString& folder, const QString& suffix);
// The folder or file a tree path below the base names ("sub/folder" or
// "sub/3" or "3"); empty when it names none.
QString treeChoice(const QString& base, const QString& rest, const QString& suffix);
// Copies an outside file into both folders: a file of the same name and the
// same bytes is used as it is, one of other content keeps its name and the
// copy takes the first free "<name>_<n><suffix>". Answers the project copy
// (the system copy without a project folder); empty, with the reason, when a
// copy failed.
QString importOutsideFile(const QString& file, const QString& systemFolder, const QString& projectFolder,
                          QString* error);
// Whether the file lies inside the folder.
bool isInsideFolder(const QString& file, const QString& folder);
// The Import button of the two import pages: asks for a file (askFile, else a
// file dialog of that title over the filter) and copies one from outside the
// two folders in (importOutsideFile). The copy's path; empty when nothing was
// chosen, the file lies in one of the folders, or the copy failed (said in a
// message box of refusalTitle).
QString askAndImportOutsideFile(const std::function<QString()>& askFile, const QString& dialogTitle,
                                const QString& filter, const QString& systemFolder, const QString& projectFolder,
                                const QString& refusalTitle);

// The dialog of an import page with its file side: the tree, filled by
// addBranches, and the Import button. The page adds its details under the
// dialog returned.
OdPropContext addImportFileSide(OdPropContext& root, const std::function<void(OdPropContext& tree)>& addBranches);
// The details' label of the current file.
void addImportCurrentFile(OdPropContext& details, const QString& currentFile);
// The folder of the tree branch a value's path lies under and the path below
// it; false when the path names no item of the file tree.
bool importTreeItem(const QString& path, const QString& projectFolder, const QString& systemFolder, QString& folder,
                    QString& rest);
// True for any path of the file tree's two branches.
bool isImportTreePath(const QString& path);

#endif
