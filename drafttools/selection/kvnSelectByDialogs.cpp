#include "kvnSelectByDialogs.h"

#include "kvnDraftToolsParsers.h"
#include "kvnHelpLineSupport.h"

#include "IkvnConsole.h"

#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdRxClass.h"

#include <QDialogButtonBox>
#include <QObject>

namespace kvn {
namespace selection {

using kvn::utils::prop::makeIndexedLowercaseKey;
using kvn::utils::prop::makeLowercaseKey;
using kvn::utils::prop::parsePropertyKey;
using kvn::utils::prop::ParsedKey;
using kvn::utils::text::SearchText;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString decimal(OdUInt32 value) { return OdString::fromQString(QString::number(value)); }

const OdChar* boolText(bool flag) { return flag ? OD_T("true") : OD_T("false"); }

} // namespace

// ---- Grid dialogs

template <class Key>
void SelectByGridDialog<Key>::addLabelCell(OdPropContext& row, const OdString& prefix, const char* name, int i,
                                           const OdString& value, const char* visibleName)
{
  row.addProperty(makeIndexedLowercaseKey(prefix, OdString(name), i), value, OD_T("label"))
      .attr(OD_T("VisibleName"), tr(visibleName))
      .setEnabled(false);
}

template <class Key>
bool SelectByGridDialog<Key>::getPropertyValues(OdPropContext& ctx) const
{
  const OdString prefix = keyPrefix();
  {
    OdPropContext grid = ctx.addProperty(makeLowercaseKey(prefix, OD_T("entity_grid")), OdString(), OD_T("grid"));
    grid.attr(OD_T("VisibleName"), tr("Entities"));
    int i = 0;
    for (const auto& entry : *m_info)
    {
      OdPropContext row = grid.addProperty(makeIndexedLowercaseKey(prefix, OD_T("row"), i), OdString(), OD_T("row"));
      row.attr(OD_T("IsCurrent"), boolText(i == m_currentRow));
      row.addProperty(makeIndexedLowercaseKey(prefix, OD_T("select"), i), boolText(m_selectedRows.contains(i)),
                      OD_T("bool"))
          .attr(OD_T("VisibleName"), OdString());
      addValueCells(row, prefix, i, entry.first);
      addLabelCell(row, prefix, "count", i, decimal(entry.second), "Count");
      ++i;
    }
  }
  if (m_info->empty())
    ctx.addProperty(OD_T("info"), emptyText(), OD_T("label")).setAlignment(Qt::AlignCenter).setEnabled(false);
  return true;
}

template <class Key>
bool SelectByGridDialog<Key>::setPropertyValue(const OdString& path, const OdString&, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  if (parsed.key.isEmpty() || !parsed.index)
    return true;
  const OdInt32 row = OdInt32(*parsed.index);
  if (parsed.key == OD_T("row"))
    m_currentRow = row;
  else if (parsed.key == OD_T("select") && !m_selectedRows.remove(row))
    m_selectedRows.insert(row);
  return true;
}

template <class Key>
void SelectByGridDialog<Key>::onAccepted()
{
  int i = 0;
  for (const auto& entry : *m_info)
  {
    if (m_selectedRows.contains(i))
      m_data.insert(entry.first);
    ++i;
  }
}

template class SelectByGridDialog<ColorKey>;
template class SelectByGridDialog<OdString>;
template class SelectByGridDialog<OdDb::LineWeight>;
template class SelectByGridDialog<OdRxClass*>;

OdString SelectByColorDialog::emptyText() const { return tr("No colors found"); }

void SelectByColorDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i, const ColorKey& key) const
{
  row.addProperty(makeIndexedLowercaseKey(prefix, OD_T("rgb"), i), decimal(key.colorRef()), OD_T("colorref"))
      .attr(OD_T("VisibleName"), tr("Color"))
      .setEnabled(false);
  addLabelCell(row, prefix, "name", i, key.text, "Name");
}

OdString SelectByHyperlinkDialog::emptyText() const { return tr("No hyperlink found"); }

void SelectByHyperlinkDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i,
                                            const OdString& key) const
{
  addLabelCell(row, prefix, "hyperlink", i, key, "Hyperlink");
}

OdString SelectByLayerDialog::emptyText() const { return tr("No layers found"); }

void SelectByLayerDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i, const OdString& key) const
{
  addLabelCell(row, prefix, "layer", i, key, "Layer");
}

OdString SelectByLinetypeDialog::emptyText() const { return tr("No linetypes found"); }

void SelectByLinetypeDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i,
                                           const OdString& key) const
{
  addLabelCell(row, prefix, "linetype", i, key, "Linetype");
}

OdString SelectByLineWeightDialog::emptyText() const { return tr("No lineWeight found"); }

void SelectByLineWeightDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i,
                                             const OdDb::LineWeight& key) const
{
  addLabelCell(row, prefix, "lineweight", i, kvn::helplines::lineweightText(key), "LineWeight");
}

OdString SelectByTypeDialog::emptyText() const { return tr("No types found"); }

OdString SelectByTypeDialog::typeText(const OdRxClass* cls)
{
  if (!cls)
    return OdString();
  const QString name = cls->name().toQString();
  // The platform's prefix and the interchange one name the same kinds.
  if (name.startsWith(QLatin1String("AcDb")) || name.startsWith(QLatin1String("OdDb")))
    return OdString::fromQString(name.mid(4));
  if (name.startsWith(QLatin1String("kvnDb")))
    return OdString::fromQString(name.mid(5));
  return cls->name();
}

void SelectByTypeDialog::addValueCells(OdPropContext& row, const OdString& prefix, int i, OdRxClass* const& key) const
{
  addLabelCell(row, prefix, "type", i, typeText(key), "Type");
}

// ---- Text search

namespace {

struct SearchOptionItem
{
  const OdChar* name;
  const char* visibleName;
  SearchText::SearchOption flag;
};

const SearchOptionItem kSearchOptions[] = {
    {OD_T("match_case_flag"), "Match Case", SearchText::MatchCase},
    {OD_T("whole_words_flag"), "Whole Words", SearchText::WholeWords},
    {OD_T("match_prefix_flag"), "Match Prefix", SearchText::MatchPrefix},
    {OD_T("match_suffix_flag"), "Match Suffix", SearchText::MatchSuffix},
    {OD_T("ignore_punctuation_flag"), "Ignore Punctuation", SearchText::IgnorePunctuation},
    {OD_T("ignore_whitespaces_flag"), "Ignore WhiteSpaces", SearchText::IgnoreWhiteSpaces},
};

} // namespace

bool SearchTextDialog::getPropertyValues(OdPropContext& ctx) const
{
  const OdString prefix = keyPrefix();
  ctx.addProperty(makeLowercaseKey(prefix, OD_T("search_text")), OdString(), OD_T("text"))
      .attr(OD_T("VisibleName"), tr("Search for"));
  for (const SearchOptionItem& item : kSearchOptions)
    ctx.addProperty(makeLowercaseKey(prefix, item.name), boolText(m_data.second.testFlag(item.flag)), OD_T("bool"))
        .attr(OD_T("VisibleName"), tr(item.visibleName));
  return true;
}

bool SearchTextDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  if (parsed.key.isEmpty())
    return true;
  if (parsed.key == OD_T("search_text"))
  {
    m_data.first = value;
    return true;
  }
  for (const SearchOptionItem& item : kSearchOptions)
    if (parsed.key == item.name)
    {
      const std::optional<bool> on = kvn::drafttools::parseBoolValue(value);
      if (!on)
        return false;
      m_data.second.setFlag(item.flag, *on);
      return true;
    }
  return false;
}

// ---- Polygon dialogs

namespace {

const OdChar* const kDrawPolygon = OD_T("m_data.selectByDrawingPolygon");
const OdChar* const kAppend = OD_T("m_data.appendToCurrentSelection");
const OdChar* const kMethod = OD_T("m_data.selectionTypeNames");

bool sameName(const ParsedKey& parsed, const OdChar* name)
{
  return !parsed.key.isEmpty() && !parsed.key.iCompare(name);
}

OdStringArray translated(std::initializer_list<const char*> labels)
{
  OdStringArray names;
  for (const char* label : labels)
    names.append(tr(label));
  return names;
}

} // namespace

template <class Data>
bool PolygonDialogBase<Data>::getPropertyValues(OdPropContext& ctx) const
{
  const OdString prefix = keyPrefix();
  ctx.addProperty(makeLowercaseKey(prefix, kDrawPolygon), boolText(m_data.selectByDrawingPolygon), OD_T("bool"))
      .attr(OD_T("VisibleName"), tr("Draw a Selection Polygon"));
  addAppendOption(ctx, prefix);
  // A position outside the labels raises the invalid-index error.
  ctx.addProperty(makeLowercaseKey(prefix, kMethod), m_data.selectionTypeNames.at(unsigned(m_data.selectionType)),
                  OD_T("combo"))
      .attr(OD_T("VisibleName"), tr("Action"));
  return true;
}

template <class Data>
bool PolygonDialogBase<Data>::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  if (sameName(parsed, kDrawPolygon) || sameName(parsed, kAppend))
  {
    const std::optional<bool> on = kvn::drafttools::parseBoolValue(value);
    if (!on)
      return false;
    if (sameName(parsed, kAppend))
      return setAppendOption(*on);
    m_data.selectByDrawingPolygon = *on;
    return true;
  }
  if (sameName(parsed, kMethod))
  {
    for (unsigned i = 0; i < m_data.selectionTypeNames.size(); ++i)
      if (m_data.selectionTypeNames[i] == value)
      {
        m_data.selectionType = OdInt32(i);
        break;
      }
    return true;
  }
  return false;
}

template <class Data>
bool PolygonDialogBase<Data>::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                        OdArray<OdString>&) const
{
  if (!sameName(parsePropertyKey(keyPrefix(), path), kMethod))
    return false;
  values = m_data.selectionTypeNames;
  return true;
}

template class PolygonDialogBase<SelectByPolygonDialogData>;
template class PolygonDialogBase<UnselectByPolygonDialogData>;

SelectByPolygonDialog::SelectByPolygonDialog(OdRxObject* pDb)
{
  m_data.selectionTypeNames = translated({"Inside Polygon", "Ouside Polygon", "Inside Polygon and Intersections",
                                          "Outside Polygon and Intersections", "Intersections"});
  if (IkvnConsole* console = getConsole())
  {
    OdDbSelectionSetPtr set = console->workingSelectionSet(pDb);
    m_data.appendToCurrentSelection = !set.isNull() && set->numEntities() > 0;
  }
}

void SelectByPolygonDialog::addAppendOption(OdPropContext& ctx, const OdString& prefix) const
{
  ctx.addProperty(makeLowercaseKey(prefix, kAppend), boolText(m_data.appendToCurrentSelection), OD_T("bool"))
      .attr(OD_T("VisibleName"), tr("Append to current selection"));
}

UnselectByPolygonDialog::UnselectByPolygonDialog()
{
  m_data.selectionTypeNames = translated({"Inside Polygon", "Inside Polygon and Intersections", "Intersections"});
}

// ---- Warning

bool WarningDialog::getPropertyValues(OdPropContext& ctx) const
{
  ctx.addProperty(OD_T("message"), m_message, OD_T("label"));
  return true;
}

void requireSelection(const OdString& title, const OdDbSelectionSet* set, OdRxObject*, QWidget* parent)
{
  if (!set || set->numEntities() > 0)
    return;
  {
    WarningDialog warning(tr("No selection available!"));
    warning.show(title, QDialogButtonBox::Close, std::weak_ptr<OdPropDialogButtonHandler>(), parent);
  }
  throw OdEdCancel();
}

} // namespace selection
} // namespace kvn
