#include "OdDbXmlPropHLPoint.h"

#include "kvnDbHelpPoint.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnPointModeTable.h"

#include "OdError.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace {

const OdString kSource(OD_T("HLPNT"));

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("OdDbXmlPropHLPoint", text)); }

OdString number(double value) { return OdString().format(L"%g", value); }

// The described help point, open for read; null without an object, an
// error for an object of another class.
kvnDbHelpPointPtr helpPointOf(const OdPropBase* source)
{
  // The pointer's conversion gives null for none and throws for another class.
  return kvnDbHelpPointPtr(source->openObject());
}

} // namespace

OdPropBasePtr OdDbXmlPropHLPoint::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropHLPoint>::createObject().get());
}

OdDbXmlPropHLPoint::~OdDbXmlPropHLPoint() = default;

const OdString& OdDbXmlPropHLPoint::getDisplayName() const
{
  static const OdString name = tr("Help point");
  return name;
}

bool OdDbXmlPropHLPoint::getPropertyValues(OdPropContext& root) const
{
  setCurrentPropertySourceName(kSource);
  const int page = getPageIndex();
  kvnDbHelpPointPtr point = helpPointOf(this);
  if (point.isNull())
    return false;
  if (page != 10)
    return true;
  OdPropContext category = root.addCategory(encodePropertyName(OD_T("HelpPointProperties"), L'C'));
  category.setVisibleName(tr("Help point Properties"));
  category.addProperty(encodePropertyName(OD_T("Mode"), L'0'), pointModeName(unsigned(point->mode())), OD_T("combo"))
      .setVisibleName(tr("Point mode"))
      .attr(OD_T("Enabled"), OD_T("true"))
      .attr(OD_T("Comment"), tr("Select PDMODE: (dot, empty, plus, cross, pin)x(empty, circle, square, circle_square)"));
  category
      .addProperty(encodePropertyName(OD_T("Size"), L'0'),
                   OdPropContext::valueToString(this, OdVariant(point->size()), OD_T("distance")), OD_T("distance"))
      .attr(OD_T("Min"), number(0.001))
      .attr(OD_T("Max"), number(1000000.0))
      .attr(OD_T("decimals"), number(3))
      .attr(OD_T("step"), number(0.001))
      .setVisibleName(tr("Point size"))
      .attr(OD_T("notifymode"), OD_T("1"))
      .attr(OD_T("Comment"), tr("Type PDSIZE: positive (absolute) integer value"));
  return true;
}

bool OdDbXmlPropHLPoint::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                   OdStringArray& images) const
{
  setCurrentPropertySourceName(kSource);
  const OdString item = parsePropertyName(path, L'0');
  if (helpPointOf(this).isNull() || item != OD_T("Mode"))
    return false;
  for (unsigned i = 0; i < pointModeTableSize(); ++i)
  {
    values.append(pointModeNameAt(i));
    images.append(OdString().format(L":/data/images/command_toolbars/pd-%02u.png", pointModeAt(i)));
  }
  return true;
}

bool OdDbXmlPropHLPoint::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  setCurrentPropertySourceName(kSource);
  const OdString item = parsePropertyName(path, L'0');
  kvnDbHelpPointPtr point = helpPointOf(this);
  if (point.isNull())
    return false;
  point->upgradeOpen();
  if (item == OD_T("Size"))
  {
    OdDbUnitsFormatter* units = formatter();
    const double size = units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value);
    const double current = point->size();
    if (!(size == current))
      point->setSize(size);
  }
  else if (item == OD_T("Mode"))
    point->setMode(pointModeValue(value));
  return true;
}

// Registration ------------------------------------------------------------------------------

void kvnDbHelpPoint::registerPropertySources()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbHelpPoint"), &OdDbXmlPropHLPoint::create, -1);
}

void kvnDbHelpPoint::unregisterPropertySources()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbHelpPoint"), &OdDbXmlPropHLPoint::create);
}
