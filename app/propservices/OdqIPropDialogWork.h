#ifndef ODQ_I_PROP_DIALOG_WORK_H
#define ODQ_I_PROP_DIALOG_WORK_H

// The widget side of the property services' dialogs: the program installs
// one at start-up (the property controls provide it), so that the services
// link no widget code. Without one every dialog operation answers as for a
// dialog that does not exist.
//
// The services keep the dialog table, the id stack and the last layout
// options; the records themselves are the work's.
#include "OdPropServices.h"

#include <QString>
#include <QStringList>

#include <memory>

class OdPropBase;
class OdqPropDialogData;
class QLayout;
class QWidget;

typedef std::shared_ptr<OdqPropDialogData> OdqPropDialogDataPtr;

class OdqIPropDialogWork
{
public:
  virtual ~OdqIPropDialogWork() = default;

  // A new dialog (embedded into layout when one is given); never null.
  virtual OdqPropDialogDataPtr createDialog(const QString& title, QLayout* layout, QWidget* parent) = 0;
  // Whether the dialog widget still exists.
  virtual bool isAlive(const OdqPropDialogData& dialog) const = 0;
  // Whether the dialog lives on its own (not laid out in a dock or panel).
  virtual bool isTopLevel(const OdqPropDialogData& dialog) const = 0;
  virtual QWidget* dialogWidget(const OdqPropDialogData& dialog) const = 0;

  virtual bool addSource(OdqPropDialogData& dialog, OdPropSource* source, const QString& basePath,
                         const QString& rootName, const QString& options, QChar separator) = 0;
  // lastOptions: the options last laid out (for the "nothing changes" answer).
  virtual bool setSourceLayout(OdqPropDialogData& dialog, OdPropSource* source, const QString& options,
                               QChar separator, const QString& lastOptions) = 0;
  virtual bool setSourceFilter(OdqPropDialogData& dialog, OdPropSource* source, const QString& filterText,
                               const QString& filterName, const QString& filterPath) = 0;
  virtual bool refreshSources(OdqPropDialogData& dialog, OdPropSource* source, bool rebuildWidgets) = 0;
  virtual bool refreshFirstSource(OdqPropDialogData& dialog, bool rebuildWidgets) = 0;
  virtual bool clearSourceWidgets(OdqPropDialogData& dialog, OdPropSource* source) = 0;
  virtual bool hasSources(const OdqPropDialogData& dialog) const = 0;

  virtual bool beginLayoutGroup(OdqPropDialogData& dialog) = 0;
  virtual bool endLayoutGroup(OdqPropDialogData& dialog) = 0;
  virtual void setButtons(OdqPropDialogData& dialog, QDialogButtonBox::StandardButtons buttons) = 0;
  virtual void setKeysEnabled(OdqPropDialogData& dialog, bool enabled) = 0;
  virtual bool keysEnabled(const OdqPropDialogData& dialog) const = 0;
  virtual void setButtonHandler(OdqPropDialogData& dialog, OdPropDialogButtonHandlerPtr handler) = 0;
  virtual bool exec(OdqPropDialogData& dialog) = 0;
  // Saves the geometry and closes; a top-level dialog is deleted once closed.
  virtual void close(OdqPropDialogData& dialog) = 0;

  // The modal message box over parent (the main window when null) with the
  // icon (QMessageBox::Icon); the clicked label's position, -1 when none.
  virtual int messageBox(const QString& caption, const QString& message, const QStringList& labels, int icon,
                         QWidget* parent) = 0;
};

// The installed work (not owned), or null.
OdqIPropDialogWork* propDialogWork();
void installPropDialogWork(OdqIPropDialogWork* work);

#endif
