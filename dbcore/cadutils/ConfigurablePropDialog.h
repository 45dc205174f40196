#ifndef CONFIGURABLE_PROP_DIALOG_H
#define CONFIGURABLE_PROP_DIALOG_H

// An option dialog that edits a record of type T and hands it back to its
// command. The derived dialog declares the record, answers it from data(),
// writes its page and takes the edits; onAccepted runs after the dialog was
// accepted, before show returns.
//
//   SelectByLayerDialog dialog(info);
//   if (dialog.show(title, QDialogButtonBox::Ok | QDialogButtonBox::Cancel) && !dialog.data().isEmpty())
//     ...
#include "ConfigurablePropSimpleDialog.h"

namespace kvn {
namespace utils {
namespace db {

template <class T>
class ConfigurablePropDialog : public ConfigurablePropSimpleDialog
{
public:
  using Data = T;

  bool exec(const OdString& title, int buttons,
            std::weak_ptr<OdPropDialogButtonHandler> handler = std::weak_ptr<OdPropDialogButtonHandler>(),
            QWidget* parent = nullptr) override
  {
    const bool accepted = ConfigurablePropSimpleDialog::exec(title, buttons, std::move(handler), parent);
    if (accepted)
      onAccepted();
    return accepted;
  }

  virtual const T& data() const = 0;
  virtual T& data() = 0;

protected:
  virtual void onAccepted() {}
};

} // namespace db
} // namespace utils
} // namespace kvn

#endif
