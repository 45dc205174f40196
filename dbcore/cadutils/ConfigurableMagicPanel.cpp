/*
 * Binds a command's property functions to a source that the console shows as the tool panel of one
 * database. show() makes the source when there is none yet, calls on the source come back through
 * the three virtual functions, and the destructor takes the panel away. The base versions of those
 * functions answer false.
 */
#include "ConfigurableMagicPanel.h"

#include "IkvnConsole.h"

#include <QCoreApplication>

#include <functional>

namespace kvn {
namespace utils {
namespace db {

using namespace std::placeholders;

ConfigurableMagicPanel::ConfigurableMagicPanel(OdDbDatabase* database) : m_database(database) {}

ConfigurableMagicPanel::~ConfigurableMagicPanel()
{
  // Removal needs both pointers, so it comes before they are cleared.
  if (!m_source.isNull())
    if (IkvnConsole* console = getConsole())
      console->removeToolPanel(m_database.get(), m_source.get());
  m_source = nullptr;
  m_database = nullptr;
}

bool ConfigurableMagicPanel::createSource()
{
  if (!m_source.isNull())
    return false;
  m_source = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  if (m_source.isNull())
    return false;
  // The bound calls dispatch virtually and so reach a derived class's overrides. They hold a plain
  // this, so the source must not be called once the panel is gone.
  m_source->setCallbacks(std::bind(&ConfigurableMagicPanel::getPropertyValues, this, _1),
                         std::bind(&ConfigurableMagicPanel::setPropertyValue, this, _1, _2, _3),
                         std::bind(&ConfigurableMagicPanel::getPropertyPossibleValues, this, _1, _2, _3));
  return true;
}

void ConfigurableMagicPanel::show()
{
  if (m_source.isNull())
    createSource();
  if (m_source.isNull())
    return;
  if (IkvnConsole* console = getConsole())
    console->showToolPanel(m_database.get(), m_source.get(), true);
}

void ConfigurableMagicPanel::postPromptEnd(std::exception_ptr (*make)()) const
{
  // The lambda keeps a raw database pointer and uses it only while the token lives, since the
  // panel's smart pointer holds the database that long.
  std::weak_ptr<int> alive = m_alive;
  OdDbDatabase* pDb = database();
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [alive, pDb, make]() {
      // The panel's run is over: the drawing may be gone too.
      if (alive.expired())
        return;
      if (IkvnConsole* console = getConsole())
        console->endWaitingPrompt(pDb, make());
    },
    Qt::QueuedConnection);
}

bool ConfigurableMagicPanel::getPropertyValues(OdPropContext&) const { return false; }

bool ConfigurableMagicPanel::setPropertyValue(const OdString&, const OdString&, OdPropSource::Action_t&)
{
  return false;
}

bool ConfigurableMagicPanel::getPropertyPossibleValues(const OdString&, OdArray<OdString>&, OdArray<OdString>&) const
{
  return false;
}

} // namespace db
} // namespace utils
} // namespace kvn
