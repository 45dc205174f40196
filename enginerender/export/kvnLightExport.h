#ifndef KVN_LIGHT_EXPORT_H
#define KVN_LIGHT_EXPORT_H

// A drawing light as the viewer takes it: the kind, intensity, distance,
// photometric profile name and placement of one addLight message.
#include "RenderLinkMessages.h"

#include "OdGeMatrix3d.h"
#include "OdGiDrawable.h"

#include <QString>

class OdDbLight;

// The viewer's kind of a light's drawable type and extended light shape.
LightType viewerLightKind(OdGiDrawable::DrawableType type, int shape);
// The light's intensity scaled for its drawable type.
double viewerLightIntensity(const OdDbLight* light);
// The distance between position and target (at least 1), times the
// illuminance distance for a web light.
double viewerLightDistance(const OdDbLight* light);
// The profile name of a web file: relative to the project's or the content
// library's IES folder where the file lies there, blanks as "_", without ".ies".
QString webProfileName(const QString& webFile);
// The light's frame: origin at its position, X from the target back towards
// the light, Y and Z turned about X by the web rotation's angle to the X axis.
OdGeMatrix3d lightCoordinateSystem(const OdDbLight* light);

#endif
