/*
 * Publishes the conversion options and the census of entity types as a tree of text properties,
 * and takes edits back as text. Writing and reading share one naming scheme: a prefix made from
 * the panel key, a lower-case key and, for grid rows, an index in brackets. That index is a
 * position in the class list copied from the census at construction. Edits go straight into the
 * caller's options and census, so both must outlive the panel. A refused value returns false and
 * leaves them as they were.
 */
#include "kvnPolymeshConvertPanel.h"

#include "OdPropContext.h"
#include "OdRxClass.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

namespace gui {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnCmdPolymeshConvert", text); }
OdString odTr(const char* text) { return OdString::fromQString(tr(text)); }

QString panelPrefix()
{
  return QLatin1Char('#') + QString::fromWCharArray(MagicPanel::panelKey()).trimmed().toLower() + QLatin1Char('#');
}

// Matches the exact lower-case words that getPropertyValues writes, so "True" or "1" is refused.
// The result is untouched on failure, which lets a caller pass an option field directly.
bool readBool(const OdString& value, bool& result)
{
  if (value == OD_T("true"))
    result = true;
  else if (value == OD_T("false"))
    result = false;
  else
    return false;
  return true;
}

bool readDouble(const OdString& value, double& result)
{
  bool ok = false;
  const double v = value.toQString().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  result = v;
  return true;
}

const OdPropSource::Action_t kRefresh = 12;

} // namespace

MagicPanel::MagicPanel(kvnPolymeshConvertOptions& options, kvnConvertCensus& census, OdDbDatabase* database)
    : m_options(options), m_census(census), m_database(database)
{
  // Fixes the row order for the panel's lifetime: row i is m_classes[i]. A class added to the
  // census later gets no row.
  for (const auto& entry : census)
    m_classes.push_back(entry.first);
  if (database)
    m_blockTable = database->getBlockTableId().safeOpenObject();
}

// For example, key "data_grid_row" with row 2 gives the prefix followed by "data_grid_row[2]";
// setPropertyValue takes the same form apart again.
OdString MagicPanel::propertyName(const OdString& key, int row)
{
  QString name = panelPrefix() + key.toQString().toLower();
  if (row >= 0)
    name += QStringLiteral("[%1]").arg(row);
  return OdString::fromQString(name);
}

// Ignores case and removes one prefix at most: "AcDbLine" gives "Line". A null class gives an
// empty text.
OdString MagicPanel::typeText(const OdRxClass* cls)
{
  QString name = cls ? cls->name().toQString() : QString();
  for (const QString& prefix : {QStringLiteral("AcDb"), QStringLiteral("OdDb"), QStringLiteral("kvnDb")})
    if (name.startsWith(prefix, Qt::CaseInsensitive))
      return OdString::fromQString(name.mid(prefix.size()));
  return OdString::fromQString(name);
}

bool MagicPanel::getPropertyValues(OdPropContext& root) const
{
  const auto text = [](bool b) { return OdString(b ? OD_T("true") : OD_T("false")); };
  // Up to 15 significant digits keep 0.1 as "0.1" instead of showing binary rounding, in a form
  // readDouble accepts.
  const auto number = [](double d) { return OdString::fromQString(QString::number(d, 'g', 15)); };
  root.addProperty(propertyName(OD_T("keep_hierarchy")), text(m_options.keepHierarchy), OD_T("bool"))
      .setVisibleName(odTr("Keep hierarchy"));
  root.addProperty(propertyName(OD_T("block_name")), m_options.blockName, OD_T("string"))
      .setVisibleName(odTr("Block name"));
  root.addProperty(propertyName(OD_T("split_by_material")), text(m_options.splitByMaterial), OD_T("bool"))
      .setVisibleName(odTr("Split by material"));
  root.addProperty(propertyName(OD_T("smooth_angle_smooth_angle_degree")), number(m_options.smoothAngle),
                   OD_T("angle"))
      .setVisibleName(odTr("Smooth angle"));
  root.addProperty(propertyName(OD_T("deviation")), number(m_options.deviation), OD_T("double"))
      .setVisibleName(odTr("Deviation"));
  OdPropContext grid = root.addProperty(propertyName(OD_T("data_grid")), OdString(), OD_T("grid"));
  grid.setVisibleName(OD_T("data_grid"));
  for (int i = 0; i < int(m_classes.size()); ++i)
  {
    // Looked up with find because [] would add an entry to the caller's census merely by showing
    // the grid. A class no longer there is shown with default values.
    const auto found = m_census.find(m_classes[i]);
    const kvnConvertCensusEntry entry = found == m_census.end() ? kvnConvertCensusEntry() : found->second;
    OdPropContext row = grid.addProperty(propertyName(OD_T("data_grid_row"), i), OdString(), OD_T("row"));
    row.setIsCurrent(i == m_currentRow);
    row.addProperty(propertyName(OD_T("data_grid_row_column_enabled"), i), text(entry.enabled), OD_T("bool"))
        .setVisibleName(odTr("Enabled"));
    // Type and count are for display: they are disabled here, and setPropertyValue has no branch
    // that accepts them.
    row.addProperty(propertyName(OD_T("data_grid_row_column_class_name"), i), typeText(m_classes[i]), OD_T("label"))
        .setVisibleName(odTr("Type"))
        .setEnabled(false);
    row.addProperty(propertyName(OD_T("data_grid_row_column_count"), i),
                    OdString::fromQString(QString::number(entry.count)), OD_T("int"))
        .setVisibleName(odTr("Count"))
        .setEnabled(false);
  }
  return true;
}

bool MagicPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // The key: after the last "/", trimmed and lower-cased, without the panel's prefix and "[n]".
  QString name = path.toQString();
  // With no "/" in the path lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
  // The prefix is compared after lower-casing because panelPrefix is lower-case too.
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).trimmed().toLower();
  if (name.startsWith(panelPrefix()))
    name = name.mid(panelPrefix().size());
  int row = -1;
  static const QRegularExpression rowPattern(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
  const QRegularExpressionMatch match = rowPattern.match(name);
  if (match.hasMatch())
  {
    name = match.captured(1);
    row = match.captured(2).toInt();
  }
  // Tested before the property names, so this value selects a row through any name that carries an
  // index, whichever column it belongs to.
  if (value.toQString().compare(QLatin1String("<setCurrent>"), Qt::CaseInsensitive) == 0)
  {
    if (row < 0)
      return false;
    m_currentRow = row;
    action = kRefresh;
    return true;
  }
  if (name == QLatin1String("keep_hierarchy"))
    return readBool(value, m_options.keepHierarchy);
  if (name == QLatin1String("block_name"))
  {
    // The stored name can differ from the one typed, and the refresh lets the display show the
    // name really kept.
    m_options.blockName = uniqueBlockName(value);
    action = kRefresh;
    return true;
  }
  bool flag = false;
  double number = 0.0;
  // From here on values are read into locals first, so an option changes only once its value has
  // passed every check.
  if (name == QLatin1String("split_by_material"))
  {
    if (!readBool(value, flag))
      return false;
    m_options.splitByMaterial = flag;
    action = kRefresh;
    return true;
  }
  if (name == QLatin1String("smooth_angle_smooth_angle_degree"))
  {
    // The mesh build takes 0 to 180 degrees only.
    if (!readDouble(value, number) || number < 0.0 || number > 180.0)
      return false;
    m_options.smoothAngle = number;
    action = kRefresh;
    return true;
  }
  if (name == QLatin1String("deviation"))
  {
    if (!readDouble(value, number))
      return false;
    m_options.deviation = number;
    action = kRefresh;
    return true;
  }
  if (name == QLatin1String("data_grid_row_column_enabled"))
  {
    // The range check protects the index into m_classes: <setCurrent> stores a row without
    // comparing it to the grid's size, and with an empty grid even the initial row 0 is out of
    // range.
    if (!readBool(value, flag) || m_currentRow < 0 || m_currentRow >= int(m_classes.size()))
      return false;
    m_census[m_classes[m_currentRow]].enabled = flag;
    action = kRefresh;
    return true;
  }
  return false;
}

// Counts up from a trailing number. If "Part_7" is taken, "Part_8" is tried next; a taken "Part"
// is treated as "Part_0", so "Part_1" is tried first. A taken "Part_a" has no number and becomes
// "Part_a_1" for the next round. Without a block table the name comes back unchecked.
OdString MagicPanel::uniqueBlockName(const OdString& name) const
{
  if (m_blockTable.isNull())
    return name;
  QString candidate = name.toQString();
  // Each round either finds a free number or appends "_1"; names have a bounded length.
  for (int round = 0; round < 1000; ++round)
  {
    if (!m_blockTable->has(OdString::fromQString(candidate)))
      return OdString::fromQString(candidate);
    if (!candidate.contains(QLatin1Char('_')))
      candidate += QStringLiteral("_0");
    const int cut = candidate.lastIndexOf(QLatin1Char('_'));
    const QString base = candidate.left(cut), suffix = candidate.mid(cut + 1);
    bool numeric = false;
    const qulonglong m = suffix.toULongLong(&numeric);
    // toULongLong also accepts a leading plus sign, so without the last test "Part_+5" would count
    // on as "Part_6". A suffix too large for the type is not numeric either and gets "_1"
    // appended.
    if (numeric && !suffix.isEmpty() && !suffix.startsWith(QLatin1Char('+')))
    {
      for (qulonglong k = m + 1;; ++k)
      {
        const QString next = base + QLatin1Char('_') + QString::number(k);
        if (!m_blockTable->has(OdString::fromQString(next)))
          return OdString::fromQString(next);
      }
    }
    candidate += QStringLiteral("_1");
  }
  return OdString::fromQString(candidate);
}

} // namespace gui
