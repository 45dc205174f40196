#ifndef KVN_MODIFY_PANELS_H
#define KVN_MODIFY_PANELS_H

// The tool panels of "chamfer", "fillet" and "trim"/"extend": the
// edit-options group, then the command's options written from its record.
// Numbers outside a row's range are dropped (still answered with action 12,
// so the panel shows the kept value); flags must read exactly "true" or
// "false"; a radio of a form the command carries out stores it and asks
// the command to start its input again, a radio of any other form is
// refused. "Exit" marks the run as ending before the console cancels it.
#include "kvnEditOptionsGroup.h"
#include "kvnEditPanels.h"
#include "kvnModifyKeys.h"
#include "kvnModifyOptions.h"

#include <optional>

namespace kvn {
namespace drafttools {

// The rows of the corner methods of chamfer and fillet.
struct CornerMethodKeys
{
  const OptionKeyRecord& group;
  const OptionKeyRecord& twoLines;
  const OptionKeyRecord& oneCorner;
  const OptionKeyRecord& allCorners;
};

class ModifyPanel : public EditPanel
{
public:
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  // True once "Exit" was pressed: the cancel that follows ends the command.
  bool exitRequested() const { return m_exitRequested; }

protected:
  ModifyPanel(OdDbDatabase* pDb, bool* multiInsert, const OdString& rootKey);

  OdPropContext addRow(OdPropContext& parent, const OptionKeyRecord& record, const OdString& value,
                       const char* type) const;
  OdPropContext addCategoryRow(OdPropContext& parent, const OptionKeyRecord& record) const;
  OdPropContext addFlagRow(OdPropContext& parent, const OptionKeyRecord& record, bool value, const char* type) const;
  // A length row with its range 2.22045e-16 .. 1e+07 and step 0.1.
  OdPropContext addLengthRow(OdPropContext& parent, const OptionKeyRecord& record, double value) const;

  static bool is(const OdString& name, const OptionKeyRecord& record) { return !name.iCompare(record.keyName()); }
  // False for a text that is no number; a number out of range is dropped.
  static bool applyLength(const OdString& value, double& field);
  static bool applyFlag(const OdString& value, bool& field);
  // Says on the command line that the form is not available; false.
  bool refuseForm() const;

  // The corner methods of chamfer and fillet: two lines, the only one
  // carried out, and the polyline corners, hidden; all shown disabled.
  void addCornerMethodRows(OdPropContext& root, const CornerMethodKeys& keys, int method) const;
  // Two lines stored and the input started again; a polyline corner
  // refused; nothing for another row.
  template <class Restart>
  std::optional<bool> applyCornerMethod(const OdString& name, const CornerMethodKeys& keys, int& method) const
  {
    if (is(name, keys.twoLines))
    {
      method = 0;
      requestRestart<Restart>();
      return true;
    }
    if (is(name, keys.oneCorner) || is(name, keys.allCorners))
      return refuseForm();
    return std::nullopt;
  }

private:
  bool m_exitRequested = false;
};

// A modify panel over the command's options record, under the root key.
template <class Options, const OdString& (*RootKey)()>
class ModifyOptionsPanel : public ModifyPanel
{
public:
  ModifyOptionsPanel(OdDbDatabase* pDb, Options* options, bool* multiInsert)
    : ModifyPanel(pDb, multiInsert, RootKey()), m_options(options)
  {
  }

protected:
  Options* m_options;
};

namespace chamfer {

struct RestartRequiredException
{
};

class MagicPanel : public ModifyOptionsPanel<Options, &rootKey>
{
public:
  using ModifyOptionsPanel::ModifyOptionsPanel;

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;
};

} // namespace chamfer

namespace fillet {

struct RestartRequiredException
{
};

class MagicPanel : public ModifyOptionsPanel<Options, &rootKey>
{
public:
  using ModifyOptionsPanel::ModifyOptionsPanel;

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;
};

} // namespace fillet

namespace trim {

struct RestartRequiredException
{
};

class MagicPanel : public ModifyOptionsPanel<Options, &rootKey>
{
public:
  using ModifyOptionsPanel::ModifyOptionsPanel;

protected:
  void writeOptions(OdPropContext& root) const override;
  bool applyOption(const OdString& name, const OdString& value) override;
};

} // namespace trim

// The edit-options group under the modify commands' names.
inline bool addEditOptionsPage(OdDbDatabase* pDb, OdPropContext& root, const bool* multiInsert)
{
  addEditOptionsProperties(pDb, root, multiInsert);
  return true;
}
inline bool handleEditOptionsToolbar(OdDbDatabase* pDb, const OdString& path, const OdString& value,
                                     OdPropSource::Action_t& action, bool* multiInsert)
{
  return applyEditOptionsValue(pDb, path, value, action, multiInsert);
}

} // namespace drafttools
} // namespace kvn

#endif
