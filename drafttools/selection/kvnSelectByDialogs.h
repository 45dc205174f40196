#ifndef KVN_SELECT_BY_DIALOGS_H
#define KVN_SELECT_BY_DIALOGS_H

// The option dialogs of the select and unselect commands, each shown by the
// property services around its own page:
// - six grid dialogs, one row per value that the command counted (a check
//   box, the value, the count); accepted, the ticked rows' keys are data();
// - the text search dialog (text and options, edited in place);
// - the polygon dialogs (how the polygon is given, and what it selects);
// - the warning dialog with one message, and requireSelection, which shows
//   "No selection available!" and ends the command when nothing is selected.
//
//   SelectByLayerDialog dialog(info.result());
//   if (dialog.show(title, QDialogButtonBox::Ok | QDialogButtonBox::Cancel) && !dialog.data().isEmpty())
//     select by dialog.data() ...
#include "ConfigurablePropDialog.h"
#include "OdPropContext.h"
#include "kvnOptionKeys.h"
#include "kvnSelectionAlgos.h"

#include "OdArray.h"
#include "OdString.h"

#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class OdDbSelectionSet;
class OdRxObject;
class QWidget;

namespace kvn {
namespace selection {

using kvn::utils::db::ColorKey;

// ---- Value grids: one row per counted value (a check box, the value, the
// count), shared by the select-by dialogs and the smart selection.
enum class ValueGrid
{
  Color,
  Hyperlink,
  Layer,
  Linetype,
  LineWeight,
  Type
};

// The names of a grid's elements, each keyed under the prefix: the grid's
// stem; the stem the cell stems start with ("row", "select", the value cells
// and "count" follow it); the label written beside a grid without rows (its
// name is not keyed).
struct ValueGridNames
{
  OdString prefix;
  OdString grid;
  OdString cells;
  OdString emptyLabel;
};

// The grid element, a row per entry of the map in key order (none for no
// map), and the centred label with the kind's text when there is no row.
// Row i is current when it is currentRow and ticked as ticked(i) says.
template <class Key>
void addValueGrid(OdPropContext& ctx, const ValueGridNames& names, ValueGrid kind,
                  const std::map<Key, OdUInt32>* info, OdInt32 currentRow, const std::function<bool(int)>& ticked);

// The text shown for a grid without rows ("No colors found", ...).
OdString emptyGridText(ValueGrid kind);

// Rows of a grid dialog: the map's entries in key order, numbered from 0.
template <class Key>
class SelectByGridDialog : public kvn::utils::db::ConfigurablePropDialog<QSet<Key>>
{
public:
  using Info = std::map<Key, OdUInt32>;
  using Keys = QSet<Key>;

  explicit SelectByGridDialog(std::shared_ptr<const Info> info) : m_info(std::move(info))
  {
    if (!m_info)
      m_info = std::make_shared<const Info>();
  }

  bool getPropertyValues(OdPropContext& ctx) const override;
  // Every path answers true; only "row[i]" and "select[i]" of this dialog change anything.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString&, OdArray<OdString>&, OdArray<OdString>&) const override
  {
    return true;
  }

  const Keys& data() const override { return m_data; }
  Keys& data() override { return m_data; }
  OdInt32 currentRow() const { return m_currentRow; }
  const QSet<OdInt32>& selectedRows() const { return m_selectedRows; }
  const Info& info() const { return *m_info; }
  OdString keyPrefix() const { return kvn::utils::prop::makeDialogKeyPrefix(panelName()); }

protected:
  void onAccepted() override;
  virtual OdString panelName() const = 0;
  virtual ValueGrid kind() const = 0;

private:
  OdInt32 m_currentRow = 0;
  QSet<OdInt32> m_selectedRows;
  std::shared_ptr<const Info> m_info;
  Keys m_data;
};

class SelectByColorDialog : public SelectByGridDialog<ColorKey>
{
public:
  using SelectByGridDialog::SelectByGridDialog;

protected:
  OdString panelName() const override { return OD_T("SelectByColorPanel"); }
  ValueGrid kind() const override { return ValueGrid::Color; }
};

class SelectByHyperlinkDialog : public SelectByGridDialog<OdString>
{
public:
  using SelectByGridDialog::SelectByGridDialog;

protected:
  OdString panelName() const override { return OD_T("SelectByHyperlinkPanel"); }
  ValueGrid kind() const override { return ValueGrid::Hyperlink; }
};

class SelectByLayerDialog : public SelectByGridDialog<OdString>
{
public:
  using SelectByGridDialog::SelectByGridDialog;

protected:
  OdString panelName() const override { return OD_T("SelectByLayerPanel"); }
  ValueGrid kind() const override { return ValueGrid::Layer; }
};

class SelectByLinetypeDialog : public SelectByGridDialog<OdString>
{
public:
  using SelectByGridDialog::SelectByGridDialog;

protected:
  OdString panelName() const override { return OD_T("SelectByLinetypePanel"); }
  ValueGrid kind() const override { return ValueGrid::Linetype; }
};

class SelectByLineWeightDialog : public SelectByGridDialog<OdDb::LineWeight>
{
public:
  using SelectByGridDialog::SelectByGridDialog;

protected:
  OdString panelName() const override { return OD_T("SelectByLineWeightPanel"); }
  ValueGrid kind() const override { return ValueGrid::LineWeight; }
};

class SelectByTypeDialog : public SelectByGridDialog<OdRxClass*>
{
public:
  using SelectByGridDialog::SelectByGridDialog;
  // The class name without a leading "AcDb" or "kvnDb".
  static OdString typeText(const OdRxClass* cls);

protected:
  OdString panelName() const override { return OD_T("SelectByTypePanel"); }
  ValueGrid kind() const override { return ValueGrid::Type; }
};

// ---- Text search: the searched text and the options.
using SearchTextData = std::pair<OdString, kvn::utils::text::SearchText::SearchOptions>;

// The search text element (stems + "search_text", valued searchValue) and
// the six option flags (stems + "match_case_flag", ...), keyed under the
// prefix, in that order.
void addSearchTextElements(OdPropContext& ctx, const OdString& prefix, const OdString& stems,
                           const OdString& searchValue, kvn::utils::text::SearchText::SearchOptions options);
// An edit of one of those elements, named by its key without the stems: no
// value when the key is none of them; false, and nothing changed, for an
// option value other than "true" or "false".
std::optional<bool> setSearchTextElement(const OdString& key, const OdString& value, SearchTextData& data);

class SearchTextDialog : public kvn::utils::db::ConfigurablePropDialog<SearchTextData>
{
public:
  SearchTextDialog() = default;

  bool getPropertyValues(OdPropContext& ctx) const override;
  // An unknown name, or an option value other than "true" or "false", is
  // refused with false and changes nothing.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString&, OdArray<OdString>&, OdArray<OdString>&) const override
  {
    return true;
  }

  const SearchTextData& data() const override { return m_data; }
  SearchTextData& data() override { return m_data; }
  static OdString keyPrefix() { return kvn::utils::prop::makeDialogKeyPrefix(OD_T("SearchTextDialog")); }

private:
  SearchTextData m_data{OdString(), kvn::utils::text::SearchText::SearchOptions()};
};

// ---- Polygon dialogs.
struct SelectByPolygonDialogData
{
  OdStringArray selectionTypeNames;
  OdInt32 selectionType = 0;
  bool appendToCurrentSelection = false;
  bool selectByDrawingPolygon = true;
};

struct UnselectByPolygonDialogData
{
  OdStringArray selectionTypeNames;
  OdInt32 selectionType = 0;
  bool selectByDrawingPolygon = true;
};

// The fields both polygon dialogs show; Data has selectionTypeNames,
// selectionType and selectByDrawingPolygon.
template <class Data>
class PolygonDialogBase : public kvn::utils::db::ConfigurablePropDialog<Data>
{
public:
  bool getPropertyValues(OdPropContext& ctx) const override;
  // Unknown names, and bool values other than "true" or "false", answer
  // false and change nothing; an unknown method label keeps the method.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  // The method labels for the method's path, else false.
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  const Data& data() const override { return m_data; }
  Data& data() override { return m_data; }
  OdString keyPrefix() const { return kvn::utils::prop::makeDialogKeyPrefix(className()); }

protected:
  virtual OdString className() const = 0;
  // The append option of the select dialog: written after the draw option,
  // and its edit; false when the dialog has none.
  virtual void addAppendOption(OdPropContext&, const OdString&) const {}
  virtual bool setAppendOption(bool) { return false; }

  Data m_data;
};

class SelectByPolygonDialog : public PolygonDialogBase<SelectByPolygonDialogData>
{
public:
  // The append option starts on when the working selection set of the
  // drawing (the console's current drawing for none) holds an entity.
  explicit SelectByPolygonDialog(OdRxObject* pDb = nullptr);

protected:
  OdString className() const override { return OD_T("SelectByPolygonDialog"); }
  void addAppendOption(OdPropContext& ctx, const OdString& prefix) const override;
  bool setAppendOption(bool append) override
  {
    m_data.appendToCurrentSelection = append;
    return true;
  }
};

class UnselectByPolygonDialog : public PolygonDialogBase<UnselectByPolygonDialogData>
{
public:
  UnselectByPolygonDialog();

protected:
  OdString className() const override { return OD_T("UnselectByPolygonDialog"); }
};

// ---- One message.
class WarningDialog : public kvn::utils::db::ConfigurablePropSimpleDialog
{
public:
  explicit WarningDialog(const OdString& message) : m_message(message) {}
  bool getPropertyValues(OdPropContext& ctx) const override;
  const OdString& message() const { return m_message; }

private:
  OdString m_message;
};

// Returns when there is no set or it holds a member; otherwise shows
// "No selection available!" under the title with a Close button and ends
// the command with OdEdCancel. The drawing is not read.
void requireSelection(const OdString& title, const OdDbSelectionSet* set, OdRxObject* pDb = nullptr,
                      QWidget* parent = nullptr);

} // namespace selection
} // namespace kvn

#endif
