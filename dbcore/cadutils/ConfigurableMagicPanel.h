#ifndef CONFIGURABLE_MAGIC_PANEL_H
#define CONFIGURABLE_MAGIC_PANEL_H

// The options of a running command shown as the console's tool panel of a
// drawing. A command derives from it and overrides the three property
// operations; the panel makes one source bound to them on first use.
//
//   struct WidthPanel : kvn::utils::db::ConfigurableMagicPanel { ... };
//   WidthPanel panel(pDb);
//   panel.show();            // the tool panel, until the panel goes
#include "ConfigurablePropBase.h"

#include "OdDbDatabase.h"

#include <exception>
#include <memory>

namespace kvn {
namespace utils {
namespace db {

class ConfigurableMagicPanel
{
public:
  explicit ConfigurableMagicPanel(OdDbDatabase* database);
  // Takes the tool panel away again when it was shown.
  virtual ~ConfigurableMagicPanel();
  ConfigurableMagicPanel(const ConfigurableMagicPanel&) = delete;
  ConfigurableMagicPanel& operator=(const ConfigurableMagicPanel&) = delete;

  // Shows the source as the database's tool panel (nothing without a console).
  virtual void show();
  virtual bool getPropertyValues(OdPropContext& root) const;
  virtual bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);
  virtual bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                         OdArray<OdString>& icons) const;
  // Makes the source once; false when there was one already.
  virtual bool createSource();
  bool ensureSource() { return createSource(); }

  ConfigurablePropBase* source() const { return m_source.get(); }
  OdDbDatabase* database() const { return m_database.get(); }

  // Asks the command to start its input again: a queued call ends the
  // drawing's waiting prompt with the exception make gives
  // (IkvnConsole::endWaitingPrompt). The call holds only a weak token of
  // the panel, so one that runs after the panel (and its command run) ended,
  // or while no prompt of the drawing waits, does nothing.
  void postPromptEnd(std::exception_ptr (*make)()) const;
  template <class Ex> void postPromptEnd() const
  {
    postPromptEnd([]() { return std::make_exception_ptr(Ex()); });
  }

private:
  OdDbDatabasePtr m_database;
  ConfigurablePropBasePtr m_source;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace db
} // namespace utils
} // namespace kvn

#endif
