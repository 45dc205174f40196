#include "kvnSolidPages.h"

#include "kvnDbBox.h"
#include "kvnDbCone.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"

namespace kvnSolidPages {

// The box's category and Elevation row carry "Merge"; the sphere's length
// rows show plain numbers (edits are still read as lengths).
const kvnSolidPageKind box{&kvnDbBox::desc, QT_TRANSLATE_NOOP("QObject", "Box"), kvnSolidPropPage::SolidElevation,
                           OD_T("distance"), true};
const kvnSolidPageKind cone{&kvnDbCone::desc, QT_TRANSLATE_NOOP("QObject", "Cone")};
const kvnSolidPageKind cylinder{&kvnDbCylinder::desc, QT_TRANSLATE_NOOP("QObject", "Cylinder")};
const kvnSolidPageKind prism{&kvnDbPrism::desc, QT_TRANSLATE_NOOP("QObject", "Prism")};
const kvnSolidPageKind ramp{&kvnDbRamp::desc, QT_TRANSLATE_NOOP("QObject", "Ramp")};
const kvnSolidPageKind sphere{&kvnDbSphere::desc, QT_TRANSLATE_NOOP("QObject", "Sphere"),
                              kvnSolidPropPage::SolidElevation, OD_T("double")};
const kvnSolidPageKind torus{&kvnDbTorus::desc, QT_TRANSLATE_NOOP("QObject", "Torus")};

} // namespace kvnSolidPages
