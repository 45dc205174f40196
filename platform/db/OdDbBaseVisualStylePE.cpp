/*
 * Answers questions about a visual style held as a plain OdRxObject. Each method casts through
 * styleOf first, and an object of another kind gives an empty string, -1 or false.
 */
#include "OdDbBaseVisualStylePE.h"

#include "OdDbDictionary.h"
#include "OdDbVisualStyle.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseVisualStylePE, OdRxObject)

namespace
{
OdDbVisualStylePtr styleOf(const OdRxObject* pObject)
{
  return OdDbVisualStyle::cast(pObject);
}
} // namespace

// The style is not asked for its name: the dictionary that owns it is opened and searched for the
// key under which the style's id is kept. A style whose owner is no dictionary gives an empty
// string.
OdString OdDbBaseVisualStylePE::name(const OdRxObject* pVisualStyle) const
{
  OdDbVisualStylePtr pStyle = styleOf(pVisualStyle);
  if (pStyle.isNull())
    return OdString();
  OdDbDictionaryPtr pOwner = OdDbDictionary::cast(pStyle->ownerId().openObject());
  return pOwner.isNull() ? OdString() : pOwner->nameAt(pStyle->objectId());
}

OdString OdDbBaseVisualStylePE::description(const OdRxObject* pVisualStyle) const
{
  OdDbVisualStylePtr pStyle = styleOf(pVisualStyle);
  return pStyle.isNull() ? OdString() : pStyle->description();
}

int OdDbBaseVisualStylePE::type(const OdRxObject* pVisualStyle) const
{
  OdDbVisualStylePtr pStyle = styleOf(pVisualStyle);
  return pStyle.isNull() ? -1 : int(pStyle->type());
}

bool OdDbBaseVisualStylePE::isInternalOnly(const OdRxObject* pVisualStyle) const
{
  OdDbVisualStylePtr pStyle = styleOf(pVisualStyle);
  return !pStyle.isNull() && pStyle->isInternalUseOnly();
}
