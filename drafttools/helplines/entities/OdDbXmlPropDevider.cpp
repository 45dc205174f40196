#include "OdDbXmlPropDevider.h"

#include "kvnDbHelpEntityDevider.h"
#include "kvnHLScopes.h"

#include "OdError.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("OdDbXmlPropDevider", text)); }

const OdString kCategory(OD_T("HLED_Options"));
const OdString kNumber(OD_T("HLED_Number"));
const OdString kLength(OD_T("HLEP_Len"));
const OdString kArcSegment(OD_T("HLED_ArcSegment"));

// The described divider, open for read; null without an object, an error
// for an object of another class.
kvnDbHelpEntityDeviderPtr deviderOf(const OdPropBase* source)
{
  // The pointer's conversion gives null for none and throws for another class.
  return kvnDbHelpEntityDeviderPtr(source->openObject());
}

} // namespace

OdPropBasePtr OdDbXmlPropDevider::create()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropDevider>::createObject().get());
}

OdDbXmlPropDevider::~OdDbXmlPropDevider() = default;

bool OdDbXmlPropDevider::getPropertyValues(OdPropContext& root) const
{
  kvnDbHelpEntityDeviderPtr devider = deviderOf(this);
  if (devider.isNull())
    return false;
  OdPropContext category = root.addCategory(kCategory);
  category.setVisibleName(OD_T("Options"));
  category.addProperty(kNumber, OdString().format(L"%d", devider->number()), OD_T("int"))
      .setVisibleName(tr("Number segments"));
  category
      .addProperty(kLength, OdPropContext::valueToString(this, OdVariant(devider->segmentLength()), OD_T("distance")),
                   OD_T("distance"))
      .setVisibleName(tr("Segment length"));
  category.addProperty(kArcSegment, devider->arcSegment() ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(OD_T("Zid segment"));
  return true;
}

bool OdDbXmlPropDevider::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  kvnDbHelpEntityDeviderPtr devider = deviderOf(this);
  if (devider.isNull() || devider->isErased())
    return false;
  const int slash = path.find(L'/');
  const OdString category = slash < 0 ? path : path.left(slash);
  const OdString name = slash < 0 ? OdString() : path.mid(slash + 1);
  if (category != kCategory)
    return false;
  HL::UpgradeOpenScope open(devider);
  if (name == kNumber)
  {
    bool ok = false;
    const qlonglong typed = value.toQString().trimmed().toLongLong(&ok, 10);
    if (!ok)
      return true;
    // The low 16 bits as a signed number; a negative one is no number of parts.
    const OdInt16 number = OdInt16(OdUInt16(quint64(typed) & 0xFFFFu));
    if (number < 0)
      return false;
    devider->setNumber(number);
    devider->rebuild();
    return true;
  }
  if (name == kLength)
  {
    OdDbUnitsFormatter* units = formatter();
    devider->setSegmentLength(units ? units->unformatLinear(value) : OdUnitsFormatterTool::toDouble(value));
    devider->rebuild();
    return true;
  }
  if (name == kArcSegment)
  {
    // Case-sensitive: only "true" switches it on. Storing it rebuilds.
    devider->setArcSegment(value == OD_T("true"));
    return true;
  }
  return false;
}

// Registration ------------------------------------------------------------------------------

void kvnDbHelpEntityDevider::registerPropertySources()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbHelpEntityDevider"), &OdDbXmlPropDevider::create, -1);
}

void kvnDbHelpEntityDevider::unregisterPropertySources()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbHelpEntityDevider"), &OdDbXmlPropDevider::create);
}
