#ifndef ODQ_PATTERN_IMPORT_H
#define ODQ_PATTERN_IMPORT_H

// The import page of hatch pattern files: the project's and the system's
// template folders as a tree of their files and the files' patterns, the
// chosen pattern's name, description and preview, and the Import button
// that copies an outside file into both folders (as the linetype import).
//
//   auto state = std::make_shared<PatternImportState>();
//   state->systemFolder = systemTemplateFolder("Patterns"); ...
//   ConfigurablePropBasePtr page = createPatternImportPage(state);
//   ... on OK: state->currentFile and state->selectedName name the pattern.
#include "ConfigurablePropBase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct PatternImportState
{
  QString systemFolder;
  QString projectFolder;
  QString currentFile;
  QStringList names;
  QStringList descriptions;
  QString selectedName;
  QString selectedDescription;
  // The Import button's file request; empty: a file dialog.
  std::function<QString()> askFile;
};

void loadPatternFileNames(PatternImportState& state);
bool fillPatternImportPage(PatternImportState& state, OdPropContext& root);
bool setPatternImportValue(PatternImportState& state, const OdString& path, const OdString& value,
                           OdPropSource::Action_t& action);
ConfigurablePropBasePtr createPatternImportPage(const std::shared_ptr<PatternImportState>& state);
// One folder as a branch of the pattern tree: sub-folders, then per file its
// one pattern as an element named by the file, or its patterns under a
// category named by the file.
void addPatternFileFolder(const QString& name, const QString& visibleName, const QString& folder,
                          OdPropContext& parent, const QString& suffix, const PatternImportState& state,
                          int depth = 0);

#endif
