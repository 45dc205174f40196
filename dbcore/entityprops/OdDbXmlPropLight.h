#ifndef OD_DB_XML_PROP_LIGHT_H
#define OD_DB_XML_PROP_LIGHT_H
// The light page: name, switch, intensity, position and target, type and
// colour, the spot cone, the emitter shape and, for web lights, the IES
// profile with its rotation and the lamp. A profile chosen in the content
// library is copied into the project's IES folder with its preview picture.
#include "OdPropBase.h"

#include <QString>

class OdDbLight;

class OdDbXmlPropLight : public OdPropBase
{
public:
  static OdPropBasePtr createObject();

  ODPROP_SOURCE_CHOICE_OVERRIDES;
};

namespace kvn {
namespace db {
namespace props {

// The content library's IES folder: the setting "Tavisto/Contents" with its
// path variables, and "/IES".
QString libraryIesFolder();
// The web file as the page shows it: relative to the project's IES folder
// (the library's without a project), the bare name when it lies further off.
QString relativeWebFileName(const QString& webFile);
// Points the light at the profile, a library profile copied into the
// project's IES folder first; false with the light unchanged, and a message,
// when the profile is missing or cannot be copied.
bool setLightWebFile(OdDbLight* light, const QString& profile);

} // namespace props
} // namespace db
} // namespace kvn

// Registers the light page for "OdDbLight" and "AcDbLight", and removes it.
class kvnOdDbLightStaticEx
{
public:
  static void registerLightPropertiesSource();
  static void unregisterLightPropertiesSource();
};

#endif
