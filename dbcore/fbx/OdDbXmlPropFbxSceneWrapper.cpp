/*
 * Shows the settings of an FBX scene object as one property category and writes edits back to the
 * object. Reading opens the object and turns each value into text; writing splits the path at its
 * first slash, checks the category and picks the setter by the name that follows. The choices for
 * the two combo fields are answered separately, and a chosen name is turned back into an index in
 * the same lists. The registration pair at the end uses one class name and one factory function,
 * so that unregistering finds the entry that was registered.
 */
#include "OdDbXmlPropFbxSceneWrapper.h"

#include "kvnDbFbxSceneWrapper.h"

#include "kvnConversions.h"
#include "OdPropServices.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace
{
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

const OdChar* const kCategory = OD_T("FBXScene");

// Compares names exactly and returns the first match, or -1 when there is none.
int indexOf(const OdArray<OdString>& names, const OdString& name)
{
  for (unsigned i = 0; i < names.size(); ++i)
    if (names[i] == name)
      return int(i);
  return -1;
}

// The text as the wrapper's drawing reads a length; text that is no finite number is refused.
bool readLinear(const kvnDbFbxSceneWrapper& w, const OdString& text, double& value)
{
  // A wrapper outside a drawing has no formatter of its own, so a null one is passed instead of
  // reaching through a null database.
  return OdUnitsFormatter::tryUnformatLinear(w.database() ? &w.database()->formatter() : nullptr, text, value);
}

OdPropBasePtr createFbxSceneSource()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropFbxSceneWrapper>::createObject().get());
}
}

bool OdDbXmlPropFbxSceneWrapper::getPropertyValues(OdPropContext& root) const
{
  kvnDbFbxSceneWrapperPtr w = openObjectAs<kvnDbFbxSceneWrapper>();
  if (w.isNull())
    return false;
  const OdArray<OdString> animations = w->getAnimationNames();
  const int current = w->getCurrentAnimationStack();
  // The cast turns any negative index into a very large number, so the comparison also catches
  // values below -1. With three names, index 3 counts as no animation too.
  const bool noAnimation = current == -1 || unsigned(current) >= animations.size();
  const OdArray<OdString> poses = w->getPoses();
  const int pose = w->getCurrentPoseIndex();

  OdPropContext scene = root.addCategory(kCategory);
  scene.setVisibleName(od(tr("FBX Scene")));
  const QString source = kvnToQString(w->getSourceFile());
  const QString fileName = QFileInfo(source).fileName();
  scene.addProperty(OD_T("FileName"), kvnToOdString(fileName), OD_T("string"))
    .setVisibleName(od(tr("Name")))
    .setEnabled(false);
  scene.addProperty(OD_T("DrawSkeleton"), OdPropContext::valueToString(this, OdVariant(w->drawSkeleton()), OD_T("bool")),
                    OD_T("bool"))
    .setVisibleName(od(tr("Draw Skeleton")));
  scene.addProperty(OD_T("DrawMesh"), OdPropContext::valueToString(this, OdVariant(w->drawMesh()), OD_T("bool")),
                    OD_T("bool"))
    .setVisibleName(od(tr("Draw Mesh")));
  scene.addProperty(OD_T("Animation"), noAnimation ? OdString() : w->getAnimationName(current), OD_T("combo"))
    .setVisibleName(od(tr("Animation")));
  const QVector<double> hints = w->getAnimationDistancePerSeconds();
  // The index is known to be non-negative here. With two hints, index 1 shows its own hint and
  // index 2 shows 1.5; without an animation the field shows 1.0.
  const double speed = noAnimation ? 1.0 : (current < hints.size() ? hints[current] : 1.5);
  scene.addProperty(OD_T("AnimationSpeed"), OdPropContext::valueToString(this, OdVariant(speed), OD_T("double")),
                    OD_T("double"))
    .setVisibleName(od(tr("Units Distance per Second")));
  // The same range rule as for the animation: an index with no pose behind it shows an empty
  // choice.
  const bool noPose = pose == -1 || unsigned(pose) >= poses.size();
  scene.addProperty(OD_T("Pose"), noPose ? OdString() : poses[unsigned(pose)], OD_T("combo"))
    .setVisibleName(od(tr("Pose")));
  scene.addProperty(OD_T("CurrentTime"),
                    OdPropContext::valueToString(this, OdVariant(int(w->getCurrentAnimationTime())), OD_T("int")),
                    OD_T("int"))
    .setVisibleName(od(tr("Current Time (Milliseconds)")));
  scene.addProperty(OD_T("TotalTime"),
                    OdPropContext::valueToString(this, OdVariant(int(w->getCurrentAnimationTotalTime())), OD_T("int")),
                    OD_T("int"))
    .setVisibleName(od(tr("Total Time (Milliseconds)")))
    .setEnabled(false);
  return true;
}

bool OdDbXmlPropFbxSceneWrapper::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                           OdStringArray&) const
{
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  // Needs a category in front of the name, but accepts any category, while setPropertyValue
  // insists on FBXScene.
  if (slash < 0)
    return false;
  const QString name = text.mid(slash + 1);
  if (name != QLatin1String("Animation") && name != QLatin1String("Pose"))
    return false;
  kvnDbFbxSceneWrapperPtr w = openObjectAs<kvnDbFbxSceneWrapper>();
  if (w.isNull())
    return false;
  values.append(name == QLatin1String("Animation") ? w->getAnimationNames() : w->getPoses());
  return true;
}

bool OdDbXmlPropFbxSceneWrapper::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  const QString text = path.toQString();
  const int slash = text.indexOf(QLatin1Char('/'));
  if (slash < 0 || text.left(slash) != QString::fromWCharArray(kCategory))
    return false;
  kvnDbFbxSceneWrapperPtr w = openObjectAs<kvnDbFbxSceneWrapper>();
  if (w.isNull())
    return false;
  // Must come before the setters below, which change an object that may have been opened for read
  // only.
  if (!w->isWriteEnabled())
    w->upgradeOpen();
  const QString name = text.mid(slash + 1);
  // Exactly "true" switches the option on; any other text, "True" included, switches it off.
  if (name == QLatin1String("DrawSkeleton"))
    w->setDrawSkeleton(value == OdString(OD_T("true")));
  else if (name == QLatin1String("DrawMesh"))
    w->setDrawMesh(value == OdString(OD_T("true")));
  else if (name == QLatin1String("Animation"))
  {
    const int i = indexOf(w->getAnimationNames(), value);
    // A name that is not in the list leaves the current animation as it is, and the edit still
    // returns true. Poses behave the same way.
    if (i >= 0)
      w->setCurrentAnimStack(i);
  }
  else if (name == QLatin1String("AnimationSpeed"))
  {
    const int i = w->getCurrentAnimationIndex();
    double distance = 0.0;
    // With no current animation there is nothing to attach the distance to: the text is not even
    // parsed, and the edit returns true.
    if (i != -1)
    {
      if (!readLinear(*w, value, distance))
        return false;
      w->setDistancePerMeterHint(i, distance);
    }
  }
  else if (name == QLatin1String("Pose"))
  {
    const int i = indexOf(w->getPoses(), value);
    if (i >= 0)
      w->setCurrentPoseIndex(i);
  }
  else if (name == QLatin1String("CurrentTime"))
  {
    double ms = 0.0;
    // The limit lies just below the largest long long, about 9.22e18, because converting a larger
    // double is undefined. Within it the fraction is cut off, so 1500.9 becomes 1500.
    if (!readLinear(*w, value, ms) || std::fabs(ms) >= 9.2e18)
      return false;
    w->setCurrentTime((long long)std::trunc(ms));
  }
  else
    return false;
  return true;
}

void kvnDbFbxSceneWrapper::registerPropertiesSourceProvider()
{
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("kvnDbFbxSceneWrapper"), &createFbxSceneSource, -1);
}

void kvnDbFbxSceneWrapper::unregisterPropertiesSourceProvider()
{
  // Without a class descriptor the class is not initialised, and the call ends without touching
  // the services.
  if (!kvnDbFbxSceneWrapper::desc())
    return;
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("kvnDbFbxSceneWrapper"), &createFbxSceneSource);
}
