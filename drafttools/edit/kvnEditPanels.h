#ifndef KVN_EDIT_PANELS_H
#define KVN_EDIT_PANELS_H

// The tool panels of the edit commands. A panel writes the edit-options
// group and its command's options, takes the palette's edits into the
// options record (action 12 for every accepted change), and where the
// command's prompts must change asks it to start its input again: a queued
// call ends the command's waiting prompt with the command's restart
// exception. The call holds only a weak token of the panel, so a request
// that runs after the panel (and its pass) ended, or while no prompt of the
// drawing waits, does nothing.
#include "ConfigurableMagicPanel.h"
#include "kvnEditOptions.h"
#include "kvnOptionKeys.h"

#include <memory>

namespace kvn {
namespace drafttools {

class EditPanel : public utils::db::ConfigurableMagicPanel
{
public:
  EditPanel(OdDbDatabase* pDb, bool* multiInsert, const OdString& keyRoot);

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString&, OdArray<OdString>&, OdArray<OdString>&) const override
  {
    return false;
  }
  const OdString& keyRoot() const { return m_keyRoot; }

protected:
  // False writes or takes nothing at all.
  virtual bool canEdit() const { return true; }
  virtual void writeOptions(OdPropContext& root) const = 0;
  // name: the item's lower-case name without the key root.
  virtual bool applyOption(const OdString& name, const OdString& value) = 0;

  // Path and label from the row's record.
  OdPropContext addItem(OdPropContext& parent, const utils::prop::OptionKeyRecord& record, const OdString& value,
                        const char* type) const;
  OdPropContext addFlag(OdPropContext& parent, const utils::prop::OptionKeyRecord& record, bool value,
                        const char* type) const;
  OdPropContext addCategory(OdPropContext& parent, const utils::prop::OptionKeyRecord& record) const;
  static bool is(const OdString& name, const char* item);

  // Posts the request to end the waiting prompt with an exception of Ex.
  template <class Ex> void requestRestart() const { postPromptEnd<Ex>(); }

private:
  bool* m_multiInsert;
  OdString m_keyRoot;
};

// "Min", "Max" and "step" written with "%g".
void setBounds(OdPropContext& item, double min, double max, double step);

namespace copy {

class CopyPanel : public EditPanel
{
public:
  CopyPanel(OdDbDatabase* pDb, CopyOptions* options, bool* multiInsert);

protected:
  bool canEdit() const override { return m_options->copiesCount != 0; }
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  CopyOptions* m_options;
};

} // namespace copy

namespace mirror {

struct RestartRequiredException
{
};
[[noreturn]] void throwRestartRequired();

class MirrorPointTracker;

class MirrorPanel : public EditPanel
{
public:
  MirrorPanel(OdDbDatabase* pDb, MirrorOptions* options, bool* multiInsert);
  // The prompt's tracker while it exists, else null.
  void setTracker(MirrorPointTracker* tracker) { m_tracker = tracker; }

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  MirrorOptions* m_options;
  MirrorPointTracker* m_tracker = nullptr;
};

} // namespace mirror

namespace rotate {

class RotatePanel : public EditPanel
{
public:
  RotatePanel(OdDbDatabase* pDb, RotateOptions* options, bool* multiInsert);

protected:
  bool canEdit() const override { return m_options->copiesCount != 0; }
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  RotateOptions* m_options;
};

} // namespace rotate

namespace scale {

struct RestartRequiredException
{
};
[[noreturn]] void throwRestartRequired();

class ScalePanel : public EditPanel
{
public:
  ScalePanel(OdDbDatabase* pDb, ScaleOptions* options, bool* multiInsert);

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  ScaleOptions* m_options;
};

} // namespace scale

namespace wipeout {

struct RestartRequiredException
{
};
[[noreturn]] void throwRestartRequired();

class WipoutPanel : public EditPanel
{
public:
  WipoutPanel(OdDbDatabase* pDb, WipeoutOptions* options, bool* multiInsert);

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;

private:
  WipeoutOptions* m_options;
};

} // namespace wipeout

} // namespace drafttools
} // namespace kvn

#endif
