#ifndef OD_RX_OVERRULE_H
#define OD_RX_OVERRULE_H

// Overrules: objects that take over operations of the objects of a class.
// Each class keeps an ordered list of overrules. A layer that offers an
// overrulable operation (drawing, grips, transforms, ...) derives an overrule
// family from OdRxOverrule and asks findOverrule for the overrule to call; the
// family's default operation forwards to the next overrule (findOverrule with
// "after") and finally to the object's own behaviour.
#include "OdRxObject.h"

#include <vector>

class OdRxOverrule;
typedef OdSmartPtr<OdRxOverrule> OdRxOverrulePtr;

class OdRxOverrule : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdRxOverrule);

  OdRxOverrule();
  ~OdRxOverrule() override;

  // Whether this overrule applies to the given object (checked on every call).
  virtual bool isApplicable(const OdRxObject* pOverruledSubject) const = 0;

  // Adds the overrule to the class's list: at the front by default, at the end
  // when bAddAtLast. eInvalidInput for a null class or overrule; eDuplicateKey
  // when it is in that class's list already (the list is unchanged).
  static OdResult addOverrule(OdRxClass* pClass, OdRxOverrule* pOverrule, bool bAddAtLast = false);
  // eKeyNotFound when the overrule is not in the class's list.
  static OdResult removeOverrule(OdRxClass* pClass, OdRxOverrule* pOverrule);
  // Overruling is off until switched on; while off, findOverrule finds nothing.
  static void setIsOverruling(bool bIsOverruling);
  static bool isOverruling();

  // The class's own list, front first.
  static std::vector<OdRxOverrulePtr> overrules(const OdRxClass* pClass);
  // Whether an overrule of class pOverruleClass applies to the subject.
  static bool hasOverrule(const OdRxObject* pSubject, const OdRxClass* pOverruleClass);
  // The overrule to call for the subject: walking the subject's class and then
  // its parents, each list front to back, the first overrule that is of
  // pOverruleClass and applicable and comes after pAfter in that walk (from the
  // start when pAfter is null). Null when overruling is off or none is left.
  // An overrule that appears in several lists of the walk counts once.
  static OdRxOverrule* findOverrule(const OdRxObject* pSubject, const OdRxClass* pOverruleClass,
                                    const OdRxOverrule* pAfter = nullptr);
};

#endif
