#ifndef OD_GI_DRAWABLE_OVERRULE_H
#define OD_GI_DRAWABLE_OVERRULE_H

// Overrules of drawing. The default of each operation forwards to the next
// applicable drawable overrule, and after the last to the drawable's own sub*
// operation; an overrule that changes drawing calls the base to keep the rest.
#include "OdGiDrawable.h"
#include "OdRxOverrule.h"

class OdGiDrawableOverrule : public OdRxOverrule
{
public:
  ODRX_DECLARE_MEMBERS(OdGiDrawableOverrule);

  bool isApplicable(const OdRxObject* pOverruledSubject) const override;

  virtual OdUInt32 setAttributes(const OdGiDrawable* pSubject, OdGiDrawableTraits* pTraits);
  virtual bool worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd);
  virtual void viewportDraw(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd);
  virtual OdUInt32 viewportDrawLogicalFlags(const OdGiDrawable* pSubject, OdGiViewportDraw* pVd);
  virtual OdUInt32 regenSupportFlags(const OdGiDrawable* pSubject);
  // Whether the overruled drawing may run off the GUI thread where the
  // subject's own may; false unless the overrule says so.
  virtual bool isSafeOffGuiThread(const OdGiDrawable* pSubject) const;

  // The applicable drawable overrule that comes first for the subject (after
  // pAfter when given), or null.
  static OdGiDrawableOverrule* find(const OdGiDrawable* pSubject,
                                    const OdGiDrawableOverrule* pAfter = nullptr);
};
typedef OdSmartPtr<OdGiDrawableOverrule> OdGiDrawableOverrulePtr;

#endif
