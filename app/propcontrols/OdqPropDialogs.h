#ifndef ODQ_PROP_DIALOGS_H
#define ODQ_PROP_DIALOGS_H

// The property dialogs of the property services: one record per dialog and
// one per source shown in it, and the widget work the services reach through
// OdqIPropDialogWork. A source's description is loaded into its model and
// laid out as a page; an edit goes back to the source, whose answer may end
// the dialog or refresh its sources.
//
// Every call into a source is caught at its record: a platform error shows
// its message, and the dialog and its other sources stay as they were.
#include "OdqIPropDialogWork.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class OdPropBase;
class OdqPropertyDialog;
class OdqPropertyModel;
class OdqPropDialogData;

class OdqPropSourceData
{
public:
  // The model's root is named by the base path for a palette view, else empty.
  OdqPropSourceData(OdPropSource* source, const QString& basePath, const QString& rootName, OdqPropDialogData* dialog,
                    bool palette);
  virtual ~OdqPropSourceData();

  // Loads the source's description and rebuilds the page; false when the
  // source gave none, it did not parse or the source failed.
  bool refresh(bool rebuildWidgets);
  // The model's value setter; false also for values the source took itself
  // (actions that end the dialog or refresh every source).
  bool setValue(const QString& path, const QString& value);
  bool possibleValues(const QString& path, QStringList& values, QStringList& icons);
  bool applyFilter(const QString& filterText, const QString& filterName, const QString& filterPath);

  OdPropSource* source = nullptr;
  std::shared_ptr<OdqPropertyModel> model;
  QString basePath;
  QString rootName;
  QString filterPath;
  QString filterText;
  QString filterName;
  OdqPropDialogData* dialog = nullptr;
};
typedef std::shared_ptr<OdqPropSourceData> OdqPropSourceDataPtr;

class OdqPropDialogData
{
public:
  virtual ~OdqPropDialogData();

  QPointer<OdqPropertyDialog> dialog;
  QList<OdqPropSourceDataPtr> sources;
  QString settingsKey;
  bool embedded = false;
};

class OdqPropDialogWork : public OdqIPropDialogWork
{
public:
  // The one the program installs.
  static OdqPropDialogWork& instance();

  OdqPropDialogDataPtr createDialog(const QString& title, QLayout* layout, QWidget* parent) override;
  bool isAlive(const OdqPropDialogData& dialog) const override { return !dialog.dialog.isNull(); }
  bool isTopLevel(const OdqPropDialogData& dialog) const override { return !dialog.embedded; }
  QWidget* dialogWidget(const OdqPropDialogData& dialog) const override;

  bool addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath, const QString& rootName,
                 const QString& options, QChar separator) override;
  bool setSourceLayout(OdqPropDialogData& dialog, OdPropSource* source, const QString& options, QChar separator,
                       const QString& lastOptions) override;
  bool setSourceFilter(OdqPropDialogData& dialog, OdPropSource* source, const QString& filterText,
                       const QString& filterName, const QString& filterPath) override;
  bool refreshSources(OdqPropDialogData& dialog, OdPropSource* source, bool rebuildWidgets) override;
  bool refreshFirstSource(OdqPropDialogData& dialog, bool rebuildWidgets) override;
  bool clearSourceWidgets(OdqPropDialogData& dialog, OdPropSource* source) override;
  bool hasSources(const OdqPropDialogData& dialog) const override { return !dialog.sources.isEmpty(); }

  bool beginLayoutGroup(OdqPropDialogData& dialog) override;
  bool endLayoutGroup(OdqPropDialogData& dialog) override;
  void setButtons(OdqPropDialogData& dialog, QDialogButtonBox::StandardButtons buttons) override;
  void setKeysEnabled(OdqPropDialogData& dialog, bool enabled) override;
  bool keysEnabled(const OdqPropDialogData& dialog) const override;
  void setButtonHandler(OdqPropDialogData& dialog, OdPropDialogButtonHandlerPtr handler) override;
  // Without a person to answer (no display and no test's handler, or a
  // script or the command's words waiting), the dialog is answered from the
  // console: its options are listed, and each line is "name=value" (the
  // row's name or its shown name), a button's text, or Enter for its accepting
  // button; a cancelled prompt is its Cancel. The dialog is never shown.
  bool exec(OdqPropDialogData& dialog) override;
  static bool answersTyped();
  static int execTyped(OdqPropDialogData& dialog);
  void close(OdqPropDialogData& dialog) override;

  int messageBox(const QString& caption, const QString& message, const QStringList& labels, int icon,
                 QWidget* parent) override;

  // The views ("kvnView") inside a dialog hear that it ended.
  static void onDialogFinished(QWidget* dialog);
};

#endif
