#ifndef KVN_SELECT_SMART_DIALOG_H
#define KVN_SELECT_SMART_DIALOG_H

// The smart selection dialog: Add or Remove, the selection method with its
// options, for the property filters a grid of the values found (or the text
// search), and four buttons that act on the working selection at once. It
// stays open while property filters are applied; an interactive method
// closes it and runs when the command has it back. Its choices are kept in
// the settings under "SelectSmartDialog/".
//
//   SelectSmartDialog dialog(commandContext);
//   dialog.refreshFilterData();
//   dialog.loadSmartSelectSettings(restore);
//   auto handler = std::make_shared<OnClickAlgo>(&dialog);
//   dialog.show(title, QDialogButtonBox::Apply | QDialogButtonBox::Close, handler);
//   if (handler->applied() && dialog.data().method != kPropertiesOnly && dialog.applySelectionMethod()) ...
#include "ConfigurablePropSimpleDialog.h"
#include "OdPropServices.h"

#include "kvnSelectSmartData.h"

#include <QDialogButtonBox>

namespace kvn {
namespace selection {
namespace smart {

class SelectSmartDialog : public kvn::utils::db::ConfigurablePropSimpleDialog
{
public:
  explicit SelectSmartDialog(OdDbCommandContext* context);
  SelectSmartDialog(OdDbDatabase* pDb, OdDbUserIO* io, IkvnConsole* console);

  // The page: the actions, the method and its options, the current filter's
  // section for the property filters.
  bool getPropertyValues(OdPropContext& root) const override;
  // False, and nothing changed, for unknown names, combo texts that are no
  // choice, grid cells without a row and option values other than "true"
  // or "false"; the action is 12 when the page must be written anew.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  // The choices of the three combo boxes.
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // A change of mode unticks every grid's rows.
  void setAddToWorkingSet(bool add);
  // The current filter's values counted anew and its first row current; the
  // text filter's search emptied.
  void refreshFilterData();
  // Runs the current method, then has the open dialog's page written anew.
  bool applySelectionMethod();
  // The choices, and in Add mode the current filter's ticked rows or search.
  void saveSmartSelectSettings() const;
  // The saved choices; with restore also the saved ticked rows or search of
  // an Add mode. False when a saved method, sub-method or filter is not
  // one of the texts.
  bool loadSmartSelectSettings(bool restore);

  SelectSmartDialogData& data() { return m_data; }
  const SelectSmartDialogData& data() const { return m_data; }
  OdInt32 filter() const { return m_filter; }
  OdInt32 currentRow() const { return m_currentRow; }
  // "#selectsmartdialog#".
  static OdString keyPrefix();

private:
  void addFilterSection(OdPropContext& root, const OdString& prefix) const;
  bool hasSelection() const;
  // What a change of mode resets: the sub-method, or the filter's values,
  // and the current row.
  void resetForMode(OdPropSource::Action_t& action);
  void resetToAdd(OdPropSource::Action_t& action);
  void refreshAfterAction(OdPropSource::Action_t& action);
  bool setValue(const OdString& name, const OdString& value, std::optional<unsigned> index,
                OdPropSource::Action_t& action);
  bool setGridValue(const OdString& name, std::optional<unsigned> index, const OdString& grid, TickedRows& ticked);
  bool setTextFilterValue(const OdString& name, const OdString& value);

  SelectSmartDialogData m_data;
  OdInt32 m_filter = kFilterColor;
  OdInt32 m_currentRow = 0;
};

// The dialog's buttons: Apply applies the property filters with the dialog
// open, or saves the choices and closes the dialog for an interactive
// method; Close saves the choices. applied() is true only after Apply with
// an interactive method closed the dialog.
class OnClickAlgo : public OdPropDialogButtonHandler
{
public:
  explicit OnClickAlgo(SelectSmartDialog* dialog) : m_dialog(dialog) {}
  void onButtonClicked(QDialogButtonBox::ButtonRole role) override;
  bool applied() const { return m_applied; }

private:
  bool m_applied = false;
  SelectSmartDialog* m_dialog;
};

} // namespace smart
} // namespace selection
} // namespace kvn

#endif
