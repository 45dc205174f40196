/*
 * Shows the paths of a linear fill, with their elements nested below them, in a property palette
 * and applies the edits made there. getPropertyValues writes categories named by index, and
 * parsePath turns the path of an edited row back into those indexes and the row's name.
 * setPropertyValue then changes a local copy of the path list and hands the whole list back to the
 * fill, which keeps a refused edit from leaving half a change. Conversions shared with area fills
 * are passed on to that property source.
 */
#include "OdDbXmlPropLinearFill.h"

#include "OdDbXmlPropAreaFill.h"
#include "IkvnConsole.h"
#include "kvnFillElements.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QObject>
#include <QStringList>

#include <cmath>

namespace {

OdString trOd(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// Null covers both an object that cannot be opened and one that is not a linear fill, so callers
// make a single test.
kvnDbLinearFillPtr linearFillOf(const OdPropBase* source, OdDb::OpenMode mode)
{
  OdDbObjectPtr object = source->openObject(mode);
  return object.isNull() ? kvnDbLinearFillPtr() : kvnDbLinearFill::cast(object.get());
}

// The category's name is the zero-based index that parsePath reads back; the label shows one more.
// Index 0 under "Path " reads "Path 1".
OdPropContext numberedCategory(OdPropContext& parent, size_t index, const char* label)
{
  OdPropContext c = parent.addCategory(OdString::fromQString(QString::number(index)));
  c.setVisibleName(OdString::fromQString(QObject::tr(label) + QString::number(index + 1)));
  return c;
}

} // namespace

OdPropBasePtr OdDbXmlPropLinearFill::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLinearFill>::createObject());
}

// ---- Converters

LINEARFILL_PATH_POSITION OdDbXmlPropLinearFill::String2PathPosition(const OdString& text)
{
  return LINEARFILL_PATH_POSITION(fillEnumFromText(text, kPathLeftRight + 1, &pathPositionText));
}

OdString OdDbXmlPropLinearFill::PathPosition2String(LINEARFILL_PATH_POSITION position)
{
  return fillEnumText(position, &pathPositionText);
}

LINEARFILL_DISTANCE_MODE OdDbXmlPropLinearFill::String2DistanceMode(const OdString& text)
{
  // The texts come from the area fill's source, so both kinds of fill show and accept the same
  // ones.
  return OdDbXmlPropAreaFill::String2DistanceMode(text);
}

OdString OdDbXmlPropLinearFill::DistanceMode2String(LINEARFILL_DISTANCE_MODE mode)
{
  return OdDbXmlPropAreaFill::DistanceMode2String(mode);
}

LINEARFILL_ORIENTATION_TYPE OdDbXmlPropLinearFill::String2OrientType(const OdString& text)
{
  return OdDbXmlPropAreaFill::String2OrientType(text);
}

OdString OdDbXmlPropLinearFill::OrientType2String(LINEARFILL_ORIENTATION_TYPE type)
{
  return OdDbXmlPropAreaFill::OrientType2String(type);
}

// ---- Pages

bool OdDbXmlPropLinearFill::getPropertyValues(OdPropContext& root) const
{
  kvnDbLinearFillPtr fill = linearFillOf(this, OdDb::kForRead);
  if (fill.isNull())
    return false;
  const OdString& p = m_prefix;
  if (getPageId() == 5)
  {
    OdPropContext report = root.addCategory(OD_T("Report"));
    report.setVisibleName(trOd("Report"));
    writeFillReportRows(report, p, fill->placedCountByName());
    return true;
  }
  // Other page ids are not an error: they give a page without rows.
  if (getPageId() != 0)
    return true;
  LinearFillPathList paths;
  fill->getPaths(paths);
  OdPropContext all = root.addCategory(OD_T("Paths"));
  all.setVisibleName(trOd("Paths"));
  addFillPageButton(all, p + OD_T("AddPath"), "Add Path", ":/data/images/command_toolbars/add-element.png");
  for (size_t i = 0; i < paths.size(); ++i)
  {
    const LinearFillPath& path = paths[i];
    OdPropContext c = numberedCategory(all, i, "Path ");
    addFillParameterRows(c, p, path, linearFillPathRows(), false, [](const auto&) { return OdString(); });
    addFillPageButton(c, p + kvnFillRows::kAddElement, "Add Element", ":/data/images/command_toolbars/add-element.png");
    for (size_t j = 0; j < path.items.size(); ++j)
    {
      const FillItem& item = path.items[j];
      // Nesting the element in its path's category puts the path's index before the element's, the
      // order parsePath relies on.
      OdPropContext e = numberedCategory(c, j, "Element ");
      addFillPageButton(e, p + kvnFillRows::kRemoveElement, "Remove Element",
                ":/data/images/command_toolbars/remove-element.png");
      addFillParameterRows(e, p, item, fillItemRows(), false, [&](const auto&) { return item.name; });
    }
  }
  return true;
}

// ---- Edits

void OdDbXmlPropLinearFill::parsePath(const OdString& path, OdDbUnitsFormatter* units, int& pathIndex,
                                      int& elementIndex, OdString& name)
{
  // For "Paths/1/LFO_PathPosition" the first section is dropped, "1" gives path index 1, the
  // element index stays 0 and the name is "LFO_PathPosition".
  pathIndex = elementIndex = 0;
  QStringList sections = path.toQString().split(QLatin1Char('/'));
  if (!sections.isEmpty())
    sections.removeFirst();
  int read = 0;
  // The stop at "L" rests on the prefix "LFO_". With a prefix that begins otherwise, the row's
  // name would be consumed as an index.
  while (!sections.isEmpty() && !sections.first().startsWith(QLatin1Char('L')))
  {
    const OdString text = OdString::fromQString(sections.takeFirst());
    // The number is cut toward zero, so 2.7 gives 2. A value that is not finite or reaches 1e9
    // becomes -1, which the range tests in setPropertyValue reject; converting a double too large
    // for an int would be undefined.
    double v = 0.0;
    try
    {
      v = units ? units->unformatLinear(text) : text.toQString().toDouble();
    }
    catch (const OdError&)
    {
      v = 0.0;
    }
    // Beyond the lists: an index no list has.
    const int index = std::isfinite(v) && std::fabs(v) < 1e9 ? int(std::trunc(v)) : -1;
    // The first number is the path's. A later one replaces the element index, so of three numbers
    // the last one counts.
    if (read++ == 0)
      pathIndex = index;
    else
      elementIndex = index;
  }
  // What is left is joined again with its slashes; it is empty when no section began with "L".
  name = OdString::fromQString(sections.join(QLatin1Char('/')));
}

bool OdDbXmlPropLinearFill::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // The trial open for reading turns away an object that is not a linear fill before anything is
  // opened for writing.
  if (linearFillOf(this, OdDb::kForRead).isNull())
    return false;
  kvnDbLinearFillPtr fill = linearFillOf(this, OdDb::kForWrite);
  if (fill.isNull())
    return false;
  OdDbUnitsFormatter* units = formatter();
  int i = 0, j = 0;
  OdString name;
  parsePath(path, units, i, j, name);
  LinearFillPathList paths;
  fill->getPaths(paths);
  const auto is = [&](const OdString& key) { return name == m_prefix + key; };
  const bool inPaths = i >= 0 && size_t(i) < paths.size();
  // inPaths comes first because the element test indexes the path list.
  const bool inItems = inPaths && j >= 0 && size_t(j) < paths[size_t(i)].items.size();
  // The one place where the fill is changed; the lists edited until then are local copies.
  const auto handBack = [&] {
    fill->setPaths(paths, true);
    return true;
  };

  // Adding a path needs no valid index, so it comes before the range checks and also works on an
  // empty list.
  if (is(OD_T("AddPath")))
  {
    paths.push_back(LinearFillPath());
    return handBack();
  }
  const kvnSiteParameter<LinearFillPath>* pathRow =
    fillPageRowOf<LinearFillPath>(linearFillPathRows(), m_prefix, name);
  if (pathRow || is(kvnFillRows::kAddElement) || is(kvnFillRows::kRemoveElement))
  {
    // An index that names no path changes nothing.
    if (!inPaths)
      return false;
    // The reference stays valid because paths itself does not grow or shrink from here on;
    // elements are added to or erased from the target's own list.
    LinearFillPath& target = paths[size_t(i)];
    if (pathRow)
    {
      if (!takeFillPageValue(*pathRow, units, value, target))
        return false;
    }
    else if (is(kvnFillRows::kRemoveElement))
    {
      // The button is handled even if there is no such element; nothing is handed back then.
      if (!inItems)
        return true;
      target.items.erase(target.items.begin() + j);
    }
    else
    {
      FillItem element;
      // The element keeps the distances that resetFillItem gives it, unlike a new element of an
      // area fill.
      resetFillItem(element, fill->database());
      const QString chosen = chooseFillElementPath(QStringLiteral("Objects"));
      if (chosen.isEmpty())
      {
        action = Action_t(0);
        return true;
      }
      // The result is held back instead of returning at once, so that the console is cleared after
      // a failed addition too.
      const bool added = addFillElementFromObjectPath(fill->database(), chosen, element, target.items);
      // The choice is spent: no later reader of the console's result takes it.
      if (IkvnConsole* console = getConsole())
        console->clearCommandResult();
      if (!added)
        return true;
    }
    return handBack();
  }
  // Path rows were matched first, so a name present in both tables would be taken as the path's.
  const kvnSiteParameter<FillItem>* itemRow = fillPageRowOf<FillItem>(fillItemRows(), m_prefix, name);
  // An index that names no element changes nothing.
  if (!itemRow || !inItems)
    return false;
  FillItem& item = paths[size_t(i)].items[size_t(j)];
  if (itemRow->filed == kvnParamFiled::elsewhere)
    item.name = value;
  else if (!takeFillPageValue(*itemRow, units, value, item))
    return false;
  return handBack();
}

// ---- Choices

bool OdDbXmlPropLinearFill::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                      OdStringArray&) const
{
  if (linearFillOf(this, OdDb::kForRead).isNull())
    return false;
  // The path position is the one row with a list of values here; the icons are left as they came.
  return fillPagePossibleValues(path.toQString(), m_prefix.toQString(), "PathPosition", kPathLeftRight + 1,
                                &pathPositionText, values);
}
