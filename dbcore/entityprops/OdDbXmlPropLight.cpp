/*
 * Shows a light as a page of named text values, offers the choices for its combos and writes
 * single edits back. Edits go straight to the light, not to a copy, so the setter checks the name
 * and parses numbers before it opens the light for write. Which rows appear depends on light type,
 * shape and lamp colour type. IES profiles take a path of their own: a profile from the content
 * library is first copied into the project, and only then is its new path stored. Combo texts are
 * translated on the way out and matched against the same translations on the way back.
 */
#include "OdDbXmlPropLight.h"

#include "IESFilesFilterProxyModel.h"
#include "IkvnAppSettings.h"
#include "IkvnProjectManager.h"
#include "kvnPropSourceRegistration.h"
#include "kvnProxyModelClasses.h"
#include "kvnPropEditRefusal.h"
#include "kvnResourceCopy.h"

#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <cmath>

namespace {

// The paths in getPropertyPossibleValues spell this category out, so a change here must be
// repeated there.
const OdChar* const kCategory = OD_T("LightInfo");
const double kPi = 3.14159265358979323846;

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString boolText(bool b) { return b ? OdString(OD_T("true")) : OdString(OD_T("false")); }

// The light type names by the platform's light types.
struct TypeName
{
  OdDbLight::LightType type;
  const char* name;
};
// Serves both directions: lightTypeText() looks up by type and lightTypeOf() by name. The types
// are stored in the table, so its order carries no meaning.
const TypeName kTypeNames[] = {{OdDbLight::kDistantLight, "Distant"},
                               {OdDbLight::kPointLight, "Point"},
                               {OdDbLight::kSpotLight, "Spot"},
                               {OdDbLight::kAmbientLight, "Ambient"},
                               {OdDbLight::kWebLight, "IES"}};

OdString lightTypeText(OdDbLight::LightType type)
{
  for (const TypeName& t : kTypeNames)
    if (t.type == type)
      return tr(t.name);
  return tr("Unknown");
}

// Compares with the translated names and ignores case. Text that matches none, including
// "Unknown", gives a point light.
OdDbLight::LightType lightTypeOf(const OdString& text)
{
  for (const TypeName& t : kTypeNames)
    if (text.toQString().compare(QObject::tr(t.name), Qt::CaseInsensitive) == 0)
      return t.type;
  return OdDbLight::kPointLight;
}

// The index is the stored shape number, so the order must not change: 2 reads as Disk and 4 as
// Sphere. The combo may list the shapes in another order because it works by name.
const char* const kShapeNames[] = {"Linear", "Rectangle", "Disk", "Cylinder", "Sphere"};

OdString shapeText(int shape)
{
  return tr(shape >= 0 && shape <= 4 ? kShapeNames[shape] : "Unknown");
}

// Finds the shape number by translated name, so "sphere" gives 4. Unmatched text gives 0, the
// linear shape, which shows no size rows.
int shapeOf(const OdString& text)
{
  for (int shape : {2, 0, 4, 3, 1})
    if (text.toQString().compare(QObject::tr(kShapeNames[shape]), Qt::CaseInsensitive) == 0)
      return shape;
  return 0;
}

// The index is the preset number, as with the shapes. The limit of 14 in presetText() and
// presetOf() is the length of this table and has to follow it.
const char* const kPresetNames[] = {"D65 White",        "Fluorescent",          "Cool White",
                                    "White Fluorescent", "Daylight Fluorescent", "Incandescent",
                                    "Xenon",             "Halogen",              "Quartz",
                                    "Metal Halide",      "Mercury",              "Phosphor Mercury",
                                    "High Pressure Sodium", "Low Pressure Sodium"};

OdString presetText(int preset) { return tr(preset >= 0 && preset < 14 ? kPresetNames[preset] : "Custom"); }

// "Custom" is not in the table, so it gets its value through the fallback, and so does
// unrecognised text.
int presetOf(const OdString& text)
{
  for (int i = 0; i < 14; ++i)
    if (text.toQString().compare(QObject::tr(kPresetNames[i]), Qt::CaseInsensitive) == 0)
      return i;
  return OdDbLight::kCustom;
}

// Two-way choice: each type but kPreset reads as Kelvin, and colorTypeOf() likewise takes each
// text but "Preset" as Kelvin.
OdString colorTypeText(int type) { return tr(type == OdDbLight::kPreset ? "Preset" : "Kelvin"); }

int colorTypeOf(const OdString& text)
{
  return text.toQString().compare(QObject::tr("Preset"), Qt::CaseInsensitive) == 0 ? OdDbLight::kPreset
                                                                                     : OdDbLight::kKelvin;
}

// Packs a colour into one decimal number with red in the lowest byte: red 255, green 128, blue 0
// gives 255 + 256 * 128 = 33023. setPropertyValue unpacks it in the same order.
OdString colorRef(int r, int g, int b) { return OdString().format(L"%d", (r & 255) + 256 * (g & 255) + 65536 * (b & 255)); }

OdString colorRef(const OdCmColor& c) { return colorRef(c.red(), c.green(), c.blue()); }

// Gives a null pointer when the source has no object, and throws when the object is no light. The
// light comes back open for read, so writers must upgrade it.
OdDbLightPtr describedLight(const OdPropBase& source)
{
  OdDbObjectPtr object = source.openObject(OdDb::kForRead);
  if (object.isNull())
    return OdDbLightPtr();
  if (!object->isKindOf(OdDbLight::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbLight::desc());
  return OdDbLightPtr(static_cast<OdDbLight*>(object.get()));
}

// Numbers that do not parse leave the light as it was.
class RefusedValue
{
};

// Ignores case; text other than "true" counts as false, so no value is refused here.
bool isTrue(const OdString& value) { return value.toQString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

} // namespace

namespace kvn {
namespace db {
namespace props {

// The root of the content library comes from the settings, with a default below the public
// documents. Both the file dialog of the page and setLightWebFile() rely on this folder.
QString libraryIesFolder()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString contents =
    app ? app->settingWithPathVariables(QStringLiteral("Tavisto/Contents"),
                                        QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library"))
        : QString();
  return contents + QStringLiteral("/IES");
}

// Shortens a profile path for display, relative to the project's folder or, without a project
// manager, to the library folder. The stored path is not changed.
QString relativeWebFileName(const QString& webFile)
{
  QString base = libraryIesFolder();
  // The same kind of folder is the copy target in setLightWebFile(), so a profile copied into its
  // subfolder street shows as street/lamp.ies. The two calls must stay alike.
  if (IkvnProjectManager* projects = getProjectManager())
    base = projects->projectPathForKind(5, QString(), true);
  if (webFile.isEmpty())
    return QString();
  QString relative = QDir(base).relativeFilePath(webFile);
  // A path that climbs two levels or more, such as ../../x/lamp.ies, is cut down to lamp.ies.
  // Backslashes are turned first, because QFileInfo splits at forward slashes on every platform.
  if (relative.contains(QStringLiteral("/../")) || relative.contains(QStringLiteral("\\..\\")))
    relative = QFileInfo(QString(webFile).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  return relative;
}

// Sets or clears the light's IES profile. The light is written only in store(), after the checks
// and the copy of the profile, so a refused profile leaves it with its old file.
bool setLightWebFile(OdDbLight* light, const QString& profile)
{
  auto store = [light](const QString& file) {
    // Only a light that already lives in a drawing needs the upgrade; a new one without an object
    // id can be written directly.
    if (light->objectId().isValid() && !light->isWriteEnabled())
      light->upgradeOpen();
    light->setWebFile(OdString::fromQString(file));
    return true;
  };
  // An empty text clears the profile and must pass before the test for an existing file, which it
  // would fail.
  if (profile.isEmpty())
    return store(profile);
  if (!QFileInfo(profile).isFile())
    return kvnRefusePropertyEdit(QObject::tr("The IES file \"%1\" does not exist.").arg(profile));
  IkvnProjectManager* projects = getProjectManager();
  // With no project to copy into, the given path is stored as it is.
  if (!projects)
    return store(profile);
  QString target = profile;
  // Only library files are copied. A profile from elsewhere is stored under the path the user
  // gave.
  if (projects->isContentLibraryPath(profile))
  {
    const QString folder = projects->projectPathForKind(5, QString(), true);
    // The subfolder inside the library is kept, so IES/street/lamp.ies lands in street/lamp.ies
    // below the project folder.
    const QString relative = QDir(libraryIesFolder()).relativeFilePath(profile);
    const QFileInfo wanted(QDir::cleanPath(folder + QLatin1Char('/') + relative));
    QString name = wanted.fileName();
    // Refused before store() is reached, since the light would otherwise point to a file that is
    // not there.
    if (!kvnCopyResourceInto(profile, wanted.absolutePath(), name))
      return kvnRefusePropertyEdit(
        QObject::tr("The IES file \"%1\" could not be copied into the project; the light keeps its file.").arg(profile));
    // Built from name as it stands after the copy, and the preview names below are derived from
    // this target in turn.
    target = QDir(wanted.absolutePath()).filePath(name);
    // One preview picture beside the profile goes along, under the profile's name.
    const QString sourceBase = QFileInfo(profile).path() + QLatin1Char('/') + QFileInfo(profile).completeBaseName();
    const QString targetBase = QFileInfo(target).path() + QLatin1Char('/') + QFileInfo(target).completeBaseName();
    // For lamp.ies the candidates are lamp.png, lamp.jpg, lamp.ies.png and lamp.ies.jpg, in this
    // order of preference.
    const QString pairs[][2] = {{sourceBase + ".png", targetBase + ".png"},
                                {sourceBase + ".jpg", targetBase + ".jpg"},
                                {profile + ".png", target + ".png"},
                                {profile + ".jpg", target + ".jpg"}};
    for (const auto& pair : pairs)
    {
      // Skips pictures that do not exist and those whose target is already present, so a preview
      // in the project is not overwritten.
      if (!QFileInfo(pair[0]).isFile() || QFileInfo::exists(pair[1]))
        continue;
      QString previewName = QFileInfo(pair[1]).fileName();
      // A lost preview is only logged; the profile itself has been copied and is stored all the
      // same.
      if (!kvnCopyResourceInto(pair[0], QFileInfo(pair[1]).path(), previewName))
        qWarning("The preview %s could not be copied.", qPrintable(pair[0]));
      // Ends the search after the first attempt, even a failed one.
      break;
    }
  }
  return store(target);
}

} // namespace props
} // namespace db
} // namespace kvn

OdPropBasePtr OdDbXmlPropLight::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropLight>::createObject());
}

bool OdDbXmlPropLight::getPropertyValues(OdPropContext& root) const
{
  OdDbLightPtr light = describedLight(*this);
  if (light.isNull())
    return false;
  OdGiShadowParameters shadow = light->shadowParameters();
  // Sizes of exactly 0 become 1.0 and are stored in the light, so reading the page can open it for
  // write. A light whose three sizes are all set stays open for read.
  if (shadow.extendedLightRadius == 0.0 || shadow.extendedLightLength == 0.0 || shadow.extendedLightWidth == 0.0)
  {
    for (double* size : {&shadow.extendedLightRadius, &shadow.extendedLightLength, &shadow.extendedLightWidth})
      if (*size == 0.0)
        *size = 1.0;
    if (!light->isWriteEnabled())
      light->upgradeOpen();
    light->setShadowParameters(shadow);
  }

  OdPropContext page = root.addChild(kCategory);
  page.attr(OD_T("Type"), OD_T("category")).setVisibleName(tr("Light Info"));
  // The internal name is what setPropertyValue looks for in its list, while the label is
  // translated and for display only. Returning the item lets attributes be chained.
  auto row = [&](const OdChar* name, const OdString& value, const OdChar* type, const char* visible) {
    OdPropContext item = page.addProperty(name, value, type);
    item.setVisibleName(tr(visible));
    return item;
  };
  auto number = [this](double value, const OdChar* type) {
    return OdPropContext::valueToString(this, OdVariant(value), type);
  };
  row(OD_T("Name"), light->name(), OD_T("string"), "Name");
  row(OD_T("OnOff"), boolText(light->isOn()), OD_T("bool"), "On");
  row(OD_T("Intensity"), number(light->intensity(), OD_T("double")), OD_T("double"), "Intensity")
    .attr(OD_T("Min"), OdPropContext::valueToString(this, OdVariant(0.0), OD_T("string")))
    .attr(OD_T("Max"), OdPropContext::valueToString(this, OdVariant(10000.0), OD_T("string")))
    .attr(OD_T("decimals"), OdPropContext::valueToString(this, OdVariant(OdInt32(3)), OD_T("string")));
  const OdGePoint3d position = light->position(), target = light->targetLocation();
  row(OD_T("PositionX"), number(position.x, OD_T("X")), OD_T("X"), "Position X");
  row(OD_T("PositionY"), number(position.y, OD_T("Y")), OD_T("Y"), "Position Y");
  row(OD_T("PositionZ"), number(position.z, OD_T("Z")), OD_T("Z"), "Position Z");
  row(OD_T("TargetX"), number(target.x, OD_T("X")), OD_T("X"), "Target X");
  row(OD_T("TargetY"), number(target.y, OD_T("Y")), OD_T("Y"), "Target Y");
  row(OD_T("TargetZ"), number(target.z, OD_T("Z")), OD_T("Z"), "Target Z");
  const OdDbLight::LightType type = light->lightType();
  row(OD_T("LightType"), lightTypeText(type), OD_T("combo"), "Light Type");
  row(OD_T("LightColor"), colorRef(light->lightColor()), OD_T("colorref"), "Light Color");
  // Only spot lights have a cone, so only they get the two angle rows.
  if (type == OdDbLight::kSpotLight)
  {
    row(OD_T("HotSpot"), number(light->hotspotAngle(), OD_T("angle")), OD_T("angle"), "Hot Spot");
    row(OD_T("Falloff"), number(light->falloffAngle(), OD_T("angle")), OD_T("angle"), "Falloff");
  }
  const int shape = shadow.extendedLightShape;
  row(OD_T("ShapeType"), shapeText(shape), OD_T("combo"), "Shape Type");
  // A linear shape has no extent and gets no visibility or size rows; it shows the shape combo
  // alone.
  if (shape != OdGiShadowParameters::kLinear)
  {
    row(OD_T("ShapeVisible"), boolText(shadow.shapeVisibility), OD_T("bool"), "Shape Visible");
    // For web lights this row is backed by the light's has-target flag, which the setter writes
    // through setHasTarget().
    if (type == OdDbLight::kWebLight)
      row(OD_T("DoubleSided"), boolText(light->hasTarget()), OD_T("bool"), "Shape Double Sided");
    if (shape == OdGiShadowParameters::kDisk || shape == OdGiShadowParameters::kCylinder ||
        shape == OdGiShadowParameters::kSphere)
      row(OD_T("ShapeRadius"), number(shadow.extendedLightRadius, OD_T("double")), OD_T("double"), "Shape Radius");
    if (shape == OdGiShadowParameters::kCylinder)
      row(OD_T("ShapeLength"), number(shadow.extendedLightLength, OD_T("double")), OD_T("double"), "Shape Length");
    // Shape numbers outside 0 to 4 read as "Unknown" and are given the rectangle's rows.
    if (shape == OdGiShadowParameters::kRectangle || shape < 0 || shape > 4)
    {
      row(OD_T("ShapeWidth"), number(shadow.extendedLightWidth, OD_T("double")), OD_T("double"), "Shape Width");
      // The rectangle's height is kept in the same field as the cylinder's length, so both rows
      // share the internal name ShapeLength and differ only in label.
      row(OD_T("ShapeLength"), number(shadow.extendedLightLength, OD_T("double")), OD_T("double"), "Shape Height");
    }
  }
  // The remaining rows, from the IES file to the illuminance distance, belong to web lights alone.
  if (type != OdDbLight::kWebLight)
    return true;

  const QString library = kvn::db::props::libraryIesFolder();
  const QString relative = kvn::db::props::relativeWebFileName(light->webFile().toQString());
  // The row shows the short path, while the dialog starts from a full path inside the library and
  // is limited to the library and its subfolders.
  row(OD_T("IES"), OdString::fromQString(relative), OD_T("filedialog"), "IES File")
    .attr(OD_T("filters"), tr("IES Files (*.ies)"))
    .attr(OD_T("defaultfilename"), OdString::fromQString(library + QLatin1Char('/') + relative))
    .attr(OD_T("specificfolders"), OdString::fromQString(library + QStringLiteral("|subdirs")))
    .attr(OD_T("proxymodel"),
          OdString::fromQString(kvnProxyModelClasses::attributeText(&IESFilesFilterProxyModel::staticMetaObject)));
  OdGeVector3d rotation = light->webRotation();
  // A zero vector has no direction to measure, so the X axis stands in and the angle reads 0.
  if (rotation.length() == 0.0)
    rotation = OdGeVector3d::kXAxis;
  row(OD_T("IESRotation"), number(rotation.angleTo(OdGeVector3d::kXAxis), OD_T("angle")), OD_T("angle"),
      "IES Rotation");
  row(OD_T("PhysicalIntensity"), number(light->physicalIntensity(), OD_T("double")), OD_T("double"),
      "Physical Intensity");
  const int colorType = light->lampColorType();
  row(OD_T("LampColorType"), colorTypeText(colorType), OD_T("combo"), "Lamp Color Type");
  if (colorType == OdDbLight::kPreset)
  {
    // With a custom preset the colour row takes the place of the preset combo.
    if (light->lampColorPreset() != OdDbLight::kCustom)
      row(OD_T("LampColorPreset"), presetText(light->lampColorPreset()), OD_T("combo"), "Lamp Color Preset");
    else
    {
      // The platform keeps lamp channels from 0 to 1; the page shows 0 to 255.
      const OdGeVector3d rgb = light->lampColorRGB() * 255.0;
      // Rounded, not cut off: a channel of 0.5 gives 127.5 and shows as 128. The setter divides by
      // 255 to get back to the platform's range.
      row(OD_T("LampColorRGB"), colorRef(int(std::lround(rgb.x)), int(std::lround(rgb.y)), int(std::lround(rgb.z))),
          OD_T("colorref"), "Lamp Color RGB");
    }
  }
  else if (colorType == OdDbLight::kKelvin)
    row(OD_T("LampTemperature"), number(light->lampColorTemp(), OD_T("double")), OD_T("double"), "Lamp Temperature");
  // Calculated by the light from its other colours. The name is missing from the setter's list, so
  // an attempt to set it returns false.
  row(OD_T("ResultingColor"), colorRef(light->resultingColor()), OD_T("colorref"), "Resulting Color")
    .attr(OD_T("Enabled"), OD_T("false"));
  row(OD_T("IlluminanceDistance"), number(light->illuminanceDistance(), OD_T("distance")), OD_T("distance"),
      "Illuminance Distance");
  return true;
}

// Answers from the path alone, without opening the light. The order of the texts is free, because
// the setter finds the picked entry by name and not by position.
bool OdDbXmlPropLight::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  auto append = [&values](std::initializer_list<const char*> texts) {
    for (const char* text : texts)
      values.append(tr(text));
    return true;
  };
  // Ambient is not offered, although a light that already has this type is still shown with its
  // name.
  if (path == OD_T("LightInfo/LightType"))
    return append({"Distant", "Point", "Spot", "IES"});
  if (path == OD_T("LightInfo/ShapeType"))
    return append({"Linear", "Disk", "Rectangle", "Sphere", "Cylinder"});
  if (path == OD_T("LightInfo/LampColorType"))
    return append({"Kelvin", "Preset"});
  if (path == OD_T("LightInfo/LampColorPreset"))
    return append({"Custom", "Incandescent", "Fluorescent", "White Fluorescent", "Daylight Fluorescent", "Cool White",
                   "D65 White", "Xenon", "Quartz", "Halogen", "Mercury", "Low Pressure Sodium",
                   "High Pressure Sodium", "Metal Halide", "Phosphor Mercury"});
  return false;
}

bool OdDbXmlPropLight::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdString category, name;
  splitAtFirstSlash(path, category, name);
  OdDbLightPtr light = describedLight(*this);
  if (light.isNull() || category != kCategory)
    return false;
  // Names the setter accepts. An unlisted name returns false before the light is opened for write,
  // so a new property needs an entry here as well as a branch below; if its value is no number, it
  // must also join the exceptions of the numeric test.
  static const char* const kNames[] = {
    "Name",      "OnOff",       "Intensity",    "PositionX",   "PositionY",         "PositionZ",       "TargetX",
    "TargetY",   "TargetZ",     "LightType",    "LightColor",  "HotSpot",           "Falloff",         "ShapeType",
    "ShapeVisible", "DoubleSided", "ShapeRadius", "ShapeLength", "ShapeWidth",      "IES",             "IESRotation",
    "PhysicalIntensity", "LampTemperature", "LampColorType", "LampColorPreset", "LampColorRGB", "IlluminanceDistance"};
  bool known = false;
  for (const char* known_name : kNames)
    known = known || name == OdString(known_name);
  if (!known)
    return false;

  // Uses the source's formatter, or the static parser when there is none. OdError becomes
  // RefusedValue, so the handler below reacts to bad numbers only and lets errors from the light
  // pass.
  auto parse = [this](const OdString& text) {
    try
    {
      OdDbUnitsFormatter* formatter = this->formatter();
      return formatter ? formatter->unformatLinear(text) : OdUnitsFormatter::unformatL(text);
    }
    catch (const OdError&)
    {
      throw RefusedValue();
    }
  };
  try
  {
    // Parse before the light opens for write, so a refused number leaves it untouched.
    const bool numeric = name != OD_T("Name") && name != OD_T("OnOff") && name != OD_T("LightType") &&
                         name != OD_T("ShapeType") && name != OD_T("ShapeVisible") && name != OD_T("DoubleSided") &&
                         name != OD_T("IES") && name != OD_T("LampColorType") && name != OD_T("LampColorPreset");
    // Colours count as numbers too, because they arrive in the packed form that colorRef() writes.
    const double number = numeric ? parse(value) : 0.0;
    // Hot spot, falloff and IES rotation are entered in degrees, but the light takes radians: 90
    // becomes about 1.5708.
    const double degrees = number * kPi / 180.0;
    // Leaves before the upgrade below, because setLightWebFile() opens the light itself once the
    // file has passed its checks.
    if (name == OD_T("IES"))
      return kvn::db::props::setLightWebFile(light, value.toQString());
    if (!light->isWriteEnabled())
      light->upgradeOpen();
    // These are local copies, so a branch that changes one must hand the whole value back to the
    // light, or the edit is lost.
    OdGiShadowParameters shadow = light->shadowParameters();
    OdGePoint3d position = light->position(), target = light->targetLocation();
    if (name == OD_T("Name"))
      light->setName(value);
    else if (name == OD_T("OnOff"))
      light->setOn(isTrue(value));
    else if (name == OD_T("Intensity"))
      light->setIntensity(number);
    else if (name == OD_T("PositionX") || name == OD_T("PositionY") || name == OD_T("PositionZ"))
    {
      // Index 0, 1 or 2 picks x, y or z. The other two coordinates keep what was just read from
      // the light.
      position[name == OD_T("PositionX") ? 0 : name == OD_T("PositionY") ? 1 : 2] = number;
      light->setPosition(position);
    }
    else if (name == OD_T("TargetX") || name == OD_T("TargetY") || name == OD_T("TargetZ"))
    {
      target[name == OD_T("TargetX") ? 0 : name == OD_T("TargetY") ? 1 : 2] = number;
      light->setTargetLocation(target);
    }
    else if (name == OD_T("LightType"))
    {
      light->setLightType(lightTypeOf(value));
      // The light type decides which rows getPropertyValues adds. ShapeType and LampColorType do
      // so as well and set the same action.
      action = 12;
    }
    else if (name == OD_T("LightColor") || name == OD_T("LampColorRGB"))
    {
      const long n = long(number);
      // The reverse of colorRef(): 33023 gives red 255, green 128 and blue 0.
      const int r = int(n & 255), g = int((n >> 8) & 255), b = int((n >> 16) & 255);
      if (name == OD_T("LightColor"))
      {
        OdCmColor color;
        color.setRGB(OdUInt8(r), OdUInt8(g), OdUInt8(b));
        light->setLightColor(color);
      }
      else
        light->setLampColorRGB(OdGeVector3d(r, g, b) / 255.0);
    }
    else if (name == OD_T("HotSpot") || name == OD_T("Falloff"))
    {
      // The light takes both angles in one call, so the one not edited is read from it and passed
      // along in radians as it is.
      const OdResult res = name == OD_T("HotSpot") ? light->setHotspotAndFalloff(degrees, light->falloffAngle())
                                                   : light->setHotspotAndFalloff(light->hotspotAngle(), degrees);
      if (res != eOk)
        return kvnRefusePropertyEdit(QObject::tr("The hot spot must not be wider than the falloff."));
    }
    else if (name == OD_T("ShapeType"))
    {
      // Only the shape changes; the sizes stay stored even when the new shape shows no row for
      // them.
      shadow.extendedLightShape = OdInt16(shapeOf(value));
      light->setShadowParameters(shadow);
      action = 12;
    }
    else if (name == OD_T("ShapeVisible"))
    {
      shadow.shapeVisibility = isTrue(value);
      light->setShadowParameters(shadow);
    }
    else if (name == OD_T("DoubleSided"))
      light->setHasTarget(isTrue(value));
    else if (name == OD_T("ShapeRadius") || name == OD_T("ShapeLength") || name == OD_T("ShapeWidth"))
    {
      (name == OD_T("ShapeRadius") ? shadow.extendedLightRadius
       : name == OD_T("ShapeLength") ? shadow.extendedLightLength
                                     : shadow.extendedLightWidth) = number;
      // Written back as a whole, so visibility, shape and the other sizes go along unchanged.
      light->setShadowParameters(shadow);
    }
    else if (name == OD_T("IESRotation"))
    {
      // Starts from the X axis and not from the current rotation, so the entered angle is
      // absolute: entering 30 twice still gives 30 degrees.
      OdGeVector3d rotation = OdGeVector3d::kXAxis;
      light->setWebRotation(rotation.rotateBy(degrees, OdGeVector3d::kZAxis));
    }
    else if (name == OD_T("PhysicalIntensity"))
      light->setPhysicalIntensity(number);
    else if (name == OD_T("LampTemperature"))
      light->setLampColorTemp(number);
    else if (name == OD_T("LampColorType"))
    {
      light->setLampColorType(OdDbLight::LampColorType(colorTypeOf(value)));
      action = 12;
    }
    else if (name == OD_T("LampColorPreset"))
      light->setLampColorPreset(OdDbLight::LampColorPreset(presetOf(value)));
    else if (name == OD_T("IlluminanceDistance"))
      light->setIlluminanceDistance(number);
  }
  catch (const RefusedValue&)
  {
    // Reached only from parse(), which runs before the upgrade, so the light has not been changed
    // at this point.
    return kvnRefusePropertyEdit(QObject::tr("\"%1\" is no value for %2.").arg(value.toQString(), name.toQString()));
  }
  return true;
}

void kvnOdDbLightStaticEx::registerLightPropertiesSource()
{
  // Unregistering must name the same two classes and the same factory, so both lists have to be
  // changed together.
  kvnRegisterSourceFactory({OD_T("OdDbLight"), OD_T("AcDbLight")}, &OdDbXmlPropLight::createObject, -1);
}

void kvnOdDbLightStaticEx::unregisterLightPropertiesSource()
{
  kvnUnregisterSourceFactory({OD_T("OdDbLight"), OD_T("AcDbLight")}, &OdDbXmlPropLight::createObject);
}
