/*
 * Shows a text entity while its string or its place is being entered, with a blinking cursor glyph
 * at one corner. TextEntityAdapter gives single-line, multiline and RTF text one interface; the
 * tracker holds one adapter on the edited entity itself and one on a clone that serves as the
 * glyph. Each setValue changes the entity and then calls refresh, which realigns it, moves and
 * toggles the glyph and, except for a point pick, asks the active view to redraw. Drawing itself
 * happens in subViewportDraw.
 */
#include "kvnStringTracker.h"

#include "kvnDbTextRTF.h"

#include "IkvnViewSystem.h"

#include "OdError.h"
#include "OdGeVector2d.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"

namespace {

const double kSamePoint = 0.001;

} // namespace

// ---- TextEntityAdapter

TextEntityAdapter::TextEntityAdapter(OdDbEntity* entity)
{
  if (!entity)
    return;
  // At most one of the two pointers is set, and it refers to the caller's entity, not to a copy.
  // For another kind of entity both stay null; then the setters do nothing and the plain getters
  // return zero, an empty string or the origin.
  if (entity->isKindOf(OdDbText::desc()))
    m_text = OdDbTextPtr(static_cast<OdDbText*>(entity));
  else if (entity->isKindOf(OdDbMText::desc()))
    m_mtext = OdDbMTextPtr(static_cast<OdDbMText*>(entity));
}

bool TextEntityAdapter::isRichText() const
{
  // desc() is null while the RTF class is not registered, so it is tested before it is passed to
  // isKindOf.
  return !m_mtext.isNull() && kvnDbTextRTF::desc() && m_mtext->isKindOf(kvnDbTextRTF::desc());
}

OdDbEntityPtr TextEntityAdapter::entity() const
{
  if (!m_text.isNull())
    return OdDbEntityPtr(m_text.get());
  return OdDbEntityPtr(m_mtext.get());
}

OdString TextEntityAdapter::textString() const
{
  if (!m_text.isNull())
    return m_text->textString();
  // Tested before plain multiline text, because an RTF text is one as well. The result is the RTF
  // document, not the visible contents, and setText compares against the same string.
  if (isRichText())
    return static_cast<kvnDbTextRTF*>(m_mtext.get())->getRTF();
  if (!m_mtext.isNull())
    return m_mtext->contents();
  return OdString();
}

// Writes only when the value differs, so that an unchanged string does not modify the entity.
void TextEntityAdapter::setText(const OdString& value)
{
  if (!m_text.isNull())
  {
    if (m_text->textString() != value)
      m_text->setTextString(value);
  }
  else if (isRichText())
  {
    kvnDbTextRTF* rich = static_cast<kvnDbTextRTF*>(m_mtext.get());
    if (rich->getRTF() != value)
      rich->setRTF(value);
  }
  else if (!m_mtext.isNull() && m_mtext->contents() != value)
    m_mtext->setContents(value);
}

// Multiline text takes modes 0 to 5 except kTextAlign; others are ignored. An OdError from either
// kind is swallowed, so a caller that needs to know reads horizontalMode() back.
void TextEntityAdapter::setHorizontalMode(int mode)
{
  try
  {
    if (!m_text.isNull())
      m_text->setHorizontalMode(OdDb::TextHorzMode(mode));
    else if (!m_mtext.isNull() && mode >= 0 && mode <= 5 && mode != OdDb::kTextAlign)
      m_mtext->setHorizontalMode(OdDb::TextHorzMode(mode));
  }
  catch (const OdError&)
  {
  }
}

int TextEntityAdapter::horizontalMode() const
{
  if (!m_text.isNull())
    return m_text->horizontalMode();
  if (!m_mtext.isNull())
    return m_mtext->horizontalMode();
  return 0;
}

void TextEntityAdapter::setVerticalMode(int mode)
{
  if (!m_text.isNull())
    m_text->setVerticalMode(OdDb::TextVertMode(mode));
  else if (!m_mtext.isNull())
    m_mtext->setVerticalMode(OdDb::TextVertMode(mode));
}

// Multiline text has no second point, so its location plus its direction stands in: location (10,
// 5, 0) with direction (1, 0, 0) gives (11, 5, 0).
OdGePoint3d TextEntityAdapter::alignmentPoint() const
{
  if (!m_text.isNull())
    return m_text->alignmentPoint();
  if (!m_mtext.isNull())
    return m_mtext->location() + m_mtext->direction();
  return OdGePoint3d::kOrigin;
}

// For multiline text the point sets the direction as seen from the location. A point within
// kSamePoint of the location is ignored, since it would give a direction of almost no length.
void TextEntityAdapter::setAlignmentPoint(const OdGePoint3d& point)
{
  if (!m_text.isNull())
    m_text->setAlignmentPoint(point);
  else if (!m_mtext.isNull() && m_mtext->location().distanceTo(point) > kSamePoint)
    m_mtext->setDirection(point - m_mtext->location());
}

OdGePoint3d TextEntityAdapter::position() const
{
  if (!m_text.isNull())
    return m_text->position();
  if (!m_mtext.isNull())
    return m_mtext->location();
  return OdGePoint3d::kOrigin;
}

void TextEntityAdapter::setPosition(const OdGePoint3d& point)
{
  if (!m_text.isNull())
    m_text->setPosition(point);
  else if (!m_mtext.isNull())
    m_mtext->setLocation(point);
}

double TextEntityAdapter::rotation() const
{
  if (!m_text.isNull())
    return m_text->rotation();
  if (!m_mtext.isNull())
    return m_mtext->rotation();
  return 0.0;
}

void TextEntityAdapter::setRotation(double angle)
{
  if (!m_text.isNull())
    m_text->setRotation(angle);
  else if (!m_mtext.isNull())
    m_mtext->setRotation(angle);
}

double TextEntityAdapter::height() const
{
  if (!m_text.isNull())
    return m_text->height();
  if (!m_mtext.isNull())
    return m_mtext->textHeight();
  return 0.0;
}

void TextEntityAdapter::setHeight(double height)
{
  if (!m_text.isNull())
    m_text->setHeight(height);
  else if (!m_mtext.isNull())
    m_mtext->setTextHeight(height);
}

double TextEntityAdapter::oblique() const { return m_text.isNull() ? 0.0 : m_text->oblique(); }

void TextEntityAdapter::setOblique(double angle)
{
  if (!m_text.isNull())
    m_text->setOblique(angle);
}

// Throws when fewer than four points come back, which includes an adapter without an entity.
// setCursor, placeGlyph and refresh pass that exception on.
OdGePoint3d TextEntityAdapter::fourthBoundingPoint() const
{
  OdGePoint3dArray points;
  if (!m_text.isNull())
    m_text->getBoundingPoints(points);
  else if (!m_mtext.isNull())
    m_mtext->getBoundingPoints(points);
  if (points.size() < 4)
    throw OdError_InvalidIndex();
  return points[3];
}

// ---- StringTracker

StringTracker::StringTracker(OdDbEntity* text, Use use)
  : m_use(use)
  , m_edited(text)
{
  // The glyph is a clone so that it has the style of the text while its string and place change
  // without touching the edited entity.
  OdRxObjectPtr copy = text->clone();
  if (copy.isNull() || !copy->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(copy.isNull() ? text->isA() : copy->isA(), OdDbEntity::desc());
  // The adapter keeps its own reference, so the clone outlives the local pointer.
  m_cursorGlyph = TextEntityAdapter(static_cast<OdDbEntity*>(copy.get()));
  // Left and top alignment make the glyph hang from its position, so that setPosition alone is
  // enough to place it.
  m_cursorGlyph.setHorizontalMode(OdDb::kTextLeft);
  m_cursorGlyph.setVerticalMode(OdDb::kTextTop);
  m_cursorGlyph.setRotation(m_edited.rotation());
  m_cursorGlyph.setText(m_use == kPointPick ? OdString() : m_edited.textString());
  // A height of zero or less is not passed on; the glyph then keeps the height it was cloned with.
  if (m_edited.height() > 0.0)
    m_cursorGlyph.setHeight(m_edited.height());
  if (m_edited.isText())
    m_cursorGlyph.setOblique(m_edited.oblique());
}

StringTracker::~StringTracker() = default;

OdRxObject* StringTracker::queryX(const OdRxClass* pClass) const
{
  // The casts shift the pointer to the base class that was asked for; returning this for either
  // would give the caller the wrong address. Other classes are left to the base.
  if (pClass == OdEdPointTracker::desc())
    return static_cast<OdEdPointTracker*>(const_cast<StringTracker*>(this));
  if (pClass == OdGiDrawable::desc())
    return static_cast<OdGiDrawable*>(const_cast<StringTracker*>(this));
  return OdStaticRxObject<OdEdStringTracker>::queryX(pClass);
}

// Returns the number of drawables added. It is one because the tracker draws text, glyph and
// markers itself; removeDrawables is the counterpart.
int StringTracker::addDrawables(OdGsView* pView)
{
  if (!pView)
    return 0;
  pView->add(this, nullptr);
  return 1;
}

void StringTracker::removeDrawables(OdGsView* pView)
{
  if (pView)
    pView->erase(this);
}

void StringTracker::setValue(const OdString& value)
{
  // While picking a point, a single-line text gets its string set directly, even when it is equal;
  // the other cases go through setText, which skips equal values.
  if (m_use == kPointPick && m_edited.isText())
    m_edited.text()->setTextString(value);
  else
    m_edited.setText(value);
  refresh();
}

void StringTracker::setValue(const OdGePoint3d& point)
{
  // alignmentMode decides which of the two points follows the cursor; the other is not set here.
  if (alignmentMode)
    m_edited.setAlignmentPoint(point);
  else
    m_edited.setPosition(point);
  refresh();
}

void StringTracker::setCursor(bool showCursor)
{
  m_cursorFlag = showCursor;
  m_cursorGlyph.setText(showCursor ? OdString(OD_T("I")) : OdString());
  // Sets the blink state outright, so the next refresh draws the glyph as asked here and only then
  // flips it.
  m_cursorShown = showCursor;
  m_cursorGlyph.setPosition(m_edited.fourthBoundingPoint());
}

void StringTracker::placeGlyph(bool allProperties)
{
  // The corner is fetched first, so if that throws the glyph has not been changed.
  const OdGePoint3d corner = m_edited.fourthBoundingPoint();
  m_cursorGlyph.setPosition(corner);
  if (!allProperties)
    return;
  m_cursorGlyph.setRotation(m_edited.rotation());
  if (m_edited.height() > 0.0)
    m_cursorGlyph.setHeight(m_edited.height());
  if (m_cursorGlyph.isText())
    m_cursorGlyph.setOblique(m_edited.oblique());
}

void StringTracker::refresh()
{
  // Alignment is worked out again before the glyph is placed, because the corner moves with the
  // string and the points.
  if (m_edited.isText())
    m_edited.text()->adjustAlignment(nullptr);
  m_cursorGlyph.setText(m_cursorShown ? OdString(OD_T("I")) : OdString());
  if (m_cursorShown)
    placeGlyph(true);
  // This flip makes the cursor blink: starting from true, one call writes "I" and places it, the
  // next writes an empty string and leaves the position alone.
  m_cursorShown = !m_cursorShown;
  // A point pick ends here without asking the view to redraw.
  if (m_use == kPointPick)
    return;
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->activeView())
      view->refresh(false);
}

void StringTracker::subViewportDraw(OdGiViewportDraw* pVd) const
{
  const OdGePoint3d alignment = m_edited.alignmentPoint();
  OdGePoint2d density;
  pVd->viewport().getNumPixelsInUnitSquare(alignment, density, pVd->viewport().isPerspective());
  const double pixels = OdGeVector2d(density.x, density.y).length();
  // Makes the markers keep their size on screen at any zoom. At 20 pixels per unit both ways the
  // length is about 28.3 and the radius 0.354 units, or some 7 pixels; without a usable density
  // the radius is 10 units.
  const double radius = pixels > 0.0 ? 10.0 / pixels : 10.0;
  pVd->subEntityTraits().setColor(1);
  pVd->subEntityTraits().setFillType(kOdGiFillAlways);
  const int mode = m_edited.horizontalMode();
  // Left alignment marks the insertion point alone, align and fit mark both points and join them
  // with a line, and the remaining modes mark the alignment point alone.
  const bool insertionMarker = mode == OdDb::kTextLeft || mode == OdDb::kTextAlign || mode == OdDb::kTextFit;
  const bool alignmentMarker = mode != OdDb::kTextLeft;
  const OdGePoint3d insertion = m_edited.position();
  if (insertionMarker)
    pVd->geometry().circle(insertion, radius, OdGeVector3d::kZAxis);
  if (alignmentMarker)
    pVd->geometry().circle(alignment, radius, OdGeVector3d::kZAxis);
  if (insertionMarker && alignmentMarker)
  {
    const OdGePoint3d line[2] = {insertion, alignment};
    pVd->geometry().worldLine(line);
  }
  // An adapter without an entity returns null and is skipped. The edited text is drawn last, after
  // the markers and the glyph.
  if (OdDbEntityPtr glyph = m_cursorGlyph.entity())
    pVd->geometry().draw(glyph);
  if (OdDbEntityPtr text = m_edited.entity())
    pVd->geometry().draw(text);
}
