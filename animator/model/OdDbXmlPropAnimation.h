#ifndef OD_DB_XML_PROP_ANIMATION_H
#define OD_DB_XML_PROP_ANIMATION_H

// The property page of an animation: its selected track with the track's
// name and description, and per element (sub-track) its type, the settings
// of that type and one row per keyframe with its time and value. Edits come
// back through setPropertyValue and change the keyframes; a new type or an
// empty element gets default keyframes around the track's bound object.
//
// Paths below the page's root: "Animation/Name", "Animation/AddElement",
// "Animation/Element<i>/AnimationType", "Animation/Element<i>/row<k>/ValueX"
// (k = -1 and -2: the start and end tangent rows of a spline).
#include "OdPropBase.h"

#include "OdString.h"

class kvnAnimationItem;
class kvnAnimationTrack;
class kvnDbAnimation;
class OdDbDatabase;

class OdDbXmlPropAnimation : public OdPropBase
{
public:
  // The factory the property services call: a new source, not yet bound.
  static OdPropBasePtr createObject();
  // The one name the source is registered under; the animation writes it as
  // its DXF subclass marker, so the palette finds the page by it.
  static const OdChar* registeredName() { return OD_T("kvnDbEntityAnimation"); }

  // False (nothing written) without an animation, drawing or selected track;
  // an object of another class throws OdError_NotThatKindOfClass.
  bool getPropertyValues(OdPropContext& root) const override;
  // The choices of the "AnimationType" and "ParameterType" combos; true for
  // every path below "Animation", false for others and without a drawing.
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& other) const override;
  // True when the request was taken up, also when it changed nothing; false
  // without an animation, drawing or selected track, for a track-level path
  // outside "Animation" and for an element index that names no element.
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;

  // The default keyframes of the element's type at ms (and, for a spline,
  // two more after it), around the centre of the track's bound object.
  void addDefaultKeyframe(kvnAnimationTrack& track, kvnAnimationItem& element, int ms) const;

protected:
  OdDbXmlPropAnimation() = default;

private:
  OdDbDatabase* describedDatabase(const OdDbObject* object) const;
  static void openForWrite(kvnDbAnimation* animation);
  // A number of the page read back by the drawing's distance parsing; false
  // for text that is no number.
  bool parseNumber(const OdString& text, double& value) const;
  OdString numberText(double value) const;
  bool setElementValue(kvnDbAnimation* animation, kvnAnimationTrack& track, int index, const OdString& rest,
                       const OdString& value);
  void setRowValue(kvnDbAnimation* animation, kvnAnimationItem& element, const OdString& rowPart,
                   const OdString& property, const OdString& value);
};

#endif
