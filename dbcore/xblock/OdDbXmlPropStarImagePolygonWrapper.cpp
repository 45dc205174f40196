/*
 * Shows a kvnDbStarImagePolygon as property rows and writes edited rows back. The rows form one
 * StarImage category with the anchor and size, and inside it one Image_i category per element, so
 * the depth of a path tells setPropertyValue which kind it got: two parts for the polygon, more
 * for a single picture. Both picture buttons go through chosenImage, which asks the replaceable
 * imageChooser. The same factory function is passed when registering and unregistering.
 */
#include "OdDbXmlPropStarImagePolygonWrapper.h"

#include "kvnDbStarImagePolygon.h"
#include "kvnImageServices.h"

#include "OdPropServices.h"

#include "OdAbstractViewPE.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <QFileInfo>
#include <QImage>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// Serves as the path key and is therefore not translated; the visible name is set apart from it.
const OdChar* const kCategory = OD_T("StarImage");

OdString number(const OdPropBase* source, double value)
{
  return OdPropContext::valueToString(source, OdVariant(value), OD_T("double"));
}

// The chosen picture as ARGB32; null when the choice was cancelled or the file does not load.
QImage chosenImage()
{
  const std::function<QString()>& chooser = OdDbXmlPropStarImagePolygonWrapper::imageChooser();
  const QString path = chooser ? chooser() : QString();
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return QImage();
  const QImage image = readOutsidePicture(path);
  if (image.isNull())
    return image;
  // The polygon gets one pixel format whatever the file holds; an image that already fits is not
  // converted.
  return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

// From the target toward the camera of the drawing's active viewport.
bool activeViewDirection(const OdDbDatabase* pDb, OdGeVector3d& direction)
{
  OdDbObjectPtr vp = pDb ? pDb->activeViewportId().openObject() : OdDbObjectPtr();
  OdAbstractViewPEPtr view = OdAbstractViewPE::cast(vp);
  // A viewport without the view extension answers false, and so does a zero-length direction
  // below, since no normal can be taken from either.
  if (view.isNull())
    return false;
  direction = view->direction(vp);
  return !direction.isZeroLength();
}

OdPropBasePtr createStarImageSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropStarImagePolygonWrapper>::createObject().get());
}

} // namespace

std::function<QString()>& OdDbXmlPropStarImagePolygonWrapper::imageChooser()
{
  // Held once for the process, so a replacement works for all polygons until it is set back.
  static std::function<QString()> chooser = &chooseSourceImage;
  return chooser;
}

bool OdDbXmlPropStarImagePolygonWrapper::getPropertyValues(OdPropContext& root) const
{
  kvnDbStarImagePolygonPtr polygon = openObjectAs<kvnDbStarImagePolygon>();
  if (polygon.isNull())
    return false;
  const OdString doubleType(OD_T("double"));
  OdPropContext star = root.addCategory(kCategory);
  star.setVisibleName(od(tr("Star Image")));
  const OdGePoint3d p = polygon->position();
  star.addProperty(OD_T("PositionX"), number(this, p.x), doubleType).setVisibleName(od(tr("Position X")));
  star.addProperty(OD_T("PositionY"), number(this, p.y), doubleType).setVisibleName(od(tr("Position Y")));
  star.addProperty(OD_T("PositionZ"), number(this, p.z), doubleType).setVisibleName(od(tr("Position Z")));
  const OdGeVector2d size = polygon->viewSize();
  star.addProperty(OD_T("Width"), number(this, size.x), doubleType).setVisibleName(od(tr("Width")));
  star.addProperty(OD_T("Height"), number(this, size.y), doubleType).setVisibleName(od(tr("Height")));
  star.addProperty(OD_T("AddImage"), OdString(), OD_T("button")).setVisibleName(od(tr("Add Image")));
  // Keys count from 0 and visible names from 1: the first picture is Image_0 and reads Image 1.
  // The key's number is the element index, which setPropertyValue turns back.
  for (int i = 0; i < polygon->numElements(); ++i)
  {
    const kvnDbStarImagePolygon::ElementPtr element = polygon->elementAtIndex(i);
    OdPropContext image = star.addCategory(od(QStringLiteral("Image_") + QString::number(i)));
    image.setVisibleName(od(tr("Image") + QLatin1Char(' ') + QString::number(i + 1)));
    image.addProperty(OD_T("DoubleFace"), element->doubleFace ? OD_T("true") : OD_T("false"), OD_T("bool"))
      .setVisibleName(od(tr("Double Face")));
    image.addProperty(OD_T("NormalX"), number(this, element->normal.x), doubleType).setVisibleName(od(tr("Normal X")));
    image.addProperty(OD_T("NormalY"), number(this, element->normal.y), doubleType).setVisibleName(od(tr("Normal Y")));
    image.addProperty(OD_T("NormalZ"), number(this, element->normal.z), doubleType).setVisibleName(od(tr("Normal Z")));
    image.addProperty(OD_T("Image"), OdString(), OD_T("button")).setVisibleName(od(tr("Change Image")));
  }
  return true;
}

// A picture choice that is cancelled or does not load answers false and changes nothing.
bool OdDbXmlPropStarImagePolygonWrapper::setPropertyValue(const OdString& path, const OdString& value,
                                                          Action_t& action)
{
  (void)action;
  const QStringList parts = path.toQString().split(QLatin1Char('/'));
  // Checked before the polygon is opened; the category alone, without a row, is refused as well.
  if (parts.size() < 2 || parts[0] != QString::fromWCharArray(kCategory))
    return false;
  kvnDbStarImagePolygonPtr polygon = openObjectAs<kvnDbStarImagePolygon>();
  if (polygon.isNull())
    return false;
  polygon->upgradeOpen();
  const QString name = parts.last();
  if (parts.size() == 2)
  {
    // Both are read whole, one component is changed, and only a value that differs is stored.
    // Entering the same width again therefore changes nothing.
    OdGePoint3d p = polygon->position();
    OdGeVector2d size = polygon->viewSize();
    if (name == QLatin1String("PositionX"))
      p.x = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("PositionY"))
      p.y = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("PositionZ"))
      p.z = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("Width"))
      size.x = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("Height"))
      size.y = OdUnitsFormatter::unformatL(value);
    else if (name == QLatin1String("AddImage"))
    {
      OdGeVector3d direction;
      const QImage image = chosenImage();
      if (image.isNull() || !activeViewDirection(polygon->database(), direction))
        return false;
      // The view direction becomes the picture's normal, and its double-face flag starts off.
      polygon->setImageAtNormal(direction, image, false);
      return true;
    }
    if (p != polygon->position())
    {
      polygon->setPosition(p);
      polygon->recordGraphicsModified();
    }
    if (size != polygon->viewSize())
      polygon->setViewSize(size);
    return true;
  }
  const QStringList category = parts[1].split(QLatin1Char('_'));
  bool ok = false;
  // Image_2 splits into Image and 2, giving i = 2. A key of another shape leaves ok false, and
  // like an index past the last element it answers true with nothing changed.
  const int i = category.size() == 2 ? category[1].toInt(&ok) : -1;
  if (!ok || i < 0 || i >= polygon->numElements())
    return true;
  const kvnDbStarImagePolygon::ElementPtr element = polygon->elementAtIndex(i);
  // The flag and the normal are set on the element itself, past the polygon's own setters, so the
  // polygon has to be told of the write before it and of the changed graphics at the end.
  polygon->assertWriteEnabled();
  if (name == QLatin1String("DoubleFace"))
    element->doubleFace = value == OdString(OD_T("true"));
  else if (name == QLatin1String("NormalX") || name == QLatin1String("NormalY") || name == QLatin1String("NormalZ"))
  {
    // The conditional below picks the one component to assign to, and the result is brought to
    // length 1. From (0, 0, 1), NormalX = 1 gives (1, 0, 1) and stores about (0.707, 0, 0.707);
    // NormalZ = 0 would leave no direction and is refused with the old normal kept.
    OdGeVector3d n = element->normal;
    const double v = OdUnitsFormatter::unformatL(value);
    (name == QLatin1String("NormalX") ? n.x : name == QLatin1String("NormalY") ? n.y : n.z) = v;
    if (n.isZeroLength())
      return false;
    element->normal = n.normal();
  }
  else if (name == QLatin1String("Image"))
  {
    const QImage image = chosenImage();
    if (image.isNull())
      return false;
    // The element's own normal and flag are passed on with the new picture.
    polygon->setImageAtNormal(element->normal, image, element->doubleFace);
    return true;
  }
  else
    return true;
  polygon->recordGraphicsModified();
  return true;
}

void kvnDbStarImagePolygon::registerPropertiesSourceProvider()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbStarImagePolygon"), &createStarImageSource, -1);
}

void kvnDbStarImagePolygon::unregisterPropertiesSourceProvider()
{
  if (!kvnDbStarImagePolygon::desc())
    return;
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbStarImagePolygon"), &createStarImageSource);
}
