/*
 * Shows dimension variables as a grid of names and values, taken from a style or from the
 * database, optionally beside a second source with just the differing rows, and writes that grid
 * to a CSV file. The values come from snapshots taken in the constructor; a style's is retaken
 * when its column gets another style or leaves the system variables. setPropertyValue changes
 * flags and snapshots, firstSource and secondSource pick among them, and gridLines builds the rows
 * that both the page and the CSV file use.
 */
#include "kvnDimStyleSysVarsDialog.h"

#include "kvnOptionKeys.h"
#include "kvnDraftToolsParsers.h"

#include "IkvnMessages.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdError.h"
#include "OdPropContext.h"

#include <QCoreApplication>
#include <QFileDialog>

#include "kvnTypedFilePath.h"
#include <QMessageBox>
#include <QSaveFile>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

const OdString& prefix()
{
  static const OdString p = utils::prop::makeDialogIdPrefix(OD_T("DimStyleSysVarsDialog_202203030925"));
  return p;
}

OdString nameOf(const char* key) { return utils::prop::makeLowercaseKey(prefix(), OdString(key)); }
OdString rowNameOf(const char* key, int row) { return utils::prop::makeIndexedLowercaseKey(prefix(), OdString(key), row); }

// Values that differ just in letter case count as equal, so a comparison leaves such a row out.
bool differ(const OdString& a, const OdString& b) { return a.toQString().compare(b.toQString(), Qt::CaseInsensitive) != 0; }

// One chooser shared by the dialogs, returned by reference so that setFileChooser can replace it;
// an empty one counts as not set.
DimStyleSysVarsDialog::FileChooser& fileChooser()
{
  static DimStyleSysVarsDialog::FileChooser chooser;
  return chooser;
}

// A chooser that was set wins, then a path supplied by kvnDialogTypedFilePath, and last the Qt
// save dialog. An empty result makes saveAsCsv stop without writing.
QString chooseFile(QWidget* parent, const QString& caption, const QString& filter)
{
  if (fileChooser())
    return fileChooser()(parent, caption, filter);
  QString typed;
  if (kvnDialogTypedFilePath(caption, typed, kvnTypedPathKind::SaveFile))
    return typed;
  return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

} // namespace

void DimStyleSysVarsDialog::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

// Both columns start on the same style, so comparing the two styles gives no rows until one of
// them is changed. An index outside the name list throws from snapshotStyle, and no dialog is
// constructed.
DimStyleSysVarsDialog::DimStyleSysVarsDialog(const OdArray<OdString>& styleNames, OdDbDatabase* pDb,
                                             const utils::dim::TextStyleNames& textStyleNames,
                                             const utils::dim::ArrowheadTable& arrowNames,
                                             const utils::dim::TextList& arrowList,
                                             const utils::db::NameToId& styleIds, int styleIndex)
  : m_styleNames(styleNames), m_firstColumnStyle(styleIndex), m_secondColumnStyle(styleIndex), m_database(pDb),
    m_textStyleNames(textStyleNames), m_arrowNames(arrowNames), m_arrowList(arrowList), m_styleIds(styleIds)
{
  m_systemVars = utils::dim::getDbDimStyleVars(pDb, m_textStyleNames, m_arrowNames, m_arrowList);
  m_firstStyleVars = snapshotStyle(m_firstColumnStyle);
  m_secondStyleVars = snapshotStyle(m_secondColumnStyle);
}

DimStyleSysVarsDialog::~DimStyleSysVarsDialog() = default;

// Reads the style's variables at this moment; later edits of the style show up after the next
// snapshot.
std::unique_ptr<utils::dim::DimStyleVars> DimStyleSysVarsDialog::snapshotStyle(int index) const
{
  if (index < 0 || unsigned(index) >= m_styleNames.size())
    throw OdError_InvalidIndex();
  OdDbObjectPtr object = m_styleIds.at(m_styleNames[unsigned(index)]).safeOpenObject();
  const OdDbDimStyleTableRecord* style = dynamic_cast<const OdDbDimStyleTableRecord*>(object.get());
  // The id may open as another class of object; the error names the class found and the one
  // expected.
  if (!style)
    throw OdError_NotThatKindOfClass(object->isA(), OdDbDimStyleTableRecord::desc());
  return utils::dim::getDimStyleVars(style, m_textStyleNames, m_arrowNames, m_arrowList);
}

const utils::dim::DimStyleVars& DimStyleSysVarsDialog::firstSource() const
{
  return m_isFirstColumnSystemVars ? *m_systemVars : *m_firstStyleVars;
}

// The first column's flag is tested before the second's own, so the columns cannot both show the
// system variables: with both flags set, the second still shows its style.
const utils::dim::DimStyleVars& DimStyleSysVarsDialog::secondSource() const
{
  if (m_isFirstColumnSystemVars)
    return *m_secondStyleVars;
  return m_isSecondColumnSystemVars ? *m_systemVars : *m_secondStyleVars;
}

std::vector<std::vector<OdString>> DimStyleSysVarsDialog::gridLines() const
{
  std::vector<std::vector<OdString>> lines;
  const utils::dim::DimStyleVars& first = firstSource();
  for (const auto& entry : first)
  {
    // Without comparison a line has two entries, otherwise three; getPropertyValues checks the
    // size before reading the third.
    if (!m_doCompare)
    {
      lines.push_back({entry.first, entry.second});
      continue;
    }
    // The first source decides which names are listed, and the lookup expects them in the second
    // as well.
    const OdString& second = secondSource().at(entry.first);
    if (differ(entry.second, second))
      lines.push_back({entry.first, entry.second, second});
  }
  return lines;
}

bool DimStyleSysVarsDialog::getPropertyValues(OdPropContext& root) const
{
  const auto boolText = [](bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); };
  const auto styleAt = [this](int index) {
    if (index < 0 || unsigned(index) >= m_styleNames.size())
      throw OdError_InvalidIndex();
    return m_styleNames[unsigned(index)];
  };
  // Locked while a comparison has the second column on the system variables. That column's flag is
  // locked in turn when this one is set, so during a comparison the user clears one before setting
  // the other.
  root.addProperty(nameOf("is_first_column_system_vars"), boolText(m_isFirstColumnSystemVars), OD_T("bool"))
    .setVisibleName(OdString::fromQString(tr("System vars")))
    .setEnabled(!(m_doCompare && m_isSecondColumnSystemVars));
  root.addProperty(nameOf("first_column_style"), styleAt(m_firstColumnStyle), OD_T("combo"))
    .setVisibleName(OdString::fromQString(tr("First style")))
    .setEnabled(!m_isFirstColumnSystemVars);
  root.addProperty(nameOf("do_compare"), boolText(m_doCompare), OD_T("bool"))
    .setVisibleName(OdString::fromQString(tr("Compare")));
  root.addProperty(nameOf("is_second_column_system_vars"), boolText(m_isSecondColumnSystemVars), OD_T("bool"))
    .setVisibleName(OdString::fromQString(tr("System vars")))
    .setEnabled(m_doCompare && !m_isFirstColumnSystemVars);
  root.addProperty(nameOf("second_column_style"), styleAt(m_secondColumnStyle), OD_T("combo"))
    .setVisibleName(OdString::fromQString(tr("Second style")))
    .setEnabled(m_doCompare && !m_isSecondColumnSystemVars);
  {
    OdPropContext grid = root.addProperty(nameOf("data_grid"), OdString(), OD_T("grid"));
    grid.setVisibleName(OdString::fromQString(tr("Data")));
    // The row number goes into the keys of the row and its cells, which keeps them distinct
    // between rows.
    int i = 0;
    for (const std::vector<OdString>& line : gridLines())
    {
      OdPropContext row = grid.addProperty(rowNameOf("data_grid_row", i), OdString(), OD_T("row"));
      row.setIsCurrent(i == 0);
      row.addProperty(rowNameOf("data_grid_row_column_name", i), line[0], OD_T("label"))
        .setVisibleName(OdString::fromQString(tr("Name")))
        .setEnabled(false);
      row.addProperty(rowNameOf("data_grid_row_column_first_value", i), line[1], OD_T("label"))
        .setVisibleName(OdString::fromQString(tr("First style")))
        .setEnabled(false);
      row.addProperty(rowNameOf("data_grid_row_column_second_value", i), line.size() > 2 ? line[2] : OdString(),
                      OD_T("label"))
        .setVisibleName(OdString::fromQString(tr("Second style")))
        .setEnabled(false);
      ++i;
    }
  }
  root.addProperty(nameOf("save_as_csv"), OdString(), OD_T("button"))
    .setVisibleName(OdString::fromQString(tr("Save as CSV...")));
  return true;
}

bool DimStyleSysVarsDialog::setPropertyValue(const OdString& path, const OdString& value,
                                             OdPropSource::Action_t& action)
{
  const OdString key = utils::prop::parsePropertyKey(prefix(), path).key;
  const auto is = [&key](const char* name) { return !key.iCompare(OdString(name)); };
  // The index is found in m_styleNames, so it passes the range check in snapshotStyle; an unlisted
  // name returns false with column and snapshot unchanged.
  const auto style = [&](int& index, std::unique_ptr<utils::dim::DimStyleVars>& vars) {
    const std::optional<unsigned> at = utils::db::findStringIndex(m_styleNames, value);
    if (!at)
      return false;
    index = int(*at);
    vars = snapshotStyle(index);
    action = 12;
    return true;
  };
  // Text that does not parse as a bool leaves the target as it was.
  const auto flag = [&](bool& target) {
    const std::optional<bool> parsed = parseBoolValue(value);
    if (!parsed)
      return false;
    target = *parsed;
    return true;
  };
  // A change made updates the flags and refreshes the page (action 12).
  const auto refreshed = [&](bool done) {
    if (done)
      action = 12;
    return done;
  };
  // A column put on the system variables takes the other one off them; taken
  // off, it shows its style again.
  const auto systemVars = [&](bool& own, bool& other, int index, std::unique_ptr<utils::dim::DimStyleVars>& vars) {
    if (!flag(own))
      return false;
    // With the second flag on, setting the first clears the second, and that column goes back to
    // its last snapshot. Clearing a flag reads the style again, so edits made meanwhile appear.
    if (own)
      other = false;
    else
      vars = snapshotStyle(index);
    action = 12;
    return true;
  };
  if (is("is_first_column_system_vars"))
    return systemVars(m_isFirstColumnSystemVars, m_isSecondColumnSystemVars, m_firstColumnStyle, m_firstStyleVars);
  if (is("first_column_style"))
    return style(m_firstColumnStyle, m_firstStyleVars);
  if (is("do_compare"))
    return refreshed(flag(m_doCompare));
  if (is("is_second_column_system_vars"))
    return systemVars(m_isSecondColumnSystemVars, m_isFirstColumnSystemVars, m_secondColumnStyle, m_secondStyleVars);
  if (is("second_column_style"))
    return style(m_secondColumnStyle, m_secondStyleVars);
  // The value sent with the button is ignored. A cancelled or failed save returns false and leaves
  // the action alone.
  if (is("save_as_csv"))
    return refreshed(saveAsCsv());
  return false;
}

bool DimStyleSysVarsDialog::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                      OdArray<OdString>&) const
{
  const OdString key = utils::prop::parsePropertyKey(prefix(), path).key;
  // iCompare is nonzero for a different key, so this refuses a path that names neither style
  // combo.
  if (key.iCompare(OD_T("first_column_style")) && key.iCompare(OD_T("second_column_style")))
    return false;
  for (const OdString& name : m_styleNames)
    values.push_back(name);
  return true;
}

// Exports the lines the grid shows: the differing rows with three fields during a comparison, else
// two fields a row. A DIMASZ of 2.5 becomes "DIMASZ","2.5". There is no header line, and an empty
// grid gives an empty file.
bool DimStyleSysVarsDialog::saveAsCsv()
{
  QWidget* parent = widget();
  const QString path = chooseFile(parent, tr("Save dimension system vars as csv"), tr("CSV files (*.csv);"));
  if (path.isEmpty())
    return false;
  // Each field between double quotes as it is, one comma, LF after every line; UTF-8 without a mark.
  QByteArray bytes;
  for (const std::vector<OdString>& line : gridLines())
  {
    for (size_t i = 0; i < line.size(); ++i)
    {
      if (i)
        bytes += ',';
      bytes += '"' + line[i].toQString().toUtf8() + '"';
    }
    bytes += '\n';
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target in commit, so an existing file
  // keeps its content when opening or writing fails. A short write counts as failure and must be
  // caught before commit.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
  {
    const QString error = file.errorString();
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(tr("Unable to open file"), error, QString(), QString(), QMessageBox::Information,
                      QMessageBox::Ok, 0);
    else
      QMessageBox::information(parent, tr("Unable to open file"), error, QMessageBox::Ok);
    return false;
  }
  return true;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
