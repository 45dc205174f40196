/*
 * Runs property sources in modal dialogs of the property services. The class keeps one source
 * bound to its virtual functions and the id of its latest dialog, which stays open after exec()
 * returns until close() or the destructor ends it. runSourceDialog() does the same for a source
 * the caller already has, but closes its dialog before returning.
 */
#include "ConfigurablePropSimpleDialog.h"

#include <QWidget>

#include <functional>

namespace kvn {
namespace utils {
namespace db {

using namespace std::placeholders;

ConfigurablePropSimpleDialog::~ConfigurablePropSimpleDialog()
{
  // close() does nothing without an id and a source, so it has to run before both are cleared.
  // Called from a destructor, it is this class's version that runs, not a derived override.
  if (!m_closed && !m_dialogId.isEmpty() && !m_source.isNull())
    close();
  m_source = nullptr;
  // OdString::empty() clears the string; isEmpty() is the test.
  m_dialogId.empty();
}

bool ConfigurablePropSimpleDialog::createSource()
{
  // False means either that a source exists already or that none could be made, so callers look at
  // m_source first.
  if (!m_source.isNull())
    return false;
  m_source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  if (m_source.isNull())
    return false;
  m_source->setCallbacks(std::bind(&ConfigurablePropSimpleDialog::getPropertyValues, this, _1),
                         std::bind(&ConfigurablePropSimpleDialog::setPropertyValue, this, _1, _2, _3),
                         std::bind(&ConfigurablePropSimpleDialog::getPropertyPossibleValues, this, _1, _2, _3));
  return true;
}

bool ConfigurablePropSimpleDialog::exec(const OdString& title, int buttons,
                                        std::weak_ptr<OdPropDialogButtonHandler> handler, QWidget* parent)
{
  if (m_source.isNull() && !createSource())
    return false;
  OdPropServices* services = getPropServices();
  // createSource() is virtual and an override may return true without a source, so the pointer is
  // tested again.
  if (!services || m_source.isNull())
    return false;
  services->createDialog(m_dialogId, title, nullptr, parent);
  if (m_dialogId.isEmpty())
    return false;
  services->addSourceToDialog(m_dialogId, m_source.get(), OdString(), OD_T("Properties"), nullptr, L':');
  services->setDialogButtons(m_dialogId, QDialogButtonBox::StandardButtons(buttons));
  // The dialog keeps the handler for its run; deleting the closed dialog releases it.
  if (OdPropDialogButtonHandlerPtr alive = handler.lock())
    services->setButtonHandler(m_dialogId, alive);
  // Set before the modal run, so that a close() during it can mark the dialog closed again.
  m_closed = false;
  return services->execDialog(m_dialogId);
}

void ConfigurablePropSimpleDialog::close()
{
  if (m_dialogId.isEmpty() || m_source.isNull())
    return;
  if (OdPropServices* services = getPropServices())
    services->closeDialog(m_dialogId);
  m_closed = true;
}

QWidget* ConfigurablePropSimpleDialog::widget() const
{
  OdPropServices* services = getPropServices();
  return services && !m_dialogId.isEmpty() ? services->dialogWidget(m_dialogId) : nullptr;
}

bool ConfigurablePropSimpleDialog::getPropertyValues(OdPropContext&) const { return false; }

bool ConfigurablePropSimpleDialog::setPropertyValue(const OdString&, const OdString&, OdPropSource::Action_t&)
{
  return false;
}

bool ConfigurablePropSimpleDialog::getPropertyPossibleValues(const OdString&, OdArray<OdString>&,
                                                             OdArray<OdString>&) const
{
  return false;
}

bool runSourceDialog(OdPropSource* source, const OdString& title, const SourceDialogForm& form)
{
  OdPropServices* services = getPropServices();
  if (!services || !source)
    return false;
  OdString id;
  services->createDialog(id, title, nullptr, nullptr);
  if (id.isEmpty())
    return false;
  services->addSourceToDialog(id, source, OdString(), form.rootName, form.layoutOptions, L':');
  services->setDialogButtons(id, form.buttons);
  // The width has to be set before execDialog(), which returns only when the dialog has ended.
  if (form.minimumWidth > 0)
    if (QWidget* widget = services->dialogWidget(id))
      widget->setMinimumWidth(form.minimumWidth);
  const bool accepted = services->execDialog(id);
  services->closeDialog(id);
  return accepted;
}

} // namespace db
} // namespace utils
} // namespace kvn
