#ifndef OD_DB_FIELD_H
#define OD_DB_FIELD_H

// A field: a code (plain text, or text with field expressions "%<...>%")
// and the value text of its last evaluation. Plain-text fields evaluate to
// their code; field expressions are left to the field evaluator module, and
// keep their last value here.
#include "OdDbObject.h"

class OdDbField : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbField);

  enum FieldCodeFlag
  {
    kFieldCode = 0x1,
    kEvaluatedText = 0x2,
    kEvaluatedChildren = 0x4,
    kObjectReference = 0x8,
    kAddMarkers = 0x10,
    kEscapeBackslash = 0x20,
    kStripOptions = 0x40,
    kPreserveFields = 0x80,
    kTextField = 0x100,
    kPreserveOptions = 0x200,
    kDetachChildren = 0x400,
    kChildObjectReference = 0x800,
    kForExpression = 0x1000
  };
  enum EvalOption
  {
    kDisable = 0,
    kOnOpen = 0x1,
    kOnSave = 0x2,
    kOnPlot = 0x4,
    kOnEtransmit = 0x8,
    kOnRegen = 0x10,
    kOnDemand = 0x20,
    kAutomatic = 0x3F
  };
  enum State
  {
    kInitialized = 0x1,
    kCompiled = 0x2,
    kModified = 0x4,
    kEvaluated = 0x8,
    kHasCache = 0x10,
    kHasFormattedString = 0x20
  };
  enum EvalStatus
  {
    kNotYetEvaluated = 0x1,
    kSuccess = 0x2,
    kEvaluatorNotFound = 0x4,
    kSyntaxError = 0x8,
    kInvalidCode = 0x10,
    kInvalidContext = 0x20,
    kOtherError = 0x40
  };

  // The code; kTextField marks it as plain text (no field expressions).
  OdResult setFieldCode(const OdString& fieldCode, int flags = 0);
  // kEvaluatedText gives the value text, anything else the code.
  OdString getFieldCode(int flags = kFieldCode) const;
  bool isTextField() const;
  // The value text of the last evaluation.
  OdString getValue() const;
  void setValue(const OdString& value);
  OdString getFormat() const;
  void setFormat(const OdString& format);
  EvalOption evaluationOption() const;
  void setEvaluationOption(EvalOption option);
  int state() const;
  EvalStatus evaluationStatus() const;

  // Evaluates a plain-text field (value = code): eOk. A code with field
  // expressions needs the field evaluator: eNotApplicable, value kept, status
  // kEvaluatorNotFound.
  OdResult evaluate(int context = kOnDemand, OdDbDatabase* pDb = nullptr);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbField();

private:
  OdString m_code;
  OdString m_value;
  OdString m_format;
  OdInt32 m_evalOption = kAutomatic;
  OdInt32 m_state = kInitialized;
  OdInt32 m_evalStatus = kNotYetEvaluated;
  bool m_textField = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbField> OdDbFieldPtr;

// The value format of fields whose evaluation fails ("%ls" stands for the
// error text); kept for the process. Fields this library cannot evaluate keep
// their last value.
void oddbSetFieldEngineValueFormatByError(const OdString& format);
OdString oddbGetFieldEngineValueFormatByError();

// Evaluates the fields of the drawing that OdDbField::evaluate knows (plain
// text), leaving the others as they are: all of them, or only those below the
// objects of objectIds (owners followed up to 16 levels) and among fieldIds
// when these are given. evaluatorId and evalFlags are kept for the callers'
// sake. The counts, when asked, say how many were found and evaluated.
OdResult oddbEvaluateFields(OdDbDatabase* pDb, int context, const OdDbObjectIdArray* objectIds = nullptr,
                            const OdDbObjectIdArray* fieldIds = nullptr, const OdString& evaluatorId = OdString(),
                            int evalFlags = 1, int* pNumFound = nullptr, int* pNumEvaluated = nullptr);

#endif
