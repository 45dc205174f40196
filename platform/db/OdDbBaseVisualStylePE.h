#ifndef OD_DB_BASE_VISUAL_STYLE_PE_H
#define OD_DB_BASE_VISUAL_STYLE_PE_H

// Access to visual styles without knowing their database kind. Attached to
// OdDbVisualStyle.
//
//   OdDbBaseVisualStylePEPtr pPE = OdDbBaseVisualStylePE::cast(pStyle);
//   if (pPE->name(pStyle) == OD_T("2dWireframe")) ...
#include "OdRxObject.h"
#include "OdString.h"

class OdDbBaseVisualStylePE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseVisualStylePE);

  // The name under which the style is kept in its dictionary ("2dWireframe",
  // "Realistic", ...); empty when it is in none.
  virtual OdString name(const OdRxObject* pVisualStyle) const;
  virtual OdString description(const OdRxObject* pVisualStyle) const;
  // OdDbVisualStyle::Type; -1 for an object that is no visual style.
  virtual int type(const OdRxObject* pVisualStyle) const;
  virtual bool isInternalOnly(const OdRxObject* pVisualStyle) const;
};
typedef OdSmartPtr<OdDbBaseVisualStylePE> OdDbBaseVisualStylePEPtr;

#endif
