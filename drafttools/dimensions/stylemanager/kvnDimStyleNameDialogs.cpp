/*
 * Collects the answers of the two name dialogs as editable properties and judges whether a style
 * name can be used. The current answer goes out through getPropertyValues and edits come back
 * through setPropertyValue, which matches the key with the dialog's prefix removed. The new-style
 * dialog writes into a result object shared with its caller, while the rename dialog keeps the
 * name in itself. Both refer to the caller's name list instead of copying it, so that list must
 * outlive them.
 */
#include "kvnDimStyleNameDialogs.h"

#include "kvnOptionKeys.h"

#include "IkvnMessages.h"

#include "OdDbSymbolTable.h"
#include "OdPropContext.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Built on the first call and reused, so the keys written out and the ones parsed back share one
// prefix.
const OdString& newDialogPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("DimStyleNewDialog_202202251358"));
  return prefix;
}

const OdString& renameDialogPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("DimStyleRenameDialog_202203151510"));
  return prefix;
}

// iCompare gives 0 for equal names, hence the negation: "STANDARD" is found in a list holding
// "Standard".
bool listedWithoutCase(const OdString& name, const OdArray<OdString>& names)
{
  for (const OdString& listed : names)
    if (!listed.iCompare(name))
      return true;
  return false;
}

OdString keyOf(const OdString& prefix, const OdString& path) { return utils::prop::parsePropertyKey(prefix, path).key; }

} // namespace

// The first failing check decides the message, so an empty name gets its own text before the
// symbol table's rules are asked.
QString styleNameProblem(const OdString& name, const OdArray<OdString>& names)
{
  if (name.isEmpty())
    return tr("Enter a name for the style.");
  if (OdDbSymbolTableRecord::validateName(name) != eOk)
    return tr("A style name may not begin or end with a blank nor hold any of < > / \\ \" : ; ? * | , = `.");
  if (listedWithoutCase(name, names))
    return tr("A style of that name exists.");
  return QString();
}

// The parent matters just for the plain Qt box; when the message service is found, that shows the
// text instead.
bool acceptStyleName(const QString& problem, QWidget* parent)
{
  if (problem.isEmpty())
    return true;
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->messageBox(tr("New dimension style"), problem, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
  else
    QMessageBox::warning(parent, tr("New dimension style"), problem);
  return false;
}

DimStyleNewDialog::DimStyleNewDialog(const OdArray<OdString>& names, const utils::db::NameToId& namesToIds,
                                     const utils::db::IdToName& idsToNames, unsigned copyFromIndex,
                                     std::shared_ptr<NewStyleResult> result)
  : m_styleNames(names), m_styleIds(namesToIds), m_styleIdNames(idsToNames), m_copyFromIndex(copyFromIndex),
    m_result(std::move(result))
{
  // The argument has been moved from by now, so the member must be used. Both values are set here,
  // so the caller has an answer even if no field is edited.
  m_result->m_newName = defaultNewStyleName();
  m_result->m_copyFromIndex = copyFromIndex;
}

OdString DimStyleNewDialog::defaultNewStyleName() const
{
  const OdString base = OdString::fromQString(tr("Style_"));
  // Ends because the list is finite: with "Style_1" and "STYLE_2" listed, n = 3 gives "Style_3".
  for (unsigned n = 1;; ++n)
  {
    const OdString candidate = base + OdString::fromQString(QString::number(n));
    if (!listedWithoutCase(candidate, m_styleNames))
      return candidate;
  }
}

bool DimStyleNewDialog::getPropertyValues(OdPropContext& root) const
{
  // Refuses an empty list too, and makes m_copyFromIndex a valid fallback below when the shared
  // result holds an index out of range.
  if (m_copyFromIndex >= m_styleNames.size())
    throw OdError_InvalidIndex();
  root.addProperty(utils::prop::makeLowercaseKey(newDialogPrefix(), OD_T("dimstyle_name")), m_result->m_newName,
                   OD_T("string"))
    .setVisibleName(OdString::fromQString(tr("Name")));
  root.addProperty(utils::prop::makeLowercaseKey(newDialogPrefix(), OD_T("dimstyle_copy_from")),
                   m_styleNames[m_result->m_copyFromIndex < m_styleNames.size() ? m_result->m_copyFromIndex
                                                                                 : m_copyFromIndex],
                   OD_T("combo"))
    .setVisibleName(OdString::fromQString(tr("Copy from")));
  return true;
}

bool DimStyleNewDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const OdString key = keyOf(newDialogPrefix(), path);
  if (!key.iCompare(OD_T("dimstyle_name")))
  {
    m_result->m_newName = value;
    return true;
  }
  if (!key.iCompare(OD_T("dimstyle_copy_from")))
  {
    // Only a listed style; the combo offers nothing else.
    const auto id = m_styleIds.find(value);
    if (id == m_styleIds.end())
      return false;
    // The id leads back to the name the style is listed under, and the position of that name is
    // what gets stored. A miss at any step leaves the earlier choice in place.
    const auto name = m_styleIdNames.find(id->second);
    if (name == m_styleIdNames.end())
      return false;
    const std::optional<unsigned> at = utils::db::findStringIndex(m_styleNames, name->second);
    if (!at)
      return false;
    m_result->m_copyFromIndex = *at;
    return true;
  }
  return false;
}

bool DimStyleNewDialog::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                  OdArray<OdString>&) const
{
  if (keyOf(newDialogPrefix(), path).iCompare(OD_T("dimstyle_copy_from")))
    return false;
  for (const OdString& name : m_styleNames)
    values.push_back(name);
  return true;
}

OdString DimStyleRenameDialog::uniqueStyleName(const OdString& text) const
{
  if (!listedWithoutCase(text, m_styleNames))
    return text;
  // With "Wall" and "wall_1" listed, typing "WALL" gives "WALL_2".
  for (unsigned n = 1;; ++n)
  {
    const OdString candidate = text + OD_T("_") + OdString::fromQString(QString::number(n));
    if (!listedWithoutCase(candidate, m_styleNames))
      return candidate;
  }
}

bool DimStyleRenameDialog::getPropertyValues(OdPropContext& root) const
{
  root.addProperty(utils::prop::makeLowercaseKey(renameDialogPrefix(), OD_T("dimstyle_name")), m_newName,
                   OD_T("string"))
    .setVisibleName(OdString::fromQString(tr("New name")));
  return true;
}

bool DimStyleRenameDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  if (keyOf(renameDialogPrefix(), path).iCompare(OD_T("dimstyle_name")))
    return false;
  // The stored name can differ from the typed one. As a clash is resolved here, nameProblem checks
  // against an empty list.
  m_newName = uniqueStyleName(value);
  return true;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
