/*
 * Routes each drawing request for a drawable through the applicable overrules before the
 * drawable's own sub* operation. The public methods hand the call to the first overrule found;
 * each overrule's default passes it to the next one, and the last calls the sub* operation. An
 * overrule that does not call its base therefore replaces everything after it.
 */
#include "OdGiDrawable.h"

#include "OdGiDrawableOverrule.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawable, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiDrawableOverrule, OdRxOverrule)

OdUInt32 OdGiDrawable::setAttributes(OdGiDrawableTraits* pTraits) const
{
  // Only the first overrule is called from here; the others are reached when it calls its base
  // version.
  if (OdGiDrawableOverrule* pOverrule = OdGiDrawableOverrule::find(this))
    return pOverrule->setAttributes(this, pTraits);
  return subSetAttributes(pTraits);
}

bool OdGiDrawable::worldDraw(OdGiWorldDraw* pWd) const
{
  if (OdGiDrawableOverrule* pOverrule = OdGiDrawableOverrule::find(this))
    return pOverrule->worldDraw(this, pWd);
  return subWorldDraw(pWd);
}

void OdGiDrawable::viewportDraw(OdGiViewportDraw* pVd) const
{
  if (OdGiDrawableOverrule* pOverrule = OdGiDrawableOverrule::find(this))
    pOverrule->viewportDraw(this, pVd);
  else
    subViewportDraw(pVd);
}

OdUInt32 OdGiDrawable::viewportDrawLogicalFlags(OdGiViewportDraw* pVd) const
{
  if (OdGiDrawableOverrule* pOverrule = OdGiDrawableOverrule::find(this))
    return pOverrule->viewportDrawLogicalFlags(this, pVd);
  return subViewportDrawLogicalFlags(pVd);
}

// Asks no overrule: the overrule chain ends by calling this method, so a lookup here would recurse
// without end.
OdUInt32 OdGiDrawable::regenSupportFlags() const { return 0; }
bool OdGiDrawable::isPersistent() const { return false; }
OdDbStub* OdGiDrawable::id() const { return nullptr; }
// The base keeps no node, so gsNode() stays null unless a class overrides both.
void OdGiDrawable::setGsNode(OdGsCache*) {}
OdGsCache* OdGiDrawable::gsNode() const { return nullptr; }
OdGiDrawable::DrawableType OdGiDrawable::drawableType() const { return kGeometry; }
bool OdGiDrawable::subIsSafeOffGuiThread() const { return false; }

bool OdGiDrawable::isSafeOffGuiThread() const
{
  // The drawable's own refusal settles it without an overrule search.
  if (!subIsSafeOffGuiThread())
    return false;
  // Any overrule in the chain may take part in the drawing, so one refusal is enough for false.
  for (const OdGiDrawableOverrule* p = OdGiDrawableOverrule::find(this); p; p = OdGiDrawableOverrule::find(this, p))
    if (!p->isSafeOffGuiThread(this))
      return false;
  return true;
}
OdUInt32 OdGiDrawable::subViewportDrawLogicalFlags(OdGiViewportDraw*) const { return 0; }

// Overrules -------------------------------------------------------------------

bool OdGiDrawableOverrule::isApplicable(const OdRxObject*) const { return true; }
// An overrule that does not override this keeps its subjects on the GUI thread.
bool OdGiDrawableOverrule::isSafeOffGuiThread(const OdGiDrawable*) const { return false; }

OdGiDrawableOverrule* OdGiDrawableOverrule::find(const OdGiDrawable* pSubject,
                                                 const OdGiDrawableOverrule* pAfter)
{
  // With overruling off, or no class descriptor to search by, the drawable draws itself.
  if (!OdRxOverrule::isOverruling() || !OdGiDrawableOverrule::desc())
    return nullptr;
  return static_cast<OdGiDrawableOverrule*>(
      OdRxOverrule::findOverrule(pSubject, OdGiDrawableOverrule::desc(), pAfter));
}

OdUInt32 OdGiDrawableOverrule::setAttributes(const OdGiDrawable* pSubject, OdGiDrawableTraits* pTraits)
{
  // Passing this as pAfter moves the search forward. With overrules A and B, A finds B, and B
  // finds null and falls through.
  if (OdGiDrawableOverrule* pNext = find(pSubject, this))
    return pNext->setAttributes(pSubject, pTraits);
  // Must be the sub* operation: the public setAttributes would find the first overrule again and
  // loop.
  return pSubject->subSetAttributes(pTraits);
}

bool OdGiDrawableOverrule::worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd)
{
  if (OdGiDrawableOverrule* pNext = find(pSubject, this))
    return pNext->worldDraw(pSubject, pWd);
  return pSubject->subWorldDraw(pWd);
}

void OdGiDrawableOverrule::viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd)
{
  if (OdGiDrawableOverrule* pNext = find(pSubject, this))
    pNext->viewportDraw(pSubject, pVd);
  else
    pSubject->subViewportDraw(pVd);
}

OdUInt32 OdGiDrawableOverrule::viewportDrawLogicalFlags(const OdGiDrawable* pSubject,
                                                        OdGiViewportDraw* pVd)
{
  if (OdGiDrawableOverrule* pNext = find(pSubject, this))
    return pNext->viewportDrawLogicalFlags(pSubject, pVd);
  return pSubject->subViewportDrawLogicalFlags(pVd);
}

OdUInt32 OdGiDrawableOverrule::regenSupportFlags(const OdGiDrawable* pSubject)
{
  if (OdGiDrawableOverrule* pNext = find(pSubject, this))
    return pNext->regenSupportFlags(pSubject);
  // There is no sub* variant here; the public method can end the chain because it does no lookup.
  return pSubject->regenSupportFlags();
}
