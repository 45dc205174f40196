/*
 * Shows the selected track of an animation as a tree of named properties and writes edits back to
 * it. getPropertyValues builds the tree, and an edit returns as a slash-separated path of the same
 * names, such as Animation/Element0/row2/ValueX. setPropertyValue handles the track's own fields
 * and finds the element, setElementValue handles the element and setRowValue one keyframe, so a
 * name changed on the reading side must change on the writing side too. Objects are opened for
 * read, and openForWrite upgrades them before the track is touched. The last two functions add and
 * remove the factory with the property services.
 */
#include "OdDbXmlPropAnimation.h"

#include "kvnDbAnimation.h"
#include "kvnOdDbXBlocksManager.h"
#include "PickHelper.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdPropServices.h"

#include "ExDbCommandContext.h"
#include "OdDbDatabase.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"
#include "OdVariant.h"

#include <QObject>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// Entry n of a list value; 0 for a value without it.
double entryOf(const QVariant& value, int n)
{
  // A value that is not a list converts to an empty one, so it also yields 0 here.
  const QVariantList list = value.toList();
  return n < list.size() ? list.at(n).toDouble() : 0.0;
}

QString textEntryOf(const QVariant& value, int n)
{
  const QVariantList list = value.toList();
  return n < list.size() ? list.at(n).toString() : QString();
}

// The list with entry n set, padded with zeros up to it.
QVariant withEntry(const QVariant& value, int n, const QVariant& entry)
{
  // Works on a copy, so the caller must store the result. Setting entry 4 of {1, 2, 3} first pads
  // to five entries and gives {1, 2, 3, 0, entry}.
  QVariantList list = value.toList();
  while (list.size() <= n)
    list.append(0.0);
  list[n] = entry;
  return list;
}

OdString parameterTypeName(int type)
{
  // The range test guards the cast to the enum. It relies on Point being the lowest and Text the
  // highest enumerator; a type outside them shows as empty text.
  return type >= kvnAnimationItem::Point && type <= kvnAnimationItem::Text
           ? OdString::fromQString(kvnAnimationItem::paramType2String(kvnAnimationItem::ParameterType(type)))
           : OdString();
}

// The returned pointer does not own the object, so the caller must keep its smart pointer alive
// while using it. Null stays null, while an object of another class throws.
kvnDbAnimation* animationOf(const OdDbObjectPtr& object)
{
  if (object.isNull())
    return nullptr;
  if (!object->isKindOf(kvnDbAnimation::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), kvnDbAnimation::desc());
  return static_cast<kvnDbAnimation*>(object.get());
}

bool startsWith(const OdString& text, const OdChar* prefix)
{
  return text.toQString().startsWith(QString::fromWCharArray(prefix));
}

// The rest after the first "/" of path; empty without one.
OdString afterFirstPart(const OdString& path)
{
  OdString head, rest;
  OdPropBase::splitAtFirstSlash(path, head, rest);
  return rest;
}

// The object the user picks in the active view for a rotation to an entity,
// as its text reference; false when nothing was picked. Without a console or
// its command context, or when the prompt is cancelled, nothing is picked.
bool pickTargetReference(OdDbDatabase* db, QString& reference)
{
  // The command context comes from the console, so each link of the chain is tested before the
  // prompt is shown.
  IkvnConsole* console = getConsole();
  OdEdCommandContext* context = console ? console->commandContext() : nullptr;
  if (!context)
    return false;
  OdDbCommandContextPtr dbContext = OdDbCommandContext::cast(context);
  if (dbContext.isNull())
    throw OdError_NotThatKindOfClass(context->isA(), OdDbCommandContext::desc());
  OdGePoint3d point;
  try
  {
    point = dbContext->dbUserIO()->getPoint(tr("Select Entity"), 67, nullptr, OdString::kEmpty, nullptr);
  }
  catch (const OdEdException&)
  {
    // Cancelling ends the prompt with this exception, which is turned into an ordinary "nothing
    // picked". Errors of other kinds pass on to the caller.
    return false;
  }
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  OdGsView* graphics = view ? view->graphicsView() : nullptr;
  if (!graphics)
    return false;
  OdGePoint3d hit = point;
  OdDbEntityPtr entity;
  OdGeVector3d normal;
  // The prompt yields only a point, so the entity has to be searched for at that point in the
  // active view. A point that meets no entity counts as no pick.
  if (!PickHelper::getPointOnEntity(db, point, graphics, hit, entity, normal, 15000) || entity.isNull())
    return false;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // Without the identity service the pick still succeeds, but with an empty reference.
  reference = app ? app->objectReference(entity->objectId()) : QString();
  return true;
}
} // namespace

// The factory passed to the property services on registration. Unregistering must pass this same
// function, as the pair of name and function identifies the entry.
OdPropBasePtr OdDbXmlPropAnimation::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropAnimation>::createObject().get());
}

OdDbDatabase* OdDbXmlPropAnimation::describedDatabase(const OdDbObject* object) const
{
  // The stub gives the database without opening the object, so it is tried first. With neither a
  // stub nor an object the result is null, which the callers treat as a failed request.
  if (objectStub())
    return OdDbObjectId(objectStub()).database();
  return object ? object->database() : nullptr;
}

// The callers hold the object open for read, so this must run before they change the track or an
// element. assertWriteEnabled confirms write access and records the state for undo.
void OdDbXmlPropAnimation::openForWrite(kvnDbAnimation* animation)
{
  // Before the first change only: a request that changes nothing leaves no undo step.
  animation->upgradeOpen();
  animation->assertWriteEnabled();
}

// Reads lengths, times and angles as well as the numbers inside path parts such as "Element12" and
// "row-1". Text that cannot be read gives false, and value should then not be used.
bool OdDbXmlPropAnimation::parseNumber(const OdString& text, double& value) const
{
  try
  {
    OdDbUnitsFormatter* units = formatter();
    value = units ? units->unformatLinear(text) : OdUnitsFormatter::unformatL(text);
  }
  catch (const OdError&)
  {
    return false;
  }
  // Infinity and NaN are refused here, so the callers can compare and truncate the result without
  // testing for them.
  return std::isfinite(value);
}

// The counterpart of parseNumber: text made here comes back through linear unit parsing. Times and
// angles take this route too, so both directions must keep to the same kind of units.
OdString OdDbXmlPropAnimation::numberText(double value) const
{
  return OdPropContext::valueToString(this, OdVariant(value), OD_T("distance"));
}

// ---- The page

bool OdDbXmlPropAnimation::getPropertyValues(OdPropContext& root) const
{
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  const kvnDbAnimation* animation = animationOf(object);
  if (!animation || !describedDatabase(animation))
    return false;
  // The shared pointer keeps the track alive while references to its elements and keyframes are in
  // use below.
  const kvnAnimationTrackPtr track = animation->selectedTrack();
  if (!track)
    return false;
  OdDbObjectIdArray self;
  self.append(animation->objectId());

  OdPropContext page = root.addCategory(OD_T("Animation"));
  page.setVisibleName(tr("Animation"));
  page.addProperty(OD_T("Name"), OdString::fromQString(track->trackName()), OD_T("string"))
    .setVisibleName(tr("Name"));
  page.addProperty(OD_T("Description"), OdString::fromQString(track->trackDescription()), OD_T("string"))
    .setVisibleName(tr("Description"));

  const QString trackType = track->trackTypeIdentifier();
  // Only these two track types can get the duration switch below, and only if their object has
  // block animations.
  const bool movesObject = trackType == QLatin1String("Object") || trackType == QLatin1String("SpawnedObject");
  for (int i = 0; i < track->numElements(); ++i)
  {
    const kvnAnimationItem& element = track->elementAt(i);
    const kvnAnimationItem::AnimationType type = element.animationType();
    const OdString typeName = OdString::fromQString(kvnAnimationItem::animationType2String(type));
    // The number in the name is the element's position in the track, and setPropertyValue reads it
    // back from behind the seven letters of "Element". The visible name is free to change, the
    // internal one is not.
    OdPropContext category = page.addCategory(OdString().format(OD_T("Element%d"), i));
    category.setVisibleName(typeName);
    category.addProperty(OD_T("AnimationType"), typeName, OD_T("combo")).setVisibleName(tr("Animation Type"));
    if (type == kvnAnimationItem::CustomParameter)
    {
      // The name and type of a factory parameter are shown but cannot be edited.
      category.addProperty(OD_T("CustomParameter"), OdString::fromQString(element.customParameterName()), OD_T("string"))
        .setVisibleName(tr("Parameter Name"))
        .setEnabled(!element.isFactoryParameter());
      category.addProperty(OD_T("ParameterType"), parameterTypeName(element.paramsType()), OD_T("combo"))
        .setVisibleName(tr("Parameter Type"))
        .setEnabled(!element.isFactoryParameter());
    }
    const bool path = type == kvnAnimationItem::LocationByPoints || type == kvnAnimationItem::LocationBySpline;
    if (path)
    {
      category.addProperty(OD_T("FaceDirection"), element.faceDirection() ? OD_T("true") : OD_T("false"), OD_T("bool"))
        .setVisibleName(tr("Face Movement Direction"));
      // The type test comes first, so the block manager is asked only for tracks that move an
      // object.
      if (movesObject && !kvnOdDbXBlocksManager::getXBlockAnimations(track->entityUniqueName()).isEmpty())
        category
          .addProperty(OD_T("ConstrainAnimationDuration"),
                       element.durationByAnimationSpeed() ? OD_T("true") : OD_T("false"), OD_T("bool"))
          .setVisibleName(tr("Compute Duration By Distance"));
    }
    category.addProperty(OD_T("AddRow"), OdString(), OD_T("button")).setVisibleName(tr("Add Value"));

    const kvnAnimationItem::Keyframes& keys = element.values();
    // first() and last() need at least one keyframe. With exactly one, both tangent rows show that
    // same keyframe.
    if (type == kvnAnimationItem::LocationBySpline && !keys.isEmpty())
    {
      const struct
      {
        const OdChar* name;
        const char* label;
        // The tangents have no keyframes of their own: they are entries 3 to 5 of the first and
        // last keyframe, after the position in entries 0 to 2. The names row-1 and row-2 give
        // setRowValue the numbers -1 and -2, which cannot clash with a keyframe's row.
        QVariant value;
      } tangents[] = {{OD_T("row-1"), "Start Tangent", keys.first()}, {OD_T("row-2"), "End Tangent", keys.last()}};
      for (const auto& tangent : tangents)
      {
        OdPropContext row = category.addCategory(tangent.name);
        row.setVisibleName(tr(tangent.label)).setSubEntPath(self, 0, -1);
        row.addProperty(OD_T("ValueX"), numberText(entryOf(tangent.value, 3)), OD_T("double")).setVisibleName(tr("X"));
        row.addProperty(OD_T("ValueY"), numberText(entryOf(tangent.value, 4)), OD_T("double")).setVisibleName(tr("Y"));
        row.addProperty(OD_T("ValueZ"), numberText(entryOf(tangent.value, 5)), OD_T("double")).setVisibleName(tr("Z"));
      }
    }

    // Rows are numbered by position in time order, not by time, so moving a keyframe past another
    // gives both a new row number.
    int k = 0;
    for (auto key = keys.constBegin(); key != keys.constEnd(); ++key, ++k)
    {
      const QVariant& value = key.value();
      OdPropContext row = category.addCategory(OdString().format(OD_T("row%d"), k));
      // The index k in the subentity path ties the row to its keyframe; the tangent rows use -1,
      // as they stand for no keyframe of their own.
      row.setVisibleName(tr("Value") + OdString().format(OD_T(" %d"), k)).setSubEntPath(self, 0, k);
      row.addProperty(OD_T("RemoveValue"), OdString(), OD_T("button")).setVisibleName(tr("Remove This Value"));
      row.addProperty(OD_T("DeltaTime"), numberText(double(key.key())), OD_T("int")).setVisibleName(tr("Delta Time"));
      // The entry numbers passed here must match the table in setRowValue, which stores the edit
      // under the same property name. An entry the value lacks shows as 0.
      auto number = [&](const OdChar* name, int entry, const char* label) {
        row.addProperty(name, numberText(entryOf(value, entry)), OD_T("double")).setVisibleName(tr(label));
      };
      switch (type)
      {
      case kvnAnimationItem::CustomParameter:
        switch (element.paramsType())
        {
        case kvnAnimationItem::Point:
          number(OD_T("ValueX"), 0, "X");
          number(OD_T("ValueY"), 1, "Y");
          number(OD_T("ValueZ"), 2, "Z");
          break;
        case kvnAnimationItem::Number:
          row.addProperty(OD_T("Value"), numberText(value.toDouble()), OD_T("double")).setVisibleName(tr("Value"));
          break;
        case kvnAnimationItem::OnOff:
          row.addProperty(OD_T("BoolValue"), value.toBool() ? OD_T("true") : OD_T("false"), OD_T("bool"))
            .setVisibleName(tr("Value"));
          break;
        case kvnAnimationItem::Text:
          row.addProperty(OD_T("TextValue"), OdString::fromQString(value.toString()), OD_T("string"))
            .setVisibleName(tr("Value"));
          break;
        }
        break;
      case kvnAnimationItem::LocationByPoints:
      case kvnAnimationItem::LocationBySpline:
        number(OD_T("ValueX"), 0, "X");
        number(OD_T("ValueY"), 1, "Y");
        number(OD_T("ValueZ"), 2, "Z");
        break;
      case kvnAnimationItem::Scale:
        row.addProperty(OD_T("Value"), numberText(value.toDouble()), OD_T("double")).setVisibleName(tr("Scale"));
        break;
      case kvnAnimationItem::RotationByAngles:
        number(OD_T("ValueX"), 0, "Center X");
        number(OD_T("ValueY"), 1, "Center Y");
        number(OD_T("ValueZ"), 2, "Center Z");
        number(OD_T("Pitch"), 3, "Pitch");
        number(OD_T("Yaw"), 4, "Yaw");
        number(OD_T("Roll"), 5, "Roll");
        break;
      case kvnAnimationItem::RotationToTarget:
        number(OD_T("ValueX"), 0, "Center X");
        number(OD_T("ValueY"), 1, "Center Y");
        number(OD_T("ValueZ"), 2, "Center Z");
        number(OD_T("DirX"), 3, "Target X");
        number(OD_T("DirY"), 4, "Target Y");
        number(OD_T("DirZ"), 5, "Target Z");
        break;
      case kvnAnimationItem::RotationToEntity:
        number(OD_T("ValueX"), 0, "Center X");
        number(OD_T("ValueY"), 1, "Center Y");
        number(OD_T("ValueZ"), 2, "Center Z");
        // Entry 3 is text for this type, so it is read with textEntryOf. The field is read-only on
        // the page and is filled through the button below.
        row.addProperty(OD_T("TargetEntity"), OdString::fromQString(textEntryOf(value, 3)), OD_T("string"))
          .setVisibleName(tr("Entity ID"))
          .setEnabled(false);
        row.addProperty(OD_T("SelectEntity"), OdString(), OD_T("button")).setVisibleName(tr("Select Entity"));
        break;
      // These keyframes show just the time and the remove button set up above.
      case kvnAnimationItem::LocationBySplineAndRotation:
        break;
      }
    }
  }
  return true;
}

bool OdDbXmlPropAnimation::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                     OdStringArray& other) const
{
  (void)other;
  // The object is opened only when there is no stub to give the database. It is held until the
  // function ends.
  OdDbObjectPtr held = objectStub() ? OdDbObjectPtr() : openObject(OdDb::kForRead);
  if (!describedDatabase(held.get()))
    return false;
  OdString head, rest;
  splitAtFirstSlash(path, head, rest);
  if (head != OD_T("Animation"))
    return false;
  // Drops the element part, since the choices are the same for every element:
  // "Element0/AnimationType" becomes "AnimationType".
  if (startsWith(rest, OD_T("Element")))
    rest = afterFirstPart(rest);
  if (rest == OD_T("ParameterType"))
  {
    for (const char* name : {"Number", "On/Off", "Point", "Text"})
      values.append(tr(name));
  }
  else if (rest == OD_T("AnimationType"))
  {
    for (const char* name : {"Custom Parameter", "Location By Points", "Location By Spline", "Rotation By Angles",
                             "Rotation To Entity", "Rotation To Target"})
      values.append(tr(name));
  }
  // A property without a fixed list of choices also succeeds, with values left as it was.
  return true;
}

// ---- Edits

bool OdDbXmlPropAnimation::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  (void)action;
  OdDbObjectPtr object = openObject(OdDb::kForRead);
  kvnDbAnimation* animation = animationOf(object);
  if (!animation || !describedDatabase(animation))
    return false;
  const kvnAnimationTrackPtr track = animation->selectedTrack();
  if (!track)
    return false;
  OdString head, rest;
  splitAtFirstSlash(path, head, rest);
  if (!startsWith(rest, OD_T("Element")))
  {
    if (head != OD_T("Animation"))
      return false;
    // Only the names handled below open the object for write. A new branch must be added here as
    // well, or it would change the track without an undo record.
    const bool known = rest == OD_T("Name") || rest == OD_T("Description") || rest == OD_T("AddElement");
    if (known)
      openForWrite(animation);
    if (rest == OD_T("Name"))
      track->setName(value.toQString());
    else if (rest == OD_T("Description"))
      track->setDescription(value.toQString());
    else if (rest == OD_T("AddElement"))
      track->addElement();
    return true;
  }
  OdString elementPart, elementRest;
  splitAtFirstSlash(rest, elementPart, elementRest);
  double parsed = 0;
  // "Element12" leaves "12" after the first seven characters. A part with no readable number is
  // refused.
  if (!parseNumber(elementPart.mid(7), parsed))
    return false;
  const double index = std::trunc(parsed);
  // The range is checked while the index is still a double, so a huge number is refused before the
  // cast to int could overflow.
  if (index < 0 || index >= double(track->numElements()))
    return false;
  return setElementValue(animation, *track, int(index), elementRest, value);
}

bool OdDbXmlPropAnimation::setElementValue(kvnDbAnimation* animation, kvnAnimationTrack& track, int index,
                                           const OdString& rest, const OdString& value)
{
  kvnAnimationItem& element = track.elementAt(index);
  // Any text other than exactly "true" switches the option off.
  const bool flag = value == OD_T("true");
  // Opens for write for the branches that change something without a further test. The two type
  // branches do it themselves once they know the type differs, and rows leave it to setRowValue.
  if (rest == OD_T("AddRow") || rest == OD_T("FaceDirection") || rest == OD_T("ConstrainAnimationDuration") ||
      rest == OD_T("CustomParameter") || (rest == OD_T("RemoveElement") && track.numElements() > 1))
    openForWrite(animation);
  if (rest == OD_T("AddRow"))
  {
    if (element.values().isEmpty())
      addDefaultKeyframe(track, element, 0);
    else
    {
      const QVariant last = element.values().last();
      // The new keyframe repeats the last value one second later: after a last key at 2000 ms it
      // lands at 3000. The sum is made in double, so it cannot overflow int before it is clamped.
      element.setValue(kvnClampedMs(double(element.values().lastKey()) + 1000.0), last);
    }
    animation->recordGraphicsModified(true);
  }
  else if (rest == OD_T("FaceDirection"))
    element.setFaceDirection(flag);
  else if (rest == OD_T("ConstrainAnimationDuration"))
    element.setDurationByAnimationSpeed(flag);
  else if (rest == OD_T("RemoveElement"))
  {
    if (track.numElements() > 1)
    {
      // The element reference may be dead after this call, so it must not be used again here. At
      // least one element stays in the track.
      track.removeElement(index);
      if (animation->selectedElementIndex() == index)
        animation->setSelectedElementIndex(-1);
    }
  }
  else if (rest == OD_T("AnimationType"))
  {
    // The type it has already keeps its keyframes: a palette may commit an unchanged combo.
    const kvnAnimationItem::AnimationType type = kvnAnimationItem::string2AnimationType(value.toQString());
    if (type != element.animationType())
    {
      openForWrite(animation);
      // The type must be set before addDefaultKeyframe, which picks the shape of the value by it.
      // The old keyframes are cleared in between because their lists have another layout.
      element.setAnimationType(type, OdGePoint3d::kOrigin);
      element.clearValues();
      addDefaultKeyframe(track, element, 0);
      animation->recordGraphicsModified(true);
    }
  }
  else if (rest == OD_T("CustomParameter"))
    element.setCustomParameterName(value.toQString());
  else if (rest == OD_T("ParameterType"))
  {
    const kvnAnimationItem::ParameterType type = kvnAnimationItem::string2ParamType(value.toQString());
    if (type != element.paramsType())
    {
      openForWrite(animation);
      // Same order as for the animation type: set the type, drop the values of the old type, then
      // add one that fits the new type.
      element.setParamsType(type);
      element.clearValues();
      addDefaultKeyframe(track, element, 0);
      animation->recordGraphicsModified(true);
    }
  }
  else if (startsWith(rest, OD_T("row")))
  {
    OdString rowPart, property;
    splitAtFirstSlash(rest, rowPart, property);
    setRowValue(animation, element, rowPart, property, value);
  }
  return true;
}

void OdDbXmlPropAnimation::setRowValue(kvnDbAnimation* animation, kvnAnimationItem& element, const OdString& rowPart,
                                       const OdString& property, const OdString& value)
{
  const kvnAnimationItem::Keyframes& keys = element.values();
  double parsed = 0;
  // "row2" leaves "2" and "row-1" leaves "-1". The test for empty keyframes also makes the first
  // and last keyframe used below valid.
  if (keys.isEmpty() || !parseNumber(rowPart.mid(3), parsed))
    return;
  const double k = std::trunc(parsed);
  const bool tangent = k == -1 || k == -2;
  if (!tangent && (k < 0 || k >= double(keys.size())))
    return;
  // -1 stands for the first keyframe and -2 for the last, as the tangent rows name them; any other
  // k counts from the start in time order.
  auto key = k == -1 ? keys.constBegin() : k == -2 ? std::prev(keys.constEnd()) : std::next(keys.constBegin(), int(k));
  // Time and value are copied, so they stay valid after the element is edited and the iterator may
  // no longer be.
  const int t = key.key();
  const QVariant v = key.value();
  QVariant changed = v;

  auto number = [&](double& out) { return parseNumber(value, out); };
  double x = 0;
  if (property == OD_T("DeltaTime"))
  {
    if (!number(x))
      return;
    // The edited time is brought into range before it is compared, so the test below works on the
    // time really stored.
    const int moved = kvnClampedMs(x);
    openForWrite(animation);
    // Writing the new key before removing the old one keeps a sole keyframe from leaving the
    // element empty. When the time is unchanged nothing may be removed, as that would delete the
    // key just written.
    element.setValue(moved, v);
    if (moved != t)
      element.removeValue(t);
    return;
  }
  if (property == OD_T("RemoveValue"))
  {
    // Removal needs more keyframes than the minimum: a spline with six can go down to five, while
    // one with five or fewer keeps them all. Other types keep at least one.
    const int minimum = element.animationType() == kvnAnimationItem::LocationBySpline ? 5 : 1;
    if (keys.size() > minimum)
    {
      openForWrite(animation);
      element.removeValue(t);
      emit element.valueChanged(&element);
    }
    return;
  }
  const struct
  {
    const OdChar* name;
    int entry;
    // Maps each property name to its place in the value list. Pitch and DirX share entry 3 because
    // they belong to different animation types. The flag tells whether the change is also recorded
    // as a graphics change, which holds for the positions only.
    bool graphics;
  } entries[] = {{OD_T("ValueX"), 0, true}, {OD_T("ValueY"), 1, true}, {OD_T("ValueZ"), 2, true},
                 {OD_T("Pitch"), 3, false}, {OD_T("Yaw"), 4, false},   {OD_T("Roll"), 5, false},
                 {OD_T("DirX"), 3, false},  {OD_T("DirY"), 4, false},  {OD_T("DirZ"), 5, false}};
  bool graphics = false;
  const auto* listEntry = std::find_if(std::begin(entries), std::end(entries),
                                       [&property](const auto& e) { return property == e.name; });
  if (listEntry != std::end(entries))
  {
    if (!number(x))
      return;
    // Tangent rows use the same names as points but sit three entries further on: ValueY in row-1
    // is entry 1 + 3 = 4 of the first keyframe.
    const int entry = tangent && listEntry->entry < 3 ? listEntry->entry + 3 : listEntry->entry;
    changed = withEntry(v, entry, x);
    graphics = listEntry->graphics;
  }
  else if (property == OD_T("Value"))
  {
    if (!number(x))
      return;
    // A plain number, not a list: the value of a Number parameter or a Scale key.
    changed = x;
  }
  else if (property == OD_T("BoolValue"))
    changed = value == OD_T("true");
  else if (property == OD_T("TextValue"))
    changed = value.toQString();
  else if (property == OD_T("TargetEntity"))
  {
    changed = withEntry(v, 3, value.toQString());
    graphics = true;
  }
  else if (property == OD_T("SelectEntity"))
  {
    QString reference;
    if (pickTargetReference(animation->database(), reference))
    {
      changed = withEntry(v, 3, reference);
      graphics = true;
    }
  }
  openForWrite(animation);
  element.setValue(t, changed);
  if (graphics)
    animation->recordGraphicsModified(true);
}

// Gives an element a first value that fits its type, centred on the bound entity where the type
// has a position from it. The type must already be set.
void OdDbXmlPropAnimation::addDefaultKeyframe(kvnAnimationTrack& track, kvnAnimationItem& element, int ms) const
{
  // Reversed limits that stay in place when there is no entity or it has no extents. Their
  // midpoint is (1e20 - 1e20) / 2 = 0 on each axis, so the default position is then the origin.
  OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  if (!track.entityId().isNull())
  {
    OdDbObjectPtr bound = track.entityId().openObject(OdDb::kForRead);
    if (!bound.isNull())
    {
      if (!bound->isKindOf(OdDbEntity::desc()))
        throw OdError_NotThatKindOfClass(bound->isA(), OdDbEntity::desc());
      OdGeExtents3d found;
      if (static_cast<OdDbEntity*>(bound.get())->getGeomExtents(found) == eOk)
        extents = found;
    }
  }
  const OdGePoint3d lo = extents.minPoint();
  const OdGePoint3d hi = extents.maxPoint();
  const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2, cz = (lo.z + hi.z) / 2;
  const QVariant stored = element.values().value(ms);
  QVariant value;
  switch (element.animationType())
  {
  case kvnAnimationItem::CustomParameter:
    switch (element.paramsType())
    {
    case kvnAnimationItem::Point: value = QVariantList{cx, cy, cz}; break;
    case kvnAnimationItem::Number: value = 0.0; break;
    case kvnAnimationItem::OnOff: value = false; break;
    case kvnAnimationItem::Text: value = QString(); break;
    default: value = stored; break;
    }
    break;
  case kvnAnimationItem::LocationByPoints: value = QVariantList{cx, cy, cz}; break;
  case kvnAnimationItem::LocationBySpline:
    // A spline starts with three keyframes, the first written by the common call at the end. For
    // ms 0 and centre (2, 1, 0) they are 0 ms at (2, 1, 0), 500 ms at (3, 1, 0) and 1000 ms at (4,
    // 2, 0). Only the two ends carry a tangent, along +X and -X.
    element.setValue(kvnClampedMs(double(ms) + 500), QVariantList{cx + 1, cy, cz});
    element.setValue(kvnClampedMs(double(ms) + 1000), QVariantList{cx + 2, cy + 1, cz, -1.0, 0.0, 0.0});
    value = QVariantList{cx, cy, cz, 1.0, 0.0, 0.0};
    break;
  case kvnAnimationItem::Scale: value = 1.0; break;
  case kvnAnimationItem::RotationByAngles:
  // Both types use six numbers, the centre first and then the angles or the target point.
  case kvnAnimationItem::RotationToTarget: value = QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0}; break;
  case kvnAnimationItem::RotationToEntity: value = QVariantList{0.0, 0.0, 0.0, QString()}; break;
  // There is no default for this type, so the value found at this time before the call is written
  // back.
  case kvnAnimationItem::LocationBySplineAndRotation: value = stored; break;
  }
  element.setValue(ms, value);
}

// ---- Registration

void kvnDbAnimation::registerAnimationPropertiesProvider()
{
  // Without property services there is nothing to register with, and the call does nothing.
  if (OdPropServices* services = getPropServices())
    services->addSourceFactory(OdDbXmlPropAnimation::registeredName(), &OdDbXmlPropAnimation::createObject, -1);
}

void kvnDbAnimation::unregisterAnimationPropertiesProvider()
{
  // Name and function must be the ones given on registration.
  if (OdPropServices* services = getPropServices())
    services->removeSourceFactory(OdDbXmlPropAnimation::registeredName(), &OdDbXmlPropAnimation::createObject);
}
