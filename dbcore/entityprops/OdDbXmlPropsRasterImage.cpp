#include "OdDbXmlPropsRasterImage.h"

#include "IkvnAppSettings.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnPropSourceRegistration.h"
#include "kvnPropEditRefusal.h"
#include "kvnResourceCopy.h"

#include "OdDbDatabase.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterImageDef.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdDbRasterImagePtr imageOf(const OdDbObjectPtr& object)
{
  if (object.isNull())
    return OdDbRasterImagePtr();
  if (!object->isKindOf(OdDbRasterImage::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbRasterImage::desc());
  return OdDbRasterImagePtr(static_cast<OdDbRasterImage*>(object.get()));
}

QString drawingFolder(const OdDbDatabase* db)
{
  const QString file = db ? db->getFilename().toQString() : QString();
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString imagesFolder(OdDbDatabase* db)
{
  IkvnProjectManager* projects = getProjectManager();
  return projects ? projects->drawingPathForKind(3, db, true) : QString();
}

// A stored name that is not there as it stands, found in the project's
// images folder or beside the drawing.
QString resolvedImage(const QString& stored, OdDbDatabase* db)
{
  if (stored.isEmpty() || QFileInfo::exists(stored))
    return stored;
  for (const QString& folder : {imagesFolder(db), drawingFolder(db)})
    if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(stored)))
      return QFileInfo(QDir(folder).filePath(stored)).absoluteFilePath();
  return stored;
}

} // namespace

OdDbXmlPropsRasterImage::OdDbXmlPropsRasterImage() : m_prefix(OD_T("IMR")) {}

OdPropBasePtr createRasterImagePropertiesSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropsRasterImage>::createObject());
}

bool OdDbXmlPropsRasterImage::getImageGeometry(Geometry& geometry) const
{
  OdDbRasterImagePtr image = imageOf(openObject(OdDb::kForRead));
  if (image.isNull() || image->isErased())
    return false;
  const OdDbObjectId defId = image->imageDefId();
  if (!defId.isValid() || defId.isErased())
    return false;
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(defId.openObject(OdDb::kForRead));
  if (def.isNull())
    return false;
  OdGeVector3d u, v;
  image->getOrientation(geometry.origin, u, v);
  const OdGeVector2d pixels = def->size();
  geometry.pixelWidth = int(pixels.x);
  geometry.pixelHeight = int(pixels.y);
  geometry.width = u.length();
  geometry.height = v.length();
  double angle = std::atan2(u.y, u.x);
  if (angle < 0.0)
    angle += 2.0 * kPi;
  geometry.rotation = angle;
  return true;
}

bool OdDbXmlPropsRasterImage::getPropertyValues(OdPropContext& root) const
{
  Geometry g;
  if (!getImageGeometry(g))
    return false;
  OdDbRasterImagePtr image = imageOf(openObject(OdDb::kForRead));
  auto row = [&](const char* key, const OdVariant& value, const OdChar* type, const char* visible) {
    OdPropContext item = root.addProperty(m_prefix + key, OdPropContext::valueToString(this, value, type), type);
    item.setVisibleName(tr(visible));
    return item;
  };
  row("PixelSizeX", OdVariant(OdInt32(g.pixelWidth)), OD_T("int"), "Pixel Size X").setEnabled(false);
  row("PixelSizeY", OdVariant(OdInt32(g.pixelHeight)), OD_T("int"), "Pixel Size Y").setEnabled(false);
  row("RealSizeX", OdVariant(g.width), OD_T("distance"), "Real Size X");
  row("RealSizeY", OdVariant(g.height), OD_T("distance"), "Real Size Y");
  row("Rotation", OdVariant(g.rotation), OD_T("angle"), "Rotation");
  row("OriginX", OdVariant(g.origin.x), OD_T("distance"), "Insertion point X");
  row("OriginY", OdVariant(g.origin.y), OD_T("distance"), "Insertion point Y");
  for (auto display : {std::make_pair("Brightness", int(image->brightness())), std::make_pair("Contrast", int(image->contrast())),
                       std::make_pair("Fade", int(image->fade()))})
    row(display.first, OdVariant(OdInt32(display.second)), OD_T("int"), display.first)
      .attr(OD_T("Min"), OD_T("0"))
      .attr(OD_T("Max"), OD_T("100"));

  OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(image->imageDefId().openObject(OdDb::kForRead));
  if (def.isNull())
    return true;
  OdDbDatabase* db = image->database();
  const QString folder = drawingFolder(db);
  const QString resolved = resolvedImage(def->sourceFileName().toQString(), db);
  QString shown = resolved;
  if (!folder.isEmpty() && !resolved.isEmpty())
  {
    const QString relative = QDir(folder).relativeFilePath(resolved);
    if (relative.size() < resolved.size())
      shown = relative;
  }
  OdPropContext category = root.addChild(OD_T("ImgDef"));
  category.attr(OD_T("Type"), OD_T("category")).setVisibleName(tr("Image Definition"));
  category.addProperty(m_prefix + OD_T("ImagePreview"), OdString::fromQString(resolved), OD_T("image"))
    .setEnabled(false)
    .setImageHeight(128)
    .attr(OD_T("maxwidth"), OD_T("196"))
    .attr(OD_T("minwidth"), OD_T("196"))
    .attr(OD_T("alignment"), OD_T("left"));
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  auto expand = [app](const char* text) {
    return app ? app->expandPathVariables(QString::fromLatin1(text)) : QString::fromLatin1(text);
  };
  const QString places = imagesFolder(db) + "|" + expand("{Desktop}") + "|" + expand("%Documents%") + "|" +
                         expand("%Pictures%") + "|Computer";
  category.addProperty(m_prefix + OD_T("ImagePath"), OdString::fromQString(shown), OD_T("filedialog"))
    .setVisibleName(tr("Texture Image"))
    .attr(OD_T("specificfolders"), OdString::fromQString(places))
    .attr(OD_T("label_minwth"), OD_T("130"))
    .attr(OD_T("label_maxwth"), OD_T("130"))
    .attr(OD_T("filters"), tr("Image Files ( *.pdf)"))
    .attr(OD_T("basedir"), OdString::fromQString(folder));
  return true;
}

bool OdDbXmlPropsRasterImage::setImageSize(double width, double height, double rotation, const OdGePoint3d* origin)
{
  Geometry g;
  if (!getImageGeometry(g))
    return false;
  OdDbRasterImagePtr image = imageOf(openObject(OdDb::kForWrite));
  if (image.isNull())
    return false;
  OdGeVector3d u = OdGeVector3d::kXAxis, v = OdGeVector3d::kYAxis;
  u.rotateBy(rotation, OdGeVector3d::kZAxis);
  v.rotateBy(rotation, OdGeVector3d::kZAxis);
  if (image->setOrientation(origin ? *origin : g.origin, u * width, v * height) != eOk)
    return kvnRefusePropertyEdit(QObject::tr("The image cannot take that size."));
  if (IkvnConsole* console = getConsole())
    console->refreshGrips(nullptr);
  image->recordGraphicsModified(true);
  return true;
}

bool OdDbXmlPropsRasterImage::setImagePath(const OdString& value, Action_t& action)
{
  OdDbRasterImagePtr image = imageOf(openObject(OdDb::kForRead));
  if (image.isNull())
    return false;
  OdDbObjectPtr object = image->imageDefId().openObject(OdDb::kForWrite);
  if (object.isNull())
    return false;
  if (!object->isKindOf(OdDbRasterImageDef::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbRasterImageDef::desc());
  OdDbRasterImageDef* def = static_cast<OdDbRasterImageDef*>(object.get());
  if (value.isEmpty())
  {
    def->setSourceFileName(OdString());
    action = 12;
    return true;
  }
  OdDbDatabase* db = image->database();
  const QString folder = drawingFolder(db);
  QString path = value.toQString();
  if (!QFileInfo(path).isFile() && !folder.isEmpty() && QFileInfo(QDir(folder).filePath(path)).isFile())
    path = QFileInfo(QDir(folder).filePath(path)).absoluteFilePath();
  if (!QFileInfo(path).isFile())
  {
    action = 0;
    return kvnRefusePropertyEdit(QObject::tr("The image file \"%1\" does not exist.").arg(value.toQString()));
  }
  IkvnProjectManager* projects = getProjectManager();
  if (projects && !projects->isInProject(path))
  {
    // The project keeps what its drawings show: a copy, under a free name
    // when another picture has this one's name there.
    const QString images = imagesFolder(db);
    const QString current = resolvedImage(def->sourceFileName().toQString(), db);
    QString name;
    if (!images.isEmpty() && QFileInfo(current).absolutePath() == QFileInfo(images).absoluteFilePath() &&
        kvnSameFileContent(current, path))
      path = current;
    else if (!images.isEmpty())
    {
      if (!kvnCopyResourceInto(path, images, name))
      {
        action = 0;
        return kvnRefusePropertyEdit(
          QObject::tr("The image \"%1\" could not be copied into the project.").arg(value.toQString()));
      }
      path = QDir(images).filePath(name);
    }
  }
  const OdString stored = OdString::fromQString(folder.isEmpty() ? path : QDir(folder).relativeFilePath(path));
  if (stored == def->sourceFileName())
  {
    action = 0;
    return true;
  }
  def->setSourceFileName(stored);
  action = 12;
  return true;
}

bool OdDbXmlPropsRasterImage::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbRasterImagePtr image = imageOf(openObject(OdDb::kForRead));
  if (image.isNull() || image->isErased())
    return false;
  const OdString key = path.find(m_prefix) == 0 ? path.mid(m_prefix.getLength()) : OdString();
  const OdString pathName = m_prefix + OD_T("ImagePath");
  const bool imagePath = key == OD_T("ImagePath") || path == OdString(OD_T("ImgDef")) + pathName ||
                         path == OdString(OD_T("ImgDef/")) + pathName;
  static const char* const kKeys[] = {"RealSizeX", "RealSizeY", "Rotation", "OriginX", "OriginY",
                                      "Brightness", "Contrast", "Fade"};
  bool known = imagePath;
  for (const char* k : kKeys)
    known = known || key == OdString(k);
  if (!known)
    return false;
  image.release();
  if (imagePath)
    return setImagePath(value, action);

  OdDbUnitsFormatter* units = formatter();
  try
  {
    if (key == OD_T("Brightness") || key == OD_T("Contrast") || key == OD_T("Fade"))
    {
      const OdInt8 level = OdInt8(std::max(0, std::min(100, OdUnitsFormatterTool::toInt(value))));
      image = imageOf(openObject(OdDb::kForWrite));
      if (key == OD_T("Brightness"))
        image->setBrightness(level);
      else if (key == OD_T("Contrast"))
        image->setContrast(level);
      else
        image->setFade(level);
      return true;
    }
    const bool angle = key == OD_T("Rotation");
    const double number = angle ? (units ? units->unformatAngle(value) : OdUnitsFormatter::unformatA(value))
                                : (units ? units->unformatLinear(value) : OdUnitsFormatter::unformatL(value));
    Geometry g;
    const bool readable = getImageGeometry(g);
    if (key == OD_T("OriginX") || key == OD_T("OriginY"))
    {
      if (!readable)
        return true;
      OdGePoint3d origin = g.origin;
      (key == OD_T("OriginX") ? origin.x : origin.y) = number;
      setImageSize(g.width, g.height, g.rotation, &origin);
      return true;
    }
    action = 12;
    if (!readable)
      return true;
    if (!angle && number <= 0.0)
      return kvnRefusePropertyEdit(QObject::tr("An image size must be above 0, not \"%1\".").arg(value.toQString()));
    const double ratio = g.height > 0.0 ? g.width / g.height : 0.0;
    if (key == OD_T("RealSizeX"))
      return ratio > 0.0 ? setImageSize(number, number / ratio, g.rotation)
                         : setImageSize(number, g.height, g.rotation);
    if (key == OD_T("RealSizeY"))
      return setImageSize(ratio > 0.0 ? ratio * number : g.width, number, g.rotation);
    return setImageSize(g.width, g.height, number);
  }
  catch (const OdError&)
  {
    action = 0;
    return kvnRefusePropertyEdit(QObject::tr("\"%1\" is no value for %2.").arg(value.toQString(), key.toQString()));
  }
}

void OdDbXmlPropsRasterImage::registerRasterImagePropertiesSource()
{
  kvnRegisterSourceFactory({OD_T("OdDbRasterImage"), OD_T("AcDbRasterImage")}, &createRasterImagePropertiesSource, -1);
}

void OdDbXmlPropsRasterImage::unregisterRasterImagePropertiesSource()
{
  kvnUnregisterSourceFactory({OD_T("OdDbRasterImage"), OD_T("AcDbRasterImage")}, &createRasterImagePropertiesSource);
}
