/*
 * Maps slash-separated property names to changes of a pond and writes the matching pages.
 * setEntityValue tries the bill switch, the four pond values, the inner steps, the point depths
 * and finally the materials, returning at the first match. Lists are copied out, changed and set
 * back whole. Values are parsed before the pond is opened for writing, so a refused one changes
 * nothing. The names built in writeOwnPage must stay in step with those matched in setEntityValue.
 */
#include "OdDbXmlPropPond.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdUnitsFormatter.h"
#include "kvnDbPond.h"
#include "kvnIndexedPropKeys.h"

#include <QObject>

#include <cmath>
#include <limits>

namespace {

const OdChar* const kParams = OD_T("Pond Params");
const OdChar* const kPointsDepth = OD_T("Points Depth");
const OdChar* const kInners = OD_T("Inners");
const OdChar* const kBomPrefix = OD_T("POND");

// Anything but "true", in whatever letter case, counts as false, including "1".
bool isTrue(const OdString& value)
{
  return value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// An index part of a name, the whole 32-bit range; false when it is no integer.
bool readIndex(const QString& text, int& index)
{
  bool ok = false;
  // Parsed as 64 bits and then checked: 2147483648 parses but is refused, instead of wrapping in
  // the cast to int.
  const qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok || v < std::numeric_limits<OdInt32>::min() || v > std::numeric_limits<OdInt32>::max())
    return false;
  index = int(v);
  return true;
}

kvnDbPond::Params paramsOf(const kvnDbPond* pond)
{
  kvnDbPond::Params p;
  pond->getParams(p.elevation, p.depth, p.depthTaper, p.waterLevel);
  return p;
}

} // namespace

double OdDbXmlPropPond::parseDistance(const OdString& value) const
{
  // Without a formatter from the drawing, the static parser is used.
  OdDbUnitsFormatter* units = formatter();
  return units ? units->unformatLinear(value) : OdUnitsFormatter::unformatL(value);
}

bool OdDbXmlPropPond::setEntityValue(kvnDbPondPtr& pond, const OdString& name, const OdString& value, Action_t&)
{
  if (name == OdString(OD_T("BillOfMaterials/")) + makePropKey(kBomPrefix, OD_T("BOM_SHOW"), OD_T('0')))
  {
    pond->upgradeOpen();
    pond->getBOMForWrite().setShown(isTrue(value));
    return true;
  }
  const QString text = name.toQString();
  const QStringList parts = text.split(QLatin1Char('/'));
  const QString first = parts.value(0);
  const QString last = parts.size() > 1 ? parts.last() : QString();
  // "Inners/2/Inner_Depth" splits into first "Inners", middle "2" and last "Inner_Depth". A name
  // without a slash leaves last and middle empty.
  const QString middle = parts.size() > 2 ? parts.mid(1, parts.size() - 2).join(QLatin1Char('/')) : QString();
  // A value the units formatter cannot read is refused and the pond left as it was.
  const auto distance = [&](double& out) {
    try
    {
      out = parseDistance(value);
      // A value that parses to infinity or NaN is refused like unreadable text.
      return std::isfinite(out);
    }
    catch (const OdError&)
    {
      return false;
    }
  };
  kvnDbPond::Params p = paramsOf(pond);
  bool taken = false;
  // The return value tells whether the name belonged to this page; taken tells whether its value
  // was accepted into p.
  if (kvnEditParameterPage(pond->database(), OdString(kParams) + OD_T("/"), name, value, p, kvnDbPond::parameters(),
                           taken))
  {
    if (!taken)
      return false;
    pond->upgradeOpen();
    // The last argument is false here and true for the inner steps and point depths, which is what
    // puts this rebuild off until the pond is closed.
    pond->setParams(p.elevation, p.depth, p.depthTaper, p.waterLevel, false);
    return true;
  }
  OdArray<SPondInnerData> inners;
  pond->getInners(inners);
  // The button carries no data of its own: pressing it appends a default-constructed step at the
  // end.
  if (text == QString::fromWCharArray(kInners) + QStringLiteral("/AddInner"))
  {
    inners.append(SPondInnerData());
    pond->upgradeOpen();
    pond->setInners(inners, true);
    return true;
  }
  if (last == QLatin1String("RemoveInner") || last == QLatin1String("Inner_Depth") ||
      last == QLatin1String("Inner_DepthTaper"))
  {
    int j = -1;
    // An index that is unreadable or out of range, such as one for a step already removed, counts
    // as handled and changes nothing.
    if (!readIndex(middle, j) || j < 0 || j >= int(inners.size()))
      return true;
    // Removing a step moves the later ones down, so step 3 answers to index 2 afterwards.
    if (last == QLatin1String("RemoveInner"))
      inners.removeAt(unsigned(j));
    else
    {
      double d = 0.0;
      if (!distance(d))
        return false;
      (last == QLatin1String("Inner_Depth") ? inners[unsigned(j)].depth : inners[unsigned(j)].taper) = d;
    }
    pond->upgradeOpen();
    pond->setInners(inners, true);
    return true;
  }
  if (first == QString::fromWCharArray(kPointsDepth))
  {
    int i = -1;
    // Returning true ends the edit here, so a malformed point name does not go on to the
    // materials.
    if (!last.contains(QStringLiteral("Pt.")) || !readIndex(last.mid(3), i))
      return true;
    // Point names count from 1 and the array from 0: "Pt.3" reads as 3 and addresses depths[2].
    --i;
    OdArray<double> depths;
    pond->getPointsDepth(depths);
    if (i < 0 || i >= int(depths.size()))
      return true;
    double d = 0.0;
    if (!distance(d))
      return false;
    depths[unsigned(i)] = d;
    pond->upgradeOpen();
    pond->setPointsDepth(depths, true);
    return true;
  }
  // The Materials tab.
  return applyMaterialEdit(*pond, pond->database(), name, value, [&](int slot) { pond->updatePolyMesh(slot); });
}

bool OdDbXmlPropPond::writeOwnPage(kvnDbPondPtr& pond, OdPropContext& root) const
{
  // The BoM page shares this method with the pond page and is told apart by its page number.
  if (getPageId() == 2)
  {
    kvnBomPageProperties(root, pond->getBOMForRead(), pond->database(), kBomPrefix);
    return true;
  }
  auto distance = [this](double v) { return OdPropContext::valueToString(this, OdVariant(v), OD_T("distance")); };
  OdPropContext params = root.addCategory(kParams);
  params.setVisibleName(kvnTerrainTr(QObject::tr("Pond Params")));
  kvnWriteParameterPage(params, paramsOf(pond), kvnDbPond::parameters(), false);
  OdArray<double> depths;
  pond->getPointsDepth(depths);
  OdPropContext points = root.addCategory(kPointsDepth);
  points.setVisibleName(kvnTerrainTr(QObject::tr("Points Depth")));
  // Named from 1, matching the decrement in setEntityValue.
  for (unsigned i = 0; i < depths.size(); ++i)
    points.addProperty(OdString().format(OD_T("Pt.%d"), int(i + 1)), distance(depths[i]), OD_T("distance"));
  OdArray<SPondInnerData> inners;
  pond->getInners(inners);
  OdPropContext steps = root.addCategory(kInners);
  steps.setVisibleName(kvnTerrainTr(QObject::tr("Inners")));
  steps.addProperty(OD_T("AddInner"), OD_T("true"), OD_T("button"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Add Inner")))
    .attr(OD_T("ButtonText"), OdString())
    .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/add-element.png"));
  for (unsigned j = 0; j < inners.size(); ++j)
  {
    // The category name is the zero-based index that setEntityValue reads back; only the visible
    // name counts from 1, so category "0" shows as "Inner 1".
    OdPropContext inner = steps.addCategory(OdString().format(OD_T("%d"), int(j)));
    inner.setVisibleName(kvnTerrainTr(QObject::tr("Inner %1").arg(j + 1)));
    inner.addProperty(OD_T("RemoveInner"), OD_T("true"), OD_T("button"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Remove Inner")))
      .attr(OD_T("ButtonText"), OdString())
      .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/remove-element.png"));
    inner.addProperty(OD_T("Inner_Depth"), distance(inners[j].depth), OD_T("distance"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Depth")));
    inner.addProperty(OD_T("Inner_DepthTaper"), distance(inners[j].taper), OD_T("distance"))
      .setVisibleName(kvnTerrainTr(QObject::tr("Depth Taper")));
  }
  return true;
}
