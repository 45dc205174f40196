#ifndef CONFIGURABLE_PROP_SIMPLE_DIALOG_H
#define CONFIGURABLE_PROP_SIMPLE_DIALOG_H

// The options of a command shown in a modal dialog of the property services.
// A command derives from it and overrides the three property operations; the
// dialog makes one source bound to them on first use, and each exec opens a
// new dialog with it. A dialog that exec opened and nobody closed is closed
// once by the destructor.
#include "ConfigurablePropBase.h"

#include "OdPropServices.h"

#include <QDialogButtonBox>

#include <memory>

class QWidget;

namespace kvn {
namespace utils {
namespace db {

class ConfigurablePropSimpleDialog
{
public:
  ConfigurablePropSimpleDialog() = default;
  virtual ~ConfigurablePropSimpleDialog();
  ConfigurablePropSimpleDialog(const ConfigurablePropSimpleDialog&) = delete;
  ConfigurablePropSimpleDialog& operator=(const ConfigurablePropSimpleDialog&) = delete;

  // Runs a new dialog with the buttons (QDialogButtonBox standard buttons);
  // the handler, while it is alive, hears the clicked buttons' roles. True
  // when the dialog was accepted.
  virtual bool exec(const OdString& title, int buttons,
                    std::weak_ptr<OdPropDialogButtonHandler> handler = std::weak_ptr<OdPropDialogButtonHandler>(),
                    QWidget* parent = nullptr);
  bool show(const OdString& title, int buttons,
            std::weak_ptr<OdPropDialogButtonHandler> handler = std::weak_ptr<OdPropDialogButtonHandler>(),
            QWidget* parent = nullptr)
  {
    return exec(title, buttons, std::move(handler), parent);
  }
  // Closes the dialog (its geometry is kept).
  virtual void close();
  virtual bool getPropertyValues(OdPropContext& root) const;
  virtual bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  virtual bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                         OdArray<OdString>& icons) const;
  virtual bool createSource();
  bool ensureSource() { return createSource(); }

  // The services' widget of the current dialog, null without one.
  QWidget* widget() const;
  const OdString& dialogId() const { return m_dialogId; }
  bool isClosed() const { return m_closed; }
  ConfigurablePropBase* source() const { return m_source.get(); }

private:
  OdString m_dialogId;
  ConfigurablePropBasePtr m_source;
  bool m_closed = true;
};

// The form of a dialog that shows one source: its buttons, the name of the
// source's root, the layout options and the least width (0: as laid out).
struct SourceDialogForm
{
  QDialogButtonBox::StandardButtons buttons = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
  OdString rootName = OD_T("Properties");
  const OdChar* layoutOptions = nullptr;
  int minimumWidth = 0;
};

// Shows the source alone in a new modal dialog of the property services and
// closes the dialog again; true when it was accepted. False, with nothing
// shown, without property services or source.
bool runSourceDialog(OdPropSource* source, const OdString& title, const SourceDialogForm& form = SourceDialogForm());

} // namespace db
} // namespace utils
} // namespace kvn

#endif
