// Drawing lights into the viewer: one addLight message per light, sent by the
// session whenever the view draws a light.
#include "kvnLightExport.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineFrame.h"
#include "kvnEngineReferences.h"

#include "IkvnProjectManager.h"

#include "OdDbLight.h"

#include <QDir>

#include <string>

namespace {

bool isRectangle(int shape) { return shape == OdGiShadowParameters::kRectangle; }

} // namespace

// Ambient lights go out as point lights, and a type outside the cases as a spot light. The shape
// matters only for spot and web lights, where a rectangle selects FreeSpotLight; sendLight relies
// on that choice to pick the source size.
LightType viewerLightKind(OdGiDrawable::DrawableType type, int shape)
{
  switch (type)
  {
  case OdGiDrawable::kDistantLight:
    return DistantLight;
  case OdGiDrawable::kPointLight:
  case OdGiDrawable::kAmbientLight:
    return PointLight;
  case OdGiDrawable::kSpotLight:
  case OdGiDrawable::kWebLight:
    return isRectangle(shape) ? FreeSpotLight : SpotLight;
  default:
    return SpotLight;
  }
}

// The result is intensity * a * b * 100000. With intensity 1 a point light gives 0.1 * 100 *
// 100000 = 1000000, a distant light 1000 and a spot light 10000000. A web light also scales with
// its physical intensity: 1500 makes a 0.15 and the result 1500000.
double viewerLightIntensity(const OdDbLight* light)
{
  double a = 0.1, b = 100.0;
  switch (light->drawableType())
  {
  case OdGiDrawable::kWebLight:
    a = light->physicalIntensity() * 0.0001;
    b = 100.0;
    break;
  case OdGiDrawable::kDistantLight:
    b = 0.1;
    break;
  case OdGiDrawable::kSpotLight:
    b = 1000.0;
    break;
  default:
    break;
  }
  return light->intensity() * a * b * 100000.0;
}

double viewerLightDistance(const OdDbLight* light)
{
  double d = light->position().distanceTo(light->targetLocation());
  // The negated test also catches a NaN distance, which a plain d <= 1.0 would let through.
  if (!(d > 1.0))
    d = 1.0;
  const double factor = light->drawableType() == OdGiDrawable::kWebLight ? light->illuminanceDistance() : 1.0;
  return factor * d;
}

QString webProfileName(const QString& webFile)
{
  QString name = webFile;
  if (IkvnProjectManager* projects = kvnDbUnrealRenderSession::projectManager())
  {
    // The part from "/IES/" on is moved under the project's own folder, so a path saved elsewhere
    // still resolves. With folder "/proj/IES/", "/old/IES/a/Lamp 1.ies" becomes "/proj/IES/a/Lamp
    // 1.ies", then "a/Lamp 1.ies" and finally "a/Lamp_1".
    if (projects->isProjectPath(webFile))
    {
      const QString folder = projects->projectPathForKind(5, static_cast<OdDbDatabase*>(nullptr), true);
      const QString marker = QStringLiteral("/IES/");
      const int inFile = webFile.indexOf(marker);
      QString tail = inFile >= 0 ? webFile.mid(inFile) : webFile;
      // A bare name or a relative text joins the folder as a file in it.
      if (!tail.startsWith(QLatin1Char('/')))
        tail.prepend(QLatin1Char('/'));
      const int inFolder = folder.indexOf(marker);
      const QString head = inFolder >= 0 ? folder.left(inFolder) : folder;
      name = QDir(folder).relativeFilePath(head + tail);
    }
    else if (projects->isContentLibraryPath(webFile))
      name = QDir(projects->contentPathForKind(5)).relativeFilePath(webFile);
  }
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  name.remove(QStringLiteral(".ies"), Qt::CaseInsensitive);
  return name;
}

OdGeMatrix3d lightCoordinateSystem(const OdDbLight* light)
{
  OdGeVector3d direction = light->lightDirection();
  // A zero vector cannot be normalised into an axis, so such a light is taken to shine straight
  // down, which makes X point up.
  if (direction.isZeroLength())
    direction = -OdGeVector3d::kZAxis;
  const OdGeVector3d x = (-direction).normal();
  // Any perpendicular will do as a start, because the web rotation turns Y and Z afterwards.
  // Turning both by the same angle about X keeps the frame orthogonal.
  OdGeVector3d y = x.perpVector().normal();
  OdGeVector3d z = x.crossProduct(y).normal();
  const double angle = light->webRotation().angleTo(OdGeVector3d::kXAxis);
  y.rotateBy(angle, x);
  z.rotateBy(angle, x);
  OdGeMatrix3d matrix;
  matrix.setCoordSystem(light->position(), x, y, z);
  return matrix;
}

// A null light counts as handled and returns true. Without a sender no message goes out, but the
// light is still registered.
bool kvnDbUnrealRenderSession::sendLight(OdDbLight* light, const QString& parent)
{
  if (!light)
    return true;
  const QString reference = engineReference(light);
  const QString parentReference = parent.isEmpty() ? engineReference(parentIdOf(light)) : parent;
  const OdGiShadowParameters& shadow = light->shadowParameters();
  const LightType kind = viewerLightKind(light->drawableType(), shadow.extendedLightShape);
  const OdCmColor colour = light->resultingColor();
  // Red sits in the lowest byte: (255, 128, 0) packs to 255 + 128 * 256 = 33023.
  const int packed = int(colour.red()) | (int(colour.green()) << 8) | (int(colour.blue()) << 16);
  const double source = kind == FreeSpotLight ? shadow.extendedLightWidth : shadow.extendedLightRadius;
  const std::wstring profile = light->drawableType() == OdGiDrawable::kWebLight
                                   ? webProfileName(light->webFile().toQString()).toStdWString()
                                   : std::wstring();
  OdGeMatrix3d placement = lightCoordinateSystem(light);
  // The conversion to engine space must come before the matrix is flattened to 16 floats, since
  // addLight receives only those.
  placement = toEngineTransform(placement);
  const std::array<float, 16> matrix = toViewerMatrix(placement);
  if (m_sender)
    m_sender->addLight(reference.toUtf8().constData(), parentReference.toUtf8().constData(),
                       float(viewerLightIntensity(light)), packed, kind, float(light->hotspotAngle()),
                       float(light->falloffAngle()), float(source), float(shadow.extendedLightLength), true,
                       float(viewerLightDistance(light)), profile.c_str(), matrix.data(), light->isOn());
  registerEntity(reference, parentReference);
  return true;
}
