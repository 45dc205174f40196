#ifndef KVN_DRAFT_TOOLS_REGISTRATIONS_H
#define KVN_DRAFT_TOOLS_REGISTRATIONS_H

// The registrations of the draft tools' features, called by the module in
// its fixed order; each feature fills its own pair.

// The help-line entities with their property sources, trackers and drawables.
void registerHelpLineClasses();
void unregisterHelpLineClasses();
// The polyline property source for "OdDbPolyline" and "AcDbPolyline", with
// its drawable classes.
void registerPolylinePropertySource();
void unregisterPolylinePropertySource();
// The wipeout entity class.
void registerWipeoutClass();
void unregisterWipeoutClass();
// The dimension property source for "AcDbDimension".
void registerDimensionPropertySource();
void unregisterDimensionPropertySource();

#endif
